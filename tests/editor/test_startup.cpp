// Start-up: the checks in their order with their messages, the files written in an empty
// directory, and the command-line cell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;
using ::zota::test::write_file;

// The error_code overload makes a failed lookup return false instead of throwing, so a missing
// file and a path that cannot be examined look the same to the tests.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

TEST(EditorStartup, EachFailedCheckPrintsItsMessageAndEndsWithStatusOne) {
    struct Case {
        const char* name;
        std::vector<std::string> form;  // empty: no FORM.DBD at all
        const char* constants;          // CONSTS5.DBD bytes, null: none
        const char* font;               // bytes of the file TEXT= names, null: none named
        // Words placed ahead of the program on its command line. They may be variable settings or
        // "-u NAME" options, and any options must come before the settings.
        const char* environment;
        bool headless;
        const char* message;
    };
    // A case can break more than one check, and the message expected then fixes the order. "no
    // form" also switches the mouse off, yet must report FORM.DBD, so the form is checked before
    // the mouse.
    const Case cases[] = {
        {"no form", {}, nullptr, nullptr, "ZOTA_NO_MOUSE=1", true, "\nFORM.DBD file is Missing!"},
        {"bad constants",
         {"VMODE=VGA"},
         "5.0\n10\num\n",
         nullptr,
         "",
         true,
         "\nCONSTS5.DBD file is Incorrect!"},
        {"missing font",
         {"TEXT=nofont.dbd"},
         nullptr,
         nullptr,
         "",
         true,
         "\nText Font File is Incorrect or Missing!"},
        {"short font",
         {"TEXT=short.dbd"},
         nullptr,
         "only a few bytes",
         "",
         true,
         "\nText Font File is Incorrect or Missing!"},
        {"no mouse", {"VMODE=VGA"}, nullptr, nullptr, "ZOTA_NO_MOUSE=1", true, "\nMouse Failed!"},
        {"no adapter",
         {"PLOT=x"},
         nullptr,
         nullptr,
         "-u DISPLAY -u WAYLAND_DISPLAY",
         false,
         "\nYou need VGA to run this!"},
        {"no screen",
         {"VMODE=VGA"},
         nullptr,
         nullptr,
         "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11",
         false,
         "\nVideo Failed!"},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("EditorStartup.failure.") + c.name);
        if (!c.form.empty()) {
            std::vector<std::string> form = c.form;
            write_form(form);
        }
        if (c.constants) write_file("CONSTS5.DBD", c.constants);
        // The bytes always go to short.dbd, the name "short font" gives in TEXT=. "missing font"
        // names nofont.dbd instead, and nothing creates that file.
        if (c.font) write_file("short.dbd", c.font);
        ::zota::test::RunResult r;
        if (c.headless) {
            r = run_zota("", "", c.environment);
        } else {
            // These two cases need the real screen path, so the ZOTA_ variables are removed from
            // the environment rather than inherited from whoever runs the tests.
            r = ::zota::test::run(
                std::string("env -u ZOTA_SCREEN -u ZOTA_SCRIPT -u ZOTA_CONSOLE ") + c.environment +
                " " + ::zota::test::product_dir() + "/zota");
        }
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.output;
        // Standard output carries the message alone; the screen layer may add its reason on
        // standard error.
        EXPECT_NE(r.output.find(std::string(c.message) + "\n"), std::string::npos)
            << c.name << ": " << r.output;
        // A start that fails must not leave a new cell directory behind.
        EXPECT_FALSE(exists("CELLS5.DBD")) << c.name;
    }
}

TEST(EditorStartup, DrawingFilesAreFoundInAnyCaseOfTheirNames) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {box(3, 0, 0, 10, 20)}, {}, {}, false}});
    // This run must come before the renaming: std::filesystem::rename throws when its source is
    // missing, and CONSTS5.DBD does not exist until the editor has started once.
    ASSERT_EQ(run_zota("").status, 0);  // writes CONSTS5.DBD
    // The files as a case-free file system may have left them.
    for (const char* name : {"FORM.DBD", "CELLS5.DBD", "CONSTS5.DBD", "CELLA.BP5"}) {
        std::string lower = name;
        // tolower is undefined for negative values other than EOF, hence the cast through unsigned
        // char.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::filesystem::rename(name, lower);
    }
    ::zota::test::RunResult r = run_zota("", "cella");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(geometry_text(read_file("CELLBKUP.BP5")), "B 3 0 0 10 20\n");
    // Saving replaced the files under their own names: no second spelling appeared.
    EXPECT_EQ(geometry_text(read_file("cella.bp5")), "B 3 0 0 10 20\n");
    // The check needs a file system that tells case apart; elsewhere the lower-case file would
    // answer to the upper-case name too.
    for (const char* name : {"CELLS5.DBD", "CONSTS5.DBD", "CELLA.BP5"})
        EXPECT_FALSE(exists(name)) << name;
}

