// The outside programs the editor starts, with stand-ins in a product folder of the test's own
// (ZOTADRIVE): their command lines word for word, "Not Available! " on a failure, the
// directory read again after XFR-In, and the shell command run as typed.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/display/redraw.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "editor/shell/outside.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;
using ::zota::test::write_file;

// A product folder whose programs log their arguments, one "[word]" each, to calls.txt of
// the drawing directory. xfrin also adds a cell to the drawing; xfrout fails when told to.
class StandIns {
  public:
    explicit StandIns(const ScratchDir& dir) : root_(dir.file("root")) {
        std::filesystem::create_directories(root_ + "/ZOTA5");
        std::error_code ec;
        std::filesystem::copy_file(::zota::test::product_dir() + "/TFF.DBD",
                                   root_ + "/ZOTA5/TFF.DBD", ec);
        const std::string log =
            "#!/bin/sh\nprintf '%s' \"$(basename \"$0\")\" >> calls.txt\n"
            "for a in \"$@\"; do printf ' [%s]' \"$a\" >> calls.txt; done\necho >> calls.txt\n";
        program("zhi", log);
        program("zotaplot", log);
        program("xfrout",
                log +
                    "[ -f fail ] && { echo 'xfrout: OUT.XFR cannot be written' >&2; exit 3; }\n"
                    "exit 0\n");
        program("xfrin",
                log +
                    "printf '2\\nCELLA\\n1 0 0 1 1 1 0 0 0\\nFROMXFR\\n1 0 0 2 2 1 0 0 0\\n\\n'"
                    " > CELLS5.DBD\n");
    }
    std::string environment() const { return "ZOTADRIVE=" + root_; }

  private:
    void program(const std::string& name, const std::string& text) {
        std::string path = root_ + "/ZOTA5/" + name;
        write_file(path, text);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    std::string root_;
};

TEST(OutsidePrograms, XfrCommandLinesQuoteTypedAnswersAndXfrInRereadsTheDirectory) {
    ScratchDir dir;
    StandIns programs(dir);
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {box(1, 0, 0, 1, 1)}, {}, {}, false}});
    std::string script = cell_menu(14) +
                         "line my dir/In;x $(rm -rf .)\nline cella cellb\nline y\n" + "wait 3\n" +
                         cell_menu(15) + "key Enter\nkey Enter\nline y\nwait 3\n";
    ::zota::test::RunResult r = run_zota(script, "", programs.environment());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("calls.txt"),
              "xfrin [my dir/In;x $(rm -rf .)] [.] [CELLA] [CELLB]\n"
              "xfrout [.] [A:]\n");
    // The converter's cell is in the directory the editor wrote at exit.
    EXPECT_NE(read_file("CELLS5.DBD").find("FROMXFR"), std::string::npos);
    EXPECT_EQ(r.output.find("Not Available! "), std::string::npos);
}

TEST(OutsidePrograms, FailedProgramIsReportedNotAvailable) {
    ScratchDir dir;
    StandIns programs(dir);
    write_form({"VMODE=VGA", "FDISK=OUT.XFR"});
    write_file("fail", "");
    ::zota::test::RunResult r = run_zota(
        cell_menu(15) + "key Enter\nkey Enter\nline y\nwait 30\nshot failed.png\nkey Space\n", "",
        programs.environment());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("calls.txt"), "xfrout [.] [OUT.XFR]\n");
    EXPECT_NE(r.output.find("Not Available! "), std::string::npos) << r.output;
    // The reason the program gave stays on the screen under the message until a key.
    EXPECT_TRUE(
        ::zota::test::matches_golden("editor/not_available_reason.png", read_file("failed.png")));
    EXPECT_NE(r.output.find("xfrout: OUT.XFR cannot be written"), std::string::npos) << r.output;
}

