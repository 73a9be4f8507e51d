// Rotating, flipping, oversizing, scaling and editing paths as a user does: the zota program
// run headless with a script of menu choices, mouse clicks and typed answers; the cell files it
// saves are compared byte for byte with files the test builds itself through the database.
#include <gtest/gtest.h>

#include "db/cell_builder.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/edit_fixture.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;

// Every script starts with the pointer where it already is: the first event is taken in at
// start-up, before the drawing.
const std::string start = "pointer 320 240\nwait 1\n";

// A click at a world point; the picks of one window are kept apart so that they make no
// double click. Placing picks snap to the working grid of 10.
std::string click(int x, int y) {
    return "world " + std::to_string(x) + " " + std::to_string(y) +
           "\nwait 2\nclick left\nwait 12\n";
}
std::string window(int x1, int y1, int x2, int y2) {
    return click(x1, y1) + click(x2, y2);
}
std::string answer(const std::string& text) {
    return "line " + text + "\nwait 2\n";
}

// Menu entries: both menus' "Get" (35), "fGet" (37), "aPut" (43), "Add" (33), "Obj" (31); the
// first menu's "pRev" (50), "Cut" (53), "Join" (54); the second's "Arc" (9), "aGet" (44), "Rot"
// (49), "Flp" (50), "pSiz" (51), "OvSz" (53), "cGet" (41).
std::string second(int entry) {
    return switch_menu() + drawing_menu(entry);
}

void check_saved(const std::string& name, const std::string& geometry,
                 const std::string& instances = "") {
    EXPECT_EQ(geometry_text(read_file(name + ".BP5")), geometry_text(geometry)) << name;
    EXPECT_EQ(read_file(name + ".BP5"), geometry) << name;
    if (instances.empty()) return;
    EXPECT_EQ(instances_text(read_file(name + ".CL5")), instances_text(instances)) << name;
    EXPECT_EQ(read_file(name + ".CL5"), instances) << name;
}

// A placed cell and a cell of rank 2 with a box, a wire, a text and a placement of it, all
// taken with "aGet" before each turn or mirror.
const std::vector<RecordCell> turned_drawing = {
    {"LEAF", 1, [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 40, 20), 0); }},
    {"TOP", 2,
     [](ObjectStore& s) {
         EXPECT_NE(append_box(s, 1, 10, 20, 30, 40), 0);
         const IntPoint wire[] = {{100, 0}, {100, 100}};
         EXPECT_NE(append_path(s, 2, 10, wire, 2), 0);
         EXPECT_NE(append_text(s, 3, {-50, -50}, "AB", 15, 0), 0);
         EXPECT_NE(append_instance(s, 0, 1, 150, 100, 0), 0);
     }},
};

struct Turned {
    IntPoint box_low, box_high;
    IntPoint wire[2];
    IntPoint text;
    int text_orientation;
    IntPoint instance;
    int instance_orientation;
};

void check_turned(const Turned& t) {
    check_saved(
        "TOP", geometry_bytes([&](ObjectStore& s) {
            EXPECT_NE(append_box(s, 1, t.box_low.x, t.box_low.y, t.box_high.x, t.box_high.y), 0);
            EXPECT_NE(append_path(s, 2, 10, t.wire, 2), 0);
            EXPECT_NE(append_text(s, 3, t.text, "AB", 15, t.text_orientation), 0);
        }),
        instance_bytes([&](ObjectStore& s) {
            EXPECT_NE(append_instance(s, 0, 1, t.instance.x, t.instance.y, t.instance_orientation),
                      0);
        }));
}

