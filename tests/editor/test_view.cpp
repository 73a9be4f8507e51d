// The view of the drawing area and the pointer over it: the window's limits, "Fit", "Zoom",
// "Xpnd", the arrows, "Save" and "Rstr", "View" and "Open", the views kept per rank, and the
// pointer's motion, snapping, ortho lock, position report and distance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "db/constants.h"
#include "editor/display/view_commands.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "platform/screen.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;

constexpr double aspect = 413.0 / 525.0;

// CONSTS5.DBD with the view kept for rank 1 (and 2): centre 0 and half width `view_scale`;
// half width 525 gives 2 basic units a pixel, so that script "world" points map exactly.
void write_view_constants(std::int32_t view_scale) {
    Constants c;
    for (RankView& r : c.rank_view)
        r.view_scale = view_scale;
    ASSERT_EQ(write_constants(c), 1);
}

Editor& open_session(EditorSession& s, const std::string& script,
                     std::vector<CellSpec> cells = {{"CELLA", 1, {}, {}, {}, false}}) {
    write_form({"VMODE=VGA"});
    write_drawing(cells);
    Editor& e = s.start(script);
    EXPECT_TRUE(s.started());
    EXPECT_TRUE(open_cell(e, cells[0].name));
    return e;
}

TEST(ViewCommands, WidthAndCentreStayInsideTheWorld) {
    struct Case {
        const char* name;
        double size, cx, cy;
        int (*command)(Editor&);
        double size_after, cx_after, cy_after;
    };
    const double max = 16944988.16, edge = 8472494.08;
    const Case cases[] = {
        {"Xpnd doubles", 1000, 5, 6, &expand_command, 2000, 5, 6},
        {"Xpnd at the largest width", max, 0, 0, &expand_command, max, 0, 0},
        {"Xpnd from below the smallest", 10, 0, 0, &expand_command, 64, 0, 0},
        {"right arrow", 1000, 0, 0, &pan_right_command, 1000, 500, 0},
        {"down arrow by half the height", 1000, 0, 0, &pan_down_command, 1000, 0, -500 * aspect},
        {"right arrow past the edge", 1e6, 8e6, 0, &pan_right_command, 1e6, edge - 5e5, 0},
        {"left arrow past the edge", 1e6, -8e6, 0, &pan_left_command, 1e6, 5e5 - edge, 0},
        {"up arrow past the edge", 1e6, 0, 8e6, &pan_up_command, 1e6, 0, edge - 5e5 * aspect},
    };
    EditorSession s("ViewCommands.limits");
    Editor& e = open_session(s, "");
    for (const Case& c : cases) {
        e.view.view_size = c.size;
        e.view.view_cx = c.cx;
        e.view.view_cy = c.cy;
        c.command(e);
        EXPECT_DOUBLE_EQ(e.view.view_size, c.size_after) << c.name;
        EXPECT_NEAR(e.view.view_cx, c.cx_after, 1e-6) << c.name;
        EXPECT_NEAR(e.view.view_cy, c.cy_after, 1e-6) << c.name;
        // The view before the change went to saved window 0.
        EXPECT_EQ(e.constants.saved_windows[0].view_size, c.size) << c.name;
        EXPECT_EQ(e.constants.saved_windows[0].view_cx, c.cx) << c.name;
    }
}

