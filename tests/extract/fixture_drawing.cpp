/*
 * Turns cells held in memory into drawing files, and supplies a ready setup and one small cell to
 * put in them. write_drawing writes the form and the constants first, then passes the cells one at
 * a time through a single object store, and writes the directory last, once the cells are saved.
 * It gives up at the first step that fails and leaves the files already written.
 */
#include "fixture_drawing.h"

#include "db/cell_builder.h"
#include "db/cell_files.h"
#include "db/constants.h"

namespace zota::extract::fixture {

bool write_drawing(const std::vector<Cell>& cells) {
    if (!write_file_atomically("FORM.DBD", "MMODE=DOS\n")) return false;
    if (write_constants(Constants{}) != 1) return false;
    ObjectStore store(StoreLayout::editor);
    CellDirectory directory;
    CellFiles files(store, directory);
    for (const Cell& cell : cells) {
        store.start_cell();
        const CellGeometry& g = cell.geometry;
        for (const GeoBox& b : g.boxes)
            if (!append_box(store, layer_of(b.flags), b.rect.left, b.rect.bottom, b.rect.right,
                            b.rect.top))
                return false;
        for (const GeoPath& p : g.paths) {
            // The paths of a cell share g.points, and p.first is where this one begins. A text
            // uses only points[0], as its position.
            const IntPoint* points = g.points.data() + p.first;
            const int ok = is_text(p.flags) ? append_text(store, layer_of(p.flags), points[0],
                                                          p.text, p.width, orientation_of(p.flags))
                                            : append_path(store, layer_of(p.flags), p.width, points,
                                                          static_cast<int>(p.count));
            if (!ok) return false;
        }
        for (const Instance& i : cell.instances)
            if (!append_instance(store, 0, i.cell, i.x, i.y, i.orientation)) return false;
        // The store is reused, so a cell must be saved before start_cell runs for the next one.
        if (save_new_cell(files, cell.name, cell.rank) == 0) return false;
    }
    return write_directory(directory);
}

Setup fixture_setup(const std::string& cell) {
    Setup setup = default_setup();
    setup.values[cell_name_field] = cell;
    setup.values[interconnect_layers_field] = "1 2";
    setup.values[named_node_layer_field] = std::to_string(named_layer);
    setup.values[connector_layer_field] = std::to_string(connector_layer);
    setup.values[device_name_layer_field] = std::to_string(device_layer);
    setup.values[parameter_layer_field] = std::to_string(parameter_layer);
    // Comes after the assignments so that it works on the fixture's values.
    normalise_setup(setup);
    return setup;
}

Cell resistor() {
    Cell c{"RES", 1, {}, {}};
    c.geometry.add_box(outline, 0, -10, 100, 10);
    c.geometry.add_text(connector_layer, {0, 0}, "1", 0, 2);
    c.geometry.add_text(connector_layer, {100, 0}, "2", 0, 2);
    return c;
}

}  // namespace zota::extract::fixture
