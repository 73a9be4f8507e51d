// Shapes into pixels: the box rule, clipping at the tile's edges, the horizontal-edge rule
// of polygons, wires, and overlap mode.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "drc/map_ops.h"
#include "drc/raster.h"

namespace zota::drc {
namespace {

// Checks how shapes given in drawing units become set pixels in a map. Each test starts from an
// empty map and fills it along one of two paths: fill_box directly, or pixel_outline followed by
// fill_outline through the fill_polygon helper. The two must agree on boxes, so the general path
// serves as the reference for the direct one. Results are judged by pixel counts, single pixels at
// the edges, or a text picture. With a second map passed in, the fill also records the pixels that
// an earlier shape had already set.
std::unique_ptr<Map> blank() {
    return allocate_map();
}

// The set pixels of rows y0..y1 and columns x0..x1 as text, one row per line from the top,
// '#' set and '.' clear.
std::string picture(const Map& m, int x0, int y0, int x1, int y1) {
    std::string out;
    for (int y = y1; y >= y0; --y) {
        for (int x = x0; x <= x1; ++x)
            out += m.get(x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

// Takes a shape through the general path: corners to pixel positions in the frame, then the fill.
// The hand-written shapes here repeat their first corner at the end, so that the outline is
// closed.
void fill_polygon(const std::vector<Point64>& points, const PixelFrame& frame, Map& m,
                  Map* overlap = nullptr) {
    PixelOutline outline;
    pixel_outline(points.data(), static_cast<int>(points.size()), frame, outline);
    fill_outline(outline, m, overlap);
}

// Five points, the last closing the ring. The corners may come in any order; swapping them only
// changes the direction in which the ring is walked.
std::vector<Point64> box_outline(Point64 a, Point64 b) {
    return {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}, {a.x, a.y}};
}

// Origin at (0, 0) and one unit per pixel, so coordinates in the tests using it can be read as
// pixel numbers.
const PixelFrame unit{0, 0, 1};

TEST(Raster, BoxSetsItsPixelsRightAndTopExcluded) {
    auto m = blank();
    fill_box({0, 0}, {10, 10}, unit, *m, nullptr);
    EXPECT_EQ(count_set(*m), 100);
    EXPECT_TRUE(m->get(0, 0));
    EXPECT_TRUE(m->get(9, 9));
    EXPECT_FALSE(m->get(10, 5));
    EXPECT_FALSE(m->get(5, 10));
    auto general = blank();
    fill_polygon(box_outline({0, 0}, {10, 10}), unit, *general);
    EXPECT_TRUE(maps_equal(*m, *general));
}

TEST(Raster, BoxRuleMatchesTheOutlineFillOnRandomBoxes) {
    // Tile windows with whole and half-unit pixels; boxes inside, across the edges, and far
    // beyond them.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coord(-3000, 12000);
    // The map is 640 pixels wide, so its window covers 640 units across at 1.0 and 9600 at 15.0,
    // from -250 to 9350. The same range of coordinates therefore meets the tile edges differently
    // at each scale.
    for (const double wmlt : {1.0, 7.5, 15.0}) {
        const PixelFrame frame{-250, 400, wmlt};
        for (int i = 0; i < 300; ++i) {
            // Nothing sorts the corners: b may lie left of or below a, and both fills must cope
            // with that.
            const Point64 a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
            auto fast = blank(), general = blank();
            fill_box(a, b, frame, *fast, nullptr);
            fill_polygon(box_outline(a, b), frame, *general);
            ASSERT_TRUE(maps_equal(*fast, *general))
                << "box " << a.x << "," << a.y << " " << b.x << "," << b.y << " wmlt " << wmlt;
        }
    }
}

TEST(Raster, BoxHalfOutsideIsCutAtTheTileEdge) {
    auto m = blank();
    const PixelFrame frame{1000, 1000, 2};  // the tile starts at (1000, 1000)
    // In pixels the box runs from (900 - 1000) / 2 = -50 to 50 across and from 50 to 100 up.
    // Columns 0..49 and rows 50..99 remain, which gives the 50 * 50 below.
    fill_box({900, 1100}, {1100, 1200}, frame, *m, nullptr);
    EXPECT_EQ(picture(*m, 0, 99, 51, 100),
              std::string(52, '.') + "\n" + std::string(50, '#') + "..\n");
    EXPECT_EQ(count_set(*m), 50 * 50);
    auto far = blank();
    // Columns 700 to 800 lie wholly right of the map, so nothing may be pulled in to its last
    // column.
    fill_box({1000 + 2 * 700, 1000}, {1000 + 2 * 800, 1200}, frame, *far, nullptr);
    EXPECT_FALSE(any_set(*far));
}

TEST(Raster, StepOfAnLBelongsToTheLowerArm) {
    auto m = blank();
    // The edge at y = 10 from x = 20 back to 10 is the top of the lower arm. Row 9 is its last
    // row, and row 10 holds only the upper arm's columns 0..9.
    fill_polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}, {0, 0}}, unit, *m);
    EXPECT_EQ(count_set(*m), 20 * 10 + 10 * 10);
    EXPECT_TRUE(m->get(19, 9));
    EXPECT_FALSE(m->get(10, 10));
    EXPECT_FALSE(m->get(15, 10));
    EXPECT_TRUE(m->get(9, 10));
    EXPECT_TRUE(m->get(9, 19));
    EXPECT_FALSE(m->get(5, 20));
}

TEST(Raster, TriangleAndClippedDiagonal) {
    auto m = blank();
    // Row y keeps 8 - y pixels: eight in row 0, one in row 7, none in row 8.
    fill_polygon({{0, 0}, {8, 0}, {0, 8}, {0, 0}}, unit, *m);
    EXPECT_EQ(picture(*m, 0, 0, 8, 8),
              ".........\n"
              "#........\n"
              "##.......\n"
              "###......\n"
              "####.....\n"
              "#####....\n"
              "######...\n"
              "#######..\n"
              "########.\n");
    // A triangle reaching far beyond the map is clipped along its own edges.
    auto big = blank();
    fill_polygon({{-1000, -1000}, {3000, -1000}, {-1000, 3000}, {-1000, -1000}}, unit, *big);
    EXPECT_TRUE(big->get(0, 0));
    EXPECT_TRUE(big->get(638, 0));
    EXPECT_TRUE(big->get(0, 638));
    EXPECT_TRUE(big->get(600, 300)) << "600 + 300 is well inside x + y < 2000";
}

TEST(Raster, WireFollowsTheCheckersOutline) {
    // Width 11 gives h = 5 in the checker's arithmetic: rows -5..4 around y = 0.
    const IntPoint chain[] = {{10, 100}, {110, 100}};
    Outline wide;
    ASSERT_GT(wide_path_outline(chain, 2, 11, PathArithmetic::checker, wide), 0);
    std::vector<Point64> points;
    for (int i = 0; i < wide.count; ++i)
        points.push_back({wide.points[i].x, wide.points[i].y});
    auto m = blank();
    // The centre line at y = 100 gives rows 95..104, and columns 10..109 give the 100 * 10 pixels.
    fill_polygon(points, unit, *m);
    EXPECT_EQ(count_set(*m), 100 * 10);
    EXPECT_TRUE(m->get(10, 95));
    EXPECT_TRUE(m->get(109, 104));
    EXPECT_FALSE(m->get(50, 105));
}

TEST(Raster, OverlapModeMarksOnlyPixelsCoveredTwice) {
    struct Case {
        const char* name;
        std::vector<std::vector<Point64>> shapes;
        long overlaps;
    };
    // The expected number is the area covered twice: column 9 over ten rows gives 10, and the
    // inner box from 2 to 5 gives 3 * 3 = 9. Shared edges count as 0, because right and top edges
    // are excluded.
    const Case cases[] = {
        {"abutting boxes", {box_outline({0, 0}, {10, 10}), box_outline({10, 0}, {20, 10})}, 0},
        {"boxes sharing a top and a bottom",
         {box_outline({0, 0}, {10, 10}), box_outline({0, 10}, {10, 20})},
         0},
        {"one column in common",
         {box_outline({0, 0}, {10, 10}), box_outline({9, 0}, {20, 10})},
         10},
        {"L-shaped polygon alone",
         {{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}, {0, 0}}},
         0},
        {"box inside a box", {box_outline({0, 0}, {10, 10}), box_outline({2, 2}, {5, 5})}, 9},
    };
    for (const Case& c : cases) {
        // Both maps are kept for all shapes of a case, since an overlap shows only against what m
        // already holds.
        auto m = blank(), r = blank();
        for (const auto& shape : c.shapes)
            fill_polygon(shape, unit, *m, r.get());
        EXPECT_EQ(count_set(*r), c.overlaps) << c.name;
    }
    // The direct box fill has to mark the same common column as the outline fill did above.
    auto m = blank(), r = blank();
    fill_box({0, 0}, {10, 10}, unit, *m, r.get());
    fill_box({9, 0}, {20, 10}, unit, *m, r.get());
    for (int y = 0; y < 10; ++y)
        EXPECT_TRUE(r->get(9, y)) << y;
    EXPECT_EQ(count_set(*r), 10);
}

TEST(Raster, OutlinesLongerThanTheCapacityStayInside) {
    std::vector<Point64> zigzag;
    // The points swing between x = 10 and x = 600 while y climbs from 10 to 509, so 2001 points
    // are offered.
    for (int i = 0; i < 2000; ++i)
        zigzag.push_back({i % 2 ? 600 : 10, 10 + i / 4});
    zigzag.push_back(zigzag.front());
    PixelOutline outline;
    pixel_outline(zigzag.data(), static_cast<int>(zigzag.size()), unit, outline);
    // Points beyond the capacity are dropped, the closing one among them, which is why the outline
    // filled next is open.
    EXPECT_EQ(outline.count, pixel_outline_capacity);
    auto m = blank();
    fill_outline(outline, *m, nullptr);  // an unclosed outline: no crash, pixels inside only
    for (int i = 0; i < outline.count; ++i) {
        EXPECT_GE(outline.points[i].x, 0);
        EXPECT_LE(outline.points[i].x, 639);
    }
}

}  // namespace
}  // namespace zota::drc
