// A .BP5 of any bytes through everything the extractor does with a cell's geometry: the
// working copy, the shape table, the node passes with shorts checked, the containment
// search at every text, and the area count.
#include <cstddef>
#include <cstdint>

#include "db/cell_files.h"
#include "db/store.h"
#include "extract/drawing.h"
#include "extract/node_passes.h"

using namespace zota;
using namespace zota::extract;

namespace {

struct Quiet : PassEvents {
    void progress(const std::string&) override {}
    void error(const std::string&, ErrorStyle) override {}
    bool poll_abort() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ObjectStore store(StoreLayout::extractor);
    static_cast<void>(read_geometry_bytes(store, data, size, false));
    CellGeometry cell;
    copy_geometry(store, cell);
    InterconnectGroups groups;
    parse_interconnect_layers("1 2(3 4) 5", groups);
    ShapeTable table;
    build_shape_table(cell, groups, table);
    Quiet events;
    NodeNamer names{&cell, "n", nullptr};
    NodePasses passes(table, cell, names, {6, true, 10.0}, events);
    passes.assign_named_nodes();
    passes.connect_named_lines();
    passes.connect_named_areas();
    passes.assign_virtual_nodes();
    passes.check_missing_nodes();
    for (std::int32_t id = 0; id < table.shape_count(); ++id)
        if (table.group[static_cast<std::size_t>(id)] != 0 &&
            table.node[static_cast<std::size_t>(id)] == 0)
            __builtin_trap();  // every interconnect shape ends with a node
    for (const GeoPath& path : cell.paths)
        if (is_text(path.flags)) node_at(table, cell, reference_point(cell, path));
    // The area is counted line by line; tall slanted shapes cost a line each, so only cells
    // of moderate height are counted here.
    bool moderate = true;
    for (const std::int32_t id : table.areas) {
        const Rect& r = table.rect[static_cast<std::size_t>(id)];
        moderate = moderate && std::int64_t{r.top} - r.bottom < 100000;
    }
    if (moderate) compute_areas(table);
    return 0;
}
