// The word-parallel operators, in their 64-bit form and in every vector form this processor
// runs, against the plain 16-bit band form, and the operator edge cases that decide what a
// check reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "band_reference.h"
#include "drc/map_ops.h"

namespace zota::drc {
namespace {

using reference::BandMap;

std::unique_ptr<Map> make_map() {
    return allocate_map();
}

// The forms this processor runs, each made current in turn; the widest again afterwards.
std::vector<MapPath> runnable_paths() {
    std::vector<MapPath> paths;
    for (const MapPath path : all_map_paths)
        if (map_path_available(path)) paths.push_back(path);
    return paths;
}
struct PathChoice {
    explicit PathChoice(MapPath path) { EXPECT_TRUE(use_map_path(path)); }
    ~PathChoice() { EXPECT_TRUE(use_map_path(widest_map_path())); }
};

TEST(MapOperators, EveryFormIsAvailableOrSaysWhyNot) {
    EXPECT_TRUE(map_path_available(MapPath::words64));
    EXPECT_EQ(current_map_path(), widest_map_path());
    for (const MapPath path : all_map_paths)
        if (!map_path_available(path))
            std::printf("the %s form is not run here: this processor or build lacks it\n",
                        map_path_name(path));
#if defined(__x86_64__)
    EXPECT_TRUE(map_path_available(MapPath::sse2)) << "every x86-64 processor has SSE2";
#endif
}

// The first pixel where two maps differ, as text, or "" when they agree.
std::string first_difference(const Map& got, const BandMap& want) {
    for (int y = 0; y < map_size; ++y)
        for (int x = 0; x < map_size; ++x)
            if (got.get(x, y) != want.get(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       (got.get(x, y) ? "set" : "clear");
    return "";
}

struct RandomCase {
    const char* name;
    int boxes, size, dots;
};
constexpr RandomCase densities[] = {{"empty", 0, 1, 0},
                                    {"sparse", 6, 40, 30},
                                    {"dense", 60, 30, 400},
                                    {"thin", 200, 3, 50},
                                    {"full", 8, 400, 0}};

struct UnaryCase {
    const char* name;
    std::function<void(Map&, const Map&)> word;
    std::function<void(BandMap&, const BandMap&)> band;
};

TEST(MapOperators, WordFormGivesThePixelsOfTheBandForm) {
    const UnaryCase cases[] = {
        {"invert", [](Map& r, const Map&) { invert(r); },
         [](BandMap& r, const BandMap&) { reference::invert(r); }},
        {"set_all", [](Map& r, const Map&) { set_all(r); },
         [](BandMap& r, const BandMap&) { reference::set_all(r); }},
        {"clear_border", [](Map& r, const Map&) { clear_border(r); },
         [](BandMap& r, const BandMap&) { reference::clear_border(r); }},
        {"and", [](Map& r, const Map& s) { and_into(r, s); },
         [](BandMap& r, const BandMap& s) { reference::and_into(r, s); }},
        {"or", [](Map& r, const Map& s) { or_into(r, s); },
         [](BandMap& r, const BandMap& s) { reference::or_into(r, s); }},
        {"xor", [](Map& r, const Map& s) { xor_into(r, s); },
         [](BandMap& r, const BandMap& s) { reference::xor_into(r, s); }},
        {"right", [](Map& r, const Map& s) { or_moved_right(r, s); },
         [](BandMap& r, const BandMap& s) { reference::or_moved_right(r, s); }},
        {"left", [](Map& r, const Map& s) { or_moved_left(r, s); },
         [](BandMap& r, const BandMap& s) { reference::or_moved_left(r, s); }},
        {"up", [](Map& r, const Map& s) { or_moved_up(r, s); },
         [](BandMap& r, const BandMap& s) { reference::or_moved_up(r, s); }},
        {"down", [](Map& r, const Map& s) { or_moved_down(r, s); },
         [](BandMap& r, const BandMap& s) { reference::or_moved_down(r, s); }},
        {"right of itself", [](Map& r, const Map&) { or_moved_right(r, r); },
         [](BandMap& r, const BandMap&) { reference::or_moved_right(r, r); }},
        {"left of itself", [](Map& r, const Map&) { or_moved_left(r, r); },
         [](BandMap& r, const BandMap&) { reference::or_moved_left(r, r); }},
        {"up of itself", [](Map& r, const Map&) { or_moved_up(r, r); },
         [](BandMap& r, const BandMap&) { reference::or_moved_up(r, r); }},
        {"down of itself", [](Map& r, const Map&) { or_moved_down(r, r); },
         [](BandMap& r, const BandMap&) { reference::or_moved_down(r, r); }},
        {"gap_capture", [](Map& r, const Map& s) { gap_capture(s, r); },
         [](BandMap& r, const BandMap& s) { reference::gap_capture(s, r); }},
        {"double_map", [](Map& r, const Map&) { double_map(r); },
         [](BandMap& r, const BandMap&) { reference::double_map(r); }},
    };
    std::mt19937 rng(7);
    auto r = make_map(), s = make_map();
    for (const RandomCase& density : densities) {
        for (int round = 0; round < 3; ++round) {
            *r = reference::random_map(rng, density.boxes, density.size, density.dots);
            *s = reference::random_map(rng, density.boxes, density.size, density.dots);
            const BandMap other = reference::from_map(*s);
            for (const UnaryCase& c : cases) {
                BandMap want = reference::from_map(*r);
                c.band(want, other);
                for (const MapPath path : runnable_paths()) {
                    PathChoice choice(path);
                    auto got = make_map();
                    copy_map(*got, *r);
                    c.word(*got, *s);
                    EXPECT_EQ(first_difference(*got, want), "")
                        << c.name << " on " << density.name << " map " << round << ", "
                        << map_path_name(path);
                }
            }
        }
    }
}

TEST(MapOperators, ExpansionGivesThePixelsOfTheBandForm) {
    struct Case {
        long xpcnt, reduction;
    };
    // Step counts on both sides of zero, several square/diamond mixes, and enough steps for
    // the dense maps to reach a fixed point (where the word form stops early).
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {4, 1}, {7, 0}, {1, 99}, {0, 2}, {40, 0}};
    std::mt19937 rng(11);
    for (const RandomCase& density : densities) {
        const Map r0 = reference::random_map(rng, density.boxes, density.size, density.dots);
        const Map s0 = reference::random_map(rng, density.boxes, density.size, density.dots);
        for (const Case& c : cases) {
            BandMap er = reference::from_map(r0), bm, bx, by;
            reference::expand(er, bm, bx, c.xpcnt, c.reduction);
            BandMap wr = reference::from_map(r0), ws = reference::from_map(s0);
            reference::expand_with(wr, ws, bm, bx, by, c.xpcnt, c.reduction);
            for (const MapPath path : runnable_paths()) {
                PathChoice choice(path);
                auto r = make_map(), s = make_map(), m = make_map(), x = make_map(), y = make_map();
                copy_map(*r, r0);
                ASSERT_TRUE(expand(*r, *m, *x, c.xpcnt, c.reduction, nullptr));
                EXPECT_EQ(first_difference(*r, er), "")
                    << "EXPR xpcnt " << c.xpcnt << " reduction " << c.reduction << " on "
                    << density.name << ", " << map_path_name(path);
                copy_map(*r, r0);
                copy_map(*s, s0);
                ASSERT_TRUE(expand_with(*r, *s, *m, *x, *y, c.xpcnt, c.reduction, nullptr));
                EXPECT_EQ(first_difference(*r, wr), "")
                    << "EXPRS R, xpcnt " << c.xpcnt << " reduction " << c.reduction << " on "
                    << density.name << ", " << map_path_name(path);
                EXPECT_EQ(first_difference(*s, ws), "")
                    << "EXPRS S, xpcnt " << c.xpcnt << " reduction " << c.reduction << " on "
                    << density.name << ", " << map_path_name(path);
            }
        }
    }
}

void fill(Map& map, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            map.set(x, y);
}

TEST(MapOperators, NotOfEmptyMapSetsEverythingButTheBorder) {
    auto r = make_map();
    invert(*r);
    clear_border(*r);
    EXPECT_EQ(count_set(*r), 638L * 638L);
    EXPECT_FALSE(r->get(0, 5));
    EXPECT_FALSE(r->get(639, 5));
    EXPECT_FALSE(r->get(5, 0));
    EXPECT_FALSE(r->get(5, 639));
    EXPECT_TRUE(r->get(1, 1));
    EXPECT_TRUE(r->get(638, 638));
}

TEST(MapOperators, DoublingOnePixelMakesAResolutionCell) {
    auto r = make_map();
    r->set(10, 10);
    double_map(*r);
    EXPECT_EQ(count_set(*r), 4);
    for (const auto& [x, y] : {std::pair{9, 9}, {9, 10}, {10, 9}, {10, 10}})
        EXPECT_TRUE(r->get(x, y)) << x << "," << y;
}

TEST(MapOperators, DoublingCarriesAcrossWordsAndLeavesRowZeroUnwidened) {
    auto r = make_map();
    r->set(64, 5);   // first column of a word: its left neighbour is in the word before
    r->set(128, 0);  // row 0 only ever receives from row 1
    double_map(*r);
    EXPECT_TRUE(r->get(63, 5));
    EXPECT_TRUE(r->get(63, 4));
    EXPECT_TRUE(r->get(128, 0));
    EXPECT_FALSE(r->get(127, 0));
}

TEST(MapOperators, GapOfThreePixelsIsCaughtInTheFirstOfTwoSteps) {
    // Two boxes of one layer 3 pixels apart; xpcnt 1 gives two steps. After the right and left
    // passes of the first step one clear pixel is left between them: the gap.
    auto r = make_map(), m = make_map(), x = make_map();
    fill(*r, 100, 100, 120, 140);
    fill(*r, 123, 100, 140, 140);
    ASSERT_TRUE(expand(*r, *m, *x, 1, 0, nullptr));
    EXPECT_TRUE(any_set(*r));
    // The gap column (121), doubled to whole resolution cells leftwards and downwards.
    EXPECT_TRUE(r->get(121, 120));
    EXPECT_TRUE(r->get(120, 120));
    EXPECT_FALSE(r->get(110, 120));
    EXPECT_FALSE(r->get(130, 120));

    // Four pixels apart: the grown boxes meet only in the second step.
    auto r2 = make_map();
    fill(*r2, 100, 100, 120, 140);
    fill(*r2, 124, 100, 140, 140);
    ASSERT_TRUE(expand(*r2, *m, *x, 0, 0, nullptr));
    EXPECT_FALSE(any_set(*r2)) << "one step cannot close a gap of four pixels";
}

TEST(MapOperators, ReductionBeyondTheStepsOnlyCapturesGapsAlreadyThere) {
    auto r = make_map(), m = make_map(), x = make_map();
    fill(*r, 100, 100, 120, 140);
    fill(*r, 121, 100, 140, 140);  // a one-pixel gap at column 120
    fill(*r, 300, 100, 320, 140);
    fill(*r, 322, 100, 340, 140);  // a two-pixel gap: not a gap yet
    ASSERT_TRUE(expand(*r, *m, *x, 2, 99, nullptr));
    EXPECT_TRUE(r->get(120, 120));
    EXPECT_TRUE(r->get(119, 119));
    for (int col = 290; col < 350; ++col)
        EXPECT_FALSE(r->get(col, 120)) << col;
}

TEST(MapOperators, ExpansionStopsAtOnceWhenThePollSaysSo) {
    auto r = make_map(), m = make_map(), x = make_map();
    fill(*r, 100, 100, 120, 140);
    int polls = 0;
    EXPECT_FALSE(expand(*r, *m, *x, 100, 0, [&] { return ++polls == 3; }));
    EXPECT_EQ(polls, 3);
}

// EXPRS stops early only once both maps have stopped growing: here R is whole from the start
// while S, one pixel in a corner, grows for hundreds of steps and meets R all the way, so
// stopping at R's fixed point would lose most of what M catches.
TEST(MapOperators, ExprsGrowsUntilBothMapsStopChanging) {
    auto r = make_map(), s = make_map(), m = make_map(), x = make_map(), y = make_map();
    fill(*r, 1, 1, map_size - 1, map_size - 1);
    s->set(3, 3);
    const Map r0 = *r, s0 = *s;
    for (const long xpcnt : {30L, 2000L}) {
        copy_map(*r, r0);
        copy_map(*s, s0);
        ASSERT_TRUE(expand_with(*r, *s, *m, *x, *y, xpcnt, 0, nullptr));
        BandMap br = reference::from_map(r0), bs = reference::from_map(s0), bm, bx, by;
        reference::expand_with(br, bs, bm, bx, by, xpcnt, 0);
        EXPECT_EQ(first_difference(*r, br), "") << "R, xpcnt " << xpcnt;
        EXPECT_EQ(first_difference(*s, bs), "") << "S, xpcnt " << xpcnt;
    }
}

TEST(MapOperators, HugeStepCountsEndAtTheFixedPoint) {
    auto r = make_map(), s = make_map(), m = make_map(), x = make_map(), y = make_map();
    fill(*r, 100, 100, 120, 140);
    fill(*s, 400, 400, 420, 440);
    ASSERT_TRUE(expand(*r, *m, *x, 999999999, 0, nullptr));
    fill(*r, 100, 100, 120, 140);
    ASSERT_TRUE(expand_with(*r, *s, *m, *x, *y, 999999999, 0, nullptr));
    EXPECT_TRUE(any_set(*r)) << "everything grown meets everything";
}

}  // namespace
}  // namespace zota::drc
