// Node passes of the extractor on long connected chains of 10^3 .. 10^5 shapes: how the
// time grows with the cell. Each chain winds in rows over a square, so that the spatial index
// sees a realistic cell, and its order is chosen so that the named node must travel against
// the visiting order (the worst case for pass-by-pass spreading). And whole runs of a
// generated drawing of eight distinct cells of 25,000 wiring shapes each, on one thread and
// on several.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/bench_support.h"
#include "db/cell_builder.h"
#include "db/constants.h"
#include "extract/compiler.h"
#include "extract/drawing.h"
#include "extract/node_passes.h"

namespace zota::extract {
namespace {

using zota::bench::need;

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

// ---- Whole runs ---------------------------------------------------------------------------

constexpr int metal = 1, poly = 2, outline = 5;
constexpr int named = 10, connector = 11, device = 12, parameter = 13;

// A block of rank 2: `across` x `down` transistors 600 units apart (pins 1 top, 2 left, 3
// bottom). Each transistor's pin 3 reaches the pin 1 of the one below through a metal chain
// of 20 boxes, and a poly line of 20 pieces (boxes, wires and polygons by turns) leaves its
// pin 2 to the left; every fifth line is named. With a name and a parameter text per
// transistor and four ports. `across` x `down` x 40 wiring shapes.
void make_block(ObjectStore& store, int transistor, int across, int down, int variant) {
    store.start_cell();
    char text[32];
    for (int j = 0; j < down; ++j) {
        for (int i = 0; i < across; ++i) {
            const int x = i * 600, y = j * 600;
            need(append_instance(store, 0, transistor, x, y, 0));
            for (int k = 0; k < 20; ++k)  // from (x + 30, y) down to (x + 30, y - 540)
                need(append_box(store, metal, x + 25, y - 27 * (k + 1) - 3, x + 35, y - 27 * k));
            for (int k = 0; k < 20; ++k) {  // from (x, y + 30) left to (x - 540, y + 30)
                const int right = x - 27 * k, left = right - 30;
                if ((k + variant) % 3 == 0) {
                    need(append_box(store, poly, left, y + 25, right, y + 35));
                } else if ((k + variant) % 3 == 1) {
                    const IntPoint wire[] = {{left, y + 30}, {right, y + 30}};
                    need(append_path(store, poly, 10, wire, 2));
                } else {
                    const IntPoint square[] = {{left, y + 25},
                                               {right, y + 25},
                                               {right, y + 35},
                                               {left, y + 35},
                                               {left, y + 25}};
                    need(append_path(store, poly, 0, square, 5));
                }
            }
            std::snprintf(text, sizeof text, "M%d_%d", i, j);
            need(append_text(store, device, {x + 30, y + 40}, text, 2, 0));
            need(append_text(store, parameter, {x + 30, y + 20}, variant % 2 ? "NMOD" : "PMOD", 2,
                             0));
            if ((i + j + variant) % 5 == 0) {
                std::snprintf(text, sizeof text, "IN%d_%d", i, j);
                need(append_text(store, named, {x - 540, y + 30}, text, 2, 0));
            }
        }
    }
    for (int k = 1; k <= 4; ++k) {
        std::snprintf(text, sizeof text, "%d", k);
        need(append_text(store, connector, {(k - 1) * 600 - 540, 30}, text, 2, 0));
    }
}

// Transistor Q, eight distinct blocks of 25,000 wiring shapes (different shapes per side,
// piece orders and names), and TOP placing each block once.
std::string make_drawing() {
    const std::string folder = "/tmp/zota_bench_extract_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
    ObjectStore store;
    CellDirectory directory;
    CellFiles files(store, directory);
    store.start_cell();
    need(append_box(store, outline, 0, 0, 60, 60));
    need(append_text(store, connector, {30, 60}, "1", 2, 0));
    need(append_text(store, connector, {0, 30}, "2", 2, 0));
    need(append_text(store, connector, {30, 0}, "3", 2, 0));
    const int transistor = need(save_new_cell(files, "Q", 1));
    const int sides[8][2] = {{25, 25}, {20, 31}, {31, 20}, {24, 26},
                             {26, 24}, {50, 12}, {12, 52}, {25, 25}};
    int blocks[8];
    for (int b = 0; b < 8; ++b) {
        make_block(store, transistor, sides[b][0], sides[b][1], b);
        blocks[b] = need(save_new_cell(files, "BLOCK" + std::to_string(b + 1), 2));
    }
    store.start_cell();
    for (int b = 0; b < 8; ++b) {
        const int x = (b % 4) * 40000, y = (b / 4) * 40000;
        need(append_instance(store, 0, blocks[b], x, y, 0));
        need(append_text(store, device, {x + 100, y + 100}, "X" + std::to_string(b + 1), 2, 0));
        need(append_text(store, parameter, {x + 100, y + 50}, "BLOCK" + std::to_string(b + 1), 2,
                         0));
    }
    need(save_new_cell(files, "TOP", 3));
    need(write_directory(directory));
    Constants constants;
    set_constant_defaults(constants);
    need(write_constants(constants));
    std::FILE* f = std::fopen("FORM.DBD", "w");
    std::fputs("MMODE=DOS\n", f);
    std::fclose(f);
    std::filesystem::current_path(previous);
    return folder;
}

struct Quiet : RunDisplay {
    void begin_run() override {}
    void show_progress(const std::string&) override {}
    void show_analyzing(const std::string&) override {}
    void show_counts(const CountsRow&) override {}
    bool show_error(const std::string&, ErrorStyle, bool) override { return false; }
    bool escape_pending() override { return false; }
    void wait(long) override {}
    void show_aborted() override {}
    void show_failure(const std::string&) override {}
    void end_run() override {}
};

// What zotacir --batch does after start-up, with every file written, for TOP (eight circuits
// and the top) or BLOCK1 alone (one circuit); the argument is the number of threads.
void extract(benchmark::State& state, const char* cell) {
    static const std::string folder = make_drawing();
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
    Setup setup = default_setup();
    setup.values[cell_name_field] = cell;
    setup.values[interconnect_layers_field] = "1 2";
    setup.values[named_node_layer_field] = std::to_string(named);
    setup.values[connector_layer_field] = std::to_string(connector);
    setup.values[device_name_layer_field] = std::to_string(device);
    setup.values[parameter_layer_field] = std::to_string(parameter);
    normalise_setup(setup);
    Drawing drawing;
    if (load_drawing(drawing) != StartupStatus::ok) state.SkipWithError("no drawing");
    long errors = 0;
    for (auto _ : state) {
        ObjectStore store(StoreLayout::extractor, HeapRule::tool);
        StoreCellSource source(store, drawing);
        Quiet display;
        Compiler compiler(drawing.cells, drawing.scale.units_per_physical, source, display);
        compiler.set_threads(static_cast<int>(state.range(0)));
        if (compiler.compile_cell(setup) != RunStatus::completed) state.SkipWithError("failed");
        errors = compiler.errors();
    }
    std::filesystem::current_path(previous);
    state.counters["threads"] = static_cast<double>(state.range(0));
    state.counters["errors"] = static_cast<double>(errors);
}

void BM_ExtractEightCells(benchmark::State& state) {
    extract(state, "TOP");
}
void BM_ExtractOneCell(benchmark::State& state) {
    extract(state, "BLOCK1");
}

void thread_counts(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (const int threads : {1, 2, 4, 8})
        if (threads <= cores) b->Arg(threads);
    if (cores != 1 && cores != 2 && cores != 4 && cores != 8) b->Arg(cores);
}
BENCHMARK(BM_ExtractEightCells)
    ->Apply(thread_counts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ExtractOneCell)
    ->Apply(thread_counts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace zota::extract
