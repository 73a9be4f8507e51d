// Drawing as a user does: scripted runs of the editor that add boxes, wires, polygons, texts
// and instances with the mouse and with typed coordinates, edit and delete texts, snap a
// selection and take the snap back. The saved cell files are compared byte for byte with
// files written from records made in the test with the database's writers.
#include <gtest/gtest.h>

#include "db/cell_builder.h"
#include "db/constants.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::matches_golden;
using ::zota::test::read_file;
using ::zota::test::ScratchDir;

// FORM.DBD, the cells, and CONSTS5.DBD showing every rank at 2 basic units a pixel around 0
// (so that a script's world points are exact) with the settings `set` gives.
void write_drawing_folder(const std::vector<RecordCell>& cells,
                          const std::function<void(Constants&)>& set = {},
                          std::vector<std::string> form = {}) {
    form.insert(form.begin(), "VMODE=VGA");
    write_form(form);
    write_record_cells(cells);
    Constants c;
    for (RankView& r : c.rank_view)
        r.view_scale = 525;
    if (set) set(c);
    ASSERT_EQ(write_constants(c), 1);
}

// A left click on a world point (snapped to the working grid of 10).
std::string click(long x, long y) {
    return "world " + std::to_string(x) + " " + std::to_string(y) +
           "\nwait 1\nclick left\nwait 1\n";
}
// A point typed as X and Y in physical units, then Enter.
std::string typed(const std::string& x, const std::string& y) {
    return "key x\ntype " + x + "\nkey y\ntype " + y + "\nkey Enter\nwait 1\n";
}
std::string answer(const std::string& text) {
    return "line " + text + "\nwait 1\n";
}

const std::string forty = "The quick brown fox jumps over a lazy do";

TEST(CreateSessions, BoxWirePolygonAndTextsAreSavedAsDrawn) {
    ScratchDir dir;
    write_drawing_folder({{"CELLA", 1, {}}}, [](Constants& c) { c.box_layer = 2; },
                         {"FKEY=Add,0,0,10,-5"});
    const std::string script =
        // A box from a function key's answers (F2), then one entered with its second corner
        // down and left of the first.
        "key F2\nwait 2\n" + drawing_menu(33) + click(100, 80) +
        "world 20 10\nwait 6\nshot box.png\n" + click(20, 10) +
        // A wire of width 2 (20 basic units) through three typed points.
        drawing_menu(31) + answer("p") + drawing_menu(14) + answer("2") + typed("-40", "-30") +
        typed("-10", "-30") + typed("-10", "-10") +
        // "Cell" saves the cell and opens it again, which ends the wire; then a closed polygon.
        drawing_menu(56) + answer("cella") + drawing_menu(14) + answer("0") + click(200, 0) +
        click(300, 0) + click(300, 100) + click(200, 0) +
        // Texts of 9 and of 40 characters.
        drawing_menu(32) + click(-300, 200) + answer("ABCDEFGHI") + click(-300, 100) +
        answer(forty);
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string expected = geometry_bytes([](ObjectStore& s) {
        EXPECT_NE(append_box(s, 2, 0, -50, 100, 0), 0);
        EXPECT_NE(append_box(s, 2, 20, 10, 100, 80), 0);
        const IntPoint wire[] = {{-400, -300}, {-100, -300}, {-100, -100}};
        EXPECT_NE(append_path(s, 2, 20, wire, 3), 0);
        const IntPoint polygon[] = {{200, 0}, {300, 0}, {300, 100}, {200, 0}};
        EXPECT_NE(append_path(s, 2, 0, polygon, 4), 0);
        EXPECT_NE(append_text(s, 1, {-300, 200}, "ABCDEFGHI", 15, 0), 0);
        EXPECT_NE(append_text(s, 1, {-300, 100}, forty, 15, 0), 0);
    });
    EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), geometry_text(expected));
    EXPECT_EQ(read_file("CELLA.BP5"), expected);
    // The first corner marked with a plus, the rubber box from it to the pointer.
    EXPECT_TRUE(matches_golden("editor/add_box_second_corner.png", read_file("box.png")));
}

TEST(CreateSessions, TextsEditedAndDeletedAtTheirReferencePoints) {
    ScratchDir dir;
    write_drawing_folder({{"CELLA", 1, [](ObjectStore& s) {
                               EXPECT_NE(append_text(s, 1, {100, 0}, "FIRST", 30, 0), 0);
                               EXPECT_NE(append_text(s, 4, {0, 100}, "SECOND", 15, 0), 0);
                               EXPECT_NE(append_text(s, 1, {-100, -100}, "THIRD", 15, 0), 0);
                           }}});
    const std::string script = drawing_menu(32) + click(100, 0) + answer("Edited") + click(0, 100) +
                               "key Del\nkey Enter\nwait 1\n";
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    // The edited text keeps its size and goes to the end; the emptied one is gone.
    EXPECT_EQ(read_file("CELLA.BP5"), geometry_bytes([](ObjectStore& s) {
                  EXPECT_NE(append_text(s, 1, {-100, -100}, "THIRD", 15, 0), 0);
                  EXPECT_NE(append_text(s, 1, {100, 0}, "Edited", 30, 0), 0);
              }));
}

