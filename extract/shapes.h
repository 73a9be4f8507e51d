#pragma once
// The conducting shapes of the cell being compiled, ready for the node passes: every box and
// every non-text path on an interconnect layer, with its group, slot rectangle and outlines,
// and spatial indexes to find the shapes whose rectangles meet a given one.
//
// Shapes are numbered by one id: box k (1-based) is id k - 1, path k is id box_count + k - 1.
// Texts, and shapes on layers of no group, have group 0 and take part in nothing. Every
// noded field holds a NodeId; node and area are the two work fields the extractor keeps with
// each box and path.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "extract/cell_geometry.h"
#include "extract/geometry.h"
#include "extract/interconnect.h"
#include "extract/pass_events.h"
#include "extract/rect_index.h"
#include "extract/thread_share.h"

namespace zota::extract {

// 0: no node. 1 and above, below global_node_base: a named node, the path number of the
// text that names it. Negative: virtual node -k. global_node_base + k: global symbol k.
// 32 bits, so that neither path numbers (up to 17,550) nor virtual nodes (one per shape at
// most) can run into each other or into the global symbols.
using NodeId = std::int32_t;
constexpr NodeId global_node_base = 1 << 24;
inline bool is_global_node(NodeId n) {
    return n > global_node_base;
}
inline bool is_named_node(NodeId n) {
    return n >= 1 && n < global_node_base;
}
inline NodeId global_node(int k) {
    return global_node_base + k;
}

struct ShapeTable {
    int box_count = 0;
    int path_count = 0;

    // Per shape id.
    std::vector<std::uint8_t> group;           // 1..8, or 0 for no interconnect shape
    std::vector<Rect> rect;                    // slot rectangle
    std::vector<std::uint32_t> outline_first;  // into `points`
    std::vector<std::int32_t> outline_count;   // points of the outline
    std::vector<std::uint8_t> kind;            // bits: is_line, is_area
    std::vector<NodeId> node;
    std::vector<float> area;
    std::vector<IntPoint> points;

    // Shape ids in the order the passes visit them: lines in path order; areas as boxes in
    // box order, then paths in path order.
    std::vector<std::int32_t> lines;
    std::vector<std::int32_t> areas;
    RectIndex line_index;                    // items are places in `lines`
    RectIndex area_index;                    // items are places in `areas`
    std::vector<std::int32_t> interconnect;  // ids of every interconnect shape, id order
    RectIndex shape_index;                   // items are places in `interconnect`

    static constexpr std::uint8_t is_line = 1;
    static constexpr std::uint8_t is_area = 2;

    int shape_count() const { return box_count + path_count; }
    bool is_box(std::int32_t id) const { return id < box_count; }
    OutlineView outline(std::int32_t id) const {
        return {points.data() + outline_first[static_cast<std::size_t>(id)],
                outline_count[static_cast<std::size_t>(id)]};
    }
};

// Builds the table for `cell` with every node 0 and every area 0; its spatial indexes on the
// threads of `share` when one is given.
void build_shape_table(const CellGeometry& cell, const InterconnectGroups& groups,
                       ShapeTable& table, ThreadShare* share = nullptr);

// The three containment tests at point p, in their order: boxes whose rectangle holds p (box
// order), paths with p on an axis-parallel segment of their vertex chain (path order), paths
// whose area outline holds p (path order). `visit(id)` is called for each shape found, in
// that order; a shape may be found by both path tests.
template <class Visit>
void find_shapes_at(const ShapeTable& table, const CellGeometry& cell, IntPoint p, Visit&& visit);

// The node of the last shape the containment tests find at p, or 0 when none holds it.
NodeId node_at(const ShapeTable& table, const CellGeometry& cell, IntPoint p);

// Sets `area` of every area shape: the counted area of its outline (0 for lines). ESC is
// looked for before each shape when `events` is given; false when the run was aborted.
bool compute_areas(ShapeTable& table, PassEvents* events = nullptr);

// ---- implementation of the template ----
std::vector<std::int32_t>& containment_scratch();
bool shape_holds_by_segment(const ShapeTable& table, const CellGeometry& cell, std::int32_t id,
                            IntPoint p);
bool shape_holds_by_area(const ShapeTable& table, std::int32_t id, IntPoint p);

template <class Visit>
void find_shapes_at(const ShapeTable& table, const CellGeometry& cell, IntPoint p, Visit&& visit) {
    std::vector<std::int32_t>& found = containment_scratch();
    found.clear();
    table.shape_index.query({p.x, p.y, p.x, p.y}, found);
    for (std::int32_t& place : found)
        place = table.interconnect[static_cast<std::size_t>(place)];
    std::sort(found.begin(), found.end());
    for (const std::int32_t id : found)
        if (table.is_box(id)) visit(id);
    for (const std::int32_t id : found)
        if (!table.is_box(id) && shape_holds_by_segment(table, cell, id, p)) visit(id);
    for (const std::int32_t id : found)
        if (!table.is_box(id) && shape_holds_by_area(table, id, p)) visit(id);
}

}  // namespace zota::extract
