// Rotating, flipping, oversizing and scaling the selection: the arithmetic of each transform on
// records in a store, and the commands run in this process on a headless screen with their
// answers given as a function key's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "db/cell_builder.h"
#include "editor/edit/flip.h"
#include "editor/edit/oversize.h"
#include "editor/edit/path_angles.h"
#include "editor/edit/rotate.h"
#include "editor/edit/scale_paths.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/edit_fixture.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

// Selects a box wholly. In the hexadecimal flags the expected texts use, the edges are 100 top,
// 200 right, 400 bottom and 800 left, so a wholly selected box made with 1 reads f01.
constexpr std::uint16_t all_edges = box_flags::edges;

// The points along path n's chain: "x,y x,y ...", a picked vertex with "*" after it.
std::string points_of(ObjectStore& s, int n) {
    std::string out;
    // The walk stands before the first vertex until next() is called, so a path without vertices
    // gives an empty string. For a text the character vertices follow the reference point in the
    // same output.
    for (VertexWalk walk(s, n); walk.next();) {
        if (!out.empty()) out += ' ';
        out += std::to_string(walk.vertex().x()) + "," + std::to_string(walk.vertex().y());
        if (walk.vertex().tag() & vertex_tag::picked) out += '*';
    }
    return out;
}

std::string box_text(ObjectStore& s, int n) {
    const Box b = s.box_record(n);
    // Room enough for eight hexadecimal digits, four numbers of eleven characters, the spaces and
    // the ending zero.
    char line[80];
    std::snprintf(line, sizeof line, "%x %d %d %d %d", b.flags, b.left, b.bottom, b.right, b.top);
    return line;
}

// A session open on the first of `cells`, drawn at 2 basic units a pixel around 0; a physical
// unit is 10 basic units.
Editor& open_cells(EditorSession& s, const std::vector<RecordCell>& cells) {
    // Settings and cells must be on disk before the session starts and reads them. `cells` must
    // hold at least one cell, since the first is opened by name. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    write_edit_settings();
    write_record_cells(cells);
    Editor& e = s.start("");
    EXPECT_TRUE(s.started());
    EXPECT_TRUE(open_cell(e, cells[0].name));
    return e;
}

// The edge bits are added to the flags already there, so earlier selections and the low bits
// survive. Passing 0 leaves the box as it was.
void select_box(ObjectStore& s, int n, std::uint16_t edges = all_edges) {
    EXPECT_NE(s.put_box(s.get_box(box_field::flags, n) | edges, box_field::flags, n), 0);
}
// Picks the reference point of text path n.
void pick_text(ObjectStore& s, int n) {
    // Picking takes two marks, selected on the path and picked on its first vertex. The character
    // vertices further along the chain stay unmarked.
    EXPECT_NE(
        s.put_path(s.get_path(path_field::flags, n) | path_flags::selected, path_field::flags, n),
        0);
    const int v = s.get_path(path_field::first_vertex, n);
    EXPECT_NE(
        s.put_vertex(s.get_vertex(vertex_field::tag, v) | vertex_tag::picked, vertex_field::tag, v),
        0);
}

TEST(Rotate, AnglesAreTakenIntoOneTurnAndOnlyWholeQuarterTurnsCount) {
    struct Case {
        float answer;
        bool turns;
        float angle;
        int quarters;
    };
    // Answers beyond 3600 either way are refused, as are 0 and infinity. Positive whole turns end
    // at 360 and negative ones at 0, and both still count as a rotation. The quarter count drops
    // the remainder, so 90.5 gives 1 and 89.99 gives 0, and 360 gives 0 as well.
    const Case cases[] = {
        {0, false, 0, 0},        {-90, true, 270, 3},  {450, true, 90, 1},
        {720, true, 360, 0},     {45, true, 45, 0},    {90.5, true, 90.5, 1},
        {180, true, 180, 2},     {-3600, true, 0, 0},  {3600, true, 360, 0},
        {3600.5, false, 0, 0},   {-3601, false, 0, 0}, {89.99f, true, 89.99f, 0},
        {INFINITY, false, 0, 0},
    };
    for (const Case& c : cases) {
        // normalise_rotation rewrites its argument, so it works on a copy. After a refusal the
        // angle is not looked at.
        float angle = c.answer;
        ASSERT_EQ(normalise_rotation(angle), c.turns) << c.answer;
        if (!c.turns) continue;
        EXPECT_FLOAT_EQ(angle, c.angle) << c.answer;
        EXPECT_EQ(quarter_turns(angle), c.quarters) << c.answer;
    }
}

