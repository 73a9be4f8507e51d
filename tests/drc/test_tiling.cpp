// The tiling arithmetic: resolution and distance made whole numbers of pixels and cells, guard
// bands, steps and the order and count of tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drc/tiling.h"

namespace zota::drc {
namespace {

CheckQuantities quantities(double scale, double res, double dst) {
    CheckQuantities q = initial_quantities(scale);
    q.res = res;
    q.dst = dst;
    apply_resolution_rules(q, "", "");
    return q;
}

TEST(Tiling, ResolutionAndDistanceBecomeWholeCells) {
    struct Case {
        double scale, res, dst;
        double wmlt, res_out, dst_out;
        long udst, xpcnt, ugard, wstp;
    };
    const Case cases[] = {
        // 0.3 at scale 100: wmlt = round(30) / 2; a distance of 1.0 becomes three cells.
        {100, 0.3, 1.0, 15, 0.3, 0.9, 90, 2, 90, 9510},
        {1000, 0.1, 0.5, 50, 0.1, 0.5, 500, 4, 500, 31500},
        // Odd basic units give a half-unit pixel.
        {1000, 0.031, 0, 15.5, 0.031, 0.031, 31, 0, 62, 9858},
        // Below one basic unit the resolution is raised to it; no distance is one cell.
        {10, 0.01, 0, 0.5, 0.1, 0.1, 1, 0, 2, 318},
        // A resolution of nothing or less than nothing is one basic unit.
        {10, -4, 3, 0.5, 0.1, 3.0, 30, 29, 30, 290},
    };
    for (const Case& c : cases) {
        const CheckQuantities q = quantities(c.scale, c.res, c.dst);
        const std::string name =
            "scale " + std::to_string(c.scale) + " res " + std::to_string(c.res);
        EXPECT_DOUBLE_EQ(q.wmlt, c.wmlt) << name;
        EXPECT_NEAR(q.res, c.res_out, 1e-12) << name;
        EXPECT_NEAR(q.dst, c.dst_out, 1e-12) << name;
        EXPECT_EQ(q.udst, c.udst) << name;
        EXPECT_EQ(q.xpcnt, c.xpcnt) << name;
        EXPECT_EQ(q.ugard, c.ugard) << name;
        EXPECT_EQ(q.wstp, c.wstp) << name;
    }
}

TEST(Tiling, SetupFieldsTakeOverFromTheCheck) {
    CheckQuantities q = initial_quantities(100);
    q.res = 0.5;
    q.dst = 7;
    apply_resolution_rules(q, "0.3um", "1.0um");
    EXPECT_NEAR(q.res, 0.3, 1e-12);
    EXPECT_NEAR(q.dst, 0.9, 1e-12);
}

TEST(Tiling, ExtremeValuesGiveFiniteQuantities) {
    for (const double res : {1e300, -1e300, 0.0, 1e-300})
        for (const double dst : {1e300, -1e300, 0.0}) {
            const CheckQuantities q = quantities(1000, res, dst);
            EXPECT_TRUE(std::isfinite(q.res) && std::isfinite(q.dst) && std::isfinite(q.wmlt))
                << res << " " << dst;
            EXPECT_GE(q.wmlt, 0.5);
        }
    // A guard band wider than the tile leaves no step: the run refuses such a check.
    EXPECT_LT(quantities(1000, 0.1, 100).wstp, 1);
}

std::vector<TileWindow> all_tiles(const CheckQuantities& q, const TileArea& area,
                                  const std::string& left = "", const std::string& bottom = "") {
    std::vector<TileWindow> tiles;
    TileWindow w = first_tile(q, area, left, bottom);
    do
        tiles.push_back(w);
    while (next_tile(q, area, w) && tiles.size() < 1000);
    return tiles;
}

// A resume point past the right of the area starts the loop on the next row; one above the
// area leaves the loop no tile.
TEST(Tiling, LoopStartsAtTheResumePointOrTheNextRow) {
    const CheckQuantities q = quantities(1000, 0.1, 0.5);  // ugard 500, wstp 31500
    const TileArea area{0, 0, 70000, 40000};
    struct Case {
        long wl, wb;
        bool any;
        long start_wl, start_wb;
    };
    const Case cases[] = {
        {31000, -500, true, 31000, -500},  // inside: the point itself
        {70000, -500, true, 70000, -500},  // the last column still holds tiles
        {70001, -500, true, -500, 31000},  // past the right: the next row's first
        {70001, 31000, false, -500, 62500}, {0, 40001, false, 0, 40001},  // above the area: nothing
    };
    for (const Case& c : cases) {
        TileWindow w{c.wl, c.wb, c.wl + 32000, c.wb + 32000};
        EXPECT_EQ(start_tile(q, area, w), c.any) << c.wl << ", " << c.wb;
        EXPECT_EQ(w.wl, c.start_wl) << c.wl << ", " << c.wb;
        EXPECT_EQ(w.wb, c.start_wb) << c.wl << ", " << c.wb;
    }
}

TEST(Tiling, CellSmallerThanATileIsOneTileAroundIt) {
    const CheckQuantities q = quantities(100, 0.3, 1.0);
    const TileArea area{1000, 2000, 1500, 2600};
    const std::vector<TileWindow> tiles = all_tiles(q, area);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].wl, 1000 - 90);
    EXPECT_EQ(tiles[0].wb, 2000 - 90);
    EXPECT_EQ(tiles[0].wr, 1000 + 9510);
    EXPECT_EQ(tiles[0].wt, 2000 + 9510);
    EXPECT_EQ(count_tiles(q, area, area.al, area.ab), 1);
}

