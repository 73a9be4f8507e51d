// "Res" and "Cap": the pieces and totals of the selection, segment by segment and box by box,
// with the marks that highlight them; the dialog line's text.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "db/cell_builder.h"
#include "editor/edit/rc_calculator.h"

namespace zota::editor::test {
namespace {

// A store with one cell, and the selection marks set by hand.
struct Cell {
    std::unique_ptr<ObjectStore> store = std::make_unique<ObjectStore>();
    Cell() { store->start_cell(); }
    int wire(std::int32_t width, std::vector<IntPoint> points) {
        return append_path(*store, 1, width, points.data(), static_cast<int>(points.size()));
    }
    // Picks the vertices of path n whose places along its chain are marked '*' in `marks`.
    void pick(int n, const char* marks) {
        PathRef p = store->path_ref(n);
        p.set_flags(p.flags() | path_flags::selected);
        int k = 0;
        for (VertexWalk walk(*store, n); marks[k] != 0 && walk.next(); ++k)
            if (marks[k] == '*') walk.vertex().set_tag(walk.vertex().tag() | vertex_tag::picked);
    }
};

// "value/total" for each piece, with "|x1,y1-x2,y2" for a line and "#..." for a rectangle.
std::string pieces_of(ObjectStore& store, RcMeasure& m, bool& counted) {
    std::string out;
    counted = sum_selection(store, m, [&](const RcPiece& p) {
        char text[96];
        std::snprintf(text, sizeof text, "%g/%g", static_cast<double>(p.value),
                      static_cast<double>(p.total));
        out += out.empty() ? "" : " ";
        out += text;
        if (p.mark != RcPiece::Mark::none) {
            std::snprintf(text, sizeof text, "%c%ld,%ld-%ld,%ld",
                          p.mark == RcPiece::Mark::line ? '|' : '#', p.from.x, p.from.y, p.to.x,
                          p.to.y);
            out += text;
        }
    });
    return out;
}

TEST(RcCalculator, SelectionIsAddedUpPieceByPiece) {
    struct Case {
        const char* name;
        RcMode mode;
        float rs, end_correction, cs;
        std::function<void(Cell&)> build;
        const char* pieces;
        bool counted;
        float width;  // "Res": the width kept for the measuring picks
    };
    const RcMode res = RcMode::resistance, cap = RcMode::capacitance;
    const Case cases[] = {
        {"two picked vertices 20 apart", res, 10, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(2, {{0, 0}, {20, 0}}), "**");
         },
         "95/95|0,0-20,0 0/95", true, 2},
        {"end correction", res, 10, 0.5f, 1,
         [](Cell& c) {
             c.pick(c.wire(2, {{0, 0}, {20, 0}}), "**");
         },
         "95/95|0,0-20,0 5/100", true, 2},
        {"unpicked segment shows 0", res, 10, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(2, {{0, 0}, {20, 0}, {20, 30}}), "**.");
         },
         "95/95|0,0-20,0 0/95 0/95", true, 2},
        {"negative width counts by its size", res, 1, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(-4, {{0, 0}, {0, 42}}), "**");
         },
         "10/10|0,0-0,42 0/10", true, 4},
        {"polygon is one physical unit wide", res, 1, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(0, {{0, 0}, {30, 40}, {0, 0}}), "***");
         },
         "5/5|0,0-30,40 5/10|30,40-0,0 0/10", true, 10},
        {"texts, unselected wires and boxes are not counted", res, 1, 0, 1,
         [](Cell& c) {
             c.wire(2, {{0, 0}, {20, 0}});
             const int t = append_text(*c.store, 1, {0, 0}, "R", 30, 0);
             c.pick(t, "*");
             append_box(*c.store, 1, 0, 0, 10, 10);
             c.store->box_ref(1).set_flags(1 | box_flags::edges);
         },
         "", false, 0},
        {"box 10 x 20 at scale 10", cap, 1, 0, 2,
         [](Cell& c) {
             append_box(*c.store, 1, 0, 0, 10, 20);
             c.store->box_ref(1).set_flags(1 | box_flags::edge_left);
         },
         "4/4#0,0-10,20", false, 0},
        {"wire sides: length less half the width, the width", cap, 1, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(10, {{0, 0}, {0, 35}, {57, 35}}), "...");
             append_box(*c.store, 1, 0, 0, 10, 10);
             append_box(*c.store, 1, 0, 0, 20, 10);
             c.store->box_ref(2).set_flags(1 | box_flags::edges);
         },
         // 30 x 10 and 52 x 10 (sides truncated), then the second box only.
         "3/3|0,0-0,35 5.2/8.2|0,35-57,35 2/10.2#0,0-20,10", true, 0},
        {"polygon adds nothing", cap, 1, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(0, {{0, 0}, {30, 0}}), "..");
         },
         "0/0|0,0-30,0", true, 0},
    };
    for (const Case& c : cases) {
        Cell cell;
        c.build(cell);
        RcMeasure m;
        m.mode = c.mode;
        m.sheet_resistance = c.rs;
        m.end_correction = c.end_correction;
        m.unit_capacitance = c.cs;
        m.scale = 10;
        bool counted = false;
        EXPECT_EQ(pieces_of(*cell.store, m, counted), c.pieces) << c.name;
        EXPECT_EQ(counted, c.counted) << c.name;
        if (c.mode == res) {
            EXPECT_EQ(m.width, c.width) << c.name;
        }
    }
}

TEST(RcCalculator, LengthsAndMessages) {
    EXPECT_EQ(segment_length(0, 0), 0.0f);
    EXPECT_EQ(segment_length(-3, 4), 5.0f);
    EXPECT_EQ(segment_length(16777216, 0), 16777216.0f);
    RcMeasure m;
    m.sheet_resistance = 10;
    RcPiece p = add_resistance(m, 19, 2);
    EXPECT_EQ(rc_message(RcMode::resistance, p), "\x7FR=95  R=95");
    m.unit_capacitance = 0.25f;
    p = add_capacitance(m, -10, 20);
    EXPECT_EQ(rc_message(RcMode::capacitance, p),
              "\x7F"
              "C=0.5  C=95.5");
}

}  // namespace
}  // namespace zota::editor::test