TEST(Rotate, QuarterTurnsAreExactAboutTheCentreAndTurnOrientations) {
    const IntPoint c{5, -3};
    // The offset from the centre is (7, 10). Each quarter turns it counter-clockwise, (x, y) to
    // (-y, x): (-10, 7), then (-7, -10), then (10, -7). Adding (5, -3) back gives the points
    // listed.
    const IntPoint expected[] = {{12, 7}, {-5, 4}, {-2, -13}, {15, -10}};
    for (int q = 0; q < 4; ++q) {
        IntPoint p{12, 7};
        EXPECT_EQ(rotate_quarter(p, c, q), q);
        EXPECT_EQ(p, expected[q]) << q;
    }
    // An instance of every orientation turned by each quarter: the placed cell's points land
    // where turning the placed points would take them.
    for (int o = 0; o < 8; ++o) {
        for (int q = 1; q < 4; ++q) {
            ObjectStore s;
            s.start_cell();
            EXPECT_NE(append_instance(s, 0, 1, 100, 20, o), 0);
            ASSERT_TRUE(rotate_instance_quarter(s, 1, {0, 0}, q));
            const CellInstance i = s.instance_record(0, 1);
            // Neither point lies on an axis or a diagonal, so its images under the eight
            // orientations all differ and a wrong orientation shows up.
            for (const IntPoint p : {IntPoint{3, 1}, IntPoint{-2, 7}}) {
                // The expected point is oriented, moved to (100, 20) and then turned. The actual
                // one uses the turned record's own orientation and position on the same untouched
                // point, and the two routes must meet.
                const IntPoint before = orientation_image(o, p.x, p.y);
                IntPoint placed{before.x + 100, before.y + 20};
                rotate_quarter(placed, {0, 0}, q);
                const IntPoint after = orientation_image(orientation_of(i.tag), p.x, p.y);
                EXPECT_EQ((IntPoint{after.x + i.x, after.y + i.y}), placed)
                    << "o " << o << " q " << q;
            }
        }
    }
}

TEST(Flip, TheAxisIsTheMeanOfTheTwoPointsAcrossTheLine) {
    struct Case {
        IntPoint p1, p2;
        bool horizontal;
        std::int32_t v, mirrored;
    };
    // The mirrored value is the sum of the two points' coordinates across the line, less v. The
    // first case gives 14 + 16 - 10 = 20. Working from the sum needs no halving, so an axis at 1.5
    // still maps 1 to 2 exactly.
    const Case cases[] = {
        {{0, 14}, {20, 16}, true, 10, 20},  // nearly horizontal: the axis y = 15
        {{0, 14}, {20, 16}, true, 0, 30},
        {{0, 0}, {10, 10}, true, 3, 7},  // a diagonal counts as horizontal
        {{0, 0}, {3, 10}, false, 1, 2},  // vertical through x = 1.5: stays on integers
        {{-7, 5}, {-8, -20}, false, -15, 0},
    };
    for (const Case& c : cases) {
        const FlipAxis axis = flip_axis(c.p1, c.p2);
        EXPECT_EQ(axis.horizontal, c.horizontal) << c.v;
        EXPECT_EQ(axis.mirrored(c.v), c.mirrored) << c.v;
    }
}

TEST(Flip, OrientationsMirrorAsThePlacedPointsDo) {
    for (bool horizontal : {true, false}) {
        // Both axes pass through the origin, so mirroring is only a change of sign: y for a
        // horizontal axis, x for a vertical one.
        const FlipAxis axis = horizontal ? flip_axis({0, 0}, {1, 0}) : flip_axis({0, 0}, {0, 1});
        for (int o = 0; o < 8; ++o) {
            const int f = flipped_orientation(o, axis);
            for (const IntPoint p : {IntPoint{3, 1}, IntPoint{-2, 7}}) {
                IntPoint image = orientation_image(o, p.x, p.y);
                if (horizontal)
                    image.y = -image.y;
                else
                    image.x = -image.x;
                EXPECT_EQ(orientation_image(f, p.x, p.y), image) << o << " " << horizontal;
            }
        }
    }
    // The two cases a user checks first.
    EXPECT_EQ(flipped_orientation(0, flip_axis({0, 0}, {0, 9})), 6);
    EXPECT_EQ(flipped_orientation(0, flip_axis({0, 0}, {9, 0})), 4);
}

