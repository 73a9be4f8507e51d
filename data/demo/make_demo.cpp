// make_demo FOLDER: writes the cells of the demo drawing into FOLDER with the database's own
// writers: leaf cells of a transistor pair, an inverter placing them, and a labelled chain of
// four inverters (one of them mirrored). demo.sh puts FORM.DBD beside them.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/records.h"
#include "db/store.h"

namespace {

using namespace zota;

// Builds a small hierarchical drawing from a constant table and writes it to disk. main enters
// every cell name in the directory, then takes the cells in table order: it fills the one shared
// store with a cell's boxes, wires, labels and placements, refreshes its directory entry and saves
// it. The directory and then the constants are written last. Failures to make a record gather in
// one flag, tested before each save, so a bad cell ends the run with status 1.
struct Shape {
    int layer;
    std::int32_t l, b, r, t;
};
struct Wire {
    int layer;
    std::int32_t width;
    std::vector<IntPoint> points;
};
struct Label {
    int layer;
    std::int32_t x, y, size;
    std::string text;
};
struct Placement {
    // Looked up by name in the directory, so it must name an entry of demo_cells.
    const char* cell;
    std::int32_t x, y;
    int orientation;
};
struct DemoCell {
    const char* name;
    // One more than the highest rank placed inside: INV places cells of rank 1 and has 2, CHAIN
    // places INV and has 3.
    int rank;
    std::vector<Shape> boxes;
    std::vector<Wire> wires;
    std::vector<Label> labels;
    std::vector<Placement> placements;
};

// Layers: 1 diffusion, 2 poly, 3 metal 1, 4 contact, 5 n-well, 6 metal 2.
const std::vector<DemoCell> demo_cells = {
    {"CONTACT",
     1,
     {{4, -20, -20, 20, 20}, {3, -40, -40, 40, 40}, {1, -40, -40, 40, 40}},
     {},
     {},
     {}},
    {"NMOS", 1, {{1, -200, -60, 200, 60}}, {{2, 40, {{0, -160}, {0, 160}}}}, {}, {}},
    {"PMOS",
     1,
     {{1, -200, -100, 200, 100}, {5, -300, -200, 300, 200}},
     {{2, 40, {{0, -200}, {0, 200}}}},
     {},
     {}},
    {"INV",
     2,
     {{3, -400, 540, 400, 640}, {3, -400, -640, 400, -540}},
     {{3, 60, {{140, -280}, {140, 280}}},
      {2, 40, {{0, -160}, {0, 160}}},
      {2, 40, {{-260, 0}, {0, 0}}}},
     {{3, -380, 580, 40, "VDD"}, {3, -380, -620, 40, "GND"}},
     {{"NMOS", 0, -300, 0},
      {"PMOS", 0, 320, 0},
      {"CONTACT", 140, -300, 0},
      {"CONTACT", 140, 320, 0},
      {"CONTACT", -140, -300, 0},
      {"CONTACT", -140, 320, 0}}},
    {"CHAIN",
     3,
     {{6, -500, 700, 2900, 780}},
     {{6, 80, {{-500, 0}, {-300, 0}, {-300, 200}, {2700, 200}}}},
     {{6, -480, 720, 60, "CHAIN OF FOUR"}},
     {{"INV", 0, 0, 0}, {"INV", 800, 0, 0}, {"INV", 1600, 0, 6}, {"INV", 2400, 0, 0}}},
};

// Set by every record or entry that could not be made; the maker then fails.
bool failed = false;

// The flag is never cleared, so one failure also stops every later save.
void check(bool ok) {
    if (!ok) failed = true;
}

// Stores a label as a path flagged as text: its first vertex is the origin, and the vertices
// chained after it carry the characters packed into x and y.
int put_text(ObjectStore& store, const Label& label) {
    int path = ++store.path_count;
    int first = store.vertex_count + 1;
    Path p;
    p.flags = static_cast<std::uint16_t>(label.layer | path_flags::text);
    // For text the width field holds the character size.
    p.width = label.size;
    p.first_vertex = static_cast<std::uint16_t>(first);
    check(store.put_path_record(p, path));
    int chars = text_vertices_for(label.text.size());
    Vertex origin;
    origin.tag = static_cast<std::uint16_t>(path);
    origin.x = label.x;
    origin.y = label.y;
    // Vertex numbers start at 1, so 0 can end the chain; an empty label ends at its origin.
    origin.next = static_cast<std::uint16_t>(chars > 0 ? first + 1 : 0);
    check(store.put_vertex_record(origin, ++store.vertex_count));
    for (int c = 0; c < chars; ++c) {
        Vertex v;
        v.tag = static_cast<std::uint16_t>(path | vertex_tag::text_data);
        pack_text_chars(label.text, c, v.x, v.y);
        // The count is raised only in the call below, so this vertex becomes count + 1 and its
        // successor count + 2.
        v.next = static_cast<std::uint16_t>(c + 1 < chars ? store.vertex_count + 2 : 0);
        check(store.put_vertex_record(v, ++store.vertex_count));
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    // This call resets ec, so a folder that can be entered is accepted whatever create_directories
    // reported.
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "make_demo: cannot use %s\n", argv[1]);
        return 2;
    }
    auto store = std::make_unique<ObjectStore>();
    CellDirectory directory;
    CellFiles files(*store, directory);
    // All names go in before any cell is built, so that find_cell can resolve both the cells and
    // their placements.
    for (const DemoCell& c : demo_cells)
        check(directory.add_entry(c.name, c.rank) != 0);
    for (const DemoCell& c : demo_cells) {
        int cell = directory.find_cell(c.name);
        // The store is reused, and the counts raised below number the new cell's records, so this
        // must come before the first of them.
        store->start_cell();
        for (const Shape& s : c.boxes) {
            Box b;
            b.flags = static_cast<std::uint16_t>(s.layer);
            b.left = s.l;
            b.bottom = s.b;
            b.right = s.r;
            b.top = s.t;
            check(store->put_box_record(b, ++store->box_count));
        }
        for (const Wire& w : c.wires) {
            int path = ++store->path_count;
            Path p;
            p.flags = static_cast<std::uint16_t>(w.layer);
            p.width = w.width;
            // Taken before the vertices are written: the number the first one will get. From an
            // empty store, INV's three two-point wires start at 1, 3 and 5.
            p.first_vertex = static_cast<std::uint16_t>(store->vertex_count + 1);
            check(store->put_path_record(p, path));
            for (std::size_t k = 0; k < w.points.size(); ++k) {
                Vertex v;
                v.tag = static_cast<std::uint16_t>(path);
                v.x = w.points[k].x;
                v.y = w.points[k].y;
                // For INV's second wire the count is 2 at first, so vertex 3 points to 4, and
                // vertex 4 gets 0 as the last.
                v.next = static_cast<std::uint16_t>(
                    k + 1 < w.points.size() ? store->vertex_count + 2 : 0);
                check(store->put_vertex_record(v, ++store->vertex_count));
            }
        }
        // Labels share path and vertex numbers with the wires: INV's first label becomes path 4,
        // starting at vertex 7.
        for (const Label& l : c.labels)
            put_text(*store, l);
        for (const Placement& p : c.placements) {
            CellInstance i;
            // One tag holds both the cell number and the orientation.
            i.tag = static_cast<std::uint16_t>(
                with_orientation(directory.find_cell(p.cell), p.orientation));
            i.x = p.x;
            i.y = p.y;
            check(store->put_instance_record(i, 0, ++store->instance_count[0]));
        }
        // Must follow the last record, since the entry is refreshed from the store's contents.
        check(directory.refresh_entry(cell, *store, c.rank));
        // The flag is tested first, so a cell with a failed record is not saved.
        if (failed || files.save_cell(cell, c.rank) != 0) {
            std::fprintf(stderr, "make_demo: cannot write the files of %s\n", c.name);
            return 1;
        }
    }
    if (!write_directory(directory)) {
        std::fprintf(stderr, "make_demo: cannot write CELLS5.DBD\n");
        return 1;
    }
    // Views that show each cell whole when it is opened: half-width and centre per rank.
    Constants constants;
    constants.rank_view[0] = {1, 1, 0, 400, 0, 0};
    constants.rank_view[1] = {1, 1, 0, 800, 0, 0};
    // CHAIN runs from -500 to 2900 in x, so its middle is 1200 and its half-width of 1700 fits
    // within 2000.
    constants.rank_view[2] = {1, 1, 0, 2000, 1200, 0};
    // Fills and dashes per layer: diffusion, poly, metal 1, contact, n-well, metal 2.
    const std::int16_t fills[] = {9, 5, 7, 13, 1, 8};
    const std::int16_t dashes[] = {0, 0, 0, 0, 1, 0};
    for (int k = 0; k < 6; ++k) {
        // Index k stands for layer k + 1: fills[3], which is 13, belongs to contact, layer 4.
        constants.fill_pattern[static_cast<std::size_t>(k)] = fills[k];
        constants.dash_pattern[static_cast<std::size_t>(k)] = dashes[k];
    }
    if (write_constants(constants) != 1) {
        std::fprintf(stderr, "make_demo: cannot write CONSTS5.DBD\n");
        return 1;
    }
    return 0;
}
