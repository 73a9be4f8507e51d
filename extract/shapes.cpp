/*
 * Gathers a cell's boxes and non-text paths on interconnect layers into one table addressed by
 * shape id, and answers which shapes hold a point. Building fills the per-id fields, the outlines
 * and the visiting lists first, then the spatial indexes over them. Nodes and areas start at 0;
 * node_at reads the nodes set in the table later, and compute_areas fills the areas on request.
 */
#include "extract/shapes.h"

#include <algorithm>

namespace zota::extract {

void build_shape_table(const CellGeometry& cell, const InterconnectGroups& groups,
                       ShapeTable& table, ThreadShare* share) {
    table = ShapeTable{};
    table.box_count = static_cast<int>(cell.boxes.size());
    table.path_count = static_cast<int>(cell.paths.size());
    const auto n = static_cast<std::size_t>(table.shape_count());
    // These fields cover every box and path, so an id indexes them directly; a shape skipped below
    // keeps group 0 and the empty rectangle.
    table.group.assign(n, 0);
    table.rect.assign(n, empty_rect);
    table.outline_first.assign(n, 0);
    table.outline_count.assign(n, 0);
    table.kind.assign(n, 0);
    table.node.assign(n, 0);
    table.area.assign(n, 0.0f);

    std::vector<Rect> shape_rects;
    std::vector<std::int32_t> shape_ids;
    for (std::size_t b = 0; b < cell.boxes.size(); ++b) {
        const GeoBox& box = cell.boxes[b];
        const int g = group_of_layer(groups, layer_of(box.flags));
        if (g == 0) continue;
        table.group[b] = static_cast<std::uint8_t>(g);
        table.rect[b] = box.rect;
        table.outline_first[b] = static_cast<std::uint32_t>(table.points.size());
        table.outline_count[b] = 5;
        IntPoint corners[5];
        box_outline(box.rect, corners);
        table.points.insert(table.points.end(), corners, corners + 5);
        table.kind[b] = ShapeTable::is_area;
        table.areas.push_back(static_cast<std::int32_t>(b));
        shape_rects.push_back(box.rect);
        shape_ids.push_back(static_cast<std::int32_t>(b));
    }
    std::vector<IntPoint> outline(outline_capacity);
    std::vector<std::int32_t> area_paths;
    for (std::size_t k = 0; k < cell.paths.size(); ++k) {
        const GeoPath& path = cell.paths[k];
        if (is_text(path.flags)) continue;
        const int g = group_of_layer(groups, layer_of(path.flags));
        if (g == 0) continue;
        // Path ids follow the box ids: with 10 boxes, cell.paths[2] gets id 12.
        const auto id = static_cast<std::size_t>(table.box_count) + k;
        const IntPoint* chain = cell.points.data() + path.first;
        const int count = static_cast<int>(path.count);
        const int points = path_outline(chain, count, path.width, true, outline.data());
        table.group[id] = static_cast<std::uint8_t>(g);
        table.rect[id] = path_rect(chain, count, path.width);
        table.outline_first[id] = static_cast<std::uint32_t>(table.points.size());
        table.outline_count[id] = points;
        table.points.insert(table.points.end(), outline.begin(), outline.begin() + points);
        if (path.width == 0) {
            table.kind[id] |= ShapeTable::is_line;
            table.lines.push_back(static_cast<std::int32_t>(id));
        }
        // A path with width is an area only. A zero-width path is a line, and if its outline
        // closes it is an area too, so its id then stands in both lists.
        if (path.width != 0 || outline_is_closed(outline.data(), points)) {
            table.kind[id] |= ShapeTable::is_area;
            area_paths.push_back(static_cast<std::int32_t>(id));
        }
        shape_rects.push_back(table.rect[id]);
        shape_ids.push_back(static_cast<std::int32_t>(id));
    }
    table.areas.insert(table.areas.end(), area_paths.begin(), area_paths.end());

    table.interconnect = std::move(shape_ids);
    // The three indexes are independent of one another.
    run_pieces(share, 3, 1, [&](std::size_t first, std::size_t last) {
        // Piece 0 indexes the lines, 1 the areas and 2 all shapes. Each writes its own index and
        // only reads the finished lists, so the pieces need no lock.
        for (std::size_t k = first; k < last; ++k) {
            if (k == 2) {
                table.shape_index.build(shape_rects);
                continue;
            }
            const std::vector<std::int32_t>& ids = k == 0 ? table.lines : table.areas;
            std::vector<Rect> rects;
            rects.reserve(ids.size());
            for (const std::int32_t id : ids)
                rects.push_back(table.rect[static_cast<std::size_t>(id)]);
            (k == 0 ? table.line_index : table.area_index).build(rects);
        }
    });
}

// One buffer per thread keeps parallel searches apart. A visitor must not start another
// find_shapes_at on the same thread, since that would clear the list being walked.
std::vector<std::int32_t>& containment_scratch() {
    static thread_local std::vector<std::int32_t> scratch;
    return scratch;
}

// The id must be a path's, as box_count is subtracted from it. The test uses the path's vertex
// chain whatever its width.
bool shape_holds_by_segment(const ShapeTable& table, const CellGeometry& cell, std::int32_t id,
                            IntPoint p) {
    const GeoPath& path = cell.paths[static_cast<std::size_t>(id - table.box_count)];
    return point_on_axis_segment(cell.points.data() + path.first, static_cast<int>(path.count), p);
}

bool shape_holds_by_area(const ShapeTable& table, std::int32_t id, IntPoint p) {
    if (!(table.kind[static_cast<std::size_t>(id)] & ShapeTable::is_area)) return false;
    return point_in_area(table.outline(id), p);
}

// Each hit overwrites the one before, so an area path wins over a segment hit and that over a box.
// If the last shape found has no node yet, the result is 0 even when an earlier one had a node.
NodeId node_at(const ShapeTable& table, const CellGeometry& cell, IntPoint p) {
    NodeId node = 0;
    find_shapes_at(table, cell, p,
                   [&](std::int32_t id) { node = table.node[static_cast<std::size_t>(id)]; });
    return node;
}

// After an abort the areas already counted stay in the table, so the caller must not use them as a
// full set.
bool compute_areas(ShapeTable& table, PassEvents* events) {
    for (const std::int32_t id : table.areas) {
        if (events && events->poll_abort()) return false;
        table.area[static_cast<std::size_t>(id)] = static_cast<float>(
            outline_area(table.outline(id), table.rect[static_cast<std::size_t>(id)]));
    }
    return true;
}

}  // namespace zota::extract