TEST(Flip, BoxesPathsTextsAndInstancesMirrorExactly) {
    ObjectStore s;
    s.start_cell();
    EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
    select_box(s, 1);
    put_path(s, 2, 20, {{0, 0}, {10, 4}, {3, 9}}, {1});
    EXPECT_NE(append_text(s, 1, {4, 2}, "AB", 15, 1), 0);
    EXPECT_NE(append_instance(s, 0, 1, 6, 1, 3), 0);
    // This axis takes y to 30 - y, and the vertical one below takes x to 3 - x.
    const FlipAxis horizontal = flip_axis({0, 14}, {20, 16});
    const FlipAxis vertical = flip_axis({1, 0}, {2, 50});  // x = 1.5
    ASSERT_TRUE(flip_box(s, 1, horizontal));
    // y 0 and 10 become 30 and 20, so the corners have to be put back in order, bottom below top.
    // The second flip does the same to x, giving -7 and 3.
    EXPECT_EQ(box_text(s, 1), "f01 0 20 10 30");
    ASSERT_TRUE(flip_box(s, 1, vertical));
    EXPECT_EQ(box_text(s, 1), "f01 -7 20 3 30");
    ASSERT_TRUE(flip_path(s, 1, vertical));
    // The picked mark stays with its vertex, and the order along the chain does not change.
    EXPECT_EQ(points_of(s, 1), "3,0 -7,4* 0,9");
    // A text mirrors its reference point and its orientation; its characters stay.
    ASSERT_TRUE(flip_path(s, 2, horizontal));
    const auto characters = [&] {
        // Cuts off the reference point, which is the first vertex, and keeps the rest with its
        // leading space.
        const std::string all = points_of(s, 2);
        return all.substr(all.find(' '));
    };
    const std::string before = characters();
    EXPECT_EQ(points_of(s, 2), "4,28" + before);
    EXPECT_EQ(orientation_of(s.get_path(path_field::flags, 2)), 7);
    ASSERT_TRUE(flip_path(s, 2, vertical));
    EXPECT_EQ(points_of(s, 2), "-1,28" + before);
    EXPECT_EQ(orientation_of(s.get_path(path_field::flags, 2)), 3);
    ASSERT_TRUE(flip_instance(s, 1, vertical));
    // x goes from 6 to 3 - 6 = -3. The orientation sits from bit 11 of the tag upwards, so 7 shows
    // as 3800.
    EXPECT_EQ(instance_records(s), "I 3801 -3 1\n");  // 3 mirrored in x is 7
    // Only one box and one instance were appended, so number 2 names nothing and the flip reports
    // failure.
    EXPECT_FALSE(flip_box(s, 2, vertical));
    EXPECT_FALSE(flip_instance(s, 2, vertical));
}

