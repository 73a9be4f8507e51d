// Writes the extractor's example drawings, each a drawing directory: the small technology
// (n- and p-channel transistors, ground and supply symbols), an inverter of rank 2 and a ring
// oscillator of rank 3 that places the inverter five times. Cells are made through the
// database's own writers; the setup files, models and analyses are copied beside them.
//
//   make_examples SOURCE_FOLDER OUTPUT_FOLDER
//
// Technology, in basic units (10 per um):
//   layer 1 metal and layer 2 poly, separate interconnect groups ("1 2");
//   layers 3 and 4 n and p diffusion, layer 5 symbol outlines (no conductors);
//   texts: 10 named nodes, 11 connectors, 12 device names, 13 device parameters.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "db/atomic_file.h"
#include "db/cell_builder.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/text_lines.h"

namespace {

using zota::IntPoint;

constexpr int metal = 1, poly = 2, ndiff = 3, pdiff = 4, symbol = 5;
constexpr int named = 10, connector = 11, device = 12, parameter = 13;
constexpr int wire = 4;      // wire width
constexpr int pin_size = 2;  // connector texts: small, so that cell extents stay tight
constexpr int label_size = 4;

struct Maker {
    zota::ObjectStore store{zota::StoreLayout::editor};
    zota::CellDirectory directory;
    zota::CellFiles files{store, directory};
    bool ok = true;

