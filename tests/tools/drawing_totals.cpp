/*
 * Shapes are totalled cell by cell and then summed up the instance tree. flattened_totals reads
 * every cell of the directory in turn into one store, which start_cell readies for the next cell,
 * so own_totals and the instance list must be taken before the loop moves on. A second pass goes
 * through the cells by rising rank and adds each child's finished totals to its parent's own. The
 * named cell is looked up last.
 */
#include "drawing_totals.h"

#include <vector>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/store.h"
#include "db/wide_path.h"
#include "xfr_fixture.h"

namespace zota::xfr::test {

namespace {

struct CellTotals {
    bool done = false;
    LayerTotals own;
    std::vector<int> children;  // one entry per instance
};

LayerTotals own_totals(ObjectStore& store) {
    LayerTotals totals;
    store.for_each_box([&](int, BoxRef b) {
        LayerTotal& t = totals[layer_of(b.flags())];
        ++t.count;
        t.area += static_cast<long long>(b.right() - b.left()) * (b.top() - b.bottom());
    });
    static Outline outline;
    for (int p = 1; p <= store.path_count; ++p) {
        const PathRef path = store.path_ref(p);
        LayerTotal& t = totals[layer_of(path.flags())];
        ++t.count;
        // A text is counted above but leaves before its vertices are read, so it adds no area.
        if (path.flags() & path_flags::text) continue;
        std::vector<IntPoint> points;
        for_each_vertex(store, p, [&](int, VertexRef v) { points.push_back({v.x(), v.y()}); });
        if (path.width() != 0) {
            wide_path_outline(points.data(), static_cast<int>(points.size()), path.width(),
                              PathArithmetic::editor, outline);
            // A wire of nonzero width, negative widths included, is measured by its outline. A
            // path of width 0 has area only when it closes on its first point; an open one is just
            // counted.
            t.area +=
                polygon_area(std::vector<IntPoint>(outline.points, outline.points + outline.count));
        } else if (points.size() > 2 && points.front().x == points.back().x &&
                   points.front().y == points.back().y) {
            t.area += polygon_area(points);
        }
    }
    return totals;
}

}  // namespace

LayerTotals flattened_totals(const std::string& name) {
    CellDirectory directory;
    if (!read_directory_reduced(directory)) return {};
    ObjectStore store;
    // Cells are numbered from 1, so slot 0 stays empty and a cell number serves directly as index.
    std::vector<CellTotals> cells(static_cast<std::size_t>(directory.cell_count() + 1));
    for (int c = 1; c <= directory.cell_count(); ++c) {
        CellTotals& t = cells[static_cast<std::size_t>(c)];
        store.start_cell();
        if (read_geometry_reduced(store, "", directory.entry(c)->name, false) != 0) return {};
        t.own = own_totals(store);
        if ((directory.entry(c)->rank_word & 15) >= 2 &&
            read_instances_reduced(store, directory.entry(c)->name, 0) == 0)
            store.for_each_instance(0, [&](int, InstanceRef r) { t.children.push_back(r.cell()); });
    }
    // Ranks fall along every instance: each cell's children come before it in rank order.
    std::vector<LayerTotals> flat(cells.size());
    for (int rank = 1; rank <= 15; ++rank)
        for (int c = 1; c <= directory.cell_count(); ++c) {
            if ((directory.entry(c)->rank_word & 15) != rank) continue;
            LayerTotals f = cells[static_cast<std::size_t>(c)].own;
            // A child placed twice is listed twice: 3 shapes in it add 6 here.
            for (int child : cells[static_cast<std::size_t>(c)].children)
                for (const auto& [layer, t] : flat[static_cast<std::size_t>(child)]) {
                    f[layer].count += t.count;
                    f[layer].area += t.area;
                }
            flat[static_cast<std::size_t>(c)] = f;
        }
    const int cell = directory.find_cell(name);
    return cell ? flat[static_cast<std::size_t>(cell)] : LayerTotals{};
}

}  // namespace zota::xfr::test
