/*
 * Takes cells out of the drawing folder and feeds their records, cell by cell, to a ShapeSink.
 * read_drawing comes first, since the rest depends on its directory, scale and pool prefix;
 * read_placements then fills drawing.children, the graph that top_cells and cells_below work on.
 * The cell list they yield goes to export_cells, which loads one cell at a time into a shared
 * ObjectStore and turns each record into a sink call. Failures come back as false with a message,
 * while records that are merely left out on export are counted in the notes.
 */
#include "tools/xfr/export.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "db/cell_files.h"
#include "db/constants.h"
#include "db/form.h"
#include "db/named_file.h"
#include "db/physical_units.h"

namespace zota::xfr {

namespace {

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char can
// hold.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Whether an instance of `child` may sit in `parent`: the cell exists and its rank is below.
bool placeable(const CellDirectory& directory, int parent, int child) {
    // A parent without an entry gives false. read_placements and export_cells both filter through
    // this test, so the graph that orders the cells and the instances that are written follow one
    // rule.
    const CellEntry* p = directory.entry(parent);
    return p && rank_allows(directory, p->rank(), child);
}

// Callers ask this before they look for an instances file, so a cell of rank 1 is treated as
// placing nothing even if such a file lies in the folder.
bool has_instances(const CellEntry& e) {
    return e.rank() >= 2;
}

}  // namespace

bool read_drawing(Drawing& drawing, Notes& notes, std::string& message) {
    if (!read_directory(drawing.directory)) {
        message = "CELLS5.DBD is Missing!";
        return false;
    }
    ConstantsScale scale;
    // Only a negative result is an error; with any other result the values now in `scale` are used
    // as they stand.
    const int constants = read_constants_scale(scale, ScaleReader::checker);
    if (constants < 0) {
        message = "CONSTS5.DBD is Incorrect!";
        return false;
    }
    drawing.units_per_physical = scale.units_per_physical;
    drawing.unit_name = scale.unit_name;
    double metres = metres_per_unit(scale.unit_name);
    drawing.units_known = metres > 0;
    if (!drawing.units_known) {
        notes.line("the physical unit '" + scale.unit_name +
                   "' is not a known length: taken as micrometres");
        metres = 1e-6;
    }
    // With micrometres (1e-6 m) and 10 units per physical unit, one basic unit is 1e-7 m. This
    // must follow the fallback above, which replaces the length of an unknown unit.
    drawing.metres_per_basic = metres / scale.units_per_physical;
    ReducedForm form;
    // A form that cannot be read is no failure: the pool prefix just stays empty.
    if (read_form_reduced(form) && !form.pool_dir.empty())
        drawing.pool_prefix = folder_prefix(form.pool_dir);
    return true;
}

bool read_placements(Drawing& drawing, ObjectStore& store, std::string& message) {
    const CellDirectory& directory = drawing.directory;
    // Cells are numbered from 1, so the list has one slot more than there are cells and slot 0
    // stays empty. Assigning also drops the result of an earlier call.
    drawing.children.assign(static_cast<std::size_t>(directory.cell_count() + 1), {});
    for (int cell = 1; cell <= directory.cell_count(); ++cell) {
        const CellEntry& e = *directory.entry(cell);
        if (!has_instances(e)) continue;
        const std::string file = instances_file_name("", e.name);
        if (!named_file_exists(file)) continue;
        // One store serves every cell, so it is told of the new cell before that cell's instances
        // are read into it.
        store.start_cell();
        if (read_instances_reduced(store, e.name, 0) != 0) {
            message = "cell " + e.name + ": " + file + " cannot be read";
            return false;
        }
        std::vector<int>& children = drawing.children[static_cast<std::size_t>(cell)];
        // Marks are kept per parent: instances of cells 5, 3, 5 give the children 5, 3. The vector
        // is indexed by cell number, hence the range test on `child` before it is used.
        std::vector<bool> seen(static_cast<std::size_t>(directory.cell_count() + 1), false);
        store.for_each_instance(0, [&](int, InstanceRef r) {
            const int child = r.cell();
            if (child < 1 || child > directory.cell_count()) return;
            if (!placeable(directory, cell, child)) return;
            if (!seen[static_cast<std::size_t>(child)]) {
                seen[static_cast<std::size_t>(child)] = true;
                children.push_back(child);
            }
        });
    }
    return true;
}

// Depends on read_placements having run: with an empty children list no cell counts as placed and
// every cell is returned. A cell whose only placements were left out there also comes back as a
// top cell.
std::vector<int> top_cells(const Drawing& drawing) {
    const int count = drawing.directory.cell_count();
    std::vector<bool> placed(static_cast<std::size_t>(count + 1), false);
    for (const std::vector<int>& list : drawing.children)
        for (int child : list)
            placed[static_cast<std::size_t>(child)] = true;
    std::vector<int> tops;
    for (int cell = 1; cell <= count; ++cell)
        if (!placed[static_cast<std::size_t>(cell)]) tops.push_back(cell);
    return tops;
}

// Appends to `cells`, so numbers already in it stay and take part in the test for duplicates. When
// a name fails, the cells found before it remain in the list.
bool find_cells(const Drawing& drawing, const std::vector<std::string>& names,
                std::vector<int>& cells, std::string& message) {
    for (const std::string& name : names) {
        const int cell = drawing.directory.find_cell(upper(name));
        if (cell == 0) {
            message = "no cell " + name + " in CELLS5.DBD";
            return false;
        }
        if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    }
    return true;
}

// Walks the graph with an explicit stack instead of recursion, so deep hierarchies cost no call
// depth. Before read_placements has run there are no children and only the valid roots come back.
std::vector<int> cells_below(const Drawing& drawing, const std::vector<int>& roots,
                             bool children_first) {
    const int count = drawing.directory.cell_count();
    std::vector<bool> wanted(static_cast<std::size_t>(count + 1), false);
    std::vector<int> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        const int cell = stack.back();
        stack.pop_back();
        // A cell placed by several parents can be on the stack more than once. Testing the mark
        // here expands it a single time, which also ends the walk whatever the graph looks like.
        if (cell < 1 || cell > count || wanted[static_cast<std::size_t>(cell)]) continue;
        wanted[static_cast<std::size_t>(cell)] = true;
        if (static_cast<std::size_t>(cell) < drawing.children.size())
            for (int child : drawing.children[static_cast<std::size_t>(cell)])
                stack.push_back(child);
    }
    std::vector<int> out;
    // Scanning the marks by number gives directory order, independent of the order in which the
    // stack reached the cells.
    for (int cell = 1; cell <= count; ++cell)
        if (wanted[static_cast<std::size_t>(cell)]) out.push_back(cell);
    if (children_first) {
        // Ranks fall along every placement, so rank order puts each cell after its children.
        std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
            // The sort is stable, so cells of equal rank keep directory order. Cells 1, 2, 3 with
            // ranks 3, 1, 2 come out as 2, 3, 1.
            return drawing.directory.entry(a)->rank() < drawing.directory.entry(b)->rank();
        });
    }
    return out;
}

