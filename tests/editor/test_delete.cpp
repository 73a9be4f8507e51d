// "Del", run as a user does: marks written into the cell's files, the command chosen from the
// menu, and the saved files compared byte for byte with files built by the database's
// writers.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/cell_builder.h"
#include "db/store.h"
#include "editor/edit/delete.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;

using Picks = std::vector<int>;

using Build = std::function<void(ObjectStore&, bool marked)>;

// Appends a box and ORs `edges` into the flags it was stored with, so bits set by the writer
// survive. With `edges` 0 the flags are written back unchanged, which gives the unselected form of
// the same box.
void box_with(ObjectStore& s, int layer, std::int32_t l, std::int32_t b, std::int32_t r,
              std::int32_t t, std::uint16_t edges) {
    const int n = append_box(s, layer, l, b, r, t);
    EXPECT_TRUE(s.put_box(s.get_box(box_field::flags, n) | edges, box_field::flags, n));
}

// `before` serves two purposes: with marks it writes the cell the editor opens, and without them
// it gives the bytes expected in the backup. Both calls must therefore add the same objects in the
// same order and differ in marks alone.
struct Case {
    const char* name;
    int rank;
    Build before;  // the cell, with its marks when `marked`
    // Builds the expected saved cell, and for rank 2 its instances too. It may be null where a
    // test doesn't compare against it.
    std::function<void(ObjectStore&)> after;
    std::string script_before_del;  // "" or the "Open" answer that protects layers
};

// The cell has the rank of its case; a rank-2 cell places LEAF (cell 1).
void write_case(const Case& c) {
    write_form({"VMODE=VGA"});
    // LEAF has to come first in the list: the instances in the cases refer to it as cell number 1.
    write_record_cells(
        {{"LEAF", 1, [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 5, 5), 0); }},
         {"CELLA", c.rank, [&c](ObjectStore& s) { c.before(s, true); }}});
}

TEST(EditorDelete, DeletesWhatIsSelectedOnSelectableLayersAndKeepsABackupOfTheCell) {
    const std::uint16_t all = box_flags::edges;
    // The right edge is left out, so a box with these bits counts as partly selected.
    const std::uint16_t three = box_flags::edge_left | box_flags::edge_bottom | box_flags::edge_top;
    // Picks are indices from 0 into these points: 1 is the corner at (100, 0).
    const std::vector<WorldPoint> bend = {{0, 0}, {100, 0}, {100, 100}};
    const std::vector<WorldPoint> other = {{-50, -50}, {-50, 50}};
    const Case cases[] = {
        {"one picked vertex of three leaves a two-vertex wire", 1,
         [&](ObjectStore& s, bool m) { put_path(s, 1, 10, bend, m ? Picks{1} : Picks{}); },
         [&](ObjectStore& s) {
             // The match is byte for byte with a freshly written two-vertex wire, so the deleted
             // vertex may leave no gap in the stored records.
             put_path(s, 1, 10, {{0, 0}, {100, 100}});
         },
         ""},
        {"two picked vertices of three take the wire, later paths move down", 1,
         [&](ObjectStore& s, bool m) {
             // With two of three vertices gone a single point would remain, too little for a wire,
             // so the path goes as a whole and the second path takes its place as path 1.
             put_path(s, 1, 10, bend, m ? Picks{0, 1} : Picks{});
             put_path(s, 2, 0, other);
         },
         [&](ObjectStore& s) { put_path(s, 2, 0, other); }, ""},
        {"a picked first vertex moves the chain's start on", 1,
         [&](ObjectStore& s, bool m) { put_path(s, 1, 10, bend, m ? Picks{0} : Picks{}); },
         [&](ObjectStore& s) {
             put_path(s, 1, 10, {{100, 0}, {100, 100}});
         },
         ""},
        {"a picked text reference point deletes the whole text", 1,
         [&](ObjectStore& s, bool m) {
             put_text(s, 1, {0, 0}, "NINE CHARS", 30, m);
             put_path(s, 3, 4, other);
         },
         [&](ObjectStore& s) { put_path(s, 3, 4, other); }, ""},
        {"a box with three edge bits stays, a wholly selected one goes", 1,
         [&](ObjectStore& s, bool m) {
             // The expected box is written without edge bits, so the marks of the surviving box
             // must not reach the saved file either.
             box_with(s, 1, 0, 0, 10, 10, m ? three : 0);
             box_with(s, 1, 20, 0, 30, 10, m ? all : 0);
             box_with(s, 2, 40, 0, 50, 10, 0);
         },
         [&](ObjectStore& s) {
             EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
             EXPECT_NE(append_box(s, 2, 40, 0, 50, 10), 0);
         },
         ""},
        {"layers outside the Open set protect boxes, wires and texts", 1,
         [&](ObjectStore& s, bool m) {
             // Layer 7 lies outside the 1-5 typed at "Open", so its marked objects stay. The
             // marked box on layer 1 shows that the deletion did run.
             box_with(s, 7, 0, 0, 10, 10, m ? all : 0);
             box_with(s, 1, 20, 0, 30, 10, m ? all : 0);
             put_path(s, 7, 10, bend, m ? Picks{1} : Picks{});
             put_text(s, 7, {0, 0}, "T", 15, m);
         },
         [&](ObjectStore& s) {
             EXPECT_NE(append_box(s, 7, 0, 0, 10, 10), 0);
             put_path(s, 7, 10, bend);
             put_text(s, 7, {0, 0}, "T", 15);
         },
         drawing_menu(30) + "line 1-5\n"},
        {"selected instances of a rank-2 cell go, the others keep their order", 2,
         [&](ObjectStore& s, bool m) {
             EXPECT_NE(append_instance(s, 0, 1, 0, 0, 0), 0);
             EXPECT_NE(append_instance(s, 0, 1, 10, 0, 0), 0);
             EXPECT_NE(append_instance(s, 0, 1, 20, 0, 0), 0);
             EXPECT_NE(append_instance(s, 0, 1, 30, 0, 0), 0);
             if (!m) return;
             // Instances are numbered from 1, so 2 and 4 are those at x 10 and 30. Removing one
             // from the middle and the last one leaves x 0 and 20 in their old order.
             for (int n : {2, 4})
                 EXPECT_TRUE(
                     s.put_instance(s.get_instance(0, 0, n) | instance_tag::selected, 0, 0, n));
         },
         [&](ObjectStore& s) {
             EXPECT_NE(append_instance(s, 0, 1, 0, 0, 0), 0);
             EXPECT_NE(append_instance(s, 0, 1, 20, 0, 0), 0);
         },
         ""},
    };
    for (const Case& c : cases) {
        // The case's index in the array, found from its address, gives each case a folder name of
        // its own. This needs `c` to be a reference into `cases`, not a copy.
        ScratchDir dir(std::string("EditorDelete.") + std::to_string(&c - cases));
        write_case(c);
        ::zota::test::RunResult r = run_zota(c.script_before_del + drawing_menu(34), "CELLA");
        // A failed run ends the whole test here, so the remaining cases are not tried.
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.output;
        const FillStore original = [&c](ObjectStore& s) { c.before(s, false); };
        // Compared as text first, so that a mismatch can be read in the failure message; the byte
        // comparison after it is the stricter check.
        EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), geometry_text(geometry_bytes(c.after)))
            << c.name;
        EXPECT_EQ(read_file("CELLA.BP5"), geometry_bytes(c.after)) << c.name;
        // Rank-1 cases place no instances, so their own instance file is not compared. The
        // backup's is, for either rank.
        if (c.rank >= 2) {
            EXPECT_EQ(read_file("CELLA.CL5"), instance_bytes(c.after)) << c.name;
        }
        // The backup holds the cell as it was before the deletion, without its marks.
        EXPECT_EQ(read_file("DSSBKUP.BP5"), geometry_bytes(original)) << c.name;
        EXPECT_EQ(read_file("DSSBKUP.CL5"), instance_bytes(original)) << c.name;
    }
}