TEST(ViewCommands, FitShowsTheCellOrTheWholeWorldWhenEmpty) {
    struct Case {
        const char* name;
        CellSpec cell;
        double size, cx, cy;
    };
    // Three non-zero character words: the text reaches round(12 x 1.5 x 15) = 270 rightwards
    // and 15 to its other sides.
    CellSpec text_cell{"TEXTS", 1, {box(1, 0, 0, 100, 100)}, {}, {}, false};
    text_cell.texts.push_back({0, 0, 30, "ABCDEFGHIJ"});
    const Case cases[] = {
        {"empty", {"EMPTY", 1, {}, {}, {}, false}, 16944988.16, 0, 0},
        {"one box, width term",
         {"WIDE", 1, {box(1, 0, 0, 1000, 500)}, {}, {}, false},
         1000 * 1.0499999523162842,
         500,
         250},
        {"one box, height term",
         {"TALL", 1, {box(1, -100, 0, 100, 826)}, {}, {}, false},
         1050 * 1.0499999523162842,
         0,
         413},
        {"text's reading side", text_cell, 285 * 1.0499999523162842, 127.5, 42.5},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("ViewCommands.fit.") + c.cell.name);
        Editor& e = open_session(s, "", {c.cell});
        // Marks of the old window go before the redraw of the new one.
        e.store.for_each_box(
            [](int, BoxRef b) { b.set_flags(b.flags() | box_flags::outside_view); });
        e.store.for_each_path(
            [](int, PathRef p) { p.set_flags(p.flags() | path_flags::outside_view); });
        fit_command(e);
        e.store.for_each_box([&](int n, BoxRef b) {
            EXPECT_EQ(b.flags() & box_flags::outside_view, 0) << c.name << " box " << n;
        });
        e.store.for_each_path([&](int n, PathRef p) {
            EXPECT_EQ(p.flags() & path_flags::outside_view, 0) << c.name << " path " << n;
        });
        EXPECT_NEAR(e.view.view_size, c.size, 1e-6) << c.name;
        EXPECT_DOUBLE_EQ(e.view.view_cx, c.cx) << c.name;
        EXPECT_DOUBLE_EQ(e.view.view_cy, c.cy) << c.name;
    }
}

TEST(ViewCommands, CentreIsTheUnsnappedPointUnderThePointerOrTheTypedOne) {
    EditorSession s("ViewCommands.centre");
    write_view_constants(525);  // 2 basic units a pixel
    // A makes the click snap to the grid of 10; the centre is still the point under the
    // pointer.
    Editor& e = open_session(s, "key a\nwait 2\nclick left\nwait 1\n");
    e.pointer.pointer_x = e.pointer.raw_x = e.view.screen_cx + 7;
    e.pointer.pointer_y = e.pointer.raw_y = e.view.screen_cy - 3;
    centre_command(e);
    EXPECT_EQ(e.view.view_cx, 14);
    EXPECT_EQ(e.view.view_cy, 6);
    EXPECT_EQ(e.constants.saved_windows[0].view_cx, 0);
    set_queued_words(e.dialog, {"1.5", "-2"});  // a binding's answers, in physical units
    centre_command(e);
    EXPECT_EQ(e.view.view_cx, 15);
    EXPECT_EQ(e.view.view_cy, -20);
}

TEST(ViewCommands, SaveAndRestoreTakeWindowsByKeyAndRestoreZeroTwiceGoesBack) {
    EditorSession s("ViewCommands.windows");
    // Save: 0 and x are ignored, 4 stores. Rstr: 0, 0 again, Esc, 4, the right button.
    Editor& e = open_session(
        s, "key 0\nkey x\nkey 4\nkey 0\nkey 0\nkey Esc\nkey 4\nwait 2\nclick right\nwait 2\n");
    auto view = [&] {
        return std::vector<double>{e.view.view_size, e.view.view_cx, e.view.view_cy};
    };
    auto window = [&](int k) {
        const SavedWindow& w = e.constants.saved_windows[static_cast<std::size_t>(k)];
        return std::vector<double>{w.view_size, w.view_cx, w.view_cy};
    };
    const std::vector<double> a = {1000, 100, 200}, b = {3000, -50, 70};
    e.view.view_size = a[0];
    e.view.view_cx = a[1];
    e.view.view_cy = a[2];
    e.constants.saved_windows[0] = {b[0], b[1], b[2]};
    save_window_command(e);
    EXPECT_EQ(window(4), a);
    EXPECT_EQ(view(), a);

    restore_window_command(e);  // 0: exchanged with window 0
    EXPECT_EQ(view(), b);
    EXPECT_EQ(window(0), a);
    restore_window_command(e);  // 0 again: back to the view before the first
    EXPECT_EQ(view(), a);
    EXPECT_EQ(window(0), b);
    restore_window_command(e);  // Esc
    EXPECT_EQ(view(), a);
    e.view.view_size = 5000;
    restore_window_command(e);  // 4: window 0 keeps the view first
    EXPECT_EQ(view(), a);
    EXPECT_EQ(window(0), (std::vector<double>{5000, 100, 200}));
    restore_window_command(e);  // the right button counts as 0
    EXPECT_EQ(view(), (std::vector<double>{5000, 100, 200}));
}

