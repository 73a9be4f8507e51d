// The checker's costs: each map operator on a full tile in its 64-bit and its vector forms,
// rasterising boxes, and whole batch runs of a metal spacing check over generated layouts of
// 10^4 to 10^7 boxes on one thread and on every core, in both forms. A run here is what zotadrc
// --batch does: reading the cell files, every tile, the summary and the map files.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "bench/bench_support.h"
#include "db/cell_builder.h"
#include "db/constants.h"
#include "drc/batch.h"
#include "drc/map_ops.h"
#include "drc/program.h"
#include "drc/raster.h"
#include "drc/run.h"

namespace {

using zota::bench::require;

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

// The operator benchmarks take the form of the operators as their last argument: every form
// this processor runs, the 64-bit words beside the vectors.
bool use_form(benchmark::State& state, int argument) {
    const auto path = static_cast<MapPath>(state.range(argument));
    state.SetLabel(map_path_name(path));
    if (!use_map_path(path)) {
        state.SkipWithError("this form is not available here");
        return false;
    }
    return true;
}
void forms(benchmark::internal::Benchmark* b) {
    for (const MapPath path : all_map_paths)
        if (map_path_available(path)) b->Arg(static_cast<int>(path));
}
void steps_and_forms(benchmark::internal::Benchmark* b) {
    for (const int steps : {1, 4, 20})
        for (const MapPath path : all_map_paths)
            if (map_path_available(path)) b->Args({steps, static_cast<int>(path)});
}

void BM_Notr(benchmark::State& state) {
    if (!use_form(state, 0)) return;
    Tile t;
    for (auto _ : state) {
        invert(t.r);
        clear_border(t.r);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Notr)->Apply(forms);

void BM_Andrs(benchmark::State& state) {
    if (!use_form(state, 0)) return;
    Tile t;
    for (auto _ : state) {
        and_into(t.r, t.s);
        clear_border(t.r);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Andrs)->Apply(forms);

void BM_Xorrs(benchmark::State& state) {
    if (!use_form(state, 0)) return;
    Tile t;
    for (auto _ : state) {
        xor_into(t.r, t.s);
        clear_border(t.r);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Xorrs)->Apply(forms);

void BM_Setr(benchmark::State& state) {
    if (!use_form(state, 0)) return;
    Tile t;
    for (auto _ : state) {
        set_all(t.r);
        clear_border(t.r);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Setr)->Apply(forms);

void BM_Dblr(benchmark::State& state) {
    if (!use_form(state, 0)) return;
    Tile t;
    const Map start = t.r;
    for (auto _ : state) {
        copy_map(t.r, start);
        double_map(t.r);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Dblr)->Apply(forms);

void BM_GapCapture(benchmark::State& state) {
    if (!use_form(state, 0)) return;
    Tile t;
    for (auto _ : state) {
        gap_capture(t.r, t.m);
        benchmark::DoNotOptimize(t.m.words[100]);
    }
}
BENCHMARK(BM_GapCapture)->Apply(forms);

void BM_Testr(benchmark::State& state) {
    if (!use_form(state, 0)) return;
    Tile t;
    clear_map(t.r);
    for (auto _ : state)
        benchmark::DoNotOptimize(any_set(t.r));
}
BENCHMARK(BM_Testr)->Apply(forms);

// EXPR and EXPRS with xpcnt as the argument (4: a distance of five resolution cells).
void BM_Expr(benchmark::State& state) {
    if (!use_form(state, 1)) return;
    Tile t;
    const Map start = t.r;
    for (auto _ : state) {
        copy_map(t.r, start);
        expand(t.r, t.m, t.x, state.range(0), 0, nullptr);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Expr)->Apply(steps_and_forms);

void BM_Exprs(benchmark::State& state) {
    if (!use_form(state, 1)) return;
    Tile t;
    const Map r0 = t.r, s0 = t.s;
    for (auto _ : state) {
        copy_map(t.r, r0);
        copy_map(t.s, s0);
        expand_with(t.r, t.s, t.m, t.x, t.y, state.range(0), 0, nullptr);
        benchmark::DoNotOptimize(t.r.words[100]);
    }
}
BENCHMARK(BM_Exprs)->Apply(steps_and_forms);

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
// 10 x 10 leaves (10^4 boxes in 200 um), and a top cell of arrays in rows of ten: 1, 10, 100
// or 1000 of them. One pair of boxes 0.3 um apart in the top cell gives the check a flag. The
// check is a metal spacing of 0.5 um at the given resolution.
std::string make_layout(long boxes, const char* resolution) {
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
    std::fprintf(f,
                 "TITLE= METAL1 spacing\nRESOLUTION= %s\nDISTANCE= 0.5\n"
                 "OPERATORS= {\nMAP,5\nPUSH,5\nEXPR\nTESTR\n}\n",
                 resolution);
    std::fclose(f);
    std::filesystem::current_path(previous);
    return folder;
}

// Arguments: boxes, threads, the form of the map operators. 10^4 to 10^6 boxes at 0.1 um;
// 10^7 at 0.2 um.
void BM_SpacingRun(benchmark::State& state) {
    const long boxes = state.range(0);
    const int threads = static_cast<int>(state.range(1));
    if (!use_form(state, 2)) return;
    static std::map<long, std::string> folders;
    std::string& folder = folders[boxes];
    if (folder.empty()) folder = make_layout(boxes, boxes >= 10000000 ? "0.2" : "0.1");
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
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
        const TileArea area{top->left, top->bottom, top->right, top->top};
        TileWindow window = first_tile(checker.q, area, "", "");
        for (tiles = 1; next_tile(checker.q, area, window);)
            ++tiles;
    }
    std::fclose(quiet);
    std::filesystem::current_path(previous);
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["flags"] = static_cast<double>(flags);
    state.counters["threads"] = threads;
    state.counters["us/tile/thread"] = benchmark::Counter(
        static_cast<double>(tiles) / threads / 1e6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void run_arguments(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto vector = static_cast<int>(widest_map_path());
    const auto words = static_cast<int>(MapPath::words64);
    for (const long boxes : {10000L, 100000L, 1000000L, 10000000L}) {
        for (const int form : {words, vector}) {
            b->Args({boxes, 1, form});
            if (cores > 1) b->Args({boxes, cores, form});
            if (form == vector) break;
        }
    }
}
BENCHMARK(BM_SpacingRun)->Apply(run_arguments)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
