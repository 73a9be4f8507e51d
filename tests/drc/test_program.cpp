// zotadrc as a user starts it: start-up failures, batch exit statuses, command-line
// settings, Ctrl+C with the resume point kept, and the F3 shell.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "drawing_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/small_disk.h"

namespace zota::drc {
namespace {

namespace fs = std::filesystem;
using zota::test::read_file;
using zota::test::write_file;

using test::zotadrc;

void drawing_with_gap(bool gap) {
    test::DrawingBuilder d;
    d.begin();
    d.box(5, 0, 0, 2000, 2000);
    d.box(5, gap ? 2300 : 4000, 0, 6000, 2000);
    d.save("TOP", 1);
    d.finish();
    write_file("SP.CHK",
               "TITLE=spacing\nRESOLUTION=0.1\nDISTANCE=0.5\n"
               "OPERATORS={\nMAP,5\nPUSH,5\nEXPR\nTESTR\n}\n");
}

// The gap drawing and an EMPTY cell with SLOW.CHK: a resolution of one basic unit over an
// empty cell's whole range, far too many tiles to finish, so a run of it is still going when
// it is interrupted.
void slow_drawing() {
    drawing_with_gap(false);
    test::DrawingBuilder d;
    d.begin();
    d.save("EMPTY", 1);
    d.finish();
    // Every tile grows a full map 23 times, so that the first row of tiles (over 50,000 on the
    // cell's extent) takes far longer than the tests wait, on any machine.
    std::string check = "TITLE=slow\nOPERATORS={\nMAP,5\nPUSH,5\n";
    for (int k = 0; k < 23; ++k)
        check += "SETR\nEXPR\n";
    write_file("SLOW.CHK", check + "TESTR\n}\n");
}

TEST(Program, StartUpNeedsTheDrawingFiles) {
    struct Case {
        const char* remove;
        const char* constants;
        const char* message;
    };
    const Case cases[] = {
        {"FORM.DBD", nullptr, "FORM.DBD is Missing!\n"},
        {"CELLS5.DBD", nullptr, "CELLS5.DBD is Missing!\n"},
        {"CONSTS5.DBD", nullptr, "CONSTS5.DBD is Missing!\n"},
        {nullptr, "5.0\nnot a number\num\n", "CONSTS5.DBD is Incorrect!\n"},
    };
    for (const Case& c : cases) {
        zota::test::ScratchDir dir;
        drawing_with_gap(false);
        if (c.remove) fs::remove(c.remove);
        if (c.constants) write_file("CONSTS5.DBD", c.constants);
        const auto batch = zota::test::run(zotadrc() + " --batch 2>&1");
        EXPECT_EQ(batch.status, 2) << c.message;
        EXPECT_EQ(batch.output, c.message);
        const auto screen = zota::test::run("ZOTA_CONSOLE=headless " + zotadrc() + " 2>&1");
        EXPECT_EQ(screen.status, 1) << c.message;
        EXPECT_EQ(screen.output, c.message);
    }
}

TEST(Program, BatchExitStatuses) {
    struct Case {
        bool gap;
        const char* arguments;
        int status;
    };
    const Case cases[] = {
        {false, "cell=top check=SP.CHK", 0},
        {true, "cell=TOP check=SP --threads=3", 1},
        {true, "cell=TOP check=sp", 1},  // sp.CHK is SP.CHK in another case
        {false, "cell=NOSUCH check=SP.CHK", 2},
        {false, "cell=TOP check=MISSING.CHK", 2},
        {false, "cell=TOP colour=red", 2},
        {false, "cell=TOP --threads=0", 2},
        {false, "cell=TOP check=SP.CHK summary=no/such/folder/x.sum", 2},
    };
    for (const Case& c : cases) {
        zota::test::ScratchDir dir;
        drawing_with_gap(c.gap);
        const auto r = zota::test::run(zotadrc() + " --batch " + c.arguments + " 2>&1");
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
    }
    EXPECT_EQ(zota::test::run(zotadrc() + " --nonsense 2>/dev/null").status, 2);
}

TEST(Program, BatchRunThatWritesNoSummaryOrChecksNothingFails) {
    struct Case {
        const char* setup;  // ZOTADRC.SET before the run ("" none)
        const char* arguments;
        const char* said;
        bool setup_kept;
    };
    const Case cases[] = {
        // LPT1 is a printer that is never ready; the setup with its empty destination is not
        // saved, so later runs do not go to nowhere either.
        {"", "cell=TOP check=SP destination=LPT1", "'LPT1' is neither FILE nor a ready printer",
         true},
        {"TOP\nSP.CHK\nZOTADRC.SUM\n\n1\n1\nn\ny\n\n\n\n\n\n", "",
         "the summary destination is empty", true},
        {"", "cell=TOP check=SP start=5 finish=5", "SP.CHK has no check 5", false},
    };
    for (const Case& c : cases) {
        zota::test::ScratchDir dir;
        drawing_with_gap(true);
        if (*c.setup) write_file("ZOTADRC.SET", c.setup);
        const auto r = zota::test::run("ZOTA_LPT1=" + dir.file("no/such/folder/lp") + " " +
                                       zotadrc() + " --batch " + c.arguments + " 2>&1");
        EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << c.arguments << "\n" << r.output;
        EXPECT_EQ(r.output.find("Completed!"), std::string::npos) << r.output;
        if (c.setup_kept) {
            EXPECT_EQ(read_file("ZOTADRC.SET"), c.setup) << c.arguments;
        }
    }
}

TEST(Program, BatchPrintsFlagsAndKeepsTheSetup) {
    zota::test::ScratchDir dir;
    drawing_with_gap(true);
    const auto r = zota::test::run("ZOTA_FIXED_TIME=1 " + zotadrc() +
                                   " --batch cell=TOP check=SP.CHK start=1 2>&1");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output,
              "Cell: TOP   Check 1: spacing\n"
              "L=-0.5um B=-0.5um R=31.5um T=31.5um\n"
              "Completed!  1 Flags in 1 Checks\n");
    EXPECT_EQ(read_file("ZOTADRC.SET"), "TOP\nSP.CHK\nZOTADRC.SUM\nFILE\n1\n1\nn\ny\n\n\n\n\n\n");
    // The next batch run reads the setup the first one left.
    EXPECT_EQ(zota::test::run(zotadrc() + " --batch >/dev/null 2>&1").status, 1);
}

TEST(Program, FilesThatCannotBeWrittenAreToldAndEndTheBatchRunWithStatusTwo) {
    zota::test::ScratchDir dir;
    zota::test::SmallDisk disk;
    if (!disk.mount(512)) GTEST_SKIP() << disk.reason();
    drawing_with_gap(true);
    write_file("ZOTADRC.SUM", "the last run's summary\r\n");
    const std::string setup = "TOP\nSP.CHK\nZOTADRC.SUM\nFILE\n1\n1\nn\ny\n\n\n\n\n\n";
    write_file("ZOTADRC.SET", setup);
    ASSERT_TRUE(disk.leave_free(0));
    const auto r = zota::test::run(zotadrc() + " --batch 2>&1");
    EXPECT_EQ(r.status, 2) << r.output;
    for (const char* file : {"ZOTADR5.MAP", "ZOTADRC.SET", "ZOTADRC.SUM"})
        EXPECT_NE(r.output.find(std::string("Unable to Write ") + file + "!\n"), std::string::npos)
            << file << "\n"
            << r.output;
    // The old files stay as they were, and nothing half-written is left beside them.
    EXPECT_EQ(read_file("ZOTADRC.SUM"), "the last run's summary\r\n");
    EXPECT_EQ(read_file("ZOTADRC.SET"), setup);
    EXPECT_FALSE(fs::exists("ZOTADR5.MAP"));
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// The temporary files of the folder (replacements under way, or left by a process).
std::string temporaries() {
    std::string names;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            names += entry.path().filename().string() + " ";
    return names;
}

TEST(Program, EndedBySigtermItLeavesNoTemporaryFileAndTheOldSummary) {
    zota::test::ScratchDir dir;
    slow_drawing();
    write_file("ZOTADRC.SUM", "old\r\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string program = zotadrc();
        freopen("/dev/null", "w", stderr);
        execl(program.c_str(), program.c_str(), "--batch", "cell=EMPTY", "check=SLOW.CHK",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Well into the run: its summary is being written to a temporary file by now.
    for (int k = 0; k < 100 && temporaries().empty(); ++k)
        usleep(20000);
    EXPECT_NE(temporaries(), "");
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(temporaries(), "");
    EXPECT_EQ(read_file("ZOTADRC.SUM"), "old\r\n");
}

TEST(Program, StartingInADrawingFolderRemovesTheLeftoversOfEndedRuns) {
    zota::test::ScratchDir dir;
    drawing_with_gap(false);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string leftover = "ZOTADRC.SUM.tmp" + std::to_string(gone) + ".Ab12Cd";
    write_file(leftover, "half a summary");
    EXPECT_EQ(zota::test::run(zotadrc() + " --batch cell=TOP check=SP.CHK >/dev/null 2>&1").status,
              0);
    EXPECT_FALSE(fs::exists(leftover));
}

TEST(Program, CtrlCStopsABatchRunWithTheResumePointKept) {
    zota::test::ScratchDir dir;
    slow_drawing();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string program = zotadrc();
        freopen("batch.err", "w", stderr);
        execl(program.c_str(), program.c_str(), "--batch", "cell=EMPTY", "check=SLOW.CHK",
              "--threads=2", static_cast<char*>(nullptr));
        _exit(127);
    }
    usleep(1500000);
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string setup = read_file("ZOTADRC.SET");
    EXPECT_EQ(setup.substr(0, 18), "EMPTY\nSLOW.CHK\nZOT");
    // Starting check 1, Area Left at the tile it stopped in, Area Bottom the first row's.
    EXPECT_NE(setup.find("\n1\n1\nn\ny\n\n\n\n"), std::string::npos) << setup;
    EXPECT_EQ(setup.substr(setup.size() - 14), "um\n-8388.61um\n") << setup;
    EXPECT_NE(read_file("ZOTADRC.SUM").find("Aborted!  0 Flags\r\n"), std::string::npos);
    EXPECT_NE(read_file("batch.err").find("Aborted!"), std::string::npos);
}

TEST(Program, ShellCommandRunsAsTypedWithItsOutputOnTheScreen) {
    zota::test::ScratchDir dir;
    drawing_with_gap(false);
    write_file("session.txt",
               "key F3\n"
               "type echo typed > SHELL.TXT; echo again >> SHELL.TXT; echo seen; ls nothing\n"
               "key Enter\n"
               "shot pause.txt\n"
               "key Space\n"
               "shot back.txt\n"
               "key Esc\n");
    const auto r =
        zota::test::run("ZOTA_CONSOLE=headless " + zotadrc() + " --script session.txt 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("SHELL.TXT"), "typed\nagain\n");
    // Until the key, the output and the errors of the command stay under its line.
    const std::string pause = read_file("pause.txt");
    const std::size_t seen = pause.find("\nseen ");
    const std::size_t error = pause.find("nothing", seen);
    const std::size_t prompt = pause.find("Press any key to Return to DRC ...", error);
    EXPECT_NE(seen, std::string::npos) << pause;
    EXPECT_NE(error, std::string::npos) << pause;
    EXPECT_NE(prompt, std::string::npos) << pause;
    EXPECT_NE(read_file("back.txt").find("Checking Setup"), std::string::npos);
}

TEST(Program, CheckFileTypedInAnyCaseIsListedAndRun) {
    zota::test::ScratchDir dir;
    drawing_with_gap(true);
    // The cell, then "sp" as the check file (sp.CHK once the field is left), F2, then F10.
    write_file("session.txt",
               "type TOP\nkey Enter\ntype sp\nkey Enter\nkey F2\nwait 5\nshot listed.txt\n"
               "key Esc\nwait 5\nkey F10\nwait 50\nkey Space\nwait 5\nshot back.txt\nkey Esc\n");
    const auto r =
        zota::test::run("ZOTA_CONSOLE=headless " + zotadrc() + " --script session.txt 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string listed = read_file("listed.txt");
    EXPECT_NE(listed.find("Check No. 1"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Title= spacing"), std::string::npos) << listed;
    EXPECT_NE(read_file("back.txt").find("Name of Check File sp.CHK"), std::string::npos)
        << read_file("back.txt");
    EXPECT_NE(read_file("ZOTADRC.SUM").find("Completed!  1 Flags"), std::string::npos);
}

TEST(Program, APipeInPlaceOfADrawingOrCheckFileIsRefusedNotWaitedOn) {
    zota::test::ScratchDir dir;
    drawing_with_gap(false);
    ASSERT_EQ(::mkfifo("PIPE.CHK", 0600), 0);
    auto r = zota::test::run("timeout 20 " + zotadrc() + " --batch cell=TOP check=PIPE.CHK 2>&1");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.output,
              "zotadrc: the check file cannot be opened: PIPE.CHK is not an ordinary file\n");
    fs::remove("FORM.DBD");
    ASSERT_EQ(::mkfifo("FORM.DBD", 0600), 0);
    r = zota::test::run("timeout 20 " + zotadrc() + " --batch 2>&1");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.output, "FORM.DBD is Missing!\nFORM.DBD is not an ordinary file\n");
}

TEST(Program, PauseOffersTheHardcopyProgram) {
    zota::test::ScratchDir dir;
    drawing_with_gap(true);
    // The hardcopy program lives in the product folder of the drive ZOTADRIVE names.
    fs::create_directories("drive/ZOTA5");
    write_file("drive/ZOTA5/prtscr",
               "#!/bin/sh\ncp \"$ZOTA_SCREEN_PNG\" COPY.PNG\necho \"$@\" > ARGS.TXT\n");
    fs::permissions("drive/ZOTA5/prtscr", fs::perms::owner_all);
    write_file("SHOW.CHK",
               "TITLE=shown\nRESOLUTION=0.1\nDISTANCE=0.5\n"
               "OPERATORS={\nMAP,5\nPUSH,5\nEXPR\nDSPR,12,1\nPAUSE\n}\n");
    write_file("ZOTADRC.SET", "TOP\nSHOW.CHK\nZOTADRC.SUM\nFILE\n1\n1\nn\ny\nPRTSCR /P\n\n\n\n\n");
    // F10 on the setup screen, then H typed during the run asks for the hardcopy at the PAUSE;
    // the script's end then gives the completed message its Space and the setup screen Esc.
    write_file("session.txt", "key F10\nkey h\n");
    const auto r = zota::test::run("ZOTADRIVE=" + dir.path() + "/drive ZOTA_CONSOLE=headless " +
                                   zotadrc() + " --script session.txt 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("ARGS.TXT"), "/P\n");
    EXPECT_EQ(read_file("COPY.PNG").substr(1, 3), "PNG");
    EXPECT_NE(read_file("ZOTADRC.SUM").find("Completed!  0 Flags"), std::string::npos);
}

TEST(Program, EscOnTheRunScreenStoresTheResumePoint) {
    zota::test::ScratchDir dir;
    slow_drawing();
    write_file("ZOTADRC.SET", "EMPTY\nSLOW.CHK\nZOTADRC.SUM\nFILE\n1\n1\nn\nn\n\n\n\n\n\n");
    // Esc five ticks into the run aborts it; the shot is the setup screen it goes back to.
    write_file("session.txt", "key F10\nwait 5\nkey Esc\nshot back.txt\nkey Esc\n");
    const auto r =
        zota::test::run("ZOTA_CONSOLE=headless " + zotadrc() + " --script session.txt 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string setup = read_file("ZOTADRC.SET");
    EXPECT_EQ(setup.substr(setup.size() - 14), "um\n-8388.61um\n") << setup;
    EXPECT_NE(read_file("ZOTADRC.SUM").find("Aborted!  0 Flags\r\n"), std::string::npos);
    EXPECT_NE(read_file("back.txt").find("Area Bottom= -8388.61um"), std::string::npos);
}

}  // namespace
}  // namespace zota::drc
