#pragma once
// The node passes written the plain way, one pass after another, every source against every
// candidate, every contact found by trying each whole scanline: the behaviour the fast
// passes of the extractor must reproduce exactly. Used by the differential tests only.
#include <string>
#include <vector>

#include "extract/cell_geometry.h"
#include "extract/geometry.h"
#include "extract/interconnect.h"
#include "extract/shapes.h"

namespace zota::extract::reference {

struct Result {
    std::vector<NodeId> node;         // per shape id, as ShapeTable numbers them
    std::vector<std::string> events;  // "P text" for progress, "E text" for errors, in order
    int named_count = 0;
    int virtual_count = 0;
};

Result run_node_passes(const CellGeometry& cell, const InterconnectGroups& groups,
                       int named_node_layer, bool check_shorts, const std::string& prefix,
                       double units_per_physical);

// The node the plain containment search finds at p (last shape found), given nodes per id.
NodeId node_at(const CellGeometry& cell, const InterconnectGroups& groups,
               const std::vector<NodeId>& node, IntPoint p);

// The plain contact tests on two outlines with their slot rectangles.
bool plain_area_contact(OutlineView a, const Rect& ra, OutlineView b, const Rect& rb);
bool plain_line_contact(OutlineView a, OutlineView b);

// The plain area count of a shape (box or path id) as compute_areas defines it: every whole
// y of the slot rectangle tried.
double plain_area(const CellGeometry& cell, int id);

}  // namespace zota::extract::reference
