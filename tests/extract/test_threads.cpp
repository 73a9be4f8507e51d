// Circuits compiled on several threads: every byte of the circuit file, the node list and the
// error list, and every message, count and pause the run shows, are those of a run in one
// thread, on a generated drawing of many distinct cells, also when the run is aborted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "db/store.h"
#include "extract/compiler.h"
#include "extract/drawing.h"
#include "fixture_drawing.h"
#include "tests/support/golden.h"

namespace zota::extract {
namespace {

using namespace fixture;
using SetupValues = zota::extract::Setup;

// Everything a run shows, in order; ESC is "pressed" at the `escape_at`-th look (0: never).
struct LoggingDisplay : RunDisplay {
    std::string log;
    long looks = 0;
    long escape_at = 0;
    void begin_run() override { log += "begin\n"; }
    void show_progress(const std::string& text) override { log += "progress " + text + "\n"; }
    void show_analyzing(const std::string& name) override { log += "analyzing " + name + "\n"; }
    void show_counts(const CountsRow& c) override {
        char line[128];
        std::snprintf(line, sizeof line, "counts %d %d %d %d %d %d %d\n", c.devices, c.named,
                      c.virtual_nodes, c.connectors, c.on_named, c.on_virtual, c.on_global);
        log += line;
    }
    bool show_error(const std::string& text, ErrorStyle style, bool) override {
        log += (style == ErrorStyle::floating ? "floating " : "error ") + text + "\n";
        return false;
    }
    bool escape_pending() override { return ++looks == escape_at; }
    void wait(long ticks) override { log += "wait " + std::to_string(ticks) + "\n"; }
    void show_aborted() override { log += "aborted\n"; }
    void show_failure(const std::string& text) override { log += "failure " + text + "\n"; }
    void end_run() override { log += "end\n"; }
};

struct Outputs {
    RunStatus status = RunStatus::completed;
    std::string cir, lst, err, shown;
};

// Runs of one session (compiled marks kept between them) on `threads` threads.
std::vector<Outputs> session(int threads, const std::vector<SetupValues>& runs,
                             long escape_at = 0) {
    Drawing drawing;
    EXPECT_EQ(load_drawing(drawing), StartupStatus::ok);
    ObjectStore store(StoreLayout::extractor, HeapRule::tool);
    StoreCellSource source(store, drawing);
    LoggingDisplay display;
    display.escape_at = escape_at;
    Compiler compiler(drawing.cells, drawing.scale.units_per_physical, source, display);
    compiler.set_threads(threads);
    std::vector<Outputs> outputs;
    for (const SetupValues& setup : runs) {
        display.log.clear();
        Outputs out;
        out.status = compiler.compile_cell(setup);
        const std::string& cell = setup.values[cell_name_field];
        out.cir = test::read_file(cell + ".CIR");
        out.lst = test::read_file(cell + ".LST");
        out.err = test::read_file("ZOTACIR.ERR");
        out.shown = display.log;
        outputs.push_back(out);
    }
    return outputs;
}

// A block of rank 2: random metal and poly wiring on a grid of 100 units, resistors and
// transistors with their pins on the grid, named nodes (some nets named twice: shorts),
// device names and parameters beside most devices, and ports. Every block differs.
Cell block(const std::string& name, unsigned seed, int wires = 90, int grid = 12) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Cell c{name, 2, {}, {}};
    CellGeometry& g = c.geometry;
    for (int k = 0; k < wires; ++k) {
        const int x = pick(grid) * 100, y = pick(grid) * 100, length = (1 + pick(4)) * 100;
        const int layer = pick(3) == 0 ? poly : metal;
        if (pick(2))
            g.add_box(layer, x - 5, y - 5, x + length + 5, y + 5);
        else if (pick(2))
            g.add_box(layer, x - 5, y - 5, x + 5, y + length + 5);
        else
            g.add_path(layer, pick(2) ? 10 : -10,
                       {{x, y}, {x, y + length}, {x + length, y + length}});
    }
    for (int k = 0; k < 24; ++k) {
        const int x = pick(grid) * 100, y = pick(grid) * 100;
        c.instances.push_back({1 + pick(2), pick(2) ? 0 : 1, x, y});  // RES or Q, turned or not
        char device[16];
        std::snprintf(device, sizeof device, "%c%d", c.instances.back().cell == 1 ? 'R' : 'M', k);
        if (pick(8) != 0) g.add_text(device_layer, {x + 1, y + 1}, device);
        if (pick(8) != 0) g.add_text(parameter_layer, {x + 2, y}, pick(5) ? "MODEL" : "+ W=2");
    }
    for (int k = 0; k < 10; ++k) {
        char node[16];
        std::snprintf(node, sizeof node, "%s_N%d", name.c_str(), pick(7));
        g.add_text(named_layer, {pick(grid) * 100, pick(grid) * 100}, node);
    }
    for (int k = 1; k <= 4; ++k)
        g.add_text(connector_layer, {pick(grid) * 100, pick(grid) * 100}, std::to_string(k), 0, 2);
    return c;
}

Cell transistor() {  // three pins: 1 top, 2 left, 3 bottom
    Cell c{"Q", 1, {}, {}};
    c.geometry.add_box(outline, 0, 0, 60, 60);
    c.geometry.add_text(connector_layer, {30, 60}, "1", 0, 2);
    c.geometry.add_text(connector_layer, {0, 30}, "2", 0, 2);
    c.geometry.add_text(connector_layer, {30, 0}, "3", 0, 2);
    return c;
}

// Cells 1 RES, 2 Q, 3 GND, 4..9 blocks B1..B6, 10 M1 (B1, B2, B1 again), 11 M2 (B2, B3, B6),
// 12 W (rank 4: wrong in TOP), 13 TOP (M1, M2, B4, B5, W, GND). B6's geometry file is removed.
bool write_generated_drawing() {
    std::vector<Cell> cells = {resistor(), transistor()};
    Cell gnd{"GND", 1, {}, {}};
    gnd.geometry.add_box(outline, -10, -10, 10, 10);
    gnd.geometry.add_text(named_layer, {0, 0}, "0", 0, 2);
    cells.push_back(gnd);
    // B2 is large enough for its pieces to go to several threads when it is compiled alone.
    for (unsigned k = 1; k <= 6; ++k)
        cells.push_back(k == 2 ? block("B2", 102, 3000, 60)
                               : block("B" + std::to_string(k), 100 + k));
    Cell m1{"M1", 3, {}, {{4, 0, 0, 0}, {5, 0, 2000, 0}, {4, 4, 4000, 0}}};
    m1.geometry.add_box(metal, -100, -100, 6000, -90);
    m1.geometry.add_text(connector_layer, {-100, -95}, "1", 0, 2);
    Cell m2{"M2", 3, {}, {{5, 0, 0, 0}, {6, 0, 0, 2000}, {9, 0, 2000, 2000}}};
    m2.geometry.add_text(device_layer, {10, 10}, "XB2");
    Cell w{"W", 4, {}, {{1, 0, 0, 0}}};
    Cell top{"TOP",
             4,
             {},
             {{10, 0, 0, 0},
              {11, 0, 0, 5000},
              {7, 0, 8000, 0},
              {8, 1, 8000, 5000},
              {12, 0, -500, 0},
              {3, 0, 0, -200}}};
    top.geometry.add_box(metal, -100, -100, 10000, -90);
    top.geometry.add_text(named_layer, {-100, -95}, "VDD");
    top.geometry.add_text(device_layer, {10, 10}, "XM1");
    top.geometry.add_text(parameter_layer, {11, 10}, "M1");
    cells.insert(cells.end(), {m1, m2, w, top});
    if (!write_drawing(cells)) return false;
    return std::remove("B6.BP5") == 0;
}

class CompileOnThreads : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("ZOTA_FIXED_TIME", "1", 1);
        ASSERT_TRUE(write_generated_drawing());
    }
    test::ScratchDir dir;
};

