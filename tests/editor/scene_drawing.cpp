/*
 * Writes the settings and the nine cells of one fixed drawing into the current folder. A single
 * store is reused: each cell is started, filled with records and saved before the next one begins.
 * Cells are made from the bottom up, because placing a cell needs the number that saving it
 * returned. TOP comes last and gets its selection marks directly in its records, and the directory
 * is written once all the entries are in it.
 */
#include "tests/editor/scene_drawing.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "db/cell_builder.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/store.h"

namespace zota::editor::test {

namespace {

// The scenes are made once for the tests and the picture program alike: a record or file that
// cannot be made stops the maker, as any picture of it would be wrong.
void must(bool ok) {
    if (ok) return;
    std::fprintf(stderr, "scene drawing: a record or file could not be made\n");
    std::abort();
}

// Layers: 1..13 the patterns (fill k, dash k mod 7), 14 wires without fill, 15 wires with fill
// 7, 16 texts, 17 solid boxes, 18 polygons with fill 10.
constexpr int wire_layer = 14, filled_wire_layer = 15, text_layer = 16, solid_layer = 17,
              polygon_layer = 18;

// The append functions return the number of the new record, counted from 1, so 0 means that
// nothing was added.
void put_path(ObjectStore& store, int layer, std::int32_t width, std::vector<IntPoint> points) {
    must(append_path(store, layer, width, points.data(), static_cast<int>(points.size())) != 0);
}

// Writes the cell now in the store as `name` with its marks as they are.
int save(CellFiles& files, const char* name, int rank) {
    const int cell = files.directory().add_entry(name, rank);
    // The entry is refreshed from the store, so this must happen while the cell's records are
    // still there, before the next start_cell.
    must(files.directory().refresh_entry(cell, files.store(), rank));
    if (files.save_cell(cell, rank) != 0) std::fprintf(stderr, "%s not written\n", name);
    return cell;
}

void patterns(ObjectStore& s) {
    for (int k = 0; k < 13; ++k) {
        // Seven boxes a row, 600 wide with gaps of 200. For k = 9 the box is on layer 10 with its
        // corner at (1600, -800).
        const std::int32_t x = (k % 7) * 800, y = -(k / 7) * 800;
        must(append_box(s, k + 1, x, y, x + 600, y + 600) != 0);
    }
    // A slanted line in each dash 0..6 (layers 7, 1..6).
    for (int k = 0; k < 7; ++k) {
        const std::int32_t x = k * 800;
        // There is no layer 0, so dash 0 is drawn on layer 7, whose dash is 7 mod 7 = 0. The lines
        // start at y = -1000, below the lower row of boxes, which ends at -800.
        put_path(s, k == 0 ? 7 : k, 0, {{x, -1000}, {x + 600, -1400}});
    }
}

// An F has no symmetry, so each of the eight orientations gives a different picture.
void arrow(ObjectStore& s) {
    must(append_box(s, solid_layer, 0, 0, 100, 600) != 0);
    must(append_box(s, solid_layer, 100, 500, 400, 600) != 0);
    must(append_box(s, solid_layer, 100, 250, 300, 350) != 0);
    must(append_text(s, text_layer, {150, 30}, "F", 150, 0) != 0);
}

void wires(ObjectStore& s) {
    // Flush ends (filled) and extended ends (outline only) round a right angle.
    put_path(s, filled_wire_layer, 80, {{0, 0}, {700, 0}, {700, 500}});
    // The negative width asks for the extended ends. The point (700, -300) lies on a straight run,
    // so the wire also has a vertex without a turn.
    put_path(s, wire_layer, -80, {{0, -300}, {700, -300}, {1000, -300}, {1000, -800}});
    // Turns of 120 degrees (cut corner) and 60 degrees (mitred), and a reversal.
    put_path(s, filled_wire_layer, 60, {{0, -1300}, {600, -1300}, {300, -780}});
    // The last leg runs (200, 346), and 346 / 200 = 1.73 is the tangent of 60 degrees.
    put_path(s, filled_wire_layer, 60, {{900, -1300}, {1300, -1300}, {1500, -954}});
    put_path(s, wire_layer, 60, {{0, -1700}, {800, -1700}, {400, -1700}});
    // A closed polygon is filled; the same outline with its last point one unit off is not.
    put_path(s, polygon_layer, 0, {{1200, 0}, {1700, 0}, {1450, 400}, {1200, 0}});
    put_path(s, polygon_layer, 0, {{1200, -600}, {1700, -600}, {1450, -200}, {1201, -600}});
    // Four texts a row: orientation 5 stands at (700, 1700).
    for (int o = 0; o < 8; ++o)
        must(append_text(s, text_layer, {300 + (o % 4) * 400, 1200 + (o / 4) * 500}, "Ab1", 90,
                         o) != 0);
}

Constants scene_constants() {
    Constants c;
    // The defaults go in first, as the settings below replace parts of them.
    set_constant_defaults(c);
    // The style arrays are indexed by layer - 1. For k = 6, layer 7 gets fill 7 and dash 0; for k
    // = 12, layer 13 gets fill 13 and dash 6.
    for (int k = 0; k < 13; ++k) {
        c.fill_pattern[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k + 1);
        c.dash_pattern[static_cast<std::size_t>(k)] = static_cast<std::int16_t>((k + 1) % 7);
    }
    c.fill_pattern[filled_wire_layer - 1] = 7;
    c.fill_pattern[solid_layer - 1] = 13;
    c.fill_pattern[polygon_layer - 1] = 10;
    c.dash_pattern[wire_layer - 1] = 0;
    // Emptied first, since the loop appends: leftover letters would shift the colour of each
    // layer. The eight letters repeat, so layers 1, 9 and 17 are all "r".
    c.colour_letters.clear();
    for (int layer = 1; layer <= Constants::layers; ++layer)
        c.colour_letters.push_back("roygcbmw"[(layer - 1) % 8]);
    c.dot_grids[0] = 500;
    // Index 3 is rank 4, the rank TOP is saved with.
    RankView& top = c.rank_view[3];
    top.draw_switch = 1;
    top.dot_grid_choice = 1;
    top.view_scale = 7000;
    top.view_centre_x = 5000;
    top.view_centre_y = -1500;
    c.switch_r = 1;
    return c;
}

}  // namespace

void write_scene_drawing(const std::string& vmode, const std::string& font_path) {
    std::FILE* f = std::fopen("FORM.DBD", "w");
    if (f) {
        std::fprintf(f, "VMODE=%s\nTEXT=%s\n", vmode.c_str(), font_path.c_str());
        std::fclose(f);
    }
    must(write_constants(scene_constants()) == 1);

    auto store = std::make_unique<ObjectStore>();
    CellDirectory directory;
    CellFiles files(*store, directory);
    ObjectStore& s = *store;

    s.start_cell();
    patterns(s);
    const int pattern_cell = save(files, "PATTERNS", 1);
    s.start_cell();
    arrow(s);
    const int arrow_cell = save(files, "ARROW", 1);
    s.start_cell();
    // `o` sets both the place and the orientation, so the arrows stand 800 apart in orientation
    // order.
    for (int o = 0; o < 8; ++o)
        must(append_instance(s, 0, arrow_cell, o * 800, 0, o) != 0);
    const int fan = save(files, "FAN", 2);
    s.start_cell();
    must(append_instance(s, 0, fan, 0, 0, 4) != 0);
    const int deep = save(files, "DEEP", 3);
    s.start_cell();
    wires(s);
    const int wire_cell = save(files, "WIRES", 1);
    s.start_cell();
    must(append_box(s, 2, 0, 0, 20, 20) != 0);
    const int tiny = save(files, "TINY", 1);
    s.start_cell();
    must(append_instance(s, 0, tiny, 0, 0, 0) != 0);
    const int small2 = save(files, "SMALL2", 2);
    s.start_cell();
    must(append_box(s, 3, 0, 0, 500, 300) != 0);
    // SMALL2 and WRONG are both rank 2, whereas the cells placed along DEEP, FAN and ARROW go down
    // a rank at each step.
    must(append_instance(s, 0, small2, 100, 400, 0) != 0);
    const int wrong = save(files, "WRONG", 2);

    s.start_cell();
    must(append_instance(s, 0, pattern_cell, 0, 0, 0) != 0);
    must(append_instance(s, 0, deep, 0, -4000, 0) != 0);
    must(append_instance(s, 0, wire_cell, 6500, 0, 0) != 0);
    // These three numbers are kept because the tags are set afterwards, through the instance's
    // number in list 0.
    const int outline_only = append_instance(s, 0, arrow_cell, 6500, -4000, 0);
    const int selected = append_instance(s, 0, arrow_cell, 7200, -4000, 0);
    const int both = append_instance(s, 0, arrow_cell, 7900, -4000, 0);
    must(append_instance(s, 0, wrong, 9000, -4000, 0) != 0);
    must(append_instance(s, 0, tiny, 9000, -2000, 0) != 0);
    const auto tag = [&](int n, std::uint16_t bits) {
        InstanceRef r = s.instance_ref(0, n);
        // The tag also holds the number of the placed cell, so the bits are added to it and the
        // old value is kept.
        r.set_tag(r.tag() | bits);
    };
    tag(outline_only, instance_tag::outline_only);
    tag(selected, instance_tag::selected);
    tag(both, instance_tag::outline_only | instance_tag::selected);

    const int left_top = append_box(s, 1, -2000, 1500, -1200, 2300);
    const int whole = append_box(s, 2, -2000, 500, -1200, 1300);
    // set_flags replaces the whole word, so the layer (1 here, 2 below) has to be given again with
    // the edge bits.
    s.box_ref(left_top).set_flags(1 | box_flags::edge_left | box_flags::edge_top);
    s.box_ref(whole).set_flags(2 | box_flags::edges);
    // The close view is 5200 wide about x = 7000, so it runs from 4400 to 9600 and the bar passes
    // both sides.
    must(append_box(s, wire_layer, 3000, -5000, 12000, -4800) != 0);
    const int wire = append_path(
        s, wire_layer, 0,
        std::vector<IntPoint>{{-2000, -500}, {-1500, 0}, {-1000, -500}, {-500, 0}}.data(), 4);
    const int first = s.path_ref(wire).first_vertex();
    // A new path's vertices are numbered in a row, so this picks the last three of the four and
    // leaves the first unpicked.
    for (int v = first + 1; v <= first + 3; ++v)
        s.vertex_ref(v).set_tag(s.vertex_ref(v).tag() | vertex_tag::picked);
    const int text = append_text(s, text_layer, {-2000, -1500}, "SEL", 150, 0);
    const int ref = s.path_ref(text).first_vertex();
    // Only the reference vertex is picked; the vertices that hold the characters keep their tags.
    s.vertex_ref(ref).set_tag(s.vertex_ref(ref).tag() | vertex_tag::picked);
    save(files, scene_cell, 4);
    must(write_directory(directory));
}

}  // namespace zota::editor::test