TEST(ViewCommands, ViewAndOpenTextsSetTheLayersOfTheActiveRank) {
    EditorSession s("ViewCommands.view_text");
    Editor& e = open_session(s, "key Del\ntype 1-3 7\nkey Enter\ntype 2\nkey Enter\nkey Esc\n",
                             {{"TOP", 2, {}, {}, {}, false}});
    view_layers_command(e);
    open_layers_command(e);
    open_layers_command(e);  // Esc keeps the text
    EXPECT_EQ(e.constants.view_text[1], "1-3 7");
    EXPECT_EQ(e.constants.open_text[1], "2");
    EXPECT_EQ(e.constants.view_text[0], "-");
    EXPECT_TRUE(e.view_layers.has(7));
    EXPECT_FALSE(e.view_layers.has(4));
    EXPECT_TRUE(e.open_layers.has(2));
    EXPECT_FALSE(e.open_layers.has(3));
}

TEST(ViewCommands, EachRankKeepsItsViewWhenSavedAndGetsItBackWhenOpened) {
    EditorSession s("ViewCommands.ranks");
    Editor& e =
        open_session(s, "", {{"LOW", 1, {}, {}, {}, false}, {"HIGH", 2, {}, {}, {}, false}});
    e.view.view_size = 3001;  // kept as half its width, truncated
    e.view.view_cx = -120.7;
    e.view.view_cy = 44.2;
    e.grid.grid_choice = 3;
    ASSERT_TRUE(save_active_cell(e));
    ASSERT_TRUE(open_cell(e, "HIGH"));
    EXPECT_EQ(e.view.view_size, 32000);  // rank 2's own default
    ASSERT_TRUE(save_active_cell(e));
    ASSERT_TRUE(open_cell(e, "LOW"));
    EXPECT_EQ(e.view.view_size, 3000);
    EXPECT_EQ(e.view.view_cx, -120);
    EXPECT_EQ(e.view.view_cy, 44);
    EXPECT_EQ(e.grid.grid_choice, 3);
    EXPECT_EQ(e.constants.saved_windows[0].view_size, 3000);
    EXPECT_EQ(e.constants.saved_windows[0].view_cx, -120);
    Constants written;
    ASSERT_EQ(read_constants(written), 1);
    EXPECT_EQ(written.rank_view[0].view_scale, 1500);
    EXPECT_EQ(written.rank_view[0].view_centre_x, -120);
}

// Zoom, Xpnd, an arrow key and Rstr as a user drives them; the views end up in CONSTS5.DBD.
TEST(ViewCommands, ScriptedZoomExpandArrowAndRestore) {
    ::zota::test::ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {box(1, 0, 0, 400, 200)}, {}, {}, false}});
    write_view_constants(525);
    std::string script = cell_menu(0) + "line cella\nwait 3\n" + drawing_menu(23) +
                         "world 0 0\nwait 2\nclick left\nwait 1\nworld 400 200\nwait 3\n"
                         "shot zoom_box.png\nclick left\nwait 2\n" +
                         drawing_menu(18) + "key Right\nwait 2\n" + drawing_menu(16) +
                         "key 0\nwait 2\nshot restored.png\nkey Ctrl+End\n";
    ::zota::test::RunResult r = run_zota(script);
    ASSERT_EQ(r.status, 0) << r.output;
    Constants c;
    ASSERT_EQ(read_constants(c), 1);
    // Zoom fitted (0, 0)-(400, 200): centre (200, 100), width 420; Xpnd made it 840; the arrow
    // moved the centre to 620; Rstr 0 went back to the view before the arrow.
    // A script's pointer lands within a pixel (2 basic units) of the point it names.
    EXPECT_EQ(c.rank_view[0].view_scale, 419);  // trunc(0.5 x 839.99996)
    EXPECT_NEAR(c.rank_view[0].view_centre_x, 200, 2);
    EXPECT_NEAR(c.rank_view[0].view_centre_y, 100, 2);
    EXPECT_DOUBLE_EQ(c.saved_windows[0].view_size, 840);
    EXPECT_NEAR(c.saved_windows[0].view_cx, 620, 2);
    EXPECT_NEAR(c.saved_windows[0].view_cy, 100, 2);
}

