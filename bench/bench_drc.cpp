// The checker's costs: each map operator on a full tile, rasterising boxes, and whole batch
// runs of a metal spacing check over generated layouts of 10^4, 10^5 and 10^6 boxes on one
// thread and on every core. A run here is what zotadrc --batch does: reading the cell files,
// every tile, the summary and the map files.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "db/cell_builder.h"
#include "db/constants.h"
#include "drc/batch.h"
#include "drc/map_ops.h"
#include "drc/program.h"
#include "drc/raster.h"
#include "drc/run.h"

namespace {

// A benchmark whose set-up failed would measure nothing: it stops the run.
void require(bool ok) {
    if (!ok) std::abort();
}

using namespace zota;
using namespace zota::drc;

Map random_map(unsigned seed, int boxes) {
    Map map;
    clear_map(map);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> at(0, 620), size(1, 20);
    for (int i = 0; i < boxes; ++i) {
        const int x0 = at(rng), y0 = at(rng), w = size(rng), h = size(rng);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                map.set(x, y);
    }
    return map;
}

struct Tile {
    Map r = random_map(1, 400), s = random_map(2, 400), m, x, y;
};

void BM_Notr(benchmark::State& state) {
    Tile t;
    for (auto _ : state) {
        invert(t.r);
        clear_border(t.r);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Notr);

void BM_Andrs(benchmark::State& state) {
    Tile t;
    for (auto _ : state) {
        and_into(t.r, t.s);
        clear_border(t.r);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Andrs);

void BM_Xorrs(benchmark::State& state) {
    Tile t;
    for (auto _ : state) {
        xor_into(t.r, t.s);
        clear_border(t.r);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Xorrs);

void BM_Setr(benchmark::State& state) {
    Tile t;
    for (auto _ : state) {
        set_all(t.r);
        clear_border(t.r);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Setr);

void BM_Dblr(benchmark::State& state) {
    Tile t;
    const Map start = t.r;
    for (auto _ : state) {
        copy_map(t.r, start);
        double_map(t.r);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Dblr);

void BM_GapCapture(benchmark::State& state) {
    Tile t;
    for (auto _ : state) {
        gap_capture(t.r, t.m);
        benchmark::DoNotOptimize(t.m.words[100]);
    }
}
BENCHMARK(BM_GapCapture);

void BM_Testr(benchmark::State& state) {
    Tile t;
    clear_map(t.r);
    for (auto _ : state)
        benchmark::DoNotOptimize(any_set(t.r));
}
BENCHMARK(BM_Testr);

// EXPR and EXPRS with xpcnt as the argument (4: a distance of five resolution cells).
void BM_Expr(benchmark::State& state) {
    Tile t;
    const Map start = t.r;
    for (auto _ : state) {
        copy_map(t.r, start);
        expand(t.r, t.m, t.x, state.range(0), 0, nullptr);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Expr)->Arg(1)->Arg(4)->Arg(20);

void BM_Exprs(benchmark::State& state) {
    Tile t;
    const Map r0 = t.r, s0 = t.s;
    for (auto _ : state) {
        copy_map(t.r, r0);
        copy_map(t.s, s0);
        expand_with(t.r, t.s, t.m, t.x, t.y, state.range(0), 0, nullptr);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Exprs)->Arg(1)->Arg(4)->Arg(20);

void BM_MapFileForm(benchmark::State& state) {
    Tile t;
    for (auto _ : state) {
        const std::string bytes = encode_map_file(t.r);
        require(decode_map_file(bytes, t.m));
        benchmark::DoNotOptimize(t.m.words[100]);
    }
}
BENCHMARK(BM_MapFileForm);

// 1000 boxes of 1 to 40 pixels a side into M, as MAP does for a busy tile.
void BM_FillBoxes(benchmark::State& state) {
    Tile t;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> at(-500, 33000), size(50, 2000);
    std::vector<std::pair<Point64, Point64>> boxes;
    for (int i = 0; i < 1000; ++i) {
        const Point64 a{at(rng), at(rng)};
        boxes.push_back({a, {a.x + size(rng), a.y + size(rng)}});
    }
    const PixelFrame frame{-500, -500, 50};
    for (auto _ : state) {
        clear_map(t.m);
        for (const auto& [a, b] : boxes)
            fill_box(a, b, frame, t.m, nullptr);
        benchmark::DoNotOptimize(t.m.words[100]);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FillBoxes);

// ---- Whole runs ---------------------------------------------------------------------------

// A leaf of 10 x 10 metal boxes of 1 um at a 2 um pitch (100 boxes in 20 um), an array of
// 10 x 10 leaves (10^4 boxes in 200 um), and a top cell of arrays: 1, 10 (10 x 1) or 100
// (10 x 10) of them. One pair of boxes 0.3 um apart in the top cell gives the check a flag.
std::string make_layout(long boxes) {
    const std::string folder =
        "/tmp/zota_bench_drc_" + std::to_string(::getpid()) + "_" + std::to_string(boxes);
    std::filesystem::create_directories(folder);
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
    ObjectStore store;
    CellDirectory directory;
    CellFiles files(store, directory);
    store.start_cell();
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            require(append_box(store, 5, i * 2000, j * 2000, i * 2000 + 1000, j * 2000 + 1000) !=
                    0);
    const int leaf = save_new_cell(files, "LEAF", 1);
    store.start_cell();
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            require(append_instance(store, 0, leaf, i * 20000, j * 20000, 0) != 0);
    const int array = save_new_cell(files, "ARRAY", 2);
    store.start_cell();
    const int arrays = static_cast<int>(boxes / 10000);
    const int across = arrays >= 10 ? 10 : arrays;
    for (int k = 0; k < arrays; ++k)
        require(append_instance(store, 0, array, (k % across) * 200000, (k / across) * 200000, 0) !=
                0);
    require(append_box(store, 5, -3000, -3000, -2000, -2000) != 0);
    require(append_box(store, 5, -1700, -3000, -700, -2000) != 0);
    require(save_new_cell(files, "TOP", 3) != 0);
    require(write_directory(directory));
    Constants constants;
    set_constant_defaults(constants);
    constants.units_per_physical = 1000;
    require(write_constants(constants) == 1);
    std::FILE* f = std::fopen("FORM.DBD", "w");
    std::fputs("MMODE=DOS\n", f);
    std::fclose(f);
    f = std::fopen("SPACING.CHK", "w");
    std::fputs(
        "TITLE= METAL1 spacing\nRESOLUTION= 0.1\nDISTANCE= 0.5\n"
        "OPERATORS= {\nMAP,5\nPUSH,5\nEXPR\nTESTR\n}\n",
        f);
    std::fclose(f);
    std::filesystem::current_path(previous);
    return folder;
}

void BM_SpacingRun(benchmark::State& state) {
    const long boxes = state.range(0);
    const int threads = static_cast<int>(state.range(1));
    static std::string folders[3];
    const int slot = boxes == 10000 ? 0 : boxes == 100000 ? 1 : 2;
    if (folders[slot].empty()) folders[slot] = make_layout(boxes);
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folders[slot]);
    std::FILE* quiet = std::fopen("/dev/null", "w");
    long tiles = 0, flags = 0;
    for (auto _ : state) {
        Checker checker;
        if (start_up(checker) != StartupStatus::ok) {
            state.SkipWithError("the layout could not be read");
            break;
        }
        checker.threads = threads;
        checker.setup[cell_name_field] = "TOP";
        checker.setup[check_file_field] = "SPACING.CHK";
        normalise_setup(checker.setup, checker.q, setup_context(checker));
        BatchDisplay display(quiet);
        const RunResult result = run_checks(checker, display);
        flags = result.flags;
        const CellEntry* top = checker.directory.entry(checker.directory.find_cell("TOP"));
        const double span = static_cast<double>(top->right - top->left) / 31500 + 1;
        const double height = static_cast<double>(top->top - top->bottom) / 31500 + 1;
        tiles = static_cast<long>(span) * static_cast<long>(height);
    }
    std::fclose(quiet);
    std::filesystem::current_path(previous);
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["flags"] = static_cast<double>(flags);
    state.counters["threads"] = threads;
}

void run_arguments(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (const long boxes : {10000L, 100000L, 1000000L}) {
        b->Args({boxes, 1});
        if (cores > 1) b->Args({boxes, cores});
    }
}
BENCHMARK(BM_SpacingRun)->Apply(run_arguments)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
