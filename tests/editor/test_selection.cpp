// Selection marks on the store: the get and put families on a picked window, the per-vertex
// rule of each command class, the layers and outside_view marks that protect objects, and
// the window pick itself (double pick, typed displacement, cancel).
#include <gtest/gtest.h>

#include "db/cell_builder.h"
#include "editor/edit/selection.h"
#include "editor/shell/command_tables.h"
#include "editor/shell/editor.h"
#include "tests/editor/edit_fixture.h"

namespace zota::editor::test {
namespace {

namespace cls = command_classes;

// Box 1 (0,0)-(10,10) and box 2 (100,0)-(110,10) on layer 2; path 1 a wire of four vertices,
// path 2 the text "HELLO" at (200, 200), path 3 a closed polygon.
void scene(ObjectStore& s) {
    // A zero result fails the test here, since the mark strings below count on the full set of
    // objects in this order.
    EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
    EXPECT_NE(append_box(s, 2, 100, 0, 110, 10), 0);
    // The four corners lie 50 apart, so a window of a few units can pick out a single vertex.
    const IntPoint wire[] = {{0, 100}, {50, 100}, {50, 150}, {100, 150}};
    EXPECT_NE(append_path(s, 1, 4, wire, 4), 0);
    EXPECT_NE(append_text(s, 1, {200, 200}, "HELLO", 15, 0), 0);
    // The first point is repeated at the end to close the outline. It counts as a vertex of its
    // own, so the polygon shows four places in the mark strings.
    const IntPoint polygon[] = {{300, 0}, {310, 0}, {310, 10}, {300, 0}};
    EXPECT_NE(append_path(s, 1, 0, polygon, 4), 0);
}

// Every mark set: all edges, every vertex that can be picked.
void mark_everything(ObjectStore& s) {
    // The bits are added to the flags already there, because the same word also holds the layer.
    s.for_each_box([](int, BoxRef b) { b.set_flags(b.flags() | box_flags::edges); });
    // The tag test keeps the picked bit off the vertices that carry a text's characters, which are
    // data and not points.
    s.for_each_vertex_record([](int, VertexRef v) {
        if (v.tag() > 0) v.set_tag(v.tag() | vertex_tag::picked);
    });
    // The selected bit sums up the vertices' picks, so it has to be set along with them.
    s.for_each_path([](int, PathRef p) { p.set_flags(p.flags() | path_flags::selected); });
}

// This adds a bit and leaves the others, so it can be combined with mark_everything in either
// order.
void mark_outside_view(ObjectStore& s) {
    s.for_each_box([](int, BoxRef b) { b.set_flags(b.flags() | box_flags::outside_view); });
    s.for_each_path([](int, PathRef p) { p.set_flags(p.flags() | path_flags::outside_view); });
}

// Chooses the call run_cases makes. For deselect_all the window and the full value of the case are
// not used.
enum class Op { select, deselect, deselect_all };

// Marks are compared as text. Each box gives four places, L, B, R and T, with a dot for an edge
// not marked. Each path gives + or - for its selected bit, then * or a dot for each point and t
// for character data: "+.*.." is a selected wire with its second vertex picked.
struct Case {
    const char* name;
    Op op;
    int command_class;
    // True makes one hit take the whole object, as the families with f in front do.
    bool full;
    Window window;
    void (*prepare)(ObjectStore&);  // may be null
    // In the syntax of parse_layer_list: "-" opens all layers, and "1" leaves box 2, on layer 2,
    // closed.
    const char* open;               // the Open set of the rank
    const char* boxes;
    const char* paths;
};

// One session serves the whole table, so the loop has to put back by hand whatever a case may have
// changed: the store, the open layers and the command.
void run_cases(const char* test, const Case* cases, std::size_t count) {
    EditorSession s(test);
    Editor& e = open_edit_session(s, {{"CELLA", 1, scene}});
    for (std::size_t k = 0; k < count; ++k) {
        const Case& c = cases[k];
        // Empties the store, so that scene gives its objects the same numbers again and no marks
        // carry over from the case before.
        e.store.start_cell();
        scene(e.store);
        // The marks are prepared on the fresh scene, before the call being tested.
        if (c.prepare) c.prepare(e.store);
        e.open_layers = parse_layer_list(c.open);
        // The new state wipes the old command, so the class has to be set after it and not before.
        e.command = CommandState{};
        e.command.command_class = c.command_class;
        if (c.op == Op::select)
            select_window(e, c.window, c.full);
        else if (c.op == Op::deselect)
            deselect_window(e, c.window, c.full);
        else
            deselect_all(e);
        EXPECT_EQ(box_marks(e.store), c.boxes) << c.name;
        EXPECT_EQ(path_marks(e.store), c.paths) << c.name;
    }
}

// An edge is taken when the window meets the edge itself, not the area it encloses. Window (-1,
// 2)-(1, 8) meets just the left edge of box 1. Stretched to y from -1 to 11, it also meets the
// bottom and top edges. A window wholly inside the box meets none, and even the full form then
// takes nothing.
TEST(Selection, GetFamilyTakesEdgesVerticesAndTextsByTheirRules) {
    // The pEnd and pBeg rows show that these classes replace the picks of a path instead of adding
    // to them: a fully picked wire becomes "+...*" or "+*...". Texts and boxes keep the marks they
    // had. Point windows have equal corners and still count as touching, so (10, 10) takes the
    // right and top edges that meet there.
    const Case cases[] = {
        {"Get window over the left edge",
         Op::select,
         cls::get,
         false,
         {-1, 2, 1, 8},
         nullptr,
         "-",
         "L... ....",
         "-.... -.t -...."},
        {"Get window across the left edge",
         Op::select,
         cls::get,
         false,
         {-1, -1, 1, 11},
         nullptr,
         "-",
         "LB.T ....",
         "-.... -.t -...."},
        {"Get window inside the box",
         Op::select,
         cls::get,
         false,
         {2, 2, 8, 8},
         nullptr,
         "-",
         ".... ....",
         "-.... -.t -...."},
        {"fGet window inside the box",
         Op::select,
         cls::full_get,
         true,
         {2, 2, 8, 8},
         nullptr,
         "-",
         ".... ....",
         "-.... -.t -...."},
        {"fGet window over part of the box",
         Op::select,
         cls::full_get,
         true,
         {5, -5, 20, 5},
         nullptr,
         "-",
         "LBRT ....",
         "-.... -.t -...."},
        {"Get one vertex",
         Op::select,
         cls::get,
         false,
         {45, 95, 55, 105},
         nullptr,
         "-",
         ".... ....",
         "+.*.. -.t -...."},
        {"fGet one vertex takes the whole path",
         Op::select,
         cls::full_get,
         true,
         {45, 95, 55, 105},
         nullptr,
         "-",
         ".... ....",
         "+**** -.t -...."},
        {"Get the text's reference point",
         Op::select,
         cls::get,
         false,
         {190, 190, 210, 210},
         nullptr,
         "-",
         ".... ....",
         "-.... +*t -...."},
        {"tGet over everything takes only texts",
         Op::select,
         cls::text_get,
         false,
         {-1000, -1000, 1000, 1000},
         nullptr,
         "-",
         ".... ....",
         "-.... +*t -...."},
        {"pEnd over a path with picks leaves the last",
         Op::select,
         cls::path_end,
         true,
         {-1000, -1000, 1000, 1000},
         mark_everything,
         "-",
         "LBRT LBRT",
         "+...* +*t +...*"},
        {"pBeg over a path leaves the first",
         Op::select,
         cls::path_begin,
         true,
         {-1, 99, 1, 101},
         mark_everything,
         "-",
         "LBRT LBRT",
         "+*... +*t +****"},
        {"pEnd skips boxes",
         Op::select,
         cls::path_end,
         true,
         {-1000, -1000, 1000, 1000},
         nullptr,
         "-",
         ".... ....",
         "+...* -.t +...*"},
        {"Get skips a layer not open",
         Op::select,
         cls::get,
         false,
         {-1000, -1000, 1000, 1000},
         nullptr,
         "1",
         "LBRT ....",
         "+**** +*t +****"},
        {"Get skips objects outside the view",
         Op::select,
         cls::full_get,
         true,
         {-1000, -1000, 1000, 1000},
         mark_outside_view,
         "-",
         ".... ....",
         "-.... -.t -...."},
        {"a point window takes the edge through it",
         Op::select,
         cls::get,
         false,
         {0, 5, 0, 5},
         nullptr,
         "-",
         "L... ....",
         "-.... -.t -...."},
        {"a point window on a corner",
         Op::select,
         cls::get,
         false,
         {10, 10, 10, 10},
         nullptr,
         "-",
         "..RT ....",
         "-.... -.t -...."},
        {"a point window on a vertex",
         Op::select,
         cls::get,
         false,
         {50, 150, 50, 150},
         nullptr,
         "-",
         ".... ....",
         "+..*. -.t -...."},
        {"a point window beside everything",
         Op::select,
         cls::full_get,
         true,
         {51, 5, 51, 5},
         nullptr,
         "-",
         ".... ....",
         "-.... -.t -...."},
    };
    run_cases("Selection.get", cases, std::size(cases));
}

// Taking respects the Open set, but clearing does not: with "1" open, Put still clears box 2 on
// layer 2. The outside_view mark does hold Put back, and just the aPut row gets past it.
TEST(Selection, PutFamilyClearsMarksOnLockedLayersButNotOutsideTheView) {
    // Most rows start from everything marked, so what is missing in the expected text is what the
    // call cleared. Window (-1, -1)-(1, 11) meets the left, bottom and top edges of box 1 and
    // leaves "..R.". Window (20, -1)-(30, 11) lies in the gap between the boxes and changes
    // nothing.
    const Case cases[] = {
        {"Put clears the edges in range",
         Op::deselect,
         cls::put,
         false,
         {-1, -1, 1, 11},
         mark_everything,
         "-",
         "..R. LBRT",
         "+**** +*t +****"},
        {"fPut clears the whole box",
         Op::deselect,
         cls::full_put,
         true,
         {-1, -1, 1, 11},
         mark_everything,
         "-",
         ".... LBRT",
         "+**** +*t +****"},
        {"Put does not clear a box beside the window",
         Op::deselect,
         cls::put,
         false,
         {20, -1, 30, 11},
         mark_everything,
         "-",
         "LBRT LBRT",
         "+**** +*t +****"},
        {"Put unpicks the vertices inside",
         Op::deselect,
         cls::put,
         false,
         {-1, 99, 51, 101},
         mark_everything,
         "-",
         "LBRT LBRT",
         "+..** +*t +****"},
        {"fPut unpicks the whole path",
         Op::deselect,
         cls::full_put,
         true,
         {-1, 99, 1, 101},
         mark_everything,
         "-",
         "LBRT LBRT",
         "-.... +*t +****"},
        {"Put clears a layer Get would not take",
         Op::deselect,
         cls::put,
         false,
         {-1000, -1000, 1000, 1000},
         mark_everything,
         "1",
         ".... ....",
         "-.... -.t -...."},
        {"tPut unpicks only texts",
         Op::deselect,
         cls::text_put,
         false,
         {-1000, -1000, 1000, 1000},
         mark_everything,
         "-",
         "LBRT LBRT",
         "+**** -.t +****"},
        {"Put leaves objects outside the view",
         Op::deselect,
         cls::put,
         false,
         {-1000, -1000, 1000, 1000},
         [](ObjectStore& s) {
             // The objects need marks as well as outside_view; without marks, a Put that wrongly
             // reached them would go unnoticed.
             mark_everything(s);
             mark_outside_view(s);
         },
         "-",
         "LBRT LBRT",
         "+**** +*t +****"},
        {"aPut clears everything, outside the view and locked too",
         Op::deselect_all,
         cls::put,
         false,
         {},
         [](ObjectStore& s) {
             // The same preparation as the case before, but with layer 2 closed too, so both kinds
             // of protection are in place and both are passed over.
             mark_everything(s);
             mark_outside_view(s);
         },
         "1",
         ".... ....",
         "-.... -.t -...."},
    };
    run_cases("Selection.put", cases, std::size(cases));
}

// The steps build on each other: the marks left by one call are the starting point of the next, so
// their order matters.
TEST(Selection, PickedVerticesKeepThePathsSelectedBit) {
    EditorSession s("Selection.update");
    Editor& e = open_edit_session(s, {{"CELLA", 1, scene}});
    e.command.command_class = cls::get;
    // Unpicking one of two picked vertices keeps the path selected; the last one clears it.
    select_window(e, {-1, 99, 51, 101}, false);
    // The window covers (0, 100) and (50, 100), the first two vertices of the wire.
    EXPECT_EQ(path_marks(e.store), "+**.. -.t -....");
    deselect_window(e, {-1, 99, 1, 101}, false);
    EXPECT_EQ(path_marks(e.store), "+.*.. -.t -....");
    deselect_window(e, {49, 99, 51, 101}, false);
    EXPECT_EQ(path_marks(e.store), "-.... -.t -....");
    // Character vertices are never picked, not even by the whole-path rule.
    e.command.command_class = cls::full_get;
    // The window lies around the text's reference point at (200, 200). That point is picked while
    // the character data stays t.
    select_window(e, {199, 199, 201, 201}, true);
    EXPECT_EQ(path_marks(e.store), "-.... +*t -....");
    // update_path_selected repairs a summary bit out of step with the vertices.
    EXPECT_TRUE(e.store.put_path(path_flags::selected | 1, path_field::flags, 1));
    // The answer comes from the vertices and not from the stored bit, so it is false, and the bit
    // is cleared to match.
    EXPECT_FALSE(update_path_selected(e.store, 1));
    EXPECT_EQ(path_marks(e.store), "-.... +*t -....");
}

// The window pick from the mouse: a quick second corner is a double pick only for a box
// band; a typed first point is a displacement; Esc at either point picks nothing.
TEST(WindowPick, DoublePickTypedDisplacementAndCancel) {
    EditorSession s("WindowPick.picks");
    // The wait between the two clicks is what separates a slow pick from a double one; the corners
    // are the same in both scripts.
    const std::string corners_slow =
        "world 10 20\nclick left\nwait 20\nworld -30 40\nclick left\nwait 2\n";
    const std::string corners_quick = "world 10 20\nclick left\nworld -30 40\nclick left\nwait 2\n";
    // The script is used up in order, one part for each window_pick below: slow corners, quick
    // corners, quick corners again, a typed point, and a click followed by Esc. Adding or removing
    // a call shifts the later parts onto the wrong expectations.
    Editor& e = open_edit_session(s, {{"CELLA", 1, scene}},
                                  corners_slow + corners_quick + corners_quick +
                                      "key x\ntype 2.5\nkey Enter\nwait 2\n" +
                                      "world 10 20\nclick left\nwait 2\nkey Esc\nwait 2\n");
    // With snapping on, the points could move away from the world positions in the script, and the
    // exact values below would not hold.
    e.pointer.snap_points = false;
    e.command = CommandState{};
    // The rubber shape comes from the flags of a menu command, so they are taken from the real
    // menu table.
    e.command.flags = e.menu_flags.of(command_code(0, 41));  // cGet: rubber box
    e.command.command_class = cls::cell_get;
    WindowPick p;
    ASSERT_TRUE(window_pick(e, PickOptions{}, p));
    // The corners come back sorted, while dx and dy keep the direction from the first point to the
    // second: from (10, 20) to (-30, 40) is -40 and 20.
    EXPECT_EQ(p.window.x1, -30);
    EXPECT_EQ(p.window.y1, 20);
    EXPECT_EQ(p.window.x2, 10);
    EXPECT_EQ(p.window.y2, 40);
    EXPECT_EQ(p.dx, -40);
    EXPECT_EQ(p.dy, 20);
    EXPECT_FALSE(e.command.double_pick);
    ASSERT_TRUE(window_pick(e, PickOptions{}, p));
    EXPECT_TRUE(e.command.double_pick);
    // A line band never makes a double pick.
    e.command.double_pick = false;
    e.command.flags = e.menu_flags.of(command_code(0, 47));  // Mov: rubber line
    PickOptions displacement;
    displacement.displacement = true;
    // The same quick clicks as the last time; what differs is the line band and the displacement
    // option.
    ASSERT_TRUE(window_pick(e, displacement, p));
    EXPECT_FALSE(e.command.double_pick);
    EXPECT_FALSE(p.typed_displacement);
    // X typed: the typed pair, an empty y as 0, is the displacement.
    ASSERT_TRUE(window_pick(e, displacement, p));
    EXPECT_TRUE(p.typed_displacement);
    // The typed 2.5 comes back as 25, so one typed unit is ten units of the store.
    EXPECT_EQ(p.dx, 25);
    EXPECT_EQ(p.dy, 0);
    EXPECT_FALSE(e.pointer.point_typed);
    // The first corner has already been clicked when Esc arrives, so the band is on the screen and
    // has to be taken off as well as the pick refused.
    EXPECT_FALSE(window_pick(e, displacement, p));
    EXPECT_EQ(e.pointer.rubber_shape, Rubber::none);
}

}  // namespace
}  // namespace zota::editor::test
