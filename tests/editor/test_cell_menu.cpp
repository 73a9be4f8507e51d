// Every cell-menu command on a small drawing directory made in the test, driven by scripts
// as a user drives it, checked on the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::matches_golden;
using ::zota::test::read_file;
using ::zota::test::ScratchDir;
using ::zota::test::write_file;

// Drives the cell commands through the real program: a test fills a scratch directory with a form
// and, where it needs one, a drawing, hands run_zota a script of menu picks and typed answers, and
// then reads the files that the run left behind. The setup must come before the run, since the
// directory on disk is the one thing a test shares with the program. Two helpers reduce that state
// to short strings: directory_ranks condenses the cell directory to names and rank words, and
// answers turns a list of replies into script lines. Screens are compared with golden images where
// the result is something shown and not a file.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The names and rank words of CELLS5.DBD, "NAME:rank_word ...".
std::string directory_ranks() {
    // The text is a count line, then two lines for each cell (name, then numbers), then an empty
    // line. "1\nCELLA\n2 0 0 ..." gives "CELLA:2".
    std::string text = read_file("CELLS5.DBD"), out;
    std::size_t at = text.find('\n');
    // The variable at stays on the newline that ends the previous record, at first the one after
    // the count. A numbers line without a newline sets it to npos, which ends the loop.
    while (at != std::string::npos && at + 1 < text.size()) {
        std::size_t name_end = text.find('\n', at + 1);
        if (name_end == std::string::npos) break;
        std::string name = text.substr(at + 1, name_end - at - 1);
        // An empty name line is the end mark of the directory, so whatever follows it is not read.
        if (name.empty()) break;
        std::size_t line_end = text.find('\n', name_end + 1);
        std::string fields = text.substr(name_end + 1, line_end - name_end - 1);
        // The first number is taken as it stands in the file, so an attached pool cell of rank 1
        // shows as 17 and not as 1.
        out += (out.empty() ? "" : " ") + name + ":" + fields.substr(0, fields.find(' '));
        at = line_end;
    }
    return out;
}

// Types the replies in order: {"a", "b"} becomes "line a\nline b\nwait 2\n". The closing wait
// stands before whatever the caller appends, such as a shot or the next menu pick. An empty reply
// still produces a line, which enters nothing.
std::string answers(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines)
        s += std::string("line ") + l + "\n";
    return s + "wait 2\n";
}

// Instances name their cell by its place in the directory, counted from 1, so A holds one MID
// (rank 3) and one LEAF (rank 1). A cell can hold only cells of lower rank, and B has rank 3: MID
// is dropped and LEAF is kept.
TEST(CellMenu, CopyOntoAnExistingRankThreeCellDropsInstancesOfRankThreeAndSelectsTheRest) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({
        {"LEAF", 1, {box(1, 0, 0, 4, 4)}, {}, {}, false},
        {"MID", 3, {}, {}, {}, false},
        {"A", 4, {box(2, 0, 0, 50, 50)}, {instance(2, 10, 10), instance(1, 20, 20)}, {}, false},
        {"B", 3, {box(3, 1, 1, 2, 2)}, {instance(1, 0, 0)}, {}, false},
    });
    // The names are typed in small letters while the directory has capitals, so this also checks
    // that case does not matter.
    ASSERT_EQ(run_zota(cell_menu(4) + answers({"a", "b"})).status, 0);
    // B's own box comes first and stays unmarked. The box copied from A follows with its layer 2
    // and the selection bits, f02; the copied instance of LEAF is marked in the same way as 401.
    EXPECT_EQ(geometry_text(read_file("B.BP5")), "B 3 1 1 2 2\nB f02 0 0 50 50\n");
    EXPECT_EQ(instances_text(read_file("B.CL5")), "I 1 0 0\nI 401 20 20\n");
    // The entry counts both boxes and both instances.
    EXPECT_NE(read_file("CELLS5.DBD").find("B\n3 0 0 50 50 2 0 0 2\n"), std::string::npos);
}