// What the test handler of a two-point command saw.
std::vector<WorldPoint> points_seen;
int two_points(Editor& e) {
    for (const char* suffix : {" (Pt.1)", " (Pt.2)"}) {
        WorldPoint p;
        if (wait_for_point(e, suffix, p) == PointWait::cancelled) return 0;
        points_seen.push_back(p);
    }
    return 0;
}

TEST(ViewCommands, ZoomInsideAWaitingCommandLeavesItWaitingInTheNewView) {
    EditorSession s("ViewCommands.transparent");
    points_seen.clear();
    write_view_constants(525);
    // The first pointer event is taken in at start-up, before the drawing is shown.
    std::string script = "pointer 320 240\nwait 1\nworld 0 0\nwait 2\nclick left\nwait 1\n" +
                         drawing_menu(23) +
                         "world -20 -20\nwait 2\nclick left\nwait 1\nworld 380 180\nwait 2\n"
                         "click left\nwait 2\nworld 100 100\nwait 2\nclick left\nwait 2\n";
    Editor& e = open_session(s, script);
    install_handler(e, command_code(0, 33), &two_points);  // "Add"
    e.repeat_command = command_code(0, 33);
    e.current_command = e.repeat_command;
    run_drawing_level(e);
    ASSERT_GE(points_seen.size(), 2u);
    EXPECT_EQ(points_seen[0], (WorldPoint{0, 0}));
    EXPECT_EQ(points_seen[1], (WorldPoint{100, 100}));
    EXPECT_NEAR(e.view.view_size, 420, 1e-3);
    EXPECT_NEAR(e.view.view_cx, 180, 2);  // within a pixel of the scripted corners
    EXPECT_NEAR(e.view.view_cy, 80, 2);
}