TEST(Tiling, TilesGoRowByRowFromTheBottomLeft) {
    const CheckQuantities q = quantities(1000, 0.1, 0.5);  // ugard 500, wstp 31500
    const TileArea area{0, 0, 70000, 40000};
    const std::vector<TileWindow> tiles = all_tiles(q, area);
    ASSERT_EQ(tiles.size(), 6u);  // three across, two up
    const long expected[6][2] = {{-500, -500},  {31000, -500},  {62500, -500},
                                 {-500, 31000}, {31000, 31000}, {62500, 31000}};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].wl, expected[i][0]) << i;
        EXPECT_EQ(tiles[i].wb, expected[i][1]) << i;
        EXPECT_EQ(tiles[i].wr - tiles[i].wl, 32000) << i;
    }
}

// The loop takes a tile whose corner lies on the area's right or top edge, so an area an
// exact number of steps across has one more column than one a unit narrower; and the count the
// progress display shows is the tiles the loop runs, from every tile on.
TEST(Tiling, EdgesHoldTilesAndTheCountIsTheTilesRun) {
    const CheckQuantities q = quantities(1000, 0.1, 0.5);  // ugard 500, wstp 31500
    struct Case {
        std::int64_t ar, at;
        std::size_t columns, rows;
    };
    const Case cases[] = {
        {62500, 100, 3, 1},  // -500 + 2 x 31500: a tile starts on the right edge
        {62499, 100, 2, 1},   {100, 31000, 1, 2}, {100, 30999, 1, 1},
        {70000, 40000, 3, 2}, {-500, -500, 1, 1},  // the area's corner on the first tile's
    };
    for (const Case& c : cases) {
        const TileArea area{0, 0, c.ar, c.at};
        const std::vector<TileWindow> tiles = all_tiles(q, area);
        const std::string name = std::to_string(c.ar) + " x " + std::to_string(c.at);
        EXPECT_EQ(tiles.size(), c.columns * c.rows) << name;
        EXPECT_EQ(tiles.back().wl, -500 + static_cast<std::int64_t>(c.columns - 1) * 31500) << name;
        for (std::size_t k = 0; k < tiles.size(); ++k)
            EXPECT_EQ(count_tiles(q, area, tiles[k].wl, tiles[k].wb),
                      static_cast<long>(tiles.size() - k))
                << name << ", tile " << k;
    }
    const TileArea area{0, 0, 70000, 40000};
    EXPECT_EQ(count_tiles(q, area, 70001, -500), 3);  // the first row has no tile left
    EXPECT_EQ(count_tiles(q, area, 0, 40001), 0);     // above the area
}

TEST(Tiling, AreaFieldsStartTheFirstRowOnly) {
    const CheckQuantities q = quantities(1000, 0.1, 0.5);
    const TileArea area{0, 0, 70000, 40000};
    const std::vector<TileWindow> tiles = all_tiles(q, area, "31um", "-0.5um");
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_EQ(tiles[0].wl, 31000);
    EXPECT_EQ(tiles[0].wb, -500);
    EXPECT_EQ(tiles[2].wl, -500);  // the next row starts at the area's left again
    EXPECT_EQ(tiles[2].wb, 31000);
}

TEST(Tiling, TileCountStopsAtTenThousand) {
    const CheckQuantities q = quantities(10, 0.1, 0);
    const TileArea area{-8388608, -8388608, 8388608, 8388608};
    EXPECT_EQ(count_tiles(q, area, area.al, area.ab), tile_count_limit);
}

TEST(Tiling, PhysicalText) {
    EXPECT_EQ(physical_text(-150, 100), "-1.5");
    EXPECT_EQ(physical_text(1234567, 1000), "1234.57");
}

}  // namespace
}  // namespace zota::drc