TEST(CreateSessions, InstancesPlacedWithTheMouseAndTypedPointsAndNotOfEqualRank) {
    ScratchDir dir;
    write_drawing_folder(
        {{"LEAF", 1, [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 40, 20), 0); }},
         {"PEER", 2, {}},
         {"TOP", 2, [](ObjectStore& s) { EXPECT_NE(append_instance(s, 0, 1, -300, 200, 0), 0); }}});
    const std::string script = drawing_menu(31) + answer("leaf") + drawing_menu(33) +
                               click(100, 100) + typed("-20", "-10") + drawing_menu(31) +
                               answer("peer") + click(0, 0);
    ::zota::test::RunResult r = run_zota(script, "TOP");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("TOP.CL5"), instance_bytes([](ObjectStore& s) {
                  EXPECT_NE(append_instance(s, 0, 1, -300, 200, 0), 0);
                  EXPECT_NE(append_instance(s, 0, 1, 100, 100, 0), 0);
                  EXPECT_NE(append_instance(s, 0, 1, -200, -100, 0), 0);
              }));
}

TEST(CreateSessions, VertexInsertedAfterAPickedMiddleVertex) {
    ScratchDir dir;
    // The wire's middle vertex is picked in the file, so it is the path end when the cell
    // opens; "Add" puts the new vertex between it and its successor, then the next one between
    // the new vertex and that successor.
    write_drawing_folder({{"CELLA", 1, [](ObjectStore& s) {
                               EXPECT_NE(append_box(s, 5, -200, -150, -100, -50), 0);
                               put_path(s, 3, 20, {{-300, 0}, {0, 0}, {0, 300}}, {1});
                           }}});
    const std::string script = drawing_menu(33) + click(200, -100) + typed("15", "15") +
                               "world 250 250\nwait 6\nshot middle.png\n";
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("CELLA.BP5"), geometry_bytes([](ObjectStore& s) {
                  EXPECT_NE(append_box(s, 5, -200, -150, -100, -50), 0);
                  // Vertices in the order stored, linked 1, 2, 4, 5, 3.
                  put_path(s, 3, 20, {{-300, 0}, {0, 0}, {0, 300}, {200, -100}, {150, 150}});
                  EXPECT_TRUE(s.put_vertex(4, vertex_field::next, 2));
                  EXPECT_TRUE(s.put_vertex(5, vertex_field::next, 4));
                  EXPECT_TRUE(s.put_vertex(3, vertex_field::next, 5));
                  EXPECT_TRUE(s.put_vertex(0, vertex_field::next, 3));
              }));
    // The picked vertex's diamond, the wire's picked stretch, and the rubber lines from the
    // end and to its successor.
    EXPECT_TRUE(matches_golden("editor/add_vertex_middle.png", read_file("middle.png")));
}

TEST(CreateSessions, SnapAtTenAndUndoWithDGivesTheCellBack) {
    // Marks set in the files: the left and top edges of box 1, vertices 1 and 2 of the wire,
    // the instance. Box 2 and vertex 3 are not selected.
    const FillStore marked = [](ObjectStore& s) {
        EXPECT_NE(append_box(s, 1, 14, 14, 37, 26), 0);
        EXPECT_TRUE(s.put_box(1 | box_flags::edge_left | box_flags::edge_top, box_field::flags, 1));
        EXPECT_NE(append_box(s, 2, 14, 15, 16, 17), 0);
        put_path(s, 2, 20, {{14, 15}, {-15, 26}, {-14, -16}}, {0, 1});
        EXPECT_NE(append_instance(s, 0, 1, 15, -25, 0), 0);
        EXPECT_TRUE(s.put_instance(1 | instance_tag::selected, 0, instance_field::tag, 1));
    };
    const std::string original = geometry_bytes([](ObjectStore& s) {
        EXPECT_NE(append_box(s, 1, 14, 14, 37, 26), 0);
        EXPECT_NE(append_box(s, 2, 14, 15, 16, 17), 0);
        const IntPoint wire[] = {{14, 15}, {-15, 26}, {-14, -16}};
        EXPECT_NE(append_path(s, 2, 20, wire, 3), 0);
    });
    const std::string original_instances =
        instance_bytes([](ObjectStore& s) { EXPECT_NE(append_instance(s, 0, 1, 15, -25, 0), 0); });
    const std::string snap = switch_menu() + drawing_menu(52) + answer("1");
    {
        ScratchDir dir("CreateSessions.snap");
        write_drawing_folder({{"LEAF", 1, {}}, {"TOP", 2, marked}});
        ::zota::test::RunResult r = run_zota(snap, "TOP");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(read_file("TOP.BP5"), geometry_bytes([](ObjectStore& s) {
                      EXPECT_NE(append_box(s, 1, 10, 14, 37, 30), 0);
                      EXPECT_NE(append_box(s, 2, 14, 15, 16, 17), 0);
                      const IntPoint wire[] = {{10, 20}, {-20, 30}, {-14, -16}};
                      EXPECT_NE(append_path(s, 2, 20, wire, 3), 0);
                  }));
        EXPECT_EQ(read_file("TOP.CL5"), instance_bytes([](ObjectStore& s) {
                      EXPECT_NE(append_instance(s, 0, 1, 20, -30, 0), 0);
                  }));
    }
    {
        ScratchDir dir("CreateSessions.snap_undone");
        write_drawing_folder({{"LEAF", 1, {}}, {"TOP", 2, marked}});
        ::zota::test::RunResult r = run_zota(snap + drawing_menu(56) + answer("d"), "TOP");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(read_file("TOP.BP5"), original);
        EXPECT_EQ(read_file("TOP.CL5"), original_instances);
    }
}

}  // namespace
}  // namespace zota::editor::test
