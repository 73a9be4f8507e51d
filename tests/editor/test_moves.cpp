// Moves and copies on the store: edges moved past their opposite edge, copies of texts and of
// partly picked paths, the region rules of "qMov", "wMov" and "cMov", objects outside the
// view, capacity refusals in the middle of a copy, and snapping.
#include <gtest/gtest.h>

#include <cstdio>

#include "db/cell_builder.h"
#include "editor/edit/moves.h"
#include "editor/shell/editor.h"
#include "tests/editor/edit_fixture.h"

namespace zota::editor::test {
namespace {

// Every box as "l b r t" and every path as its points ("t" for a character vertex), objects
// separated by " | ".
std::string records(ObjectStore& s) {
    std::string out;
    // Four ints of at most 11 characters, three spaces and the final null take 48 bytes, so a box
    // always fits.
    char text[64];
    auto separate = [&] {
        if (!out.empty()) out += " | ";
    };
    s.for_each_box([&](int, BoxRef b) {
        separate();
        std::snprintf(text, sizeof text, "%d %d %d %d", b.left(), b.bottom(), b.right(), b.top());
        out += text;
    });
    // Texts are stored as paths too, so they come out of this loop in number order, after the
    // boxes.
    for (int n = 1; n <= s.path_count; ++n) {
        separate();
        bool first = true;
        for_each_vertex(s, n, [&](int, VertexRef v) {
            if (!first) out += ' ';
            first = false;
            // A character vertex holds text in place of a position, so only its presence is
            // recorded: "NINE CHAR" gives one reference point and "t t".
            if (v.tag() & vertex_tag::text_data) {
                out += 't';
                return;
            }
            std::snprintf(text, sizeof text, "%d,%d", v.x(), v.y());
            out += text;
        });
    }
    return out;
}

// Picks the vertices of a path that have '*' at their place in `picks` and marks the path
// selected. `picks` needs one character for every vertex, character vertices of a text included,
// since its length is not checked. Marks already set stay.
void pick_vertices(ObjectStore& s, int path, const std::string& picks) {
    int k = 0;
    for_each_vertex(s, path, [&](int, VertexRef v) {
        if (picks[static_cast<std::size_t>(k++)] == '*') v.set_tag(v.tag() | vertex_tag::picked);
    });
    // The path flag is separate from the vertex tags, and it is set here even when `picks` has no
    // '*'.
    EXPECT_TRUE(s.put_path(s.get_path(path_field::flags, path) | path_flags::selected,
                           path_field::flags, path));
}

// Makes `edges` the whole set of marked edges of the box: the old edge bits are cleared first,
// while its other flags, such as outside_view, are kept.
void set_edges(ObjectStore& s, int box, std::uint16_t edges) {
    EXPECT_TRUE(s.put_box((s.get_box(box_field::flags, box) & ~box_flags::edges) | edges,
                          box_field::flags, box));
}

// A staircase of four points with distinct positions, so that the expected records show which
// vertices moved or were copied.
const IntPoint wire[] = {{0, 100}, {50, 100}, {50, 150}, {100, 150}};

// The numbers used by the cases follow from the order here: boxes 1 and 2, the wire as path 1 and
// the text as path 2. Copies are therefore numbered from box 3 and path 3.
void scene(ObjectStore& s) {
    EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
    EXPECT_NE(append_box(s, 1, 0, 50, 100, 60), 0);
    EXPECT_NE(append_path(s, 1, 4, wire, 4), 0);
    EXPECT_NE(append_text(s, 1, {200, 200}, "NINE CHAR", 15, 0), 0);
}

// Opens CELLA with the scene and lets `prepare`, which may be null, set marks directly in the
// store before the command runs. The editor belongs to the session, so `s` must outlive the
// reference.
Editor& fresh(EditorSession& s, void (*prepare)(ObjectStore&)) {
    Editor& e = open_edit_session(s, {{"CELLA", 1, scene}});
    if (prepare) prepare(e.store);
    return e;
}

// Marks are written as L, B, R, T or '.' for each box, and for each path as '+' or '-' for
// selected, then one character per vertex. In the first case the right edge goes from 10 to -5,
// past the left edge at 0: the two swap, and the mark goes with the moved edge, from R to L.
TEST(Moves, MovAndCpyOfTheSelection) {
    struct Case {
        const char* name;
        bool copy;
        void (*prepare)(ObjectStore&);
        std::int32_t dx, dy;
        const char* records;
        const char* boxes;  // edge marks after
        const char* paths;  // picked marks after
    };
    const Case cases[] = {
        {"Mov of a right edge past the left edge", false,
         [](ObjectStore& s) { set_edges(s, 1, box_flags::edge_right); }, -15, 0,
         "-5 0 0 10 | 0 50 100 60 | 0,100 50,100 50,150 100,150 | 200,200 t t", "L... ....",
         "-.... -.tt"},
        {"Mov of a top edge below the bottom", false,
         [](ObjectStore& s) { set_edges(s, 2, box_flags::edge_top | box_flags::edge_left); }, 5,
         -20, "0 0 10 10 | 5 40 100 50 | 0,100 50,100 50,150 100,150 | 200,200 t t", ".... LB..",
         "-.... -.tt"},
        {"Mov of picked vertices reshapes the path", false,
         [](ObjectStore& s) { pick_vertices(s, 1, ".**."); }, 10, -10,
         "0 0 10 10 | 0 50 100 60 | 0,100 60,90 60,140 100,150 | 200,200 t t", ".... ....",
         "+.**. -.tt"},
        {"Mov of a text moves its reference point only", false,
         [](ObjectStore& s) { pick_vertices(s, 2, "*tt"); }, -100, 30,
         "0 0 10 10 | 0 50 100 60 | 0,100 50,100 50,150 100,150 | 100,230 t t", ".... ....",
         "-.... +*tt"},
        {"Cpy of a text", true, [](ObjectStore& s) { pick_vertices(s, 2, "*tt"); }, 10, 20,
         "0 0 10 10 | 0 50 100 60 | 0,100 50,100 50,150 100,150 | 200,200 t t | 210,220 t t",
         ".... ....", "-.... -.tt +*tt"},
        {"Cpy of vertices 1 and 3 of 4", true, [](ObjectStore& s) { pick_vertices(s, 1, "*.*."); },
         0, -300,
         "0 0 10 10 | 0 50 100 60 | 0,100 50,100 50,150 100,150 | 200,200 t t | 0,-200 "
         "50,-150",
         ".... ....", "-.... -.tt +**"},
        {"Cpy of a path marked selected without a picked vertex adds nothing", true,
         [](ObjectStore& s) {
             // Sets the path flag alone, leaving the vertices unpicked. The copy adds no path and
             // still clears the flag, hence the expected "-....".
             EXPECT_TRUE(s.put_path(s.get_path(path_field::flags, 1) | path_flags::selected,
                                    path_field::flags, 1));
         },
         10, 10, "0 0 10 10 | 0 50 100 60 | 0,100 50,100 50,150 100,150 | 200,200 t t", ".... ....",
         "-.... -.tt"},
        {"Cpy of a wholly selected box and not of a partly selected one", true,
         [](ObjectStore& s) {
             // Box 1 has its four edges marked and is copied, losing its marks to the copy. Box 2
             // has one, so it is passed over and keeps its L.
             set_edges(s, 1, box_flags::edges);
             set_edges(s, 2, box_flags::edge_left);
             // Being outside the view does not keep a selected box from being copied.
             EXPECT_TRUE(s.put_box(s.get_box(box_field::flags, 1) | box_flags::outside_view,
                                   box_field::flags, 1));
         },
         100, 0,
         "0 0 10 10 | 0 50 100 60 | 100 0 110 10 | 0,100 50,100 50,150 100,150 | 200,200 t t",
         ".... L... LBRT", "-.... -.tt"},
    };
    for (const Case& c : cases) {
        // Each case gets its own session, because a command changes both the coordinates and the
        // marks that the next case would start from.
        EditorSession s(std::string("Moves.") + c.name);
        Editor& e = fresh(s, c.prepare);
        if (c.copy)
            copy_selection(e, c.dx, c.dy);
        else
            move_selection(e, c.dx, c.dy);
        EXPECT_EQ(records(e.store), c.records) << c.name;
        EXPECT_EQ(box_marks(e.store), c.boxes) << c.name;
        EXPECT_EQ(path_marks(e.store), c.paths) << c.name;
    }
}

// The copy takes over the marks of its source, so the move that follows finds only the copies: the
// box goes to y 100 and then to x 5, while box 1 stays at 0 0 10 10.
TEST(Moves, CopiesTakeTheSelectionSoMovMovesTheCopies) {
    EditorSession s("Moves.copy_then_move");
    Editor& e = fresh(s, [](ObjectStore& st) {
        set_edges(st, 1, box_flags::edges);
        pick_vertices(st, 1, "****");
    });
    copy_selection(e, 0, 100);
    move_selection(e, 5, 0);
    EXPECT_EQ(records(e.store),
              "0 0 10 10 | 0 50 100 60 | 5 100 15 110 | 0,100 50,100 50,150 100,150 | "
              "200,200 t t | 5,200 55,200 55,250 105,250");
    // The copy is not outside the view, whatever its source was.
    EXPECT_EQ(e.store.get_box(box_field::flags, 3) & box_flags::outside_view, 0);
    EXPECT_EQ(e.store.get_path(path_field::flags, 3) & path_flags::outside_view, 0);
}

// The wire needs four vertices and two are free, so the copy ends after its first two points,
// (0,100) and (50,100) raised by 10.
TEST(Moves, CopyRunningOutOfVerticesKeepsWhatItCopiedAndUnpicksEverySource) {
    EditorSession s("Moves.vertex_limit");
    Editor& e = fresh(s, [](ObjectStore& st) { pick_vertices(st, 1, "****"); });
    // A filler path takes all but two of the vertices left.
    std::vector<IntPoint> filler(
        static_cast<std::size_t>(e.store.vertex_capacity() - e.store.vertex_count - 2));
    // The filler becomes path 3 and the cut copy path 4. Without it the copy would fit and the
    // checks below would mean nothing, so a failure ends the test.
    ASSERT_GT(append_path(e.store, 1, 0, filler.data(), static_cast<int>(filler.size())), 0);
    copy_selection(e, 0, 10);
    EXPECT_EQ(e.store.vertex_count, e.store.vertex_capacity());
    EXPECT_TRUE(e.store.limit_hit);
    std::string copy;
    for_each_vertex(e.store, 4, [&](int, VertexRef v) {
        copy += std::to_string(v.x()) + "," + std::to_string(v.y()) + " ";
    });
    EXPECT_EQ(copy, "0,110 50,110 ");
    // The first five characters are the wire's flag and its four vertices. The two vertices that
    // were not copied are unpicked as well.
    EXPECT_EQ(path_marks(e.store).substr(0, 5), "-....");
}

// Regions are left, bottom, right, top. With 40, 55, 200, 65, "qMov" takes the right edge of box 2
// (x 100) and its top edge (y 60), as each crosses the region, giving 120 and 63. "wMov" takes
// neither: the right edge starts at y 50, below 55, and the top edge at x 0, left of 40. Lowering
// the region to y 45 encloses the right edge alone.
TEST(Moves, WindowMovesTakeWhatLiesInTheRegion) {
    struct Case {
        const char* name;
        WindowMoveKind kind;
        Window region;
        std::int32_t dx, dy;
        bool outside_view;
        const char* records;
        const char* instances;  // x of each instance after
    };
    // Box 2 spans x 0..100, y 50..60. The region crosses its middle at y 55..65.
    const Case cases[] = {
        {"qMov stretches the edges in the region",
         WindowMoveKind::quick,
         {40, 55, 200, 65},
         20,
         3,
         false,
         "0 0 10 10 | 0 50 120 63 | 0,100 50,100 50,150 100,150 | 200,200 t t",
         "0 300"},
        {"wMov moves no edge that is only partly inside",
         WindowMoveKind::window,
         {40, 55, 200, 65},
         20,
         3,
         false,
         "0 0 10 10 | 0 50 100 60 | 0,100 50,100 50,150 100,150 | 200,200 t t",
         "0 300"},
        {"wMov moves an edge wholly inside",
         WindowMoveKind::window,
         {40, 45, 200, 65},
         20,
         3,
         false,
         "0 0 10 10 | 0 50 120 60 | 0,100 50,100 50,150 100,150 | 200,200 t t",
         "0 300"},
        {"wMov moves vertices, texts and instances inside",
         WindowMoveKind::window,
         {40, 95, 400, 300},
         20,
         0,
         false,
         "0 0 10 10 | 0 50 100 60 | 0,100 70,100 70,150 120,150 | 220,200 t t",
         "0 320"},
        {"qMov moves no instances",
         WindowMoveKind::quick,
         {40, 95, 400, 300},
         20,
         0,
         false,
         "0 0 10 10 | 0 50 100 60 | 0,100 70,100 70,150 120,150 | 220,200 t t",
         "0 300"},
        {"cMov moves only instances",
         WindowMoveKind::cells,
         {-100, -100, 400, 300},
         20,
         0,
         false,
         "0 0 10 10 | 0 50 100 60 | 0,100 50,100 50,150 100,150 | 200,200 t t",
         "20 320"},
        {"wMov includes objects outside the view",
         WindowMoveKind::window,
         {-100, -100, 400, 300},
         -7,
         0,
         true,
         "-7 0 3 10 | -7 50 93 60 | -7,100 43,100 43,150 93,150 | 193,200 t t",
         "-7 293"},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("Moves.") + c.name);
        // CELLA has rank 2 here because it holds instances. They stand at (0, 0) and (300, 200),
        // so a region starting at x 40, y 95 contains only the second.
        Editor& e = open_edit_session(
            s, {{"PART", 1, [](ObjectStore& st) { EXPECT_NE(append_box(st, 1, 0, 0, 50, 50), 0); }},
                {"CELLA", 2, [](ObjectStore& st) {
                     scene(st);
                     EXPECT_NE(append_instance(st, 0, 1, 0, 0, 0), 0);
                     EXPECT_NE(append_instance(st, 0, 1, 300, 200, 0), 0);
                 }}});
        if (c.outside_view) {
            // Flags what is in the store as outside the view, to show that the region alone
            // decides what moves.
            e.store.for_each_box(
                [](int, BoxRef b) { b.set_flags(b.flags() | box_flags::outside_view); });
            e.store.for_each_path(
                [](int, PathRef p) { p.set_flags(p.flags() | path_flags::outside_view); });
        }
        // Nothing is selected in this scene; the move goes by the region and the kind, not by
        // marks.
        move_region(e, c.kind, c.region, c.dx, c.dy);
        EXPECT_EQ(records(e.store), c.records) << c.name;
        std::string xs;
        e.store.for_each_instance(0, [&](int, InstanceRef i) {
            if (!xs.empty()) xs += ' ';
            xs += std::to_string(i.x());
        });
        EXPECT_EQ(xs, c.instances) << c.name;
        EXPECT_EQ(box_marks(e.store), ".... ....") << c.name;  // marks are not changed
    }
}

// Snapping to a distance of 10 takes the left edge from 14 to 10 and the bottom from -15, halfway
// between two steps, to -20. Only marked edges are snapped.
TEST(Moves, SnapModeSnapsTheSelectedEdges) {
    EditorSession s("Moves.snap");
    Editor& e = fresh(s, [](ObjectStore& st) {
        // put_box takes the value first, then the field and the box number. The left edge is put
        // beyond the right one, which stays at 10, and snapping brings the two together.
        EXPECT_TRUE(st.put_box(14, box_field::left, 1));
        EXPECT_TRUE(st.put_box(-15, box_field::bottom, 1));
        set_edges(st, 1, box_flags::edge_left | box_flags::edge_bottom);
    });
    CoordinateMove snap;
    snap.mode = EdgeMode::snap;
    snap.distance = 10;
    move_box_edges(e, 1, snap);
    // Ten characters cover left, bottom and right with the space after them; the top edge is not
    // compared.
    EXPECT_EQ(records(e.store).substr(0, 10), "10 -20 10 ");
}

}  // namespace
}  // namespace zota::editor::test