TEST(TransformSessions, RotateByMinus90And450And720And45) {
    struct Case {
        const char* angle;
        Turned after;
    };
    const Case cases[] = {
        // Quarter turns about (0, 0): everything turns, texts and the placement with their
        // orientations.
        {"-90", {{20, -30}, {40, -10}, {{0, -100}, {100, -100}}, {-50, 50}, 3, {100, -150}, 3}},
        {"450", {{-40, 10}, {-20, 30}, {{0, 100}, {-100, 100}}, {50, -50}, 1, {-100, 150}, 1}},
        // A full turn: the wire is turned once round onto itself, nothing else moves.
        {"720", {{10, 20}, {30, 40}, {{100, 0}, {100, 100}}, {-50, -50}, 0, {150, 100}, 0}},
        // Not a quarter: only the wire turns, each point rounded.
        {"45", {{10, 20}, {30, 40}, {{71, 71}, {0, 141}}, {-50, -50}, 0, {150, 100}, 0}},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("TransformSessions.rotate") + c.angle);
        write_edit_settings();
        write_record_cells(turned_drawing);
        const std::string script = start + second(44) + window(-250, -250, 250, 250) +
                                   drawing_menu(49) + click(0, 0) + answer(c.angle);
        ::zota::test::RunResult r = run_zota(script, "TOP");
        ASSERT_EQ(r.status, 0) << r.output;
        SCOPED_TRACE(c.angle);
        check_turned(c.after);
    }
}

TEST(TransformSessions, FlipAboutAHorizontalAndAVerticalAxis) {
    struct Case {
        const char* name;
        IntPoint p1, p2;
        Turned after;
    };
    const Case cases[] = {
        // Nearer the horizontal: mirrored about y = 15, the mean of the two points.
        {"horizontal",
         {0, 10},
         {100, 20},
         {{10, -10}, {30, 10}, {{100, 30}, {100, -70}}, {-50, 80}, 4, {150, -70}, 4}},
        // Nearer the vertical: mirrored about x = 15.
        {"vertical",
         {10, 0},
         {20, 100},
         {{0, 20}, {20, 40}, {{-70, 0}, {-70, 100}}, {80, -50}, 6, {-120, 100}, 6}},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("TransformSessions.flip_") + c.name);
        write_edit_settings();
        write_record_cells(turned_drawing);
        const std::string script = start + second(44) + window(-250, -250, 250, 250) +
                                   drawing_menu(50) + click(c.p1.x, c.p1.y) + click(c.p2.x, c.p2.y);
        ::zota::test::RunResult r = run_zota(script, "TOP");
        ASSERT_EQ(r.status, 0) << r.output;
        SCOPED_TRACE(c.name);
        check_turned(c.after);
    }
}

// Eight placements, each taken alone with "cGet" and brought into one of the eight
// orientations by turns and mirrors about its own point, so that every one stays in place.
TEST(TransformSessions, APlacementBroughtIntoEachOfTheEightOrientations) {
    ScratchDir dir;
    write_edit_settings();
    write_record_cells(
        {{"LEAF", 1, [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 40, 20), 0); }},
         {"TOP", 2, {}}});
    const auto at = [](int k) { return IntPoint{-200 + 100 * (k % 4), k < 4 ? 100 : -100}; };
    const auto rot = [](IntPoint p, const char* angle) {
        return drawing_menu(49) + click(p.x, p.y) + answer(angle);
    };
    const auto flip = [](IntPoint p, bool horizontal) {
        return drawing_menu(50) + click(p.x, p.y) +
               (horizontal ? click(p.x + 50, p.y) : click(p.x, p.y + 50));
    };
    std::string script = start + switch_menu() + drawing_menu(31) + answer("leaf");
    for (int k = 0; k < 8; ++k) {
        const IntPoint p = at(k);
        script += drawing_menu(33) + click(p.x, p.y) + drawing_menu(41) +
                  window(p.x - 10, p.y - 10, p.x + 50, p.y + 30);
        switch (k) {
            case 1:
                script += rot(p, "90");
                break;
            case 2:
                script += rot(p, "180");
                break;
            case 3:
                script += rot(p, "270");
                break;
            case 4:
                script += flip(p, true);
                break;
            case 5:
                script += flip(p, true) + rot(p, "90");
                break;
            case 6:
                script += flip(p, false);
                break;
            case 7:
                script += flip(p, false) + rot(p, "90");
                break;
            default:
                break;
        }
        script += drawing_menu(43);
    }
    ::zota::test::RunResult r = run_zota(script, "TOP");
    ASSERT_EQ(r.status, 0) << r.output;
    check_saved("TOP", geometry_bytes([](ObjectStore&) {}), instance_bytes([&](ObjectStore& s) {
                    for (int k = 0; k < 8; ++k)
                        EXPECT_NE(append_instance(s, 0, 1, at(k).x, at(k).y, k), 0);
                }));
}