TEST(Oversize, ClosedPolygonsGrowOutwardWhicheverWayTheyAreWound) {
    struct Case {
        const char* name;
        std::vector<WorldPoint> polygon;
        std::int32_t d;
        bool changes;
        const char* after;
    };
    // The same square wound both ways. A closed polygon repeats its first point at the end, and
    // that repeated point must move together with the first or the outline would open.
    const std::vector<WorldPoint> ccw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const std::vector<WorldPoint> cw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    // For the right angles the corner moves by d along both axes. In the acute triangle a full
    // mitre at (100, 0) would reach about 101 units out; the limit holds it to about 14, which
    // gives (114, -1). Cases that report no change must also leave their points alone.
    const Case cases[] = {
        {"counter-clockwise", ccw, 1, true, "-1,-1 11,-1 11,11 -1,11 -1,-1"},
        {"clockwise", cw, 1, true, "-1,-1 -1,11 11,11 11,-1 -1,-1"},
        {"counter-clockwise shrunk", ccw, -1, true, "1,1 9,1 9,9 1,9 1,1"},
        {"clockwise shrunk", cw, -1, true, "1,1 1,9 9,9 9,1 1,1"},
        // A straight corner moves by the distance; a right angle by d x 1.414 diagonally.
        {"straight corner",
         {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}},
         5,
         true,
         "-5,-5 10,-5 25,-5 25,15 -5,15 -5,-5"},
        // An acute corner takes the sharp branch: at most d / cos(pi/4) along its bisector.
        {"acute corner",
         {{0, 0}, {100, 0}, {0, 20}, {0, 0}},
         10,
         true,
         "-10,-10 114,-1 -9,31 -10,-10"},
        {"open", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, false, "0,0 10,0 10,10 0,10"},
        // A figure of eight turns one way and then the other: no winding.
        {"figure of eight",
         {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}},
         1,
         false,
         "0,0 10,10 10,0 0,10 0,0"},
        {"two points", {{5, 5}, {5, 5}}, 1, false, "5,5 5,5"},
    };
    for (const Case& c : cases) {
        ObjectStore s;
        s.start_cell();
        put_path(s, 1, 0, c.polygon);
        EXPECT_EQ(oversize_path(s, 1, c.d), c.changes) << c.name;
        EXPECT_EQ(points_of(s, 1), c.after) << c.name;
    }
}

TEST(Oversize, WiresGrowByTheirWidthAndBoxesEdgeByEdge) {
    ObjectStore s;
    s.start_cell();
    // Three wires alike except for the sign of the width: the first two are grown and the third is
    // shrunk.
    for (std::int32_t width : {10, -10, 10})
        put_path(s, 1, width, {{0, 0}, {50, 0}});
    EXPECT_NE(append_text(s, 1, {0, 0}, "T", 30, 0), 0);
    // The distance applies to both sides, so the width changes by twice as much: 10 + 6 = 16, and
    // 10 - 6 = 4 for the third wire. Only the width changes, not the points. A text is refused and
    // keeps its 30.
    EXPECT_TRUE(oversize_path(s, 1, 3));
    EXPECT_TRUE(oversize_path(s, 2, 3));
    EXPECT_TRUE(oversize_path(s, 3, -3));
    EXPECT_FALSE(oversize_path(s, 4, 3));
    EXPECT_EQ(s.get_path(path_field::width, 1), 16);
    EXPECT_EQ(s.get_path(path_field::width, 2), -16);  // the sign's direction is kept
    EXPECT_EQ(s.get_path(path_field::width, 3), 4);
    EXPECT_EQ(s.get_path(path_field::width, 4), 30);
    EXPECT_EQ(points_of(s, 1), "0,0 50,0");

    struct Case {
        std::uint16_t edges;
        std::int32_t d;
        const char* after;
    };
    // Only selected edges move, each outward by d, so top and left by 2 turn 0 0 10 10 into -2 0
    // 10 12. In the shrunk case the right edge lands at 10 - 15 = -5, left of the old left edge,
    // and becomes the new left one, turning 201 into 801.
    const Case cases[] = {
        {all_edges, 2, "f01 -2 -2 12 12"},
        {box_flags::edge_top | box_flags::edge_left, 2, "901 -2 0 10 12"},
        {box_flags::edge_right, -3, "201 0 0 7 10"},
        // Shrunk past itself: the corners are ordered and the edge bit goes along.
        {box_flags::edge_right, -15, "801 -5 0 0 10"},
        {0, 5, "1 0 0 10 10"},
    };
    for (const Case& c : cases) {
        ObjectStore b;
        b.start_cell();
        EXPECT_NE(append_box(b, 1, 0, 0, 10, 10), 0);
        select_box(b, 1, c.edges);
        // With no edge selected nothing moves and the call returns false.
        EXPECT_EQ(oversize_box(b, 1, c.d), c.edges != 0) << c.after;
        EXPECT_EQ(box_text(b, 1), c.after);
    }
}

