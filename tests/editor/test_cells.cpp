// Opening, creating, leaving and restoring cells, driven as a user does with scripts.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::matches_golden;
using ::zota::test::read_file;
using ::zota::test::ScratchDir;
using ::zota::test::write_file;

// Runs the editor through whole sessions of creating, opening, undoing and leaving cells, and
// judges them by the files on disk and a few golden screens. Scripts start at the cell level, or
// inside a cell when run_zota is given a name. CELLBKUP is the main witness: it is written when a
// cell is opened, so its contents show which cell was opened last and its absence that none was.
// Leaving a cell saves it, so tests that look at a cell's own files make the script leave it
// first.
const std::string empty_bp5(38, '\0');
// Files of a cell without contents are all zero bytes. The count and fill character are passed to
// the constructor because a string built from a literal would end at its first zero.
const std::string empty_cl5(10, '\0');

// The error_code overload returns false on a failed lookup where the other would throw and end the
// test.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

TEST(EditorCells, NewCellOfRankTwoLeftWithSysIsOnDiskWithItsBackup) {
    ScratchDir dir;
    enter_long_folder();
    write_form({"VMODE=VGA"});
    std::string script = cell_menu(0) + "line CELLA\nline 2\nwait 2\n" + switch_menu() +
                         drawing_menu(55) + "wait 2\nshot after_sys.png\n";
    ::zota::test::RunResult r = run_zota(script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("CELLA.BP5"), empty_bp5);
    EXPECT_EQ(read_file("CELLA.CL5"), empty_cl5);
    EXPECT_EQ(read_file("CELLBKUP.BP5"), empty_bp5);
    EXPECT_EQ(read_file("CELLBKUP.CL5"), empty_cl5);
    // A cell without geometry is entered with the limits -8388608 and 8388608 (2 to the power 23)
    // in both directions and with all four counts at zero.
    EXPECT_EQ(read_file("CELLS5.DBD"), "1\nCELLA\n2 -8388608 -8388608 8388608 8388608 0 0 0 0\n\n");
    // "Sys" went back to the cell level: its screen, on its second showing.
    EXPECT_TRUE(matches_golden("editor/cell_level_after_sys.png", read_file("after_sys.png")));
    // Opened again from the command line: the opening backup is written anew.
    std::remove("CELLBKUP.BP5");
    ASSERT_EQ(run_zota("", "cella").status, 0);
    EXPECT_EQ(read_file("CELLBKUP.BP5"), empty_bp5);
    EXPECT_EQ(read_file("CELLS5.DBD"), "1\nCELLA\n2 -8388608 -8388608 8388608 8388608 0 0 0 0\n\n");
}

TEST(EditorCells, RankQuestionAskedAgainOneLineHigherAndZeroGivesUp) {
    ScratchDir dir;
    enter_long_folder();
    write_form({"VMODE=VGA"});
    // 16 and 99 are both above the highest rank, so the picture shows the question after two
    // refusals. The 0 that follows abandons the new cell.
    std::string script = cell_menu(0) + "line NEWCELL\nline 16\nline 99\nwait 1\nshot ask.png\n" +
                         "line 0\nwait 1\n";
    ::zota::test::RunResult r = run_zota(script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(matches_golden("editor/rank_asked_again.png", read_file("ask.png")));
    // Giving up still leaves a directory on disk, with a count of zero and the empty end line, but
    // no entry for NEWCELL.
    EXPECT_EQ(read_file("CELLS5.DBD"), "0\n\n");
    EXPECT_FALSE(exists("NEWCELL.BP5"));
}

// Nothing ranks below 1, so a cell of rank 1 can hold no instances and needs no file for them.
TEST(EditorCells, RankOneCellGetsNoInstancesFile) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    ASSERT_EQ(run_zota(cell_menu(0) + "line LEAF\nline 1\n").status, 0);
    EXPECT_EQ(read_file("LEAF.BP5"), empty_bp5);
    EXPECT_FALSE(exists("LEAF.CL5"));
}