TEST(TransformSessions, OversizeSquaresWoundBothWaysWiresAndABox) {
    const IntPoint ccw[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    const IntPoint cw[] = {{200, 0}, {200, 100}, {300, 100}, {300, 0}, {200, 0}};
    const IntPoint wire[] = {{-200, 0}, {-100, 0}};
    const IntPoint back[] = {{-200, -100}, {-100, -100}};
    struct Case {
        const char* distance;  // physical units of 10 basic units
        std::vector<IntPoint> ccw, cw;
        std::int32_t width, back_width;
        IntPoint box_low, box_high;
    };
    const Case cases[] = {
        {"1",
         {{-10, -10}, {110, -10}, {110, 110}, {-10, 110}, {-10, -10}},
         {{190, -10}, {190, 110}, {310, 110}, {310, -10}, {190, -10}},
         50,
         -50,
         {-210, 90},
         {-90, 160}},
        {"-1",
         {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}},
         {{210, 10}, {210, 90}, {290, 90}, {290, 10}, {210, 10}},
         10,
         -10,
         {-190, 110},
         {-110, 140}},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("TransformSessions.oversize") + c.distance);
        write_edit_settings();
        write_record_cells({{"CELLA", 1, [&](ObjectStore& s) {
                                 EXPECT_NE(append_box(s, 1, -200, 100, -100, 150), 0);
                                 EXPECT_NE(append_path(s, 2, 0, ccw, 5), 0);
                                 EXPECT_NE(append_path(s, 2, 0, cw, 5), 0);
                                 EXPECT_NE(append_path(s, 3, 30, wire, 2), 0);
                                 EXPECT_NE(append_path(s, 3, -30, back, 2), 0);
                             }}});
        const std::string script = start + drawing_menu(37) + window(-250, -150, 350, 200) +
                                   second(53) + answer(c.distance);
        ::zota::test::RunResult r = run_zota(script, "CELLA");
        ASSERT_EQ(r.status, 0) << r.output;
        check_saved("CELLA", geometry_bytes([&](ObjectStore& s) {
                        EXPECT_NE(
                            append_box(s, 1, c.box_low.x, c.box_low.y, c.box_high.x, c.box_high.y),
                            0);
                        EXPECT_NE(append_path(s, 2, 0, c.ccw.data(), 5), 0);
                        EXPECT_NE(append_path(s, 2, 0, c.cw.data(), 5), 0);
                        EXPECT_NE(append_path(s, 3, c.width, wire, 2), 0);
                        EXPECT_NE(append_path(s, 3, c.back_width, back, 2), 0);
                    }));
    }
}

TEST(TransformSessions, ScalePathsAboutTheirCentres) {
    ScratchDir dir;
    write_edit_settings();
    const IntPoint wire[] = {{0, 0}, {100, 0}};
    const IntPoint bend[] = {{-200, 0}, {-100, 0}, {-100, 100}};
    write_record_cells({{"CELLA", 1, [&](ObjectStore& s) {
                             EXPECT_NE(append_path(s, 1, 10, wire, 2), 0);
                             EXPECT_NE(append_path(s, 1, 0, bend, 3), 0);
                             // A path of one vertex, which has no centre.
                             put_path(s, 1, 10, {{200, 200}});
                             EXPECT_NE(append_text(s, 1, {150, -50}, "T", 15, 0), 0);
                         }}});
    const std::string script =
        start + drawing_menu(37) + window(-250, -100, 250, 250) + second(51) + answer("2");
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    // Centres (50, 0) and (-125, 25).
    const IntPoint scaled[] = {{-50, 0}, {150, 0}};
    const IntPoint bend_scaled[] = {{-275, -25}, {-75, -25}, {-75, 175}};
    check_saved("CELLA", geometry_bytes([&](ObjectStore& s) {
                    EXPECT_NE(append_path(s, 1, 10, scaled, 2), 0);
                    EXPECT_NE(append_path(s, 1, 0, bend_scaled, 3), 0);
                    put_path(s, 1, 10, {{200, 200}});
                    EXPECT_NE(append_text(s, 1, {150, -50}, "T", 15, 0), 0);
                }));
}

