// Mapping the hierarchy: which placed cells are drawn, their transforms, which cells are read
// at all, and the shapes that are never drawn.
#include <gtest/gtest.h>

#include <cstdio>

#include "drawing_fixture.h"
#include "drc/hierarchy.h"
#include "drc/map_ops.h"
#include "drc/program.h"
#include "tests/support/golden.h"

namespace zota::drc {
namespace {

using zota::test::ScratchDir;

struct Mapped {
    Checker checker;
    std::unique_ptr<Hierarchy> hierarchy;
    std::unique_ptr<Map> m = allocate_map();
    std::unique_ptr<Map> r = allocate_map();

    Mapped() {
        EXPECT_EQ(start_up(checker), StartupStatus::ok);
        hierarchy = std::make_unique<Hierarchy>(checker.directory, checker.store, "");
    }
    // Maps `layers` of `cell` over the tile of 640 unit pixels from (wl, wb).
    FatalError map(const std::string& cell, std::initializer_list<int> layers, long wl = 0,
                   long wb = 0, bool overlap = false) {
        LayerSet set;
        for (const int layer : layers)
            set.add(layer);
        clear_map(*r);
        return hierarchy->map_layers(checker.directory.find_cell(cell), set,
                                     TileWindow{wl, wb, wl + 640, wb + 640}, 1, *m,
                                     overlap ? r.get() : nullptr, nullptr);
    }
};

TEST(Hierarchy, PlacedCellsAreTransformedAndRankRuleIsKept) {
    ScratchDir dir;
    test::DrawingBuilder d;
    d.begin();
    d.box(1, 0, 0, 10, 20);  // a tall box at the origin of LEAF
    const int leaf = d.save("LEAF", 1);
    d.begin();
    d.box(2, 0, 0, 5, 5);
    const int big = d.save("BIG", 3);  // rank 3: may not sit in a rank-2 cell
    d.begin();
    d.instance(leaf, 100, 100, 0);
    d.instance(leaf, 200, 100, 1);  // a quarter turn: (x, y) -> (-y, x)
    d.instance(leaf, 300, 100, 4);  // mirrored: (x, y) -> (x, -y)
    d.save("MID", 2);
    // MID is not yet refreshed with BIG inside: the rank rule of the hierarchy walk is what
    // keeps BIG out, whatever the files hold.
    d.begin();
    d.instance(d.directory.find_cell("MID"), 1000, 0, 0);
    d.save("TOP", 4);
    d.finish();
    // Put BIG into MID's instance file behind the directory's back.
    {
        ObjectStore store;
        CellDirectory directory = d.directory;
        CellFiles files(store, directory);
        ASSERT_EQ(files.read_instances("", "MID", 0, 0), 0);
        const int n = ++store.instance_count[0];
        ASSERT_TRUE(store.put_instance_record({static_cast<std::uint16_t>(big), 150, 150}, 0, n));
        ASSERT_EQ(files.write_instances("", "MID", 0), 0);
    }
    Mapped mapped;
    ASSERT_EQ(mapped.map("TOP", {1, 2}, 1000, 0), FatalError::none);
    const Map& m = *mapped.m;
    EXPECT_TRUE(m.get(100, 100) && m.get(109, 119) && !m.get(110, 100));  // as drawn
    EXPECT_TRUE(m.get(180, 100) && m.get(199, 109) && !m.get(200, 100));  // turned
    EXPECT_TRUE(m.get(300, 80) && m.get(309, 99) && !m.get(300, 100));    // mirrored
    EXPECT_EQ(count_set(m), 3 * 200) << "BIG (rank 3 in rank 2) is not drawn";
}

TEST(Hierarchy, CellsOutsideTheTileAreNeverRead) {
    ScratchDir dir;
    test::DrawingBuilder d;
    d.begin();
    d.box(1, 0, 0, 10, 10);
    const int near = d.save("NEAR", 1);
    d.begin();
    d.box(1, 0, 0, 10, 10);
    const int far = d.save("FAR", 1);
    d.begin();
    d.instance(near, 50, 50);
    d.instance(far, 5000, 5000);
    d.save("TOP", 2);
    d.finish();
    std::remove("FAR.BP5");  // broken, but never needed for the first tile
    Mapped mapped;
    EXPECT_EQ(mapped.map("TOP", {1}), FatalError::none);
    EXPECT_EQ(count_set(*mapped.m), 100);
    EXPECT_EQ(mapped.hierarchy->cells_read(), 3) << "TOP's instances, NEAR and TOP's shapes";
    EXPECT_EQ(mapped.map("TOP", {1}, 4800, 4800), FatalError::file_not_loaded);
}

TEST(Hierarchy, TextsOpenLinesAndOtherLayersAreNotDrawn) {
    ScratchDir dir;
    test::DrawingBuilder d;
    d.begin();
    d.text(1, 100, 100, "LABEL");
    d.path(1, 0, {{10, 10}, {50, 10}, {50, 50}});                    // open: no inside
    d.path(1, 0, {{300, 300}, {340, 300}, {340, 340}, {300, 300}});  // closed triangle
    d.path(1, 20, {{400, 100}, {500, 100}});                         // wire: rows 90..109
    d.box(2, 0, 0, 600, 600);
    d.save("TOP", 1);
    d.finish();
    Mapped mapped;
    ASSERT_EQ(mapped.map("TOP", {1}), FatalError::none);
    const Map& m = *mapped.m;
    EXPECT_FALSE(m.get(30, 10) || m.get(49, 30) || m.get(100, 100));
    EXPECT_TRUE(m.get(339, 301));
    EXPECT_TRUE(m.get(400, 90) && m.get(499, 109) && !m.get(450, 110));
    // The triangle: its bottom edge (40) and rows 301..339 from the slanted edge to x = 340;
    // the wire: 100 by 20.
    EXPECT_EQ(count_set(m), 40 + 39 * 40 / 2 + 100 * 20);
}

TEST(Hierarchy, OverlapModeAcrossPlacedCells) {
    ScratchDir dir;
    test::DrawingBuilder d;
    d.begin();
    d.box(3, 0, 0, 20, 20);
    const int pad = d.save("PAD", 1);
    d.begin();
    d.instance(pad, 100, 100);
    d.instance(pad, 120, 100);  // abuts the first
    d.instance(pad, 300, 100);
    d.box(3, 319, 110, 330, 115);  // overlaps the third by one column
    d.save("TOP", 2);
    d.finish();
    Mapped mapped;
    ASSERT_EQ(mapped.map("TOP", {3}, 0, 0, true), FatalError::none);
    EXPECT_EQ(count_set(*mapped.r), 5);
    for (int y = 110; y < 115; ++y)
        EXPECT_TRUE(mapped.r->get(319, y));
}

}  // namespace
}  // namespace zota::drc