TEST(CellMenu, CopyIntoANewCellAsksItsRankAndRefusesBadOnes) {
    struct Case {
        const char* rank;
        bool created;
    };
    // Ranks run from 1 to 15, so 0 and 16 are the nearest values outside the range on either side.
    // Rank 2 is the lowest that can hold A's instance of LEAF.
    const Case cases[] = {{"2", true}, {"16", false}, {"0", false}};
    for (const Case& c : cases) {
        // The rank goes into the directory name to keep the cases apart; a COPYA.BP5 left by the
        // first would otherwise make the refused ones fail.
        ScratchDir dir(std::string("CellMenu.copy_new.") + c.rank);
        write_form({"VMODE=VGA"});
        write_drawing({{"LEAF", 1, {box(1, 0, 0, 4, 4)}, {}, {}, false},
                       {"A", 2, {box(2, 0, 0, 5, 5)}, {instance(1, 7, 7)}, {}, false}});
        ASSERT_EQ(run_zota(cell_menu(4) + answers({"A", "COPYA", c.rank})).status, 0);
        EXPECT_EQ(exists("COPYA.BP5"), c.created) << c.rank;
        if (!c.created) continue;
        // A new destination is not selected: it is a plain copy.
        EXPECT_EQ(geometry_text(read_file("COPYA.BP5")), "B 2 0 0 5 5\n");
        EXPECT_EQ(instances_text(read_file("COPYA.CL5")), "I 1 7 7\n");
    }
}

// A cell needs one rank more than the highest among its instances, or 1 if it has none. MID holds
// LEAF and gets 2, TOP holds MID and LEAF and gets 2 + 1 = 3, and EMPTY falls from 7 to 1.
TEST(CellMenu, RerankAllLowersEveryCellToTheRankItsContentsNeed) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({
        {"LEAF", 1, {box(1, 0, 0, 4, 4)}, {}, {}, false},
        {"MID", 5, {}, {instance(1, 0, 0)}, {}, false},
        {"TOP", 9, {}, {instance(2, 0, 0), instance(1, 5, 5)}, {}, false},
        {"EMPTY", 7, {}, {}, {}, false},
    });
    ASSERT_EQ(run_zota(cell_menu(12) + answers({"*", "y"})).status, 0);
    EXPECT_EQ(directory_ranks(), "LEAF:1 MID:2 TOP:3 EMPTY:1");
}

// Raising LEAF to 4 leaves MID, at 2, below the cell it holds. MID must go to 5, and TOP, which
// holds MID, to 6, though only LEAF was named.
TEST(CellMenu, RerankRaisesTheNamedCellAndItsUsers) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({
        {"LEAF", 1, {}, {}, {}, false},
        {"MID", 2, {}, {instance(1, 0, 0)}, {}, false},
        {"TOP", 3, {}, {instance(2, 0, 0)}, {}, false},
    });
    ASSERT_EQ(run_zota(cell_menu(12) + answers({"leaf", "4", "y"})).status, 0);
    EXPECT_EQ(directory_ranks(), "LEAF:4 MID:5 TOP:6");
}

// Fifteen cells, each holding the one before it, use up the whole range of ranks. Giving C1 rank 2
// pushes every cell up by one, and C15 would need 16, so the command has to give up as a whole and
// not leave some cells raised.
TEST(CellMenu, RerankNeedingRankSixteenGivesRankErrorAndLeavesTheDirectoryAsOnDisk) {
    ScratchDir dir;
    enter_long_folder();
    write_form({"VMODE=VGA"});
    std::vector<CellSpec> chain;
    for (int rank = 1; rank <= 15; ++rank) {
        CellSpec c{"C" + std::to_string(rank), rank, {}, {}, {}, false};
        // Cell number and rank run together in this chain, so rank - 1 is also the directory
        // number of the previous cell. C1 has no predecessor and stays without instances.
        if (rank > 1) c.instances.push_back(instance(rank - 1, 0, 0));
        chain.push_back(c);
    }
    write_drawing(chain);
    std::string before = read_file("CELLS5.DBD");
    ASSERT_EQ(run_zota(cell_menu(12) + answers({"C1", "2", "y"}) + "shot error.png\n").status, 0);
    EXPECT_EQ(read_file("CELLS5.DBD"), before);
    EXPECT_TRUE(matches_golden("editor/rerank_rank_error.png", read_file("error.png")));
}