TEST(TransformSessions, ArcsCounterClockwiseAndTheLongWayClockwise) {
    ScratchDir dir;
    write_edit_settings();
    write_record_cells({{"CELLA", 1, {}}});
    // A wire from (0, 0) to (100, 0) with "Add"; a quarter counter-clockwise in 4 segments to
    // (0, 100); then clockwise on to (-100, 0) in 3 segments, three quarters round.
    const std::string script =
        start + drawing_menu(31) + answer("p") + drawing_menu(14) + answer("1") + drawing_menu(33) +
        click(0, 0) + click(100, 0) + second(9) + click(0, 0) + click(0, 100) + answer("4") +
        answer("ccw") + drawing_menu(9) + click(0, 0) + click(-100, 0) + answer("3") + answer("cw");
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    const IntPoint arcs[] = {{0, 0},   {100, 0}, {92, 38},  {71, 71}, {38, 92},
                             {0, 100}, {100, 0}, {0, -100}, {-100, 0}};
    check_saved("CELLA", geometry_bytes([&](ObjectStore& s) {
                    EXPECT_NE(append_path(s, 1, 10, arcs, 9), 0);
                }));
}

TEST(TransformSessions, ReverseCutAndJoinPaths) {
    ScratchDir dir;
    write_edit_settings();
    const IntPoint abc[] = {{0, 0}, {100, 0}, {100, 100}};
    const IntPoint left[] = {{-200, 0}, {-100, 0}};
    const IntPoint right[] = {{-100, 0}, {-100, 100}};
    const IntPoint open[] = {{0, -100}, {100, -100}, {100, -200}};
    write_record_cells({{"CELLA", 1, [&](ObjectStore& s) {
                             EXPECT_NE(append_path(s, 1, 10, abc, 3), 0);
                             EXPECT_NE(append_path(s, 2, 10, left, 2), 0);
                             EXPECT_NE(append_path(s, 3, 20, right, 2), 0);
                             EXPECT_NE(append_path(s, 1, 0, open, 3), 0);
                         }}});
    // "fGet" and "pRev" the first path, "aPut"; "Get" its middle vertex and "Cut" there;
    // "Get" the point where the second path ends and the third starts, "Join" them; "Get" the
    // first and the last vertex of the fourth, "Join" closes it.
    const std::string script = start + drawing_menu(37) + window(90, 90, 110, 110) +
                               drawing_menu(50) + drawing_menu(43) + drawing_menu(35) +
                               window(90, -10, 110, 10) + drawing_menu(53) + drawing_menu(43) +
                               drawing_menu(35) + window(-110, -10, -90, 10) + drawing_menu(54) +
                               drawing_menu(43) + drawing_menu(35) + window(-10, -110, 10, -90) +
                               drawing_menu(35) + window(90, -210, 110, -190) + drawing_menu(54);
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    // Record by record: the reversed path C, B, A was cut at B and ends there; B's copy
    // (stored last before the join) starts the path cut off, B, A, which moved down to number
    // 4 when the join emptied and removed the third path; the merged point went with it; the
    // closing point came last.
    const std::string expected = geometry_bytes([](ObjectStore& s) {
        const auto path = [&](int layer, std::int32_t width, int first) {
            Path p;
            p.flags = static_cast<std::uint16_t>(layer);
            p.width = width;
            p.first_vertex = static_cast<std::uint16_t>(first);
            EXPECT_NE(s.put_path_record(p, ++s.path_count), 0);
        };
        const auto vertex = [&](int owner, std::int32_t x, std::int32_t y, int next) {
            Vertex v;
            v.tag = static_cast<std::uint16_t>(owner);
            v.x = x;
            v.y = y;
            v.next = static_cast<std::uint16_t>(next);
            EXPECT_NE(s.put_vertex_record(v, ++s.vertex_count), 0);
        };
        path(1, 10, 3);
        path(2, 10, 4);
        path(1, 0, 7);
        path(1, 10, 10);
        vertex(4, 0, 0, 0);
        vertex(1, 100, 0, 0);
        vertex(1, 100, 100, 2);
        vertex(2, -200, 0, 5);
        vertex(2, -100, 0, 6);
        vertex(2, -100, 100, 0);
        vertex(3, 0, -100, 8);
        vertex(3, 100, -100, 9);
        vertex(3, 100, -200, 11);
        vertex(4, 100, 0, 1);
        vertex(3, 0, -100, 0);
    });
    check_saved("CELLA", expected);
}

}  // namespace
}  // namespace zota::editor::test