TEST(ScalePaths, PathsScaleAboutTheMeanOfTheirSegmentMidpoints) {
    struct Case {
        std::vector<WorldPoint> path;
        float m;
        const char* centre;  // empty: none
        const char* after;
    };
    // Each end is halved before adding: for (1, 1) to (4, 1), x is 0 + 2 and y is 0 + 0, hence (2,
    // 0). In the 0.5 case the midpoints (5, 0) and (10, 5) give the centre (7, 2); the x offsets
    // -7 and 3 halve to -3.5 and 1.5 and land on 4 and 8.
    const Case cases[] = {
        {{{0, 0}, {10, 0}}, 2, "5,0", "-5,0 15,0"},
        // Every halving truncates toward zero: midpoints (2, 0) and (4, 2).
        {{{1, 1}, {4, 1}, {4, 5}}, 1, "3,1", "1,1 4,1 4,5"},
        {{{-1, -1}, {-4, -1}, {-4, -5}}, 1, "-3,-1", "-1,-1 -4,-1 -4,-5"},
        {{{0, 0}, {10, 0}, {10, 10}}, 0.5, "7,2", "4,1 8,1 8,6"},
        {{{3, 4}}, 2, "", "3,4"},  // one vertex: no centre, left as it is
    };
    for (const Case& c : cases) {
        ObjectStore s;
        s.start_cell();
        put_path(s, 1, 0, c.path);
        IntPoint centre;
        // A path with no centre has nothing to scale about, so scale_path must return the same
        // answer as path_centre.
        const bool has = path_centre(s, 1, centre);
        EXPECT_EQ(has ? std::to_string(centre.x) + "," + std::to_string(centre.y) : "", c.centre)
            << c.after;
        EXPECT_EQ(scale_path(s, 1, c.m), has) << c.after;
        EXPECT_EQ(points_of(s, 1), c.after);
    }
}

TEST(TransformCommands, RotateTurnsPathsByAnyAngleAndTheRestByQuarters) {
    struct Case {
        const char* angle;
        const char* records;
    };
    // Turned about (0, 0): a wholly selected box, a box with one edge selected, a wire with
    // one picked vertex, a path nobody picked and a picked text of orientation 4.
    const Case cases[] = {
        {"90",
         "B f01 -40 10 -20 30\nB 101 0 0 5 5\n"
         "P 101 20 1\nP 2 0 3\nP a901 15 5\n"
         "V 1 0 100 2\nV 4001 -100 100 0\nV 2 7 7 4\nV 2 8 8 0\nV 4003 -20 10 6\nV 8003 "},
        {"-90",
         "B f01 20 -30 40 -10\nB 101 0 0 5 5\n"
         "P 101 20 1\nP 2 0 3\nP b901 15 5\n"
         "V 1 0 -100 2\nV 4001 100 -100 0\nV 2 7 7 4\nV 2 8 8 0\nV 4003 20 -10 6\nV 8003 "},
        {"720",
         "B f01 10 20 30 40\nB 101 0 0 5 5\n"
         "P 101 20 1\nP 2 0 3\nP a101 15 5\n"
         "V 1 100 0 2\nV 4001 100 100 0\nV 2 7 7 4\nV 2 8 8 0\nV 4003 10 20 6\nV 8003 "},
        {"45",
         "B f01 10 20 30 40\nB 101 0 0 5 5\n"
         "P 101 20 1\nP 2 0 3\nP a101 15 5\n"
         "V 1 71 71 2\nV 4001 0 141 0\nV 2 7 7 4\nV 2 8 8 0\nV 4003 10 20 6\nV 8003 "},
        {"0",
         "B f01 10 20 30 40\nB 101 0 0 5 5\n"
         "P 101 20 1\nP 2 0 3\nP a101 15 5\n"
         "V 1 100 0 2\nV 4001 100 100 0\nV 2 7 7 4\nV 2 8 8 0\nV 4003 10 20 6\nV 8003 "},
    };
    for (const Case& c : cases) {
        EditorSession session(std::string("Rotate.") + c.angle);
        Editor& e = open_cells(session, {{"CELLA", 1, [](ObjectStore& s) {
                                              EXPECT_NE(append_box(s, 1, 10, 20, 30, 40), 0);
                                              select_box(s, 1);
                                              EXPECT_NE(append_box(s, 1, 0, 0, 5, 5), 0);
                                              // A box with a single edge selected must come
                                              // through every rotation unchanged.
                                              select_box(s, 2, box_flags::edge_top);
                                              put_path(s, 1, 20, {{100, 0}, {100, 100}}, {1});
                                              put_path(s, 2, 0, {{7, 7}, {8, 8}});
                                              EXPECT_NE(append_text(s, 1, {10, 20}, "A", 15, 4), 0);
                                              pick_text(s, 3);
                                          }}});
        // The answers are used up in order: the centre's x and y, then the angle.
        set_queued_words(e.dialog, {"0", "0", c.angle});
        rotate_selection(e);
        const std::string records = geometry_records(e.store);
        // Cuts just after the last character vertex's tag, seven characters long with its space,
        // so the character's own numbers are not compared.
        EXPECT_EQ(records.substr(0, records.rfind("V 8003 ") + 7), c.records) << c.angle;
    }
}