// C moves from third place to first, so instances that said 3 must now say 1. A and B share rank 2
// and are put in order by name. Without the renumbering the instances would point at whatever cell
// had moved into place 3.
TEST(CellMenu, CelsortOrdersByRankThenNameAndRenumbersInstances) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({
        {"B", 2, {}, {instance(3, 1, 1)}, {}, false},
        {"A", 2, {}, {instance(3, 2, 2, instance_tag::outline_only)}, {}, false},
        {"C", 1, {box(1, 0, 0, 1, 1)}, {}, {}, false},
    });
    ASSERT_EQ(run_zota(cell_menu(13) + answers({"y"})).status, 0);
    EXPECT_EQ(directory_ranks(), "C:1 A:2 B:2");
    EXPECT_EQ(instances_text(read_file("B.CL5")), "I 1 1 1\n");
    EXPECT_EQ(instances_text(read_file("A.CL5")), "I 4001 2 2\n");  // flag bits kept
}

TEST(CellMenu, ResizeScalesGeometryAndKeepsTextSizesOnTheirSteps) {
    struct Case {
        const char* multiplier;
        const char* geometry;
    };
    // Halves round away from zero: at 0.5 the box edge 15 gives 7.5 and becomes 8, and the text's
    // y of -5 gives -2.5 and becomes -3. The text size 15 stays at 15, because 7.5 is not one of
    // its steps. A multiplier of 100 has the effect of 10, so 10 becomes 100 and 15 becomes 150.
    // The last vertex holds the characters "AAAA" packed into a number, which must not be scaled.
    const Case cases[] = {
        {"2", "B 1 -20 0 20 30\nP 8001 30 1\nV 1 20 -10 2\nV 8001 1094795585 0 0\n"},
        {"0.5", "B 1 -5 0 5 8\nP 8001 15 1\nV 1 5 -3 2\nV 8001 1094795585 0 0\n"},
        {"100", "B 1 -100 0 100 150\nP 8001 150 1\nV 1 100 -50 2\nV 8001 1094795585 0 0\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("CellMenu.resize.") + c.multiplier);
        write_form({"VMODE=VGA"});
        CellSpec t{"T", 1, {box(1, -10, 0, 10, 15)}, {}, {}, false};
        t.texts.push_back({10, -5, 15, "AAAA"});
        write_drawing({t});
        ASSERT_EQ(run_zota(cell_menu(11) + answers({"T", c.multiplier, "y"})).status, 0);
        EXPECT_EQ(geometry_text(read_file("T.BP5")), c.geometry) << c.multiplier;
    }
}

// Removing entry 1 moves L2 from place 2 to place 1. In P the instance of L1 goes, and the two of
// L2 are renumbered from 2 to 1; the one that was selected keeps its mark and reads 401.
TEST(CellMenu, KillRemovesTheCellItsFilesAndItsInstancesElsewhere) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({
        {"L1", 1, {box(1, 0, 0, 1, 1)}, {}, {}, false},
        {"L2", 1, {box(2, 0, 0, 2, 2)}, {}, {}, false},
        {"P",
         2,
         {},
         {instance(1, 0, 0), instance(2, 5, 5), instance(2, 9, 9, instance_tag::selected)},
         {},
         false},
    });
    ASSERT_EQ(run_zota(cell_menu(9) + answers({"l1", "y"})).status, 0);
    EXPECT_FALSE(exists("L1.BP5"));
    EXPECT_EQ(directory_ranks(), "L2:1 P:2");
    EXPECT_EQ(instances_text(read_file("P.CL5")), "I 1 5 5\nI 401 9 9\n");
}

TEST(CellMenu, KillAnswerRefusals) {
    struct Case {
        const char* name;
        const char* sure;
        bool killed;
    };
    // Three ways to end without a kill: the question is answered with "n", the name is unknown, or
    // no name is given. The "y" in the last two shows that a yes has no effect without a cell to
    // apply it to.
    const Case cases[] = {{"L1", "n", false}, {"NOPE", "y", false}, {"", "y", false}};
    for (const Case& c : cases) {
        ScratchDir dir(std::string("CellMenu.kill_refused.") + c.name);
        write_form({"VMODE=VGA"});
        write_drawing({{"L1", 1, {box(1, 0, 0, 1, 1)}, {}, {}, false}});
        ASSERT_EQ(run_zota(cell_menu(9) + answers({c.name, c.sure})).status, 0);
        EXPECT_EQ(!exists("L1.BP5"), c.killed) << c.name;
        EXPECT_EQ(directory_ranks(), "L1:1") << c.name;
    }
}