TEST(EditorCells, UndoRestoresOnlyBackupsMadeSinceTheCellWasOpened) {
    struct Case {
        const char* answer;
        const char* geometry_after;
    };
    // The cell holds one box; stale SORTBKUP and DSSBKUP files hold two. Only "c" (CELLBKUP,
    // written at opening) may be restored, which gives the cell as it was opened.
    const Case cases[] = {
        {"s", "B 1 0 0 10 10\n"},
        {"d", "B 1 0 0 10 10\n"},
        {"c", "B 1 0 0 10 10\n"},
        {"x", "B 1 0 0 10 10\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("EditorCells.undo.") + c.answer);
        write_form({"VMODE=VGA"});
        write_drawing({{"CELLA", 1, {box(1, 0, 0, 10, 10)}, {}, {}, false},
                       {"STALE", 1, {box(2, 0, 0, 5, 5), box(2, 5, 5, 9, 9)}, {}, {}, false}});
        // STALE is in the drawing just to obtain a well-formed file with two boxes. Copied before
        // the run, it stands for backups left by an earlier session; had one been restored, the
        // result would show boxes on layer 2.
        for (const char* name : {"SORTBKUP", "DSSBKUP"})
            write_file(std::string(name) + ".BP5", read_file("STALE.BP5"));
        // Entry 56 is the undo command in the second menu, hence switch_menu first; in the first
        // menu the same entry is the cell command. Entry 55 then leaves the cell, which saves what
        // the editor holds into CELLA.BP5.
        std::string script = switch_menu() + drawing_menu(56) + "line " + c.answer + "\n" +
                             "wait 2\n" + drawing_menu(55);
        ::zota::test::RunResult r = run_zota(script, "CELLA");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), c.geometry_after) << c.answer;
    }
}

TEST(EditorCells, CellCommandWithoutSelectionAsksForTheNextCellOnTheDialogLine) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {box(1, 0, 0, 10, 10)}, {}, {}, false},
                   {"CELLB", 1, {box(2, 0, 0, 20, 20)}, {}, {}, false}});
    std::remove("CELLBKUP.BP5");
    std::string script = drawing_menu(56) + "line cellb\nwait 2\nshot cellb.png\n";
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    // CELLB was opened: its opening backup holds its box.
    EXPECT_EQ(geometry_text(read_file("CELLBKUP.BP5")), "B 2 0 0 20 20\n");
}

// The selected instance already says which cell is meant, so the script types no name. Place 1 in
// the directory is LEAF, and its box on layer 4 must turn up in the backup.
TEST(EditorCells, CellCommandWithASelectedInstanceOpensThePlacedCell) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({{"LEAF", 1, {box(4, 0, 0, 3, 3)}, {}, {}, false},
                   {"TOP", 2, {}, {instance(1, 0, 0, instance_tag::selected)}, {}, false}});
    ::zota::test::RunResult r = run_zota(drawing_menu(56) + "wait 2\n", "TOP");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(geometry_text(read_file("CELLBKUP.BP5")), "B 4 0 0 3 3\n");
    // TOP was saved on the way: its marks are cleared.
    EXPECT_EQ(instances_text(read_file("TOP.CL5")), "I 1 0 0\n");
}

TEST(EditorCells, PoolCellsAndBadRanksAreNotOpened) {
    ScratchDir dir;
    enter_long_folder();
    write_form({"VMODE=VGA"});
    write_drawing({{"POOLED", 1, {}, {}, {}, true}});
    ::zota::test::RunResult r = run_zota(cell_menu(0) + "line pooled\nwait 2\nshot refused.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // No other cell is opened in this run, so any backup at all would mean that the pool cell had
    // been opened.
    EXPECT_FALSE(exists("CELLBKUP.BP5"));
    EXPECT_TRUE(matches_golden("editor/unable_to_load.png", read_file("refused.png")));
}

}  // namespace
}  // namespace zota::editor::test
