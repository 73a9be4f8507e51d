/*
 * Checks the closed outline that wide_path_outline builds around a centre line of a given width,
 * and the rounding of round_half_away. Exact cases go through outline_text, which runs one
 * arithmetic and turns the resulting points into text for comparison with a literal. The other
 * tests build paths in loops and check properties instead: the number of points, the vertex tags,
 * the closing point and the limit of the buffer. The expected rings run along one side of the
 * wire, return along the other and repeat their first point, so p pairs of points give 2p + 1
 * points.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "db/wide_path.h"

namespace zota {
namespace {

// The tests loop over this table, so an arithmetic missing here would go untested without any
// failure.
constexpr PathArithmetic all_arithmetics[] = {PathArithmetic::editor, PathArithmetic::extractor,
                                              PathArithmetic::checker};

const char* name_of(PathArithmetic a) {
    switch (a) {
        case PathArithmetic::editor:
            return "editor";
        case PathArithmetic::extractor:
            return "extractor";
        case PathArithmetic::checker:
            return "checker";
    }
    // Reached just for a value outside the enumerators, since each case above returns.
    return "?";
}

// Writes the points as "(x,y)" with one space between them, the exact form of the expected
// literals. An outline with a count of 0 gives an empty string, which is what the cases without a
// wire expect.
std::string text_of(const Outline& out) {
    std::string text;
    for (int i = 0; i < out.count; ++i) {
        if (i) text += ' ';
        text += "(" + std::to_string(out.points[i].x) + "," + std::to_string(out.points[i].y) + ")";
    }
    return text;
}

std::string outline_text(const std::vector<IntPoint>& path, std::int32_t width, PathArithmetic a) {
    Outline out;
    int n = wide_path_outline(path.data(), static_cast<int>(path.size()), width, a, out);
    // The returned count and the stored count must agree. The check is non-fatal, so the text is
    // still built and the caller's comparison shows the points as well.
    EXPECT_EQ(n, out.count);
    return text_of(out);
}

// Expected outlines; an empty `only` list means every arithmetic gives the same points.
struct OutlineCase {
    const char* name;
    std::vector<IntPoint> path;
    // The sign selects the ends. With 10 the straight wire from x = 0 to 100 ends flush at 0 and
    // 100; with -10 it is extended by half the width, to -5 and 105.
    std::int32_t width;
    std::vector<PathArithmetic> only;
    // The order of the points and the repeated first point are part of the expectation, because
    // the comparison is on the whole text.
    const char* expected;
};

TEST(WidePath, OutlinesFollowTheConstruction) {
    // Worked values: on the diagonal a half width of 5 gives offsets of 5 * 0.7071 = 3.54, rounded
    // to 4. The mitre of the diagonal right angle lies 5 * 1.4142 = 7.07 from the vertex, hence y
    // = 107 and 93. The 60 degree turn shifts its corner by 5 * tan(30) = 2.89, hence x = 97 and
    // 103. Width 3 around x = -3 gives -1.5 and -4.5, which round to -2 and -5.
    const OutlineCase cases[] = {
        {"flush straight", {{0, 0}, {100, 0}}, 10, {}, "(0,-5) (0,5) (100,5) (100,-5) (0,-5)"},
        {"extended straight",
         {{0, 0}, {100, 0}},
         -10,
         {},
         "(-5,-5) (-5,5) (105,5) (105,-5) (-5,-5)"},
        {"right angle is fully mitred",
         {{0, 0}, {100, 0}, {100, 100}},
         10,
         {},
         "(0,-5) (0,5) (95,5) (95,100) (105,100) (105,-5) (0,-5)"},
        {"right turn mitres the other side",
         {{0, 0}, {100, 0}, {100, -100}},
         10,
         {},
         "(0,-5) (0,5) (105,5) (105,-100) (95,-100) (95,-5) (0,-5)"},
        {"odd width halves exactly with reals",
         {{0, 0}, {100, 0}},
         11,
         {PathArithmetic::editor, PathArithmetic::extractor},
         "(0,-6) (0,6) (100,6) (100,-6) (0,-6)"},
        {"odd width drops the remainder in the checker",
         {{0, 0}, {100, 0}},
         11,
         {PathArithmetic::checker},
         "(0,-5) (0,5) (100,5) (100,-5) (0,-5)"},
        {"diagonal", {{0, 0}, {100, 100}}, 10, {}, "(4,-4) (-4,4) (96,104) (104,96) (4,-4)"},
        {"diagonal right angle",
         {{0, 0}, {100, 100}, {200, 0}},
         10,
         {},
         "(4,-4) (-4,4) (100,107) (204,4) (196,-4) (100,93) (4,-4)"},
        // 135 degree turn: the corner pair is cut one half width beyond the vertex and the
        // next segment starts with its own pair, so the vertex holds two pairs.
        {"sharp turn is cut",
         {{0, 0}, {100, 0}, {0, 100}},
         10,
         {},
         "(0,-5) (0,5) (95,5) (93,0) (-4,96) (4,104) (107,0) (105,-5) (0,-5)"},
        {"sharp turn with extended ends",
         {{0, 0}, {100, 0}, {0, 100}},
         -10,
         {},
         "(-5,-5) (-5,5) (95,5) (93,0) (-7,100) (0,107) (107,0) (105,-5) (-5,-5)"},
        // A turn of 120 degrees is cut; one of 60 degrees is mitred; a wire going back on
        // itself is cut at one half width beyond the vertex, with no spike.
        {"120 degree turn is cut",
         {{0, 0}, {100, 0}, {50, 87}},
         10,
         {PathArithmetic::editor},
         "(0,-5) (0,5) (95,5) (93,2) (46,85) (54,89) (107,-2) (105,-5) (0,-5)"},
        {"60 degree turn is mitred",
         {{0, 0}, {100, 0}, {150, 87}},
         10,
         {PathArithmetic::editor},
         "(0,-5) (0,5) (97,5) (146,89) (154,85) (103,-5) (0,-5)"},
        {"reversal has no spike",
         {{0, 0}, {100, 0}, {50, 0}},
         10,
         {PathArithmetic::editor},
         "(0,-5) (0,5) (105,5) (105,-5) (50,-5) (50,5) (95,5) (95,-5) (0,-5)"},
        // dx = dy = 0 points down (-pi/2): a lone vertex is flat with flush ends and a square
        // with extended ends; a repeated inner vertex keeps the wire straight.
        {"single vertex flush", {{10, 10}}, 10, {}, "(5,10) (15,10) (15,10) (5,10) (5,10)"},
        {"single vertex extended", {{10, 10}}, -10, {}, "(5,15) (15,15) (15,5) (5,5) (5,15)"},
        {"repeated vertex",
         {{0, 0}, {100, 0}, {100, 0}, {200, 0}},
         10,
         {},
         "(0,-5) (0,5) (105,5) (105,5) (200,5) (200,-5) (95,-5) (95,-5) (0,-5)"},
        {"width zero is no wire", {{0, 0}, {100, 0}}, 0, {}, ""},
        {"no points", {}, 10, {}, ""},
        {"negative halves round away from zero",
         {{-3, -3}, {-3, 7}},
         3,
         {PathArithmetic::editor, PathArithmetic::extractor},
         "(-2,-3) (-5,-3) (-5,7) (-2,7) (-2,-3)"},
        {"near the coordinate limits",
         {{-8388608, 0}, {8388607, 0}},
         10,
         {},
         "(-8388608,-5) (-8388608,5) (8388607,5) (8388607,-5) (-8388608,-5)"},
    };
    for (const OutlineCase& c : cases) {
        for (PathArithmetic a : all_arithmetics) {
            // An empty list starts as true and the inner loop adds nothing; otherwise one matching
            // entry is enough.
            bool applies = c.only.empty();
            for (PathArithmetic o : c.only)
                applies = applies || o == a;
            if (!applies) continue;
            // The case and arithmetic names are added because a failing line number alone would
            // not tell which pass of the two loops failed.
            EXPECT_EQ(outline_text(c.path, c.width, a), c.expected) << c.name << ", " << name_of(a);
        }
    }
}

// A right angle must stay on the mitred side of the choice between mitre and cut, whatever
// rounding the direction brings. The count tells them apart: three pairs and the closing point
// make 7, while a cut corner adds a pair and makes 9.
TEST(WidePath, RightAnglesAreMitredInEveryDirection) {
    const IntPoint directions[] = {{1, 0}, {0, 1},  {-1, 0},  {0, -1},
                                   {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (PathArithmetic a : all_arithmetics) {
        for (IntPoint d : directions) {
            for (int turn : {1, -1}) {
                // The direction turned by 90 degrees, to the left for turn 1 and to the right for
                // -1. For d = (1,1) and turn 1 the side is (-1,1), so the path is (0,0),
                // (100,100), (0,200).
                IntPoint side{-turn * d.y, turn * d.x};
                IntPoint path[] = {
                    {0, 0}, {100 * d.x, 100 * d.y}, {100 * (d.x + side.x), 100 * (d.y + side.y)}};
                Outline out;
                EXPECT_EQ(wide_path_outline(path, 3, 10, a, out), 7)
                    << name_of(a) << " (" << d.x << "," << d.y << ") turn " << turn << ": "
                    << text_of(out);
            }
        }
    }
}

TEST(WidePath, EveryPointIsTaggedWithItsVertex) {
    IntPoint path[] = {{0, 0}, {100, 0}, {0, 100}};
    Outline out;
    // Four pairs and the closing point. The count must hold before the tags are compared, so a
    // mismatch ends the test here.
    ASSERT_EQ(wide_path_outline(path, 3, 10, PathArithmetic::editor, out), 9);
    // Pairs: vertex 0, the cut corner at vertex 1, the start pair at vertex 1, vertex 2.
    std::vector<int> expected = {0, 0, 1, 1, 2, 2, 1, 1, 0};
    // The tags follow the ring: up one side as 0, 0, 1, 1, 2, back down the other as 2, 1, 1, and
    // 0 again for the closing point.
    EXPECT_EQ(std::vector<int>(out.vertex, out.vertex + out.count), expected);
}

TEST(WidePath, LongWiresAreCutToTheBufferAndStayClosed) {
    // A staircase of right angles: one pair per vertex.
    std::vector<IntPoint> stairs;
    // The integer divisions make x and y advance in turn: (0,0), (100,0), (100,100), (200,100).
    // Uncut, 600 vertices would need 1201 points.
    for (int i = 0; i < 600; ++i)
        stairs.push_back({(i + 1) / 2 * 100, i / 2 * 100});
    // Sharp zigzag: two pairs per inner vertex, so the cut can fall inside a vertex.
    std::vector<IntPoint> zigzag;
    // The points swing between x = 0 and x = 1000 while y climbs by 10, so each inner turn is
    // almost a reversal. Uncut, 2 + 298 * 2 = 598 pairs would need 1197 points.
    for (int i = 0; i < 300; ++i)
        zigzag.push_back({i % 2 ? 1000 : 0, i * 10});
    for (const auto* path : {&stairs, &zigzag}) {
        for (PathArithmetic a : all_arithmetics) {
            Outline out;
            int n = wide_path_outline(path->data(), static_cast<int>(path->size()), 20, a, out);
            int limit = outline_limit(a);
            // Whole pairs plus the closing point must fit, so the count is the largest odd number
            // within the limit: 499 for 500 and 511 for 512.
            EXPECT_EQ(n, (limit - 1) / 2 * 2 + 1) << name_of(a);
            EXPECT_LE(n, limit);
            // Cutting the wire must not cost the closing point, so the last point kept still
            // equals the first.
            EXPECT_EQ(out.points[0].x, out.points[n - 1].x);
            EXPECT_EQ(out.points[0].y, out.points[n - 1].y);
        }
    }
    EXPECT_EQ(outline_limit(PathArithmetic::editor), 500);
    EXPECT_EQ(outline_limit(PathArithmetic::extractor), 512);
    EXPECT_EQ(outline_limit(PathArithmetic::checker), 512);
}

// Differences between these coordinates do not fit in 32 bits, and neither does the magnitude of a
// width of INT_MIN. The test therefore asks for a ring of the right shape rather than for exact
// points.
TEST(WidePath, ExtremeCoordinatesAndWidthsStayInRange) {
    const std::vector<IntPoint> paths[] = {
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
        {{INT_MIN, 0}, {INT_MAX, 0}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}},
        {{INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}},
    };
    for (const auto& path : paths) {
        for (std::int32_t width : {INT_MIN, INT_MAX, -1, 1}) {
            for (PathArithmetic a : all_arithmetics) {
                Outline out;
                int n =
                    wide_path_outline(path.data(), static_cast<int>(path.size()), width, a, out);
                // Two pairs and the closing point are the least a wire of two vertices can have.
                // The check is fatal because n - 1 is used as an index below.
                ASSERT_GE(n, 5) << name_of(a);
                EXPECT_EQ(n % 2, 1) << name_of(a);
                EXPECT_EQ(out.points[0].x, out.points[n - 1].x);
            }
        }
    }
}

TEST(RoundHalfAway, HalvesGoAwayFromZeroAndEndsSaturate) {
    struct Case {
        double value;
        std::int32_t expected;
    };
    // Both ends are approached from two sides: 2147483647.4 rounds down to INT_MAX by itself,
    // while 3e9 has to be clamped to it.
    const Case cases[] = {
        {0.0, 0},
        {0.5, 1},
        {-0.5, -1},
        {1.4999, 1},
        {-1.5, -2},
        {2.5, 3},
        {-2.4, -2},
        {8388607.5, 8388608},
        {-8388608.5, -8388609},
        {3e9, INT_MAX},
        {-3e9, INT_MIN},
        {2147483647.4, INT_MAX},
        {-2147483648.4, INT_MIN},
        {1e300, INT_MAX},
        {-1e300, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(round_half_away(c.value), c.expected) << c.value;
    // NaN fails every ordered comparison, so clamping against the two limits would not catch it;
    // the expected result is 0.
    EXPECT_EQ(round_half_away(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(round_half_away(std::numeric_limits<double>::infinity()), INT_MAX);
    EXPECT_EQ(round_half_away(-std::numeric_limits<float>::infinity()), INT_MIN);
    // The same rule must hold for float arguments, where 5.5 is exact and so a true half.
    EXPECT_EQ(round_half_away(5.5f), 6);
    EXPECT_EQ(round_half_away(-5.5f), -6);
    EXPECT_EQ(round_half_away(3e9f), INT_MAX);
}

}  // namespace
}  // namespace zota
