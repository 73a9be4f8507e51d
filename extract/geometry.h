#pragma once
// The extractor's geometry engine: outlines of boxes and paths, their crossings with
// horizontal lines, and the contact and containment tests that decide which shapes of a cell
// form one node. All coordinates are basic units; nothing here prints or allocates on the
// hot paths beyond what the caller hands in.
//
// Contact of two areas: either some vertical edge of one and some vertical edge of the other
// lie on one x with touching y ranges (likewise horizontal edges on one y), or on some whole
// y within both slot rectangles a crossing of one outline lies within a crossing pair of the
// other. Contact of two lines: a point of one equals a point of the other, or a point of
// one lies on an axis-parallel segment of the other. A line is an open or closed path of
// width 0; an area a box, a closed path of width 0 or a path of non-zero width. An edge
// counts as vertical when its two x are equal and as horizontal when its two y are equal (a
// zero-length edge is both).
#include <cstdint>
#include <vector>

#include "db/records.h"
#include "db/scanline.h"
#include "db/wide_path.h"
#include "extract/rect_index.h"

namespace zota::extract {

using zota::IntPoint;

// The rectangle of nothing: the bounding-box search's starting values, inside out.
constexpr Rect empty_rect{coordinate_limit, coordinate_limit, -coordinate_limit, -coordinate_limit};

// A run of outline points in someone's array: points[0 .. count - 1], count - 1 edges.
struct OutlineView {
    const IntPoint* points = nullptr;
    int count = 0;
};

// The five points of a box's outline: (l, b), (r, b), (r, t), (l, t), (l, b).
void box_outline(const Rect& box, IntPoint out[5]);

// The slot rectangle of a path: its vertices' rectangle widened on every side by the absolute
// width (the empty rectangle for a path without vertices).
Rect path_rect(const IntPoint* chain, int count, std::int32_t width);

// The outline of a non-text path into `out` (room for outline_capacity points). Width 0:
// the vertices with consecutive equal points dropped, at most outline_capacity. Non-zero
// width: the closed outline of wide_path_outline with the extractor's arithmetic. Returns
// the number of points, or -1 for a width-0 path that is open (first point not equal to the
// last) when lines are not allowed. A path without vertices is open.
int path_outline(const IntPoint* chain, int count, std::int32_t width, bool lines_allowed,
                 IntPoint* out);
// True when a width-0 path's outline is closed (it is then an area as well as a line).
bool outline_is_closed(const IntPoint* points, int count);

// Crossings of an outline with the line at y, ascending, at most crossing_capacity.
inline int outline_crossings(OutlineView outline, std::int32_t y, std::int32_t* crossings) {
    return scanline_crossings(outline.points, outline.count, y, CrossingArithmetic::real,
                              crossings);
}

// True when a crossing of one list lies within a pair interval (crossings 1-2, 3-4, ...,
// ends included) of the other; false when either list holds fewer than two crossings.
bool crossings_overlap(const std::int32_t* c0, int n0, const std::int32_t* c1, int n1);

// Some vertical edge of `a` and some of `b` on one x with overlapping or touching y ranges,
// or likewise horizontal edges on one y.
bool shared_edge(OutlineView a, OutlineView b);

// Some whole y in [y0, y1] at which crossings_overlap holds for the two outlines' crossing
// lists. Exact: the same answer as trying every y, found without trying most of them (the
// lists cannot change between vertex heights, and where slanted edges cross a stretch, only
// where the two outlines come within a few units of each other).
bool scan_contact(OutlineView a, OutlineView b, std::int32_t y0, std::int32_t y1);

// Contact of two areas with their slot rectangles (which must meet).
bool area_contact(OutlineView a, const Rect& ra, OutlineView b, const Rect& rb);

// Contact of two lines. Every point of each line takes part in the point comparison, the
// last one included, so two wires ending on one point touch whatever their last segments.
bool line_contact(OutlineView a, OutlineView b);

// A point on an axis-parallel segment of a vertex chain: same x and y within a vertical
// segment's range, or same y and x within a horizontal one's (ends included).
bool point_on_axis_segment(const IntPoint* chain, int count, IntPoint p);

// A point inside an area outline: within a crossing pair at the point's y, or on a horizontal
// edge of the outline at that y. The caller checks the slot rectangle first.
bool point_in_area(OutlineView outline, IntPoint p);

// The area of an outline as the extractor counts it: over every whole y from bottom to top
// of `rect` (ends included), the total length of the crossing-pair intervals at y. A box of
// width a and height b gets a * (b - 1).
double outline_area(OutlineView outline, const Rect& rect);

}  // namespace zota::extract
