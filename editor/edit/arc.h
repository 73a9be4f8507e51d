#pragma once
// "Arc": the path being drawn extended by the vertices of an arc about a picked centre, from
// its end (the one picked vertex of a path that is no text) to a picked end point, clockwise
// or counter-clockwise. When the end point lies off the start's circle the radius changes
// linearly with the angle, giving a spiral. An end point at the start's angle gives a full
// turn. The last answers (segments, direction) are kept in the constants.
#include <string>
#include <vector>

#include "db/wide_path.h"  // IntPoint

namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

// The most segments an arc takes.
constexpr int largest_arc_segments = 500;

// The vertex that starts an arc: when exactly one picked vertex of the store belongs to a path
// that is no text (its owner's flag word as a signed 16-bit number above 0), that vertex;
// otherwise 0.
int arc_start(ObjectStore& store);

// The points an arc from s about c to e inserts in order: segments - 1 points between, then e
// itself (only e for 0 or 1 segments). The sweep runs from the angle of s - c to that of
// e - c the short or the long way as the direction asks, a full turn when both angles are
// equal; radius and angle move in equal steps.
std::vector<IntPoint> arc_points(IntPoint s, IntPoint c, IntPoint e, int segments, bool ccw);

// The handler of "Arc": the centre (" (Cntr.Pt.)") and the end point (" (End Pt.)"), each
// marked, then "No.of Segments ?" and "cw or ccw ?"; the points are inserted one by one after
// the path end, each becoming the end. Esc at any pick or question, a direction other than cw
// or ccw, or no single start vertex end it; "Vertex Limit!" stops it keeping the vertices
// inserted before.
int add_arc(Editor& e);

}  // namespace zota::editor
