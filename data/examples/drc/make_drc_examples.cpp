// Writes the example drawing of the checker into a folder: one cell per example check file,
// each a field of rule-abiding shapes three tiles wide and two high with violations planted in
// the middle of some tiles, and PLANTED.TXT naming every planted violation ("CELL X Y", basic
// units). The technology: 1 basic unit = 1 nm (1000 per um); layer 3 poly, 4 contact,
// 5 metal 1.
//
//   make_drc_examples FOLDER
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/store.h"

using namespace zota;

namespace {

constexpr int poly = 3, contact = 4, metal = 5;

struct Site {
    int x, y;
};

struct Drawing {
    ObjectStore store;
    CellDirectory directory;
    CellFiles files{store, directory};
    std::string planted;
    bool ok = true;

    void begin() { store.start_cell(); }
    void box(int layer, int l, int b, int r, int t) {
        ok = ok && append_box(store, layer, l, b, r, t) != 0;
    }
    void path(int layer, int width, const std::vector<IntPoint>& points) {
        ok = ok &&
             append_path(store, layer, width, points.data(), static_cast<int>(points.size())) != 0;
    }
    void place(int cell, int x, int y) { ok = ok && append_instance(store, 0, cell, x, y, 0) != 0; }
    int save(const std::string& name, int rank) {
        const int cell = save_new_cell(files, name, rank);
        ok = ok && cell != 0;
        return cell;
    }
};

// One example: the step between its tiles (wstp, from its check's resolution and distance),
// its unit of background, the tiles with a violation and what is drawn there.
struct Example {
    const char* cell;
    const char* unit;
    int wstp;
    std::function<void(Drawing&)> draw_unit;
    std::vector<std::pair<int, int>> tiles;  // (column, row) of the tiles with a violation
    std::function<void(Drawing&, Site, int which)> draw_violation;
};

void spacing_violation(Drawing& d, Site c, int which) {
    if (which == 2) {
        // Two wires 1 um wide with 0.3 um between them.
        d.path(metal, 1000, {{c.x - 3000, c.y}, {c.x + 3000, c.y}});
        d.path(metal, 1000, {{c.x - 3000, c.y + 1300}, {c.x + 3000, c.y + 1300}});
        return;
    }
    d.box(metal, c.x - 2150, c.y - 1000, c.x - 150, c.y + 1000);
    d.box(metal, c.x + 150, c.y - 1000, c.x + 2150, c.y + 1000);
}

void width_violation(Drawing& d, Site c, int which) {
    switch (which) {
        case 0:
            d.box(metal, c.x - 150, c.y - 1500, c.x + 150, c.y + 1500);
            break;
        case 1:
            d.path(metal, 300, {{c.x - 2000, c.y}, {c.x, c.y}, {c.x, c.y + 2000}});
            break;
        default:
            d.box(metal, c.x - 1500, c.y - 150, c.x + 1500, c.y + 150);
            break;
    }
}

void layer_spacing_violation(Drawing& d, Site c, int which) {
    switch (which) {
        case 0:  // a contact 0.15 um from a poly polygon
            d.path(poly, 0,
                   {{c.x - 1000, c.y - 1500},
                    {c.x, c.y - 1500},
                    {c.x, c.y + 1500},
                    {c.x - 1000, c.y - 1500}});
            d.box(contact, c.x + 150, c.y, c.x + 350, c.y + 200);
            break;
        case 1:  // 0.1 um from a poly box
            d.box(poly, c.x - 300, c.y - 1500, c.x + 300, c.y + 1500);
            d.box(contact, c.x + 400, c.y, c.x + 600, c.y + 200);
            break;
        default:  // on poly
            d.box(poly, c.x - 300, c.y - 1500, c.x + 300, c.y + 1500);
            d.box(contact, c.x - 100, c.y - 100, c.x + 100, c.y + 100);
            break;
    }
}

void overlap_violation(Drawing& d, Site c, int which) {
    d.box(poly, c.x - 1000, c.y - 300, c.x + 1000, c.y + 300);
    if (which == 0)
        d.box(contact, c.x - 100, c.y + 200, c.x + 100, c.y + 400);  // half on the poly
    else
        d.box(contact, c.x - 100, c.y - 100, c.x + 100, c.y + 100);  // wholly on it
}

void enclosure_violation(Drawing& d, Site c, int which) {
    switch (which) {
        case 0:  // half outside the metal
            d.box(metal, c.x - 500, c.y - 500, c.x + 500, c.y + 500);
            d.box(contact, c.x + 400, c.y - 100, c.x + 600, c.y + 100);
            break;
        case 1:  // 0.05 um from the flush end of a metal wire
            d.path(metal, 1000, {{c.x - 2000, c.y}, {c.x + 150, c.y}});
            d.box(contact, c.x - 100, c.y - 100, c.x + 100, c.y + 100);
            break;
        default:  // on the metal's edge
            d.box(metal, c.x - 500, c.y - 500, c.x + 500, c.y + 500);
            d.box(contact, c.x + 300, c.y - 100, c.x + 500, c.y + 100);
            break;
    }
}

const std::vector<Example>& examples() {
    static const std::vector<Example> list = {
        {"SPACING",
         "M1UNIT",
         31500,
         [](Drawing& d) { d.box(metal, 0, 0, 2000, 2000); },
         {{0, 0}, {2, 0}, {1, 1}},
         spacing_violation},
        {"WIDTH",
         "WUNIT",
         31500,
         [](Drawing& d) { d.box(metal, 0, 0, 2000, 2000); },
         {{1, 0}, {0, 1}, {2, 1}},
         width_violation},
        {"LAYERSP",
         "PCUNIT",
         31800,
         [](Drawing& d) {
             d.box(poly, 0, 0, 600, 3000);
             d.box(contact, 1600, 1000, 1800, 1200);
         },
         {{0, 0}, {1, 1}, {2, 0}},
         layer_spacing_violation},
        {"OVERLAP",
         "OVUNIT",
         31800,
         [](Drawing& d) {
             d.box(poly, 0, 0, 1000, 600);  // two poly boxes that abut
             d.box(poly, 1000, 0, 2000, 600);
             d.box(contact, 2000, 0, 2200, 200);  // a contact abutting poly
             d.path(poly, 0,
                    {{0, 1000},
                     {1500, 1000},
                     {1500, 1500},
                     {500, 1500},
                     {500, 2500},
                     {0, 2500},
                     {0, 1000}});  // an L of poly
             d.box(contact, 2500, 1000, 2700, 1200);
         },
         {{2, 0}, {0, 1}},
         overlap_violation},
        {"ENCLOSE",
         "ENUNIT",
         15900,
         [](Drawing& d) {
             d.box(metal, 0, 0, 1000, 1000);
             d.box(contact, 400, 400, 600, 600);
         },
         {{0, 0}, {1, 1}, {2, 0}},
         enclosure_violation},
    };
    return list;
}

constexpr int pitch = 4000;     // of the background units
constexpr int keep_out = 5000;  // no background this near a violation

bool build(Drawing& d, const Example& e) {
    d.begin();
    e.draw_unit(d);
    const int unit = d.save(e.unit, 1);
    d.begin();
    std::vector<Site> sites;
    for (const auto& [column, row] : e.tiles)
        sites.push_back({column * e.wstp + e.wstp / 2, row * e.wstp + e.wstp / 2});
    // Three tiles across and two up: the area ends a little before the next tile would start.
    const int right = 3 * e.wstp - 4000, top = 2 * e.wstp - 4000;
    for (int y = 0; y + pitch <= top; y += pitch)
        for (int x = 0; x + pitch <= right; x += pitch) {
            bool clear = true;
            for (const Site& s : sites)
                if (std::abs(x - s.x) < keep_out && std::abs(y - s.y) < keep_out) clear = false;
            if (clear) d.place(unit, x, y);
        }
    for (std::size_t i = 0; i < sites.size(); ++i) {
        e.draw_violation(d, sites[i], static_cast<int>(i));
        d.planted += std::string(e.cell) + " " + std::to_string(sites[i].x) + " " +
                     std::to_string(sites[i].y) + "\n";
    }
    d.save(e.cell, 2);
    return d.ok;
}

bool write_text(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_drc_examples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "make_drc_examples: cannot enter %s\n", folder.c_str());
        return 1;
    }
    Drawing d;
    for (const Example& e : examples())
        if (!build(d, e)) {
            std::fprintf(stderr, "make_drc_examples: cannot write cell %s\n", e.cell);
            return 1;
        }
    Constants constants;
    set_constant_defaults(constants);
    constants.units_per_physical = 1000;
    constants.unit_name = "um";
    if (!write_directory(d.directory) || write_constants(constants) != 1 ||
        !write_text("FORM.DBD", "MMODE=DOS\n") || !write_text("PLANTED.TXT", d.planted)) {
        std::fprintf(stderr, "make_drc_examples: cannot write the drawing files\n");
        return 1;
    }
    return 0;
}
