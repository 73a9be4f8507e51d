#pragma once
// What the GDSII and CIF fuzz targets do with a library that read: plan its import into an
// empty drawing (with a record limit that keeps one input fast) and fill a store with every
// planned cell, trapping on a plan that breaks the drawing's rules.
#include <string>

#include "db/cell_directory.h"
#include "db/store.h"
#include "tools/xfr/import.h"
#include "tools/xfr/import_plan.h"

inline void check_import(const zota::xfr::Library& library) {
    using namespace zota;
    using namespace zota::xfr;
    CellDirectory directory;
    ImportTarget target;
    target.directory = &directory;
    ImportOptions options;
    options.record_limit = 200000;
    ImportPlan plan;
    Notes notes;
    std::string message;
    if (!plan_import(library, target, options, plan, notes, message)) return;
    if (plan.cells.size() > static_cast<std::size_t>(directory_capacity)) __builtin_trap();
    ObjectStore store;
    for (const PlannedCell& c : plan.cells) {
        if (c.rank < 1 || c.rank > max_rank) __builtin_trap();
        if (c.boxes.size() > static_cast<std::size_t>(box_capacity) ||
            c.paths.size() > static_cast<std::size_t>(path_capacity) ||
            c.vertices.size() > static_cast<std::size_t>(vertex_capacity) ||
            c.instances.size() > static_cast<std::size_t>(instance_capacity))
            __builtin_trap();
        for (const PlannedInstance& i : c.instances)
            if (i.child < 0 || static_cast<std::size_t>(i.child) >= plan.cells.size() ||
                plan.cells[static_cast<std::size_t>(i.child)].rank >= c.rank)
                __builtin_trap();
        if (!is_valid_cell_name(c.name, 0)) __builtin_trap();
        static_cast<void>(fill_store(plan, c, store));  // the capacities are checked above
        cell_extent(store, directory, 1);
    }
}
