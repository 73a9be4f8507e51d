// Wire outlines and scanline crossings sit on the extractor's and the checker's inner loops:
// every contact test between two shapes takes both crossing lists at every scanline of their
// common height, and the checker fills every wire's outline row by row.
#include <benchmark/benchmark.h>

#include <vector>

#include "db/scanline.h"
#include "db/wide_path.h"

namespace {

using zota::IntPoint;

// A routed wire: right angles and 45-degree bends, 12 vertices.
std::vector<IntPoint> routed_wire() {
    return {{0, 0},        {4000, 0},     {4000, 3000},  {6000, 5000},  {9000, 5000},  {9000, 1000},
            {12000, 1000}, {14000, 3000}, {14000, 8000}, {10000, 8000}, {8000, 10000}, {0, 10000}};
}

void BM_WidePathOutline(benchmark::State& state) {
    auto arithmetic = static_cast<zota::PathArithmetic>(state.range(0));
    std::vector<IntPoint> wire = routed_wire();
    zota::Outline out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zota::wide_path_outline(wire.data(), static_cast<int>(wire.size()),
                                                         -300, arithmetic, out));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WidePathOutline)->Arg(0)->Arg(1)->Arg(2)->ArgName("arithmetic");

// The longest wire the buffers hold.
void BM_WidePathOutlineFull(benchmark::State& state) {
    std::vector<IntPoint> stairs;
    for (int i = 0; i < 255; ++i)
        stairs.push_back({(i + 1) / 2 * 100, i / 2 * 100});
    zota::Outline out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zota::wide_path_outline(stairs.data(),
                                                         static_cast<int>(stairs.size()), 20,
                                                         zota::PathArithmetic::checker, out));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WidePathOutlineFull);

// Crossings of every scanline of a shape, as a contact test or a fill does.
void BM_ScanlineSweep(benchmark::State& state) {
    zota::Outline out;
    std::vector<IntPoint> wire = routed_wire();
    zota::wide_path_outline(wire.data(), static_cast<int>(wire.size()), -300,
                            zota::PathArithmetic::extractor, out);
    auto arithmetic = static_cast<zota::CrossingArithmetic>(state.range(0));
    std::int32_t crossings[zota::crossing_capacity];
    for (auto _ : state) {
        for (std::int32_t y = -200; y <= 10200; y += 10) {
            benchmark::DoNotOptimize(
                zota::scanline_crossings(out.points, out.count, y, arithmetic, crossings));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1041);
}
BENCHMARK(BM_ScanlineSweep)->Arg(0)->Arg(1)->ArgName("integer");

void BM_ScanlineBox(benchmark::State& state) {
    IntPoint box[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    std::int32_t crossings[zota::crossing_capacity];
    std::int32_t y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            zota::scanline_crossings(box, 5, y, zota::CrossingArithmetic::real, crossings));
        y = (y + 1) & 127;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanlineBox);

}  // namespace