void expect_same(const Outputs& got, const Outputs& want, const std::string& what) {
    EXPECT_EQ(got.status, want.status) << what;
    EXPECT_EQ(got.cir, want.cir) << what << ": TOP.CIR";
    EXPECT_EQ(got.lst, want.lst) << what << ": TOP.LST";
    EXPECT_EQ(got.err, want.err) << what << ": ZOTACIR.ERR";
    EXPECT_EQ(got.shown, want.shown) << what << ": what the run showed";
}

TEST_F(CompileOnThreads, EveryOutputAndMessageIsThatOfOneThread) {
    SetupValues plain = fixture_setup("TOP");
    SetupValues caps = plain;
    caps.values[capacitance_field] = "0.001";
    normalise_setup(caps);
    // The second run of a session writes no subcircuit the first one wrote.
    const std::vector<SetupValues> runs = {plain, caps};
    const std::vector<Outputs> one = session(1, runs);
    ASSERT_EQ(one[0].status, RunStatus::completed);
    // The drawing reaches what matters: subcircuits, shorts, opens, floats, missing names, a
    // wrong rank and a file that cannot be read.
    for (const char* piece : {".SUBCKT B1", ".SUBCKT M2"})
        EXPECT_NE(one[0].cir.find(piece), std::string::npos) << piece;
    EXPECT_NE(one[1].cir.find("C_"), std::string::npos);
    for (const char* piece : {"Shorted Nodes", "Open Connector", "is Floating", "Missing Name",
                              "has Wrong Rank", "Unable to Load File(s) of B6"})
        EXPECT_NE(one[0].err.find(piece), std::string::npos) << piece;
    EXPECT_EQ(one[1].cir.find(".SUBCKT"), std::string::npos);
    for (const int threads : {2, 3, 8}) {
        const std::vector<Outputs> many = session(threads, runs);
        for (std::size_t k = 0; k < runs.size(); ++k)
            expect_same(
                many[k], one[k],
                "run " + std::to_string(k + 1) + " on " + std::to_string(threads) + " threads");
    }
}

TEST_F(CompileOnThreads, AnAbortedRunEndsWhereOneThreadEnds) {
    const std::vector<SetupValues> runs = {fixture_setup("TOP")};
    const long looks = [] {
        Drawing drawing;
        if (load_drawing(drawing) != StartupStatus::ok) std::abort();
        ObjectStore store(StoreLayout::extractor, HeapRule::tool);
        StoreCellSource source(store, drawing);
        LoggingDisplay display;
        Compiler compiler(drawing.cells, drawing.scale.units_per_physical, source, display);
        compiler.compile_cell(fixture_setup("TOP"));
        return display.looks;
    }();
    ASSERT_GT(looks, 20);
    for (const long at : {1L, 7L, looks / 3, looks / 2, looks - 1}) {
        const Outputs one = session(1, runs, at)[0];
        EXPECT_EQ(one.status, RunStatus::aborted) << "ESC at look " << at;
        for (const int threads : {2, 5})
            expect_same(session(threads, runs, at)[0], one,
                        "ESC at look " + std::to_string(at) + " on " + std::to_string(threads) +
                            " threads");
    }
}

}  // namespace
}  // namespace zota::extract