TEST(CellMenu, RenameMovesTheFilesAndRefusesTakenOrBadNames) {
    struct Case {
        const char* old_name;
        const char* new_name;
        const char* directory;
    };
    // In order: a valid rename, typed in small letters and stored in capitals; a name that another
    // cell has; a name with a dot in it; and a source that does not exist. The last three must
    // leave the directory as it was.
    const Case cases[] = {
        {"p", "parent", "L1:1 PARENT:2"},
        {"P", "L1", "L1:1 P:2"},
        {"P", "A.B", "L1:1 P:2"},
        {"NOPE", "X", "L1:1 P:2"},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("CellMenu.rename.") + c.new_name);
        write_form({"VMODE=VGA"});
        write_drawing({{"L1", 1, {box(1, 0, 0, 1, 1)}, {}, {}, false},
                       {"P", 2, {}, {instance(1, 3, 3)}, {}, false}});
        ASSERT_EQ(run_zota(cell_menu(10) + answers({c.old_name, c.new_name})).status, 0);
        EXPECT_EQ(directory_ranks(), c.directory) << c.new_name;
        bool renamed = std::string(c.directory).find("PARENT") != std::string::npos;
        // P has rank 2 and so has both a geometry and an instances file, and the two must move
        // together.
        EXPECT_EQ(exists("PARENT.BP5") && exists("PARENT.CL5"), renamed) << c.new_name;
        EXPECT_EQ(exists("P.BP5"), !renamed) << c.new_name;
    }
}

TEST(CellMenu, AttachTakesOnlyAPoolLineThatEqualsTheName) {
    ScratchDir dir;
    std::filesystem::create_directories("pool");
    // The first query, "abcd", is the beginning of ABCDE but not the whole name, and must attach
    // nothing. The second matches in full, and its entry is taken over with 16 added to the rank
    // word, 1 becoming 17.
    write_file("pool/CELLS5.DBD", "2\nABCDE\n1 0 0 10 10 1 0 0 0\nXY\n1 -5 -5 5 5 3 0 0 0\n\n");
    write_form({"VMODE=VGA", "POOL=pool"});
    write_drawing({});
    std::string script = cell_menu(2) + answers({"abcd"}) + cell_menu(2) + answers({"abcde"});
    ASSERT_EQ(run_zota(script).status, 0);
    EXPECT_EQ(read_file("CELLS5.DBD"), "1\nABCDE\n17 0 0 10 10 1 0 0 0\n\n");
}

TEST(CellMenu, ImportCopiesAPoolCellIntoAnOrdinaryCellOfRankOne) {
    struct Case {
        const char* destination;
        const char* directory;
    };
    const Case cases[] = {
        {"PC", "PC:1"},              // the attached cell itself becomes an ordinary one
        {"LOCAL", "PC:17 LOCAL:1"},  // a new cell; the attached one stays attached
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("CellMenu.import.") + c.destination);
        std::filesystem::create_directories("pool");
        // write_drawing writes into the current directory, so the test steps into the pool to
        // build the pool's drawing. It must step back before the form and the local drawing are
        // written, or they would land in the pool too.
        std::filesystem::current_path("pool");
        write_drawing({{"PC", 1, {box(7, -3, -3, 3, 3)}, {}, {}, false}});
        std::filesystem::current_path(dir.path());
        write_form({"VMODE=VGA", "POOL=pool"});
        write_drawing({{"PC", 1, {box(7, -3, -3, 3, 3)}, {}, {}, true}});
        ASSERT_EQ(run_zota(cell_menu(3) + answers({"pc", c.destination})).status, 0);
        EXPECT_EQ(directory_ranks(), c.directory) << c.destination;
        EXPECT_EQ(geometry_text(read_file(std::string(c.destination) + ".BP5")), "B 7 -3 -3 3 3\n")
            << c.destination;
    }
}

