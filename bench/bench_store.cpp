// The object store and the cell files at full capacity: loading and saving a cell of 32,760
// boxes, 16,368 paths and 65,472 vertices, and walking every field of every record through
// the get operations, as the drawing loops do.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/store.h"

using namespace zota;

namespace {

// A benchmark whose set-up failed would measure nothing: it stops the run.
void require(bool ok) {
    if (!ok) std::abort();
}

void fill_full_cell(ObjectStore& s) {
    s.start_cell();
    for (int n = 1; n <= box_capacity; ++n) {
        s.box_count = n;
        require(
            s.put_box_record({static_cast<std::uint16_t>(1 + n % 64), n, -n, n + 10, 10 - n}, n));
    }
    for (int p = 1; p <= path_capacity; ++p) {
        s.path_count = p;
        require(s.put_path_record(
            {static_cast<std::uint16_t>(1 + p % 64), p % 9, static_cast<std::uint16_t>(4 * p - 3)},
            p));
        for (int k = 0; k < 4; ++k) {
            int v = 4 * p - 3 + k;
            s.vertex_count = v;
            require(s.put_vertex_record({static_cast<std::uint16_t>(p), p, k,
                                         static_cast<std::uint16_t>(k < 3 ? v + 1 : 0)},
                                        v));
        }
    }
}

// A scratch folder holding FULL.BP5, made once per run.
const std::string& full_cell_folder() {
    static std::string folder = [] {
        char name[] = "/tmp/zota_bench_store_XXXXXX";
        std::string made = mkdtemp(name) ? name : "/tmp";
        ObjectStore s;
        CellDirectory d;
        CellFiles files(s, d);
        fill_full_cell(s);
        require(files.write_geometry(made + "/", "FULL") == 0);
        return made;
    }();
    return folder;
}

void BM_LoadFullCell(benchmark::State& state) {
    const std::string prefix = full_cell_folder() + "/";
    ObjectStore s;
    CellDirectory d;
    CellFiles files(s, d);
    for (auto _ : state) {
        int result = files.read_geometry(prefix, "FULL", false);
        benchmark::DoNotOptimize(result);
    }
    if (s.vertex_count != vertex_capacity) state.SkipWithError("short load");
    state.SetItemsProcessed(state.iterations() * (box_capacity + path_capacity + vertex_capacity));
}
BENCHMARK(BM_LoadFullCell)->Unit(benchmark::kMillisecond);

void BM_LoadFullCellExtractor(benchmark::State& state) {
    const std::string folder = full_cell_folder();
    ObjectStore s(StoreLayout::extractor);
    for (auto _ : state) {
        int result = read_geometry_reduced(s, folder, "FULL", true);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_LoadFullCellExtractor)->Unit(benchmark::kMillisecond);

// Saving includes the flush to disk of the atomic replacement.
void BM_SaveFullCell(benchmark::State& state) {
    const std::string prefix = full_cell_folder() + "/";
    ObjectStore s;
    CellDirectory d;
    CellFiles files(s, d);
    fill_full_cell(s);
    for (auto _ : state) {
        int result = files.write_geometry(prefix, "SAVED");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SaveFullCell)->Unit(benchmark::kMillisecond);

// Every field of every record through get: 5 x 32,760 + 3 x 16,368 + 4 x 65,472 gets.
void field_walk(benchmark::State& state, ObjectStore& s) {
    fill_full_cell(s);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int n = 1; n <= s.box_count; ++n)
            for (int f = 0; f <= 4; ++f)
                sum += s.get_box(f, n);
        for (int n = 1; n <= s.path_count; ++n)
            for (int f = 0; f <= 2; ++f)
                sum += s.get_path(f, n);
        for (int n = 1; n <= s.vertex_count; ++n)
            for (int f = 0; f <= 3; ++f)
                sum += s.get_vertex(f, n);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() *
                            (5 * box_capacity + 3 * path_capacity + 4 * vertex_capacity));
}

void BM_FieldWalk(benchmark::State& state) {
    ObjectStore s;
    field_walk(state, s);
}
BENCHMARK(BM_FieldWalk)->Unit(benchmark::kMillisecond);

void BM_FieldWalkVirtualHeap(benchmark::State& state) {
    ObjectStore s;
    s.set_survey({524288, 0, 0, 0, 0, 1 << 20});
    std::string mode = "DISK";
    s.choose_memory_mode(mode);
    field_walk(state, s);
}
BENCHMARK(BM_FieldWalkVirtualHeap)->Unit(benchmark::kMillisecond);

// The same walk through the record views.
void BM_RecordViews(benchmark::State& state) {
    ObjectStore s;
    fill_full_cell(s);
    for (auto _ : state) {
        std::int64_t sum = 0;
        s.for_each_box(
            [&](int, BoxRef b) { sum += b.flags() + b.left() + b.bottom() + b.right() + b.top(); });
        s.for_each_path([&](int, PathRef p) { sum += p.flags() + p.width() + p.first_vertex(); });
        s.for_each_vertex_record(
            [&](int, VertexRef v) { sum += v.tag() + v.x() + v.y() + v.next(); });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() *
                            (5 * box_capacity + 3 * path_capacity + 4 * vertex_capacity));
}
BENCHMARK(BM_RecordViews)->Unit(benchmark::kMillisecond);

void BM_CellExtentFullCell(benchmark::State& state) {
    ObjectStore s;
    CellDirectory d;
    fill_full_cell(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(cell_extent(s, d, 1));
}
BENCHMARK(BM_CellExtentFullCell)->Unit(benchmark::kMillisecond);

void BM_CleanUpFullCell(benchmark::State& state) {
    ObjectStore s;
    for (auto _ : state) {
        state.PauseTiming();
        fill_full_cell(s);
        for (int p = 1; p <= s.path_count; p += 2)
            require(s.put_path(0, path_field::first_vertex, p));
        state.ResumeTiming();
        s.clean_up(false);
    }
}
BENCHMARK(BM_CleanUpFullCell)->Unit(benchmark::kMillisecond);

}  // namespace