TEST(EditorDelete, UndoWithDGivesBackTheBackupExactly) {
    ScratchDir dir;
    // One object of each kind is marked, so the deletion changes both the geometry and the
    // instance file, and the undo has to restore both.
    const Case c{"wire, text, box and instance", 2,
                 [](ObjectStore& s, bool m) {
                     box_with(s, 1, 0, 0, 10, 10, m ? box_flags::edges : 0);
                     put_path(s, 1, 10, {{0, 0}, {100, 0}, {100, 100}}, m ? Picks{1} : Picks{});
                     put_text(s, 2, {5, 5}, "TEXT", 30, m);
                     EXPECT_NE(append_instance(s, 0, 1, 40, 40, 0), 0);
                     if (m) {
                         EXPECT_TRUE(s.put_instance(
                             s.get_instance(0, 0, 1) | instance_tag::selected, 0, 0, 1));
                     }
                 },
                 nullptr, ""};
    write_case(c);
    ::zota::test::RunResult r =
        run_zota(drawing_menu(34) + switch_menu() + drawing_menu(56) + "line d\nwait 2\n", "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    // The backup is checked against independently built bytes first; only then does comparing
    // CELLA with it prove that the cell came back, and without its marks.
    EXPECT_EQ(read_file("DSSBKUP.BP5"),
              geometry_bytes([&c](ObjectStore& s) { c.before(s, false); }));
    EXPECT_EQ(read_file("CELLA.BP5"), read_file("DSSBKUP.BP5"));
    EXPECT_EQ(read_file("CELLA.CL5"), read_file("DSSBKUP.CL5"));
    // Rules out that the two instance files agree merely because both are empty: one instance of
    // cell 1 at (40, 40) must be there.
    EXPECT_EQ(instances_text(read_file("CELLA.CL5")), "I 1 40 40\n");
}

// Runs the editor inside the test process instead of through a script, so that the store and the
// backup flag can be inspected after the command.
TEST(EditorDelete, NothingIsDeletedWhenTheBackupCannotBeWritten) {
    EditorSession session("EditorDelete.no_backup");
    write_form({"VMODE=VGA"});
    write_record_cells(
        {{"CELLA", 1, [](ObjectStore& s) { box_with(s, 1, 0, 0, 10, 10, box_flags::edges); }}});
    Editor& e = session.start("");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(open_cell(e, "CELLA"));
    // A folder where the backup's geometry file would go.
    std::filesystem::create_directories("DSSBKUP.BP5/in_the_way");
    delete_selection(e);
    // The box has all its edges selected and would normally be deleted; it stays because the
    // backup has to succeed before anything is removed.
    EXPECT_EQ(e.store.box_count, 1);
    EXPECT_FALSE(e.dss_backup_made);
    EXPECT_TRUE(screen_shows(e, e.dialog.line_left, e.dialog.dialog_row, 0, "File Error!", 14));
}

}  // namespace
}  // namespace zota::editor::test