TEST(CellMenu, ImportAndCopyRefuseTheWrongKindOfSource) {
    ScratchDir dir;
    write_form({"VMODE=VGA", "POOL=pool"});
    write_drawing({{"PC", 1, {}, {}, {}, true}, {"ORD", 1, {box(1, 0, 0, 1, 1)}, {}, {}, false}});
    std::string before = read_file("CELLS5.DBD");
    // The first two commands get one reply each, since a source of the wrong kind is refused
    // before a destination is asked for. The third names an ordinary cell as both source and
    // destination, which is refused as well.
    ASSERT_EQ(run_zota(cell_menu(3) + answers({"ord"}) + cell_menu(4) + answers({"pc"}) +
                       cell_menu(4) + answers({"ord", "ord"}))
                  .status,
              0);
    EXPECT_EQ(read_file("CELLS5.DBD"), before);
}

TEST(CellMenu, ScaleAsksAgainForANonPositiveValueAndWritesTheConstants) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    // After the 0 the unit is asked for again along with the value, so the script types "nm"
    // twice.
    ASSERT_EQ(run_zota(cell_menu(7) + answers({"nm", "0", "nm", "5"})).status, 0);
    std::string constants = read_file("CONSTS5.DBD");
    // The first newline is at index 3, after "5.0". Searching from 4 skips it and finds the end of
    // the second line, so the comparison covers exactly two lines.
    EXPECT_EQ(constants.substr(0, constants.find('\n', 4) + 1), "5.0\n5\n");
    EXPECT_NE(constants.find("\nnm\n"), std::string::npos);
}

TEST(CellMenu, ListAndShowScreens) {
    ScratchDir dir;
    enter_long_folder();
    write_form({"VMODE=VGA", "POOL=/nowhere"});
    write_drawing({
        {"LEAF", 1, {box(1, 0, 0, 40, 40), box(12, 0, 0, 1, 1)}, {}, {}, false},
        {"POOLED", 1, {}, {}, {}, true},
        {"TOP", 2, {box(3, -10, -10, 60, 60)}, {instance(1, 0, 0), instance(1, 50, 0)}, {}, false},
    });
    // Each picture is taken before the Space that leaves its screen, and the wait after the Space
    // gives the next screen time to appear. Showing TOP runs over four screens.
    std::string script = cell_menu(1) + "wait 2\nshot list.png\nkey Space\nwait 2\n" +
                         cell_menu(8) + answers({"top"}) + "shot show1.png\nkey Space\nwait 2\n" +
                         "shot show2.png\nkey Space\nwait 2\nshot show3.png\nkey Space\nwait 2\n" +
                         "shot show4.png\nkey Space\nwait 2\n";
    ASSERT_EQ(run_zota(script).status, 0);
    EXPECT_TRUE(matches_golden("editor/list.png", read_file("list.png")));
    EXPECT_TRUE(matches_golden("editor/show_title.png", read_file("show1.png")));
    EXPECT_TRUE(matches_golden("editor/show_rank1.png", read_file("show2.png")));
    EXPECT_TRUE(matches_golden("editor/show_layers.png", read_file("show3.png")));
    // The layers that do not fit (61..64 of the texts) go on under the column header and the
    // heading of their block.
    EXPECT_TRUE(matches_golden("editor/show_layers_continued.png", read_file("show4.png")));
}

TEST(CellMenu, PickingACellInTheCollectionOpensIt) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({{"FIRST", 1, {box(1, 0, 0, 1, 1)}, {}, {}, false},
                   {"SECOND", 1, {box(2, 0, 0, 2, 2)}, {}, {}, false}});
    // The second entry of the first row starts 13 columns after the first.
    std::string script = cell_menu(1) + "wait 2\ncell 18 5\nwait 1\nclick left\nwait 3\n";
    ASSERT_EQ(run_zota(script).status, 0);
    // Opening a cell writes its geometry to CELLBKUP, so the box found there tells which cell was
    // opened.
    EXPECT_EQ(geometry_text(read_file("CELLBKUP.BP5")), "B 2 0 0 2 2\n");
}

}  // namespace
}  // namespace zota::editor::test