TEST(OutsidePrograms, PlotGetsTheLastCellAndItsViewInPhysicalUnits) {
    ScratchDir dir;
    StandIns programs(dir);
    write_form({"VMODE=VGA", "PLOT=zotaplot"});
    write_drawing({{"CELLA", 1, {box(1, 0, 0, 1, 1)}, {}, {}, false}});
    std::string script = cell_menu(0) + "line cella\nwait 2\n" + switch_menu() + drawing_menu(55) +
                         "wait 2\n" + cell_menu(5) + "wait 3\n";
    ::zota::test::RunResult r = run_zota(script, "", programs.environment());
    ASSERT_EQ(r.status, 0) << r.output;
    // The view kept for rank 1 by default: half-width 16000, centre 0, 0; 10 units per um.
    EXPECT_EQ(read_file("calls.txt"), "zotaplot [CELLA] [0] [0] [3200]\n");
}

TEST(OutsidePrograms, PlotWithoutAPlotProgramDoesNothing) {
    ScratchDir dir;
    StandIns programs(dir);
    write_form({"VMODE=VGA"});
    ASSERT_EQ(run_zota(cell_menu(5) + "wait 3\n", "", programs.environment()).status, 0);
    EXPECT_EQ(read_file("calls.txt"), "");
}

TEST(OutsidePrograms, HelpTopicIsTheEntryUnderThePointer) {
    ScratchDir dir;
    StandIns programs(dir);
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {}, {}, {}, false}});
    std::string script = "cell 71 13\nwait 1\nkey F1\nwait 3\n" +  // the cell menu's "Copy"
                         cell_menu(0) + "line cella\nwait 2\n" +
                         "cell 71 18\nwait 1\nkey F1\nwait 3\n" +  // drawing menu 1's "Add"
                         "cell 60 2\nwait 1\nkey F1\nwait 3\n" +   // the key assignment box
                         "pointer 200 200\nwait 1\nkey F1\nwait 3\n";
    ::zota::test::RunResult r = run_zota(script, "", programs.environment());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("calls.txt"), "zhi [Copy]\nzhi [Add]\nzhi [Key Assignment]\nzhi [Get]\n");
}

// The real viewer, started from the drawing level with the pointer on "Add": it shows that
// topic (played by a script of its own: the editor's script is never handed on), and the
// drawing comes back as it was.
TEST(OutsidePrograms, HelpFromTheDrawingLevelShowsTheEntrysTopicAndRedraws) {
    ScratchDir dir;
    const std::string root = dir.file("root");
    std::filesystem::create_directories(root + "/ZOTA5");
    for (const char* file : {"TFF.DBD", "ZHI50.HLP"})
        std::filesystem::copy_file(::zota::test::product_dir() + "/" + file,
                                   root + "/ZOTA5/" + file);
    write_file(root + "/ZOTA5/zhi",
               "#!/bin/sh\nZOTA_CONSOLE=headless ZOTA_SCRIPT=\"$PWD/zhi.txt\" exec " +
                   ::zota::test::product_dir() + "/zhi \"$@\"\n");
    std::filesystem::permissions(root + "/ZOTA5/zhi", std::filesystem::perms::owner_all);
    write_file("zhi.txt", "wait 2\nshot help.txt\nkey Esc\n");
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {box(1, -2000, -2000, 3000, 1000)}, {}, {}, false}});
    ::zota::test::RunResult r =
        run_zota("cell 71 18\nwait 5\nshot before.png\nkey F1\nwait 10\nshot after.png\n", "CELLA",
                 "ZOTADRIVE=" + root);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string help = read_file("help.txt");
    // The topic's title on the top row of its panel.
    EXPECT_NE(help.substr(0, help.find('\n')).find(" Add "), std::string::npos) << help;
    EXPECT_FALSE(read_file("before.png").empty());
    EXPECT_TRUE(read_file("before.png") == read_file("after.png"));
}

TEST(OutsidePrograms, DosCommandRunsAsTypedAndWaitsForAKey) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    ::zota::test::RunResult r = run_zota(cell_menu(16) +
                                         "line echo Typed>Out.txt;echo 2nd>>Out.txt\nwait 2\n"
                                         "key Space\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("Out.txt"), "Typed\n2nd\n");
    EXPECT_NE(r.output.find("Press any key to Return to ZOTA ... "), std::string::npos);
}