// Nothing is rolled back on failure: the sink and the counts keep what they got from earlier
// cells, so the caller must discard the output.
bool export_cells(Drawing& drawing, ObjectStore& store, const std::vector<int>& cells,
                  ShapeSink& sink, Notes& notes, ExportCounts& counts, std::string& message) {
    const CellDirectory& directory = drawing.directory;
    std::vector<IntPoint> points;
    std::string text;
    for (int cell : cells) {
        const CellEntry* e = directory.entry(cell);
        if (!e) continue;
        store.start_cell();
        // Geometry and instances are both read before begin_cell, so an unreadable file never
        // leaves a cell open in the sink.
        if (read_geometry_reduced(store, drawing.pool_prefix, e->name, e->pool()) != 0) {
            message = "cell " + e->name + ": its geometry file " +
                      geometry_file_name(e->pool() ? drawing.pool_prefix : "", e->name) +
                      " cannot be read";
            return false;
        }
        if (has_instances(*e) && named_file_exists(instances_file_name("", e->name)) &&
            read_instances_reduced(store, e->name, 0) != 0) {
            message =
                "cell " + e->name + ": " + instances_file_name("", e->name) + " cannot be read";
            return false;
        }
        sink.begin_cell(cell, e->name);
        ++counts.cells;
        // The sink is not asked for its state after each box or instance. A failure here shows
        // after the next path or after end_cell, so a sink must bear further calls once it has
        // failed.
        store.for_each_box([&](int, BoxRef b) {
            sink.box(layer_of(b.flags()), b.left(), b.bottom(), b.right(), b.top());
            ++counts.boxes;
        });
        for (int p = 1; p <= store.path_count; ++p) {
            const PathRef path = store.path_ref(p);
            if (!path) break;
            const int layer = layer_of(path.flags());
            const std::int32_t width = path.width();
            points.clear();
            text.clear();
            const bool is_text = (path.flags() & path_flags::text) != 0;
            bool text_ended = false;
            for_each_vertex(store, p, [&](int, VertexRef v) {
                if (is_text && (v.tag() & vertex_tag::text_data)) {
                    // Once the unpacking reports the end of the string, later character vertices
                    // are ignored and add nothing to the text.
                    if (!text_ended) text_ended = !unpack_text_chars(v.x(), v.y(), text);
                    return;
                }
                // A text keeps just its first ordinary vertex, the reference point; other paths
                // keep them all.
                if (is_text && !points.empty()) return;
                points.push_back({v.x(), v.y()});
            });
            if (points.empty()) {
                notes.count("paths without points left out");
                continue;
            }
            const int n = static_cast<int>(points.size());
            // The order of the cases counts. A text's width is its size, so texts come first; a
            // closed path with a width stays a wire; and a single point would equal itself, so n
            // >= 2 keeps it out of the polygons and makes it an open path.
            if (is_text) {
                sink.text(layer, points[0], text, width, orientation_of(path.flags()));
                ++counts.texts;
            } else if (width != 0) {
                sink.wire(layer, width, points.data(), n);
                ++counts.wires;
            } else if (n >= 2 && points[0].x == points[n - 1].x && points[0].y == points[n - 1].y) {
                sink.polygon(layer, points.data(), n);
                ++counts.polygons;
            } else {
                sink.open_path(layer, points.data(), n);
                ++counts.open_paths;
            }
            if (!sink.ok()) break;
        }
        if (has_instances(*e)) {
            store.for_each_instance(0, [&](int, InstanceRef r) {
                const int child = r.cell();
                if (child < 1 || child > directory.cell_count()) {
                    notes.count("instances of cell numbers not in CELLS5.DBD left out");
                    return;
                }
                // The rule is the one read_placements used, so with a children-first cell list
                // every instance written here names a cell that came earlier.
                if (!placeable(directory, cell, child)) {
                    notes.count(
                        "instances of cells whose rank is not below their parent's left out");
                    return;
                }
                sink.instance(child, directory.entry(child)->name, r.x(), r.y(),
                              orientation_of(r.tag()));
                ++counts.instances;
            });
        }
        sink.end_cell();
        if (!sink.ok()) {
            message = sink.message();
            return false;
        }
    }
    return true;
}

}  // namespace zota::xfr
