#pragma once
// "OvSz": the selection grown (or, for a negative distance, shrunk) by a distance. Boxes grow
// edge by edge: each selected edge moves outward. Wires grow by their width, each side by the
// distance, whatever the sign of the width. A closed polygon (its last vertex on its first) is
// offset along its outline: every corner moves out along the bisector of its turn, so that the
// edges beside it move by the distance; the polygon's winding decides which side is out, so a
// polygon drawn either way round grows alike. Open polygons and outlines whose turns add up to
// no winding stay as they are, and so do texts.
//
// Angles are the single-precision segment directions of editor/edit/path_angles.h; the corner
// factor is computed in double precision and kept in single, as the distances have always been.
#include <cstdint>

#include "db/wide_path.h"  // IntPoint

namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

// Moves each selected edge of box n outward by d basic units (top and right up, bottom and
// left down; a negative d moves them inward), then orders the corners (the edge bits going
// with them). False when the box has no edge bit (it is left alone).
bool oversize_box(ObjectStore& store, int n, std::int32_t d);

// Path n grown by d: a wire's width by 2d in the direction of its sign; a closed polygon with
// a winding offset by d with offset_corner. False when nothing changed (a text, an open or
// unwound polygon, a polygon of fewer than three vertices, a bad number).
bool oversize_path(ObjectStore& store, int n, std::int32_t d);

// The winding of a closed outline from its segment directions a_0 .. a_(count-1): the sum of
// its turns (each normalised) with the turn from the last segment back to the first; +1 when
// the sum exceeds pi (counter-clockwise), -1 when it is below -pi (clockwise), 0 otherwise
// (also for no segments).
int polygon_winding(const float* angles, int count);

// Corner p between an incoming segment of direction a_in and an outgoing one of direction
// a_out, moved outward by d for winding w: along the bisector of the turn, by d / cos(half
// the turn), a sharp corner (a turn beyond a right angle) by at most d / cos(pi / 4). A turn
// of exactly a right angle counts as sharp: its single-precision value lies just above pi/2.
IntPoint offset_corner(IntPoint p, float a_in, float a_out, int w, std::int32_t d);

// The handler of "OvSz": "Oversize Distance ?" (default the last distance, kept in the
// constants); Esc ends it. The distance in basic units is limited to +-32,767. Boxes with any
// selected edge and the selected paths that are no texts are erased, grown and drawn again.
int oversize_selection(Editor& e);

}  // namespace zota::editor