TEST(TransformCommands, OversizeAndScaleTakeTheirAnswersInPhysicalUnitsAndKeepThem) {
    struct Case {
        // A pointer to the command, so that one table can drive both oversizing and scaling over
        // the same cell.
        int (*command)(Editor&);
        const char* answer;
        float kept;  // oversize_distance or size_multiplier afterwards
        const char* records;
    };
    // 0.3 physical units are 3 basic units: the top edge goes from 10 to 13, the wire's width from
    // 10 to 16, and the square to -3 and 13. 99999 moves the edge by only 32767, to 32777, though
    // the answer is kept whole. Scaling takes -2 as 2 and holds 500 to 100. It stretches the wire
    // about (25, 0) to -25 and 75 and leaves widths, boxes and the text as they were.
    const Case cases[] = {
        {&oversize_selection, "0.3", 0.3f,
         "B 101 0 0 10 13\nB 1 0 0 10 10\nP 101 16 1\nP 102 0 3\nP 2 0 8\nP 8101 15 10\n"
         "V 1 0 0 2\nV 4001 50 0 0\nV 4002 -3 -3 4\nV 2 13 -3 5\nV 2 13 13 6\nV 2 -3 13 7\n"
         "V 2 -3 -3 0\nV 3 0 0 9\nV 3 10 10 0\n"},
        // The distance is kept within 16 bits.
        {&oversize_selection, "99999", 99999, "B 101 0 0 10 32777\n"},
        {&scale_paths, "-2", 2,
         "B 101 0 0 10 10\nB 1 0 0 10 10\nP 101 10 1\nP 102 0 3\nP 2 0 8\nP 8101 15 10\n"
         "V 1 -25 0 2\nV 4001 75 0 0\nV 4002 -5 -5 4\nV 2 15 -5 5\nV 2 15 15 6\nV 2 -5 15 7\n"
         "V 2 -5 -5 0\nV 3 0 0 9\nV 3 10 10 0\n"},
        {&scale_paths, "500", 100, ""},
    };
    for (const Case& c : cases) {
        EditorSession session(std::string("TransformCommands.") + c.answer);
        Editor& e = open_cells(
            session, {{"CELLA", 1, [](ObjectStore& s) {
                           // One object of each kind that should respond and one that should not:
                           // the second box and the third path stay unselected. One picked vertex
                           // is enough for a whole wire or polygon to be changed.
                           EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
                           select_box(s, 1, box_flags::edge_top);
                           EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
                           put_path(s, 1, 10, {{0, 0}, {50, 0}}, {1});
                           put_path(s, 2, 0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {0});
                           put_path(s, 2, 0, {{0, 0}, {10, 10}});
                           EXPECT_NE(append_text(s, 1, {0, 0}, "T", 15, 0), 0);
                           pick_text(s, 4);
                       }}});
        set_queued_words(e.dialog, {c.answer});
        c.command(e);
        // Each command keeps its answer in a different constant, so the one to read depends on
        // which command ran.
        const float kept =
            c.command == &scale_paths ? e.constants.size_multiplier : e.constants.oversize_distance;
        EXPECT_FLOAT_EQ(kept, c.kept) << c.answer;
        const std::string records = geometry_records(e.store);
        // Only the beginning of the records is compared, as far as the expected text reaches. An
        // empty text therefore checks nothing but the kept value.
        EXPECT_EQ(records.substr(0, std::strlen(c.records)), c.records) << c.answer;
    }
}

}  // namespace
}  // namespace zota::editor::test