TEST(OutsidePrograms, DosOutputIsOnTheScreenDuringThePause) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    // Output and errors in the order written, a long line going on in the next row, then the
    // message of the failure and the pause.
    ::zota::test::RunResult r = run_zota(cell_menu(16) +
                                         "line echo hi;echo err>&2;seq -s x 40;false\n"
                                         "wait 2\nshot dos.png\nkey Space\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(::zota::test::matches_golden("editor/dos_output.png", read_file("dos.png")));
    // What was shown also went to the editor's standard output, where it went before.
    EXPECT_NE(r.output.find("hi\nerr\n1x2x3"), std::string::npos) << r.output;
}

TEST(OutsidePrograms, DrawingLevelDosCommandSavesAndReloadsTheCell) {
    ScratchDir dir;
    write_form({"VMODE=VGA", "FKEY=DOS"});
    write_drawing({{"CELLA", 2, {box(1, 0, 0, 10, 10)}, {instance(2, 5, 5)}, {}, false},
                   {"LEAF", 1, {box(2, 0, 0, 1, 1)}, {}, {}, false}});
    // The command (F2) sees the cell saved; the cell is back after it (and saved again by
    // "Sys"), on the screen as it was.
    std::string script =
        "pointer 300 200\nwait 5\nshot before.png\nkey F2\nwait 1\n"
        "line cp CELLA.BP5 seen.bp5\nwait 2\nkey Space\nwait 10\n"
        "shot after.png\n" +
        switch_menu() + drawing_menu(55) + "wait 2\n";
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(read_file("before.png").empty());
    EXPECT_TRUE(read_file("before.png") == read_file("after.png"));
    EXPECT_EQ(geometry_text(read_file("seen.bp5")), "B 1 0 0 10 10\n");
    EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), "B 1 0 0 10 10\n");
    EXPECT_EQ(instances_text(read_file("CELLA.CL5")), "I 2 5 5\n");
}

// A cell that could not be saved before the shell command stays in memory: freeing the store
// and reloading it would give back the files without the changes. A cell whose files are gone
// after the command says so once the screen is back.
TEST(OutsidePrograms, DrawingLevelDosCommandNeverLosesTheCellInMemory) {
    EditorSession s("OutsidePrograms.dos_keeps_cell");
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {box(1, 0, 0, 10, 10)}, {}, {}, false}});
    Editor& e = s.start(
        "line true\nwait 2\nkey Space\nwait 2\n"
        "line mv CELLA.BP5 GONE.BP5\nwait 2\nkey Space\nwait 2\n");
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(open_cell(e, "CELLA"));
    redraw(e, frame::drawing_area | frame::menu_column | frame::status_rows);
    EXPECT_NE(e.store.put_box_record(box(2, 5, 5, 20, 20), ++e.store.box_count), 0);
    // Nothing can be renamed over a folder: the save fails.
    std::filesystem::remove("CELLA.BP5");
    std::filesystem::create_directory("CELLA.BP5");
    dos_command(e);
    EXPECT_EQ(e.store.box_count, 2);
    EXPECT_TRUE(screen_shows(e, e.dialog.line_left, e.dialog.dialog_row, e.dialog.line_right,
                             "File Error!", 14));
    std::filesystem::remove("CELLA.BP5");
    ASSERT_TRUE(save_active_cell(e));
    EXPECT_EQ(geometry_text(::zota::test::read_file("CELLA.BP5")),
              "B 1 0 0 10 10\nB 2 5 5 20 20\n");

    dos_command(e);
    EXPECT_TRUE(screen_shows(e, e.dialog.line_left, e.dialog.dialog_row, e.dialog.line_right,
                             "Unable to Load File(s)!", 14));
}

}  // namespace
}  // namespace zota::editor::test
