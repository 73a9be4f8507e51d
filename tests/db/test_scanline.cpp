#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "db/scanline.h"
#include "db/wide_path.h"

namespace zota {
namespace {

std::string crossings_text(const std::vector<IntPoint>& outline, std::int32_t y,
                           CrossingArithmetic arithmetic) {
    std::int32_t crossings[crossing_capacity];
    int n = scanline_crossings(outline.data(), static_cast<int>(outline.size()), y, arithmetic,
                               crossings);
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? " " : "") + std::to_string(crossings[i]);
    return text;
}

const std::vector<IntPoint> box = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const std::vector<IntPoint> diamond = {{5, 0}, {10, 5}, {5, 10}, {0, 5}, {5, 0}};
// An L whose step at y = 10 runs from (20,10) to (10,10) and passes on up at x = 10.
const std::vector<IntPoint> ell = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}, {0, 0}};
// Starts on the line in the middle of a rising edge, so edge 0's previous direction comes
// from the end of the outline.
const std::vector<IntPoint> from_the_side = {{10, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}};
// A U: the bottom turns back in y at both its ends, the two arms rise.
const std::vector<IntPoint> cup = {{0, 0},   {30, 0},  {30, 20}, {20, 20}, {20, 10},
                                   {10, 10}, {10, 20}, {0, 20},  {0, 0}};

TEST(Scanline, CrossingsFollowTheVertexRules) {
    struct Case {
        const char* name;
        const std::vector<IntPoint>* outline;
        std::int32_t y;
        const char* expected;
    };
    const Case cases[] = {
        {"box middle", &box, 5, "0 10"},
        {"box bottom edge", &box, 0, ""},
        {"box top edge", &box, 10, ""},
        {"below the box", &box, -1, ""},
        {"above the box", &box, 11, ""},
        {"diamond through side vertices", &diamond, 5, "0 10"},
        {"diamond bottom tip", &diamond, 0, ""},
        {"diamond top tip", &diamond, 10, ""},
        {"diamond slanted edges", &diamond, 2, "3 7"},
        {"L step passes on up", &ell, 10, "0 10"},
        {"L lower arm", &ell, 5, "0 20"},
        {"L upper arm", &ell, 15, "0 10"},
        {"outline starting on the line", &from_the_side, 5, "0 10"},
        {"cup bottom of the notch", &cup, 10, "0 30"},
        {"cup arms", &cup, 15, "0 10 20 30"},
        {"cup floor", &cup, 0, ""},
        {"cup rims", &cup, 20, ""},
    };
    for (const Case& c : cases) {
        for (CrossingArithmetic a : {CrossingArithmetic::real, CrossingArithmetic::integer}) {
            EXPECT_EQ(crossings_text(*c.outline, c.y, a), c.expected) << c.name;
        }
    }
}

TEST(Scanline, SlantedEdgesTruncateTowardZeroInEachArithmetic) {
    // 2 / 98 * 49 is just below 1 in doubles; the integer form is exact.
    const std::vector<IntPoint> thin = {{0, 0}, {2, 98}, {-100, 98}, {-100, 0}, {0, 0}};
    EXPECT_EQ(crossings_text(thin, 49, CrossingArithmetic::real), "-100 0");
    EXPECT_EQ(crossings_text(thin, 49, CrossingArithmetic::integer), "-100 1");
    // A leftward edge: -10 / 3 truncates to -3, not -4.
    const std::vector<IntPoint> left = {{0, 0}, {-10, 3}, {20, 3}, {20, 0}, {0, 0}};
    for (CrossingArithmetic a : {CrossingArithmetic::real, CrossingArithmetic::integer}) {
        EXPECT_EQ(crossings_text(left, 1, a), "-3 20");
    }
}

TEST(Scanline, CrossingsOfAWireOutline) {
    IntPoint path[] = {{0, 0}, {100, 0}, {100, 100}};
    Outline out;
    wide_path_outline(path, 3, 10, PathArithmetic::extractor, out);
    std::vector<IntPoint> outline(out.points, out.points + out.count);
    EXPECT_EQ(crossings_text(outline, 0, CrossingArithmetic::real), "0 105");
    EXPECT_EQ(crossings_text(outline, 50, CrossingArithmetic::real), "95 105");
    // The arm's top edge runs along y = 5; only the rising arm is crossed there.
    EXPECT_EQ(crossings_text(outline, 5, CrossingArithmetic::real), "95 105");
    EXPECT_EQ(crossings_text(outline, -5, CrossingArithmetic::real), "");
}

TEST(Scanline, KeepsAtMostOneHundredSorted) {
    // A comb of 80 teeth: every line through the teeth crosses 160 edges.
    std::vector<IntPoint> comb = {{0, 0}};
    for (int t = 0; t < 80; ++t) {
        comb.push_back({t * 10 + 1, 0});
        comb.push_back({t * 10 + 1, 50});
        comb.push_back({t * 10 + 6, 50});
        comb.push_back({t * 10 + 6, 0});
    }
    comb.push_back({800, 0});
    comb.push_back({800, -10});
    comb.push_back({0, -10});
    comb.push_back({0, 0});
    std::int32_t crossings[crossing_capacity];
    int n = scanline_crossings(comb.data(), static_cast<int>(comb.size()), 25,
                               CrossingArithmetic::integer, crossings);
    ASSERT_EQ(n, crossing_capacity);
    EXPECT_EQ(crossings[0], 1);
    for (int i = 1; i < n; ++i)
        EXPECT_LE(crossings[i - 1], crossings[i]);
    // Fifty teeth give the first hundred edges, left to right.
    EXPECT_EQ(crossings[99], 49 * 10 + 6);
}

TEST(Scanline, DegenerateAndExtremeOutlines) {
    std::int32_t crossings[crossing_capacity];
    IntPoint one[] = {{5, 5}};
    EXPECT_EQ(scanline_crossings(one, 1, 5, CrossingArithmetic::real, crossings), 0);
    EXPECT_EQ(scanline_crossings(one, 0, 5, CrossingArithmetic::real, crossings), 0);
    const std::vector<IntPoint> flat = {{0, 5}, {10, 5}, {0, 5}};
    EXPECT_EQ(crossings_text(flat, 5, CrossingArithmetic::real), "");
    const std::vector<IntPoint> huge = {
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN}};
    EXPECT_EQ(crossings_text(huge, 0, CrossingArithmetic::integer), std::to_string(INT_MIN) + " 0");
    std::string real = crossings_text(huge, 0, CrossingArithmetic::real);
    EXPECT_TRUE(real == std::to_string(INT_MIN) + " 0" || real == std::to_string(INT_MIN) + " -1")
        << real;
    EXPECT_EQ(crossings_text(huge, INT_MAX - 1, CrossingArithmetic::integer),
              std::to_string(INT_MIN) + " " + std::to_string(INT_MAX - 1));
}

}  // namespace
}  // namespace zota
