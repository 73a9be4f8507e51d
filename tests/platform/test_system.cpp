/*
 * Exercises the system layer on the real machine: shell commands, argument quoting, path mapping,
 * printers, and the time and memory figures. Most tests start by making a scratch folder, which is
 * then the current folder, so relative names in a command line land there and can be read back as
 * proof of what the shell did. Settings are made through environment variables held by local
 * objects, and commands started afterwards inherit them. Where injected text could run, a file
 * called INJECTED is the witness: it must not exist afterwards.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/script.h"
#include "platform/system.h"
#include "tests/platform/environment_variable.h"
#include "tests/support/golden.h"

namespace {

using zota::test::read_file;
using zota::test::ScratchDir;
using zota::test::write_file;
namespace sys = zota::sys;

using zota::test::EnvironmentVariable;

// True for a folder as well as a file. A failing stat of whatever cause gives false, and a
// symbolic link counts only if its target is there.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

TEST(RunCommand, GivesExitStatusSignalAndFailures) {
    ScratchDir dir;
    // A command ended by a signal reports 128 plus the signal's number, as shells do: SIGKILL
    // gives 128 + 9 = 137. "$$" is the shell itself, so the signal hits the process that is waited
    // for and not a child of it. 127 is the shell's own answer for a program it cannot find.
    const struct {
        const char* line;
        int status;
    } cases[] = {
        {"exit 0", 0},
        {"true", 0},
        {"exit 3", 3},
        {"exit 255", 255},
        {"kill -KILL $$", 128 + 9},
        {"kill -TERM $$", 128 + 15},
        {"/nonexistent/program", 127},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::run_command(c.line), c.status) << c.line;
    // The explicit length 8 keeps the NUL and the "b" in the string. Built from the literal alone
    // it would stop at "echo a", a valid command giving 0. The result -1 lies outside the range of
    // exit statuses, so it cannot be mistaken for one.
    EXPECT_EQ(sys::run_command(std::string("echo a\0b", 8)), -1) << "a NUL byte cannot be passed";
}

TEST(RunCommand, RunsInTheCurrentFolderAndWaits) {
    ScratchDir dir;
    // The redirection belongs to pwd alone, so the file does not exist until the sleep is over. A
    // return without waiting would find nothing to read.
    ASSERT_EQ(sys::run_command("sleep 0.2; pwd > where"), 0);
    // The file is complete when run_command returns: the command was waited for.
    EXPECT_EQ(read_file(dir.file("where")), sys::current_directory() + "\n");
    // Shows that making the scratch folder also made it the current one, on which the relative
    // names in the other tests depend.
    EXPECT_EQ(sys::current_directory(), dir.path());
}

TEST(RunCommand, CapturedOutputComesBackInTheOrderWritten) {
    ScratchDir dir;
    std::string captured;
    // Output and errors have to share one stream for "err" to stay between "out" and "more";
    // collected separately, their order would be lost. The exit status 4 must come through beside
    // the text.
    EXPECT_EQ(sys::run_command_captured("echo out; echo err >&2; echo more; exit 4",
                                        sys::Capture::output_and_errors, captured),
              4);
    EXPECT_EQ(captured, "out\nerr\nmore\n");
    // Errors only: the standard output goes where the caller's goes (here a file).
    EXPECT_EQ(sys::run_command_captured("echo kept > out.txt; echo out; /no/such/program",
                                        sys::Capture::errors, captured),
              127);
    // The wording of the shell's message differs between shells, so only the program's name is
    // looked for.
    EXPECT_NE(captured.find("/no/such/program"), std::string::npos) << captured;
    // The string still held "out\n" from the first call, so this also shows that a new capture
    // replaces the old text and does not add to it.
    EXPECT_EQ(captured.find("out\n"), std::string::npos) << captured;
    EXPECT_EQ(read_file(dir.file("out.txt")), "kept\n");
    // Only the last 64 KiB of a long output are kept.
    EXPECT_EQ(sys::run_command_captured("head -c 100000 /dev/zero | tr '\\0' a; echo END",
                                        sys::Capture::output_and_errors, captured),
              0);
    // The command writes 100000 + 4 = 100004 bytes. The first 34468 are dropped and 65536 stay,
    // ending in the last "a" and "END\n".
    EXPECT_EQ(captured.size(), 64u * 1024u);
    EXPECT_EQ(captured.substr(captured.size() - 5), "aEND\n");
}

TEST(RunCommand, CaptureDoesNotWaitForABackgroundChildHoldingTheOutput) {
    ScratchDir dir;
    std::string captured;
    // The background sleep inherits the output and keeps it open for 5 seconds, so reading until
    // end of file would take that long. The limit of 3 seconds lies well between an immediate
    // return and that wait. A steady clock is used because setting the system time does not move
    // it.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sys::run_command_captured("sleep 5 & echo started", sys::Capture::output_and_errors,
                                        captured),
              0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(captured, "started\n");
}

TEST(QuoteArgument, TypedTextArrivesUnchangedAndRunsNothing) {
    ScratchDir dir;
    const std::string nasty[] = {
        "plain",
        "",
        "two words",
        "  leading and trailing  ",
        "it's",
        "'",
        "''''",
        "say \"hi\"",
        "a;touch INJECTED",
        "x && touch INJECTED",
        "x | touch INJECTED",
        "$(touch INJECTED)",
        "`touch INJECTED`",
        "${HOME}$HOME",
        "back\\slash\\",
        "C:\\ZOTA5\\ZHI.EXE",
        "new\nline;touch INJECTED",
        "tab\there",
        "*?[a-z]~",
        "#not a comment",
        "-n",
        "\xE2\x94\x80 utf-8 \xB3 and a high byte",
    };
    for (const std::string& text : nasty) {
        // printf with a fixed '%s' format writes its argument byte for byte: no newline is added,
        // and backslashes, percent signs or a leading "-n" in the text have no effect. Any
        // difference in the file therefore comes from the quoting.
        const std::string line = "printf '%s' " + sys::quote_argument(text) + " > arrived";
        ASSERT_EQ(sys::run_command(line), 0) << line;
        EXPECT_EQ(read_file(dir.file("arrived")), text) << line;
        EXPECT_FALSE(exists(dir.file("INJECTED"))) << line;
    }
}

TEST(QuoteArgument, MakesExactlyOneWord) {
    ScratchDir dir;
    // printf repeats its format for each argument, so the brackets show where words begin and end.
    // If the empty argument were lost, the result would be "[a b][c'd]", without the "[]" in the
    // middle.
    const std::string line = "printf '[%s]' " + sys::quote_argument("a b") + " " +
                             sys::quote_argument("") + " " + sys::quote_argument("c'd") +
                             " > words";
    ASSERT_EQ(sys::run_command(line), 0);
    EXPECT_EQ(read_file(dir.file("words")), "[a b][][c'd]");
}

TEST(ProductRoot, ComesFromTheSettingOrTheRunningProgram) {
    {
        EnvironmentVariable drive("ZOTADRIVE", "/opt/zroot//");
        // Both spellings are set or cleared in each case, so that a value in the environment of
        // the test run cannot decide the result.
        EnvironmentVariable lower("zotadrive", std::nullopt);
        // The trailing slashes are removed, so names joined to the root get a single slash, as in
        // "/opt/zroot/ZOTA5".
        EXPECT_EQ(sys::product_root(), "/opt/zroot");
        EXPECT_EQ(sys::product_dir(), "/opt/zroot/ZOTA5");
        EXPECT_TRUE(sys::product_drive_set());
    }
    {
        EnvironmentVariable drive("ZOTADRIVE", std::nullopt);
        EnvironmentVariable lower("zotadrive", "/srv/lower");
        // The lower-case name counts when the upper-case one is absent.
        EXPECT_EQ(sys::product_root(), "/srv/lower");
        EXPECT_TRUE(sys::product_drive_set());
    }
    {
        // The test program lives in the build tree beside its ZOTA5 install folder.
        EnvironmentVariable drive("ZOTADRIVE", "");
        EnvironmentVariable lower("zotadrive", std::nullopt);
        EXPECT_FALSE(sys::product_drive_set());
        EXPECT_EQ(sys::product_dir(), zota::test::product_dir());
        EXPECT_EQ(sys::product_root(), zota::test::binary_dir());
    }
    EXPECT_EQ(sys::drive_prefix(), "");
}

TEST(HostNames, MapTheSuiteFormsToHostPaths) {
    EnvironmentVariable drive("ZOTADRIVE", "/z");
    // A name that starts with a backslash, after any drive letter, gets the root in front; other
    // names stay relative, so "D:NOTES.TXT" only loses its "D:". Dropping .EXE or .COM also puts
    // the last part in lower case: "c:\zota5\Zhi.Exe" becomes "/z/zota5/zhi", with the folder's
    // case kept. Other extensions leave the name alone, and so does ".EXE" by itself, which would
    // otherwise become empty.
    const struct {
        const char* suite;
        const char* host;
    } paths[] = {
        {"\\ZOTA5\\ZHI.EXE", "/z/ZOTA5/zhi"},
        {"C:\\ZOTA5\\ZHI.EXE", "/z/ZOTA5/zhi"},
        {"c:\\zota5\\Zhi.Exe", "/z/zota5/zhi"},
        {"\\ZOTA5\\TFF.DBD", "/z/ZOTA5/TFF.DBD"},
        {"\\ZOTA5\\ZHI50.HLP", "/z/ZOTA5/ZHI50.HLP"},
        {"\\ZOTA5\\ZOTACIR.HLP", "/z/ZOTA5/ZOTACIR.HLP"},
        {"\\ZOTA5\\XFRIN", "/z/ZOTA5/XFRIN"},
        {"\\ZOTA5\\TOOL.COM", "/z/ZOTA5/tool"},
        {"D:NOTES.TXT", "NOTES.TXT"},
        {"sub\\NAME.EXE", "sub/name"},
        {"PLAIN.TXT", "PLAIN.TXT"},
        {".EXE", ".EXE"},
        {"\\", "/z/"},
        {"", ""},
    };
    for (const auto& p : paths)
        EXPECT_EQ(sys::host_path(p.suite), p.host) << p.suite;

    const std::string topic = sys::quote_argument("Add Box; rm -rf x");
    const std::string tricky = sys::quote_argument("it's \\ZOTA5\\X");
    // The first word is taken as a program, so a rooted one is put in lower case even without an
    // extension: XFRIN becomes "xfrin" here but keeps its case in host_path. Later rooted words
    // are mapped as data files. Quoted arguments pass unchanged even when they contain "\ZOTA5\X",
    // and runs of blanks are kept. A first word that is not rooted, such as "MyTool", is left as
    // it is.
    const struct {
        std::string suite;
        std::string host;
    } lines[] = {
        {"\\ZOTA5\\ZHI.EXE \\ZOTA5\\ZOTACIR.HLP", "/z/ZOTA5/zhi /z/ZOTA5/ZOTACIR.HLP"},
        {"\\ZOTA5\\ZHI \\ZOTA5\\ZOTADRC.HLP", "/z/ZOTA5/zhi /z/ZOTA5/ZOTADRC.HLP"},
        {"C:\\ZOTA5\\ZHI C:\\ZOTA5\\ZOTADRC.HLP", "/z/ZOTA5/zhi /z/ZOTA5/ZOTADRC.HLP"},
        {"\\ZOTA5\\ZHI.EXE " + topic, "/z/ZOTA5/zhi " + topic},
        {"\\ZOTA5\\ZHI.EXE " + tricky, "/z/ZOTA5/zhi " + tricky},
        {"\\ZOTA5\\XFRIN 'A' . 'b c'", "/z/ZOTA5/xfrin 'A' . 'b c'"},
        {"\\ZOTA5\\HCOPY /P  -x", "/z/ZOTA5/hcopy /P  -x"},
        {"\\ZOTA5\\PLOT \"a \\\" \\ZOTA5\\X\" 1 2", "/z/ZOTA5/plot \"a \\\" \\ZOTA5\\X\" 1 2"},
        {"ls -l", "ls -l"},
        {"MyTool ARG", "MyTool ARG"},
        {"  \\ZOTA5\\ZHI.EXE", "  /z/ZOTA5/zhi"},
        {"", ""},
    };
    for (const auto& l : lines)
        EXPECT_EQ(sys::host_command(l.suite), l.host) << l.suite;
}

TEST(HostNames, QuoteAProductRootWithBlanks) {
    EnvironmentVariable drive("ZOTADRIVE", "/my drive");
    // Each mapped word is quoted by itself. Quotes around the whole line would make the shell look
    // for one program with that long name.
    EXPECT_EQ(sys::host_command("\\ZOTA5\\ZHI \\ZOTA5\\ZOTACIR.HLP"),
              "'/my drive/ZOTA5/zhi' '/my drive/ZOTA5/ZOTACIR.HLP'");
}

// The help-key lines of the editor, the extractor and the checker start the help viewer of
// the product folder with their arguments, even from a root whose name needs quoting: one with
// blanks, quotes and a command substitution, and one with "$" and no blank at all (so that only
// the "$" makes it need quoting).
TEST(HostNames, HelpKeyLinesStartTheProductHelpViewer) {
    for (const char* folder : {"drive $(touch INJECTED) 'x'", "drive$HOME"}) {
        ScratchDir dir;
        const std::string root = dir.file(folder);
        ASSERT_TRUE(write_file(
            root + "/ZOTA5/zhi",
            "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$ZOTA_ARGS\"\n"));
        // The shell starts the script by its path, which needs execute permission.
        ASSERT_EQ(::chmod((root + "/ZOTA5/zhi").c_str(), 0755), 0);
        EnvironmentVariable drive("ZOTADRIVE", root);
        EnvironmentVariable out("ZOTA_ARGS", dir.file("args"));
        const std::string prefix = sys::drive_prefix();
        const struct {
            std::string command;
            std::string arguments;
        } cases[] = {
            {sys::host_command(prefix + "\\ZOTA5\\ZHI.EXE " + sys::quote_argument("Add")), "[Add]"},
            {sys::help_viewer_command("ZOTACIR.HLP"), "[" + root + "/ZOTA5/ZOTACIR.HLP]"},
            {sys::help_viewer_command("ZOTADRC.HLP"), "[" + root + "/ZOTA5/ZOTADRC.HLP]"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(sys::run_command(c.command), 0) << c.command;
            EXPECT_EQ(read_file(dir.file("args")), c.arguments) << c.command;
        }
        // An unquoted root would run the substitution in the first folder name. In the second,
        // "$HOME" would expand to another path, where there is no viewer, and the run above would
        // fail.
        EXPECT_FALSE(exists(dir.file("INJECTED"))) << folder;
    }
}

// The same lines start the suite's own help viewer on the product help files, when the build
// has made them.
TEST(HostNames, HelpKeyLinesOpenTheBuiltHelpFiles) {
    const std::string product = zota::test::product_dir();
    for (const char* needed : {"/zhi", "/ZOTACIR.HLP", "/ZOTADRC.HLP"})
        if (!exists(product + needed)) GTEST_SKIP() << product << needed << " is not built";
    ScratchDir dir;
    EnvironmentVariable drive("ZOTADRIVE", std::nullopt);
    EnvironmentVariable lower("zotadrive", std::nullopt);
    EnvironmentVariable console("ZOTA_CONSOLE", "headless");
    // The viewer is a separate process that inherits these settings. Its script saves the screen
    // under a relative name, so the picture arrives in the scratch folder.
    EnvironmentVariable script("ZOTA_SCRIPT", dir.file("help.script"));
    ASSERT_TRUE(write_file(dir.file("help.script"), "shot help.txt\n"));
    for (const char* file : {"ZOTACIR.HLP", "ZOTADRC.HLP"}) {
        const std::string line = sys::host_command(sys::drive_prefix() + "\\ZOTA5\\ZHI " +
                                                   sys::drive_prefix() + "\\ZOTA5\\" + file);
        EXPECT_EQ(sys::run_command(line), 0) << line;
        const std::string shown = read_file(dir.file("help.txt"));
        EXPECT_NE(shown.find("Help"), std::string::npos) << file << " shows:\n" << shown;
        // Removed so that the second help file cannot pass on the first one's picture. The
        // assertion also proves that this round made a picture.
        ASSERT_EQ(::unlink(dir.file("help.txt").c_str()), 0) << file;
    }
}

TEST(Printers, ReadyWhenTheirFileOrCommandCanBeWritten) {
    ScratchDir dir;
    ASSERT_TRUE(write_file(dir.file("folder/keep"), ""));
    // Three kinds of target: a file not yet there in a folder that is, a file whose folder is
    // missing, and a name that is itself a folder. Only the first can be written.
    EnvironmentVariable lpt1("ZOTA_LPT1", dir.file("lpt1.txt"));
    EnvironmentVariable lpt2("ZOTA_LPT2", dir.file("missing/folder/lpt2.txt"));
    EnvironmentVariable lpt3("ZOTA_LPT3", dir.file("folder"));
    using S = sys::PrinterStatus;
    // Port 0 stands for the first printer, as the writes below confirm. Numbers outside 0 to 3
    // give an error like an unusable printer.
    const struct {
        int port;
        S status;
    } cases[] = {{0, S::ready}, {1, S::ready}, {2, S::error},
                 {3, S::error}, {4, S::error}, {-1, S::error}};
    for (const auto& c : cases)
        EXPECT_EQ(sys::printer_status(c.port), c.status) << "port " << c.port;
    EXPECT_FALSE(exists(dir.file("lpt1.txt"))) << "asking for the status creates nothing";

    EXPECT_TRUE(sys::printer_write(1, "first\r\n"));
    // The length 5 keeps the NUL inside the text. Both writes go to the same file and the second
    // is appended: 7 + 5 = 12 bytes, with "\r\n" unchanged.
    EXPECT_TRUE(sys::printer_write(0, std::string("PRN\0\x0C", 5)));
    EXPECT_EQ(read_file(dir.file("lpt1.txt")), std::string("first\r\nPRN\0\x0C", 12));
    EXPECT_FALSE(sys::printer_write(2, "lost"));
    EXPECT_FALSE(sys::printer_write(3, "lost"));
    EXPECT_FALSE(sys::printer_write(7, "lost"));
}

TEST(Printers, DefaultDeviceIsNeverCreated) {
    EnvironmentVariable lpt3("ZOTA_LPT3", std::nullopt);
    // With the variable cleared, port 3 uses the default device. Where that exists, the test would
    // print an "x" on a real printer.
    if (exists("/dev/lp2")) GTEST_SKIP() << "this machine has a /dev/lp2";
    EXPECT_EQ(sys::printer_status(3), sys::PrinterStatus::error);
    EXPECT_FALSE(sys::printer_write(3, "x"));
    EXPECT_FALSE(exists("/dev/lp2"));
}

TEST(Printers, CommandGetsOneJobPerPrinting) {
    ScratchDir dir;
    // The leading "|" makes the rest a shell command that gets the printed text as its input. cat
    // reads until that input ends, so one "<end>" is written for each job.
    EnvironmentVariable lpt2("ZOTA_LPT2", "|cat >> jobs; echo '<end>' >> jobs");
    EXPECT_EQ(sys::printer_status(2), sys::PrinterStatus::ready);
    {
        sys::Printer printer;
        ASSERT_TRUE(printer.open(2));
        EXPECT_TRUE(printer.write("line 1\r\n"));
        EXPECT_TRUE(printer.write("line 2\r\n"));
        EXPECT_TRUE(printer.close());
    }
    EXPECT_TRUE(sys::printer_write(2, "again"));
    EXPECT_EQ(read_file(dir.file("jobs")), "line 1\r\nline 2\r\n<end>\nagain<end>\n");

    // A command that fails, or stops reading, makes the printing fail without ending us.
    EnvironmentVariable lpt3("ZOTA_LPT3", "|exit 4");
    // One MiB is more than a pipe normally holds, so the write cannot succeed just by filling the
    // buffer of a command that never reads. It meets the closed pipe, whose signal would by
    // default end the test program.
    EXPECT_FALSE(sys::printer_write(3, std::string(1 << 20, 'x')));
    // A printer that was never opened refuses both calls.
    sys::Printer closed;
    EXPECT_FALSE(closed.write("x"));
    EXPECT_FALSE(closed.close());
}

TEST(Figures, FixedInHeadlessRuns) {
    for (const char* variable : {"ZOTA_FIXED_TIME", "ZOTA_CONSOLE", "ZOTA_SCREEN"}) {
        EnvironmentVariable set(variable,
                                std::string(variable) == "ZOTA_FIXED_TIME" ? "1" : "headless");
        const sys::DateTime t = sys::now();
        EXPECT_EQ(t.year, 2000) << variable;
        // Month and day in one number: 1 * 100 + 1 = 101 is the first of January.
        EXPECT_EQ(t.month * 100 + t.day, 101) << variable;
        EXPECT_EQ(t.hour + t.minute + t.second + t.hundredths, 0) << variable;
        // That day in 2000 was a Saturday, so weekdays count from Sunday as 0.
        EXPECT_EQ(t.weekday, 6) << variable;
        EXPECT_EQ(sys::free_memory_k(), 524288) << variable;
        EXPECT_EQ(sys::free_disk_k(), 524288) << variable;
    }
}

TEST(Figures, RealOtherwise) {
    {
        EnvironmentVariable fixed("ZOTA_FIXED_TIME", std::nullopt);
        EnvironmentVariable console("ZOTA_CONSOLE", std::nullopt);
        EnvironmentVariable screen("ZOTA_SCREEN", std::nullopt);
        EnvironmentVariable script("ZOTA_SCRIPT", std::nullopt);
        // A script taken from a command line stays the run's script for the whole process, so
        // after another test took one this is tried in a process of its own.
        if (!zota::platform::script_path().empty()) {
            // The path names this process by number because "/proc/self/exe" would mean env itself
            // at the moment it starts the program. The new process has no script, so it goes on to
            // the checks below and does not start another.
            const auto r = zota::test::run(
                "env -u ZOTA_FIXED_TIME -u ZOTA_CONSOLE -u ZOTA_SCREEN -u ZOTA_SCRIPT /proc/" +
                std::to_string(::getpid()) + "/exe --gtest_filter=Figures.RealOtherwise 2>&1");
            EXPECT_EQ(r.status, 0) << r.output;
            // A filter that matches no test also exits with 0, so the summary must show that one
            // test ran.
            EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
            return;
        }
        EXPECT_GT(sys::free_memory_k(), 0);
        EXPECT_GT(sys::free_disk_k(), 0);
        const sys::DateTime t = sys::now();
        EXPECT_GE(t.year, 2020);
        EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
        EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60);
        // 60 is allowed for a leap second.
        EXPECT_TRUE(t.second >= 0 && t.second <= 60 && t.hundredths >= 0 && t.hundredths < 100);
        EXPECT_TRUE(t.weekday >= 0 && t.weekday < 7);
    }
}

}  // namespace