    void begin() { store.start_cell(); }
    void box(int layer, int l, int b, int r, int t) {
        ok = zota::append_box(store, layer, l, b, r, t) && ok;
    }
    void path(int layer, int width, std::vector<IntPoint> points) {
        ok = zota::append_path(store, layer, width, points.data(),
                               static_cast<int>(points.size())) &&
             ok;
    }
    void text(int layer, int x, int y, const std::string& t, int size = label_size) {
        ok = zota::append_text(store, layer, {x, y}, t, size, 0) && ok;
    }
    void place(int cell, int x, int y, int orientation = 0) {
        ok = zota::append_instance(store, 0, cell, x, y, orientation) && ok;
    }
    int end(const std::string& name, int rank) {
        const int cell = zota::save_new_cell(files, name, rank);
        if (cell == 0) ok = false;
        return cell;
    }
};

// The transistors: drain 1, gate 2, source 3, bulk 4. The n-channel one has its drain on
// top and source and bulk at the bottom, the p-channel one the other way up, so that a
// ground symbol under the first and a supply symbol over the second reach source and bulk.
int nmos(Maker& m) {
    m.begin();
    m.box(ndiff, 0, 0, 40, 60);
    m.box(symbol, -5, 27, 45, 33);
    m.text(connector, 20, 60, "1", pin_size);
    m.text(connector, 0, 30, "2", pin_size);
    m.text(connector, 10, 0, "3", pin_size);
    m.text(connector, 30, 0, "4", pin_size);
    return m.end("NMOS", 1);
}

int pmos(Maker& m) {
    m.begin();
    m.box(pdiff, 0, 0, 40, 60);
    m.box(symbol, -5, 27, 45, 33);
    m.text(connector, 20, 0, "1", pin_size);
    m.text(connector, 0, 30, "2", pin_size);
    m.text(connector, 10, 60, "3", pin_size);
    m.text(connector, 30, 60, "4", pin_size);
    return m.end("PMOS", 1);
}

// Global symbols: a cell of rank 1 whose first named node text names the net.
int ground(Maker& m) {
    m.begin();
    m.box(symbol, -15, -10, 15, 0);
    m.text(named, 0, -5, "0", pin_size);
    return m.end("GND", 1);
}

int supply(Maker& m) {
    m.begin();
    m.box(symbol, -15, 0, 15, 10);
    m.text(named, 0, 5, "VDD", pin_size);
    return m.end("VDD", 1);
}

// The inverter: input A on poly to both gates, output Y on metal from both drains; its
// connectors 1 (A) and 2 (Y) make it a subcircuit with two ports.
int inverter(Maker& m, int n, int p, int gnd, int vdd) {
    m.begin();
    m.place(n, 0, 0);
    m.place(p, 0, 100);
    m.place(gnd, 20, 0);
    m.place(vdd, 20, 160);
    m.path(metal, wire, {{20, 60}, {20, 100}});
    m.path(metal, wire, {{20, 80}, {70, 80}});
    m.path(poly, wire, {{0, 30}, {0, 130}});
    m.path(poly, wire, {{-40, 80}, {0, 80}});
    m.text(connector, -40, 80, "1", pin_size);
    m.text(connector, 70, 80, "2", pin_size);
    m.text(named, -40, 80, "A");
    m.text(named, 70, 80, "Y");
    m.text(device, 25, 45, "MN1");
    m.text(parameter, 25, 38, "NMOD W=2u L=1u");
    m.text(device, 25, 145, "MP1");
    m.text(parameter, 25, 138, "PMOD W=4u L=1u");
    return m.end("INV", 2);
}

// Five inverters in a row, each output wired to the next input, the last back to the first.
int ring(Maker& m, int inv) {
    m.begin();
    constexpr int stages = 5, pitch = 200;
    for (int k = 0; k < stages; ++k) {
        const int x = k * pitch;
        m.place(inv, x, 0);
        m.text(device, x + 20, 120, "X" + std::to_string(k + 1));
        m.text(parameter, x + 20, 110, "INV");
        if (k + 1 < stages) {
            m.path(metal, wire, {{x + 70, 80}, {x + pitch - 40, 80}});
            m.text(named, x + 115, 80, "N" + std::to_string(k + 1));
        }
    }
    const int last = (stages - 1) * pitch;
    m.path(
        metal, wire,
        {{last + 70, 80}, {last + 100, 80}, {last + 100, -50}, {-60, -50}, {-60, 80}, {-40, 80}});
    m.text(named, -60, -50, "N" + std::to_string(stages));
    return m.end("RING", 3);
}

bool copy_text(const std::string& from, const std::string& to) {
    std::string bytes;
    if (zota::read_text_file(from, bytes) != zota::TextFileStatus::ok) return false;
    return zota::write_file_atomically(to, bytes);
}

// One drawing directory: the cells up to `top`, the form and constants files, and the text
// files of `texts` copied from the source folder.
bool make_drawing(const std::string& folder, bool with_ring, const std::string& source,
                  const std::vector<std::pair<std::string, std::string>>& texts) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || chdir(folder.c_str()) != 0) return false;
    Maker m;
    const int n = nmos(m), p = pmos(m), gnd = ground(m), vdd = supply(m);
    const int inv = inverter(m, n, p, gnd, vdd);
    if (with_ring) ring(m, inv);
    bool ok = m.ok && zota::write_directory(m.directory);
    ok = ok && zota::write_file_atomically("FORM.DBD", "MMODE=DOS\n");
    ok = ok && zota::write_constants(zota::Constants{}) == 1;
    for (const auto& [from, to] : texts)
        ok = ok && copy_text(source + "/" + from, to);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_examples SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string source = std::filesystem::absolute(argv[1]).string();
    const std::string output = std::filesystem::absolute(argv[2]).string();
    const bool ok = make_drawing(output + "/inverter", false, source,
                                 {{"inverter/ZOTACIR.SET", "ZOTACIR.SET"},
                                  {"models.inc", "models.inc"},
                                  {"inverter/dc_sweep.inc", "dc_sweep.inc"}}) &&
                    make_drawing(output + "/ring", true, source,
                                 {{"ring/ZOTACIR.SET", "ZOTACIR.SET"},
                                  {"models.inc", "models.inc"},
                                  {"ring/transient.inc", "transient.inc"}});
    if (!ok) {
        std::fprintf(stderr, "make_examples: cannot write the example drawings under %s\n",
                     output.c_str());
        return 1;
    }
    return 0;
}