// Opening a pipe for reading normally blocks until a writer appears, so a start that simply opened
// the file would hang. The run is therefore put under a 20-second timeout, whose own exit status
// on expiry is 124 and so fails the check for 1.
TEST(EditorStartup, APipeInPlaceOfADrawingFileIsRefusedNotWaitedOn) {
    struct Case {
        const char* pipe;
        const char* message;
    };
    const Case cases[] = {
        {"FORM.DBD", "\nFORM.DBD file is Missing!\nFORM.DBD is not an ordinary file\n"},
        {"CELLS5.DBD", "CELLS5.DBD is not an ordinary file\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("EditorStartup.pipe.") + c.pipe);
        write_form({"VMODE=VGA"});
        // mkfifo fails if the name is taken. For FORM.DBD this removes the form just written; for
        // CELLS5.DBD there is nothing to remove, which is not an error.
        std::filesystem::remove(c.pipe);
        ASSERT_EQ(::mkfifo(c.pipe, 0600), 0);
        ::zota::test::RunResult r = run_zota("", "", "timeout 20");
        EXPECT_EQ(r.status, 1) << c.pipe << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.pipe << ": " << r.output;
        // The pipe is still there: nothing was written in its place.
        struct stat st;
        // stat examines the pipe without opening it, so the test itself cannot block here.
        ASSERT_EQ(::stat(c.pipe, &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.pipe;
    }
}

TEST(EditorStartup, EmptyDirectoryGetsAnEmptyCellDirectoryAndDefaultConstants) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    ::zota::test::RunResult r = run_zota("");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("CELLS5.DBD"), "0\n\n");
    // Compared byte for byte, so a change to a default or to the number layout also needs the
    // golden file changed.
    EXPECT_EQ(read_file("CONSTS5.DBD"),
              read_file(::zota::test::source_dir() + "/tests/golden/db/CONSTS5.DBD"));
}

TEST(EditorStartup, AutoBackupTimeBelowTenIsRaisedToTen) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    ASSERT_EQ(run_zota("").status, 0);
    std::string constants = read_file("CONSTS5.DBD");
    // Line 27 holds the auto-backup minutes as its seventh number.
    std::string from = "1 1 1000 16 10 2 60 ", to = "1 1 1000 16 10 2 3 ";
    // The trailing space in the pattern keeps 60 from matching the start of a longer number. The
    // value goes from 60 to 3 in the file, and the next start must write it back as 10.
    std::size_t at = constants.find(from);
    // Must stop the test here, because replace throws when given npos as its position.
    ASSERT_NE(at, std::string::npos);
    constants.replace(at, from.size(), to);
    write_file("CONSTS5.DBD", constants);
    ASSERT_EQ(run_zota("").status, 0);
    EXPECT_NE(read_file("CONSTS5.DBD").find("1 1 1000 16 10 2 10 "), std::string::npos);
}

TEST(EditorStartup, CommandLineCellIsOpenedOnlyWhenInTheDirectory) {
    struct Case {
        const char* argument;
        bool opened;
    };
    // Both spellings of CELLA open the same cell, so the argument is matched without regard to
    // case.
    const Case cases[] = {{"cella", true}, {"CELLA", true}, {"NOPE", false}};
    for (const Case& c : cases) {
        ScratchDir dir(std::string("EditorStartup.command_line.") + c.argument);
        write_form({"VMODE=VGA"});
        write_drawing({{"CELLA", 1, {box(3, 0, 0, 10, 20)}, {}, {}, false}});
        // Taken before the run, so the comparison below shows that neither opening a cell nor
        // naming an unknown one alters the directory.
        std::string directory = read_file("CELLS5.DBD");
        ::zota::test::RunResult r = run_zota("", c.argument);
        EXPECT_EQ(r.status, 0) << r.output;
        // Opening writes the opening backup; a name not in the directory creates nothing.
        EXPECT_EQ(exists("CELLBKUP.BP5"), c.opened) << c.argument;
        EXPECT_FALSE(exists("NOPE.BP5"));
        EXPECT_EQ(read_file("CELLS5.DBD"), directory) << c.argument;
        // Without an opened cell there is no backup to read.
        if (c.opened) {
            EXPECT_EQ(geometry_text(read_file("CELLBKUP.BP5")), "B 3 0 0 10 20\n");
        }
    }
}

}  // namespace
}  // namespace zota::editor::test
