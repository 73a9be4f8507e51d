// Node passes of the extractor on long connected chains of 10^3 .. 10^5 shapes: how the
// time grows with the cell. Each chain winds in rows over a square, so that the spatial index
// sees a realistic cell, and its order is chosen so that the named node must travel against
// the visiting order (the worst case for pass-by-pass spreading).
#include <benchmark/benchmark.h>

#include <cmath>

#include "extract/node_passes.h"

namespace zota::extract {
namespace {

struct Silent : PassEvents {
    long messages = 0;
    void progress(const std::string&) override { ++messages; }
    void error(const std::string&, ErrorStyle) override { ++messages; }
    bool poll_abort() override { return false; }
};

enum class Mix { boxes, wires, polygons, lines, islands };

// Shape k of the chain reaches from step k a little past step k + 1 of a serpentine walk
// over rows of `row` steps (100 units a step, rows 300 apart), so that consecutive shapes
// touch and others do not. Islands: chains of ten boxes with gaps between them.
CellGeometry chain(int shapes, Mix mix) {
    CellGeometry cell;
    const int row = static_cast<int>(std::sqrt(double(shapes))) + 1;
    auto at = [&](int k) {
        const int y = k / row, x = (y % 2 == 0) ? k % row : row - 1 - k % row;
        return IntPoint{x * 100, y * 300};
    };
    // Built from the far end, so that box and path order run against the chain.
    for (int k = shapes - 1; k >= 0; --k) {
        const IntPoint p = at(k), n = at(k + 1);
        const bool gap = mix == Mix::islands && k % 10 == 9;
        // A point 10% past the next step (lines end exactly on it).
        const IntPoint q{p.x + (n.x - p.x) * 11 / 10, p.y + (n.y - p.y) * 11 / 10};
        const int left = std::min(p.x, q.x), right = std::max(p.x, q.x);
        const int bottom = std::min(p.y, q.y), top = std::max(p.y, q.y);
        switch (mix) {
            case Mix::boxes:
            case Mix::islands:
                if (gap)
                    cell.add_box(1, p.x - 20, p.y - 20, p.x + 20, p.y + 20);
                else
                    cell.add_box(1, left - 20, bottom - 20, right + 20, top + 20);
                break;
            case Mix::wires:  // a slanted middle piece; flush and extended ends by turns
                cell.add_path(1, k % 2 ? 20 : -20,
                              {p, {(p.x + q.x) / 2 + 7, (p.y + q.y) / 2 + 15}, q});
                break;
            case Mix::polygons:  // slanted quadrilaterals and Manhattan L shapes by turns
                if (k % 2)
                    cell.add_path(1, 0,
                                  {{left - 20, bottom - 20},
                                   {right + 20, bottom - 10},
                                   {right + 20, top + 20},
                                   {left - 20, top + 20},
                                   {left - 20, bottom - 20}});
                else
                    cell.add_path(1, 0,
                                  {{left - 20, bottom - 20},
                                   {right + 20, bottom - 20},
                                   {right + 20, top + 20},
                                   {left + 5, top + 20},
                                   {left + 5, top},
                                   {left - 20, top},
                                   {left - 20, bottom - 20}});
                break;
            case Mix::lines:
                cell.add_path(1, 0, {p, {(p.x + n.x) / 2, p.y}, n});
                break;
        }
    }
    // The name sits on the shape visited last, so that it has to travel the whole chain
    // backwards: one step per pass if the passes were run one by one.
    if (mix != Mix::islands) cell.add_text(9, at(0), "START");
    return cell;
}

void run_passes(benchmark::State& state, Mix mix) {
    const CellGeometry cell = chain(static_cast<int>(state.range(0)), mix);
    InterconnectGroups groups;
    parse_interconnect_layers("1", groups);
    long nodes = 0;
    for (auto _ : state) {
        ShapeTable table;
        build_shape_table(cell, groups, table);
        Silent events;
        NodeNamer names{&cell, "n", nullptr};
        NodePasses passes(table, cell, names, {9, true, 10.0}, events);
        passes.assign_named_nodes();
        passes.connect_named_lines();
        passes.connect_named_areas();
        passes.assign_virtual_nodes();
        passes.check_missing_nodes();
        nodes = passes.named_count() + passes.virtual_count();
        benchmark::DoNotOptimize(table.node.data());
    }
    state.counters["shapes"] = static_cast<double>(cell.boxes.size() + cell.paths.size());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.SetComplexityN(state.range(0));
}

void BM_ChainOfBoxes(benchmark::State& state) {
    run_passes(state, Mix::boxes);
}
void BM_ChainOfWires(benchmark::State& state) {
    run_passes(state, Mix::wires);
}
void BM_ChainOfPolygons(benchmark::State& state) {
    run_passes(state, Mix::polygons);
}
void BM_ChainOfLines(benchmark::State& state) {
    run_passes(state, Mix::lines);
}
void BM_IslandsOfTen(benchmark::State& state) {
    run_passes(state, Mix::islands);
}

#define ZOTA_CHAIN_SIZES \
    RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity()
BENCHMARK(BM_ChainOfBoxes)->ZOTA_CHAIN_SIZES;
BENCHMARK(BM_ChainOfWires)->ZOTA_CHAIN_SIZES;
BENCHMARK(BM_ChainOfPolygons)->ZOTA_CHAIN_SIZES;
BENCHMARK(BM_ChainOfLines)->ZOTA_CHAIN_SIZES;
BENCHMARK(BM_IslandsOfTen)->ZOTA_CHAIN_SIZES;

// The parasitic capacitors' area count of every shape of the wire chain.
void BM_AreaCount(benchmark::State& state) {
    const CellGeometry cell = chain(static_cast<int>(state.range(0)), Mix::wires);
    InterconnectGroups groups;
    parse_interconnect_layers("1", groups);
    ShapeTable table;
    build_shape_table(cell, groups, table);
    for (auto _ : state) {
        compute_areas(table);
        benchmark::DoNotOptimize(table.area.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AreaCount)->ZOTA_CHAIN_SIZES;

}  // namespace
}  // namespace zota::extract