TEST(Pointer, MotionCountsScaleWithTheirFractionsLost) {
    struct Case {
        int count;
        double multiplier;
        int pixels;
    };
    const Case cases[] = {{1, 0.4, 0},  {2, 0.4, 0},    {3, 0.4, 1}, {-3, 0.4, -1},
                          {5, 2.5, 12}, {-5, 2.5, -12}, {7, 1.0, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(scaled_motion(c.count, c.multiplier), c.pixels)
            << c.count << " x " << c.multiplier;
    struct Multiplier {
        double value, used;
    };
    const Multiplier multipliers[] = {{0, 1.0}, {25, 10.0}, {0.05, 0.1}, {0.4, 0.4}, {-2, 0.1}};
    for (const Multiplier& m : multipliers)
        EXPECT_EQ(mickey_multiplier(m.value), m.used) << m.value;
}

// An editor without a screen whose view shows one basic unit a pixel around (0, 0).
std::unique_ptr<Editor> unit_view_editor() {
    auto e = std::make_unique<Editor>();
    e->geometry = screen_geometries[0];
    e->view.view_size = 525;
    normalise_view(e->view, e->geometry, 1000);
    e->constants.working_grids[0] = 10;
    e->active_cell = 1;
    return e;
}

// The world points under the pointer `dx` pixels right and `dy` up of the centre.
void point_at(Editor& e, int dx, int dy) {
    e.pointer.pointer_x = e.view.screen_cx + dx;
    e.pointer.pointer_y = e.view.screen_cy - dy;
    screen_to_world(e);
}

TEST(Pointer, GridSnapsHalvesAwayFromZeroAndOrthoLockHoldsTheRubberLine) {
    std::unique_ptr<Editor> editor = unit_view_editor();
    Editor& e = *editor;
    struct Snap {
        int x;
        long snapped;
    };
    for (const Snap& c : {Snap{15, 20}, Snap{-15, -20}, Snap{14, 10}, Snap{-24, -20}}) {
        point_at(e, c.x, 0);
        EXPECT_EQ(e.pointer.snapped_point.x, c.snapped) << c.x;
        EXPECT_EQ(e.pointer.free_point.x, c.x) << c.x;
    }

    struct Ortho {
        const char* name;
        bool lock;
        Rubber rubber;
        int dx, dy;
        WorldPoint held;
    };
    const Ortho cases[] = {
        {"10 right 4 up: horizontal", true, Rubber::line, 10, 4, {10, 0}},
        {"10 right 5 up: diagonal", true, Rubber::line, 10, 5, {10, 10}},
        {"4 right 10 up: vertical", true, Rubber::line, 4, 10, {0, 10}},
        {"5 right 10 up: diagonal", true, Rubber::line, 5, 10, {10, 10}},
        {"10 left 5 down: diagonal", true, Rubber::line, -10, -5, {-10, -10}},
        {"switch off", false, Rubber::line, 10, 4, {10, 4}},
        {"rubber box", true, Rubber::box, 10, 4, {10, 4}},
    };
    for (const Ortho& c : cases) {
        e.constants.switch_o = c.lock ? 1 : 0;
        e.pointer.rubber_shape = c.rubber;
        e.pointer.anchor_world = {0, 0};
        point_at(e, c.dx, c.dy);
        EXPECT_EQ(e.pointer.free_point, c.held) << c.name;
    }
}

// Puts the pointer `dx` pixels right and `dy` up of the drawing area's centre, as a mouse
// would take it there.
void place_pointer(Editor& e, int dx, int dy) {
    e.pointer.pointer_x = e.pointer.raw_x = e.view.screen_cx + dx;
    e.pointer.pointer_y = e.pointer.raw_y = e.view.screen_cy - dy;
}

std::vector<std::string> reports_seen;
// Four points of one command, the pointer placed before each: what each click gave and
// whether the report row or the dialog line showed what it should.
int report_points(Editor& e) {
    struct Step {
        int dx, dy;  // pixels from the centre, 2 basic units each
        const char* name;
        bool distance;
        char letter;
        double x, y;  // the report, physical units (10 basic units each)
    };
    const Step steps[] = {
        {77, 24, "snapped report", false, 'w', 15, 5},
        {77, 24, "free report", false, 'u', 15.4, 4.8},
        {77, 24, "snapped again", false, 'w', 15, 5},
        {107, 49, "distance", true, 0, 6, 5},
    };
    char text[96];
    for (const Step& step : steps) {
        place_pointer(e, step.dx, step.dy);
        WorldPoint p;
        if (wait_for_point(e, "", p) == PointWait::cancelled) return 0;
        std::snprintf(text, sizeof text, "point %ld %ld", p.x, p.y);
        reports_seen.push_back(text);
        bool shown;
        if (step.distance) {
            std::snprintf(text, sizeof text, "\x7fX=%-10.8g \x7fY=%-10.8g Dist=%-10.8g", step.x,
                          step.y, std::sqrt(step.x * step.x + step.y * step.y));
            shown = screen_shows(e, e.dialog.line_left, e.dialog.dialog_row, e.dialog.line_right,
                                 text, 10);
        } else {
            std::snprintf(text, sizeof text, "%cX=%-10.8g %cY=%-10.8g", step.letter, step.x,
                          step.letter, step.y);
            shown = screen_shows(e, 20, e.geometry.rows - 1, 60, text, 15);
        }
        reports_seen.push_back(shown ? step.name : std::string("not shown: ") + text);
    }
    return 0;
}

TEST(Pointer, PositionReportShowsTheSnappedOrFreePointAndSpaceTheDistanceFromZ) {
    EditorSession s("Pointer.report");
    reports_seen.clear();
    write_view_constants(525);
    // The pointer over (154, 48) with a grid of 10 basic units: snapped; A for free points; A
    // again and Z at the snapped point; then over (214, 98), snapped to 60 right and 50 up of
    // it, and Space.
    std::string script =
        "wait 4\nclick left\nwait 1\nkey a\nwait 4\nclick left\nwait 1\nkey a\nwait 4\n"
        "key z\nwait 1\nclick left\nwait 2\nkey Space\nwait 1\nclick left\nwait 1\n";
    Editor& e = open_session(s, script);
    install_handler(e, command_code(0, 33), &report_points);
    e.repeat_command = command_code(0, 33);
    e.current_command = e.repeat_command;
    run_drawing_level(e);
    EXPECT_EQ(reports_seen, (std::vector<std::string>{
                                "point 150 50", "snapped report", "point 154 48", "free report",
                                "point 150 50", "snapped again", "point 210 100", "distance"}));
}

}  // namespace
}  // namespace zota::editor::test
