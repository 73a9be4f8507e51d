#pragma once
// "Flp": the selection mirrored about an axis given by two picked points. A line nearer the
// horizontal than the vertical (a diagonal counts as horizontal) gives the horizontal axis
// through the mean of the two points' y, any other the vertical axis through the mean of their
// x. Mirroring maps a coordinate v to (p1 + p2) - v, exactly, so an axis through half units
// keeps every point on whole units. Selected instances (position and orientation), wholly
// selected boxes, selected texts (reference point and orientation) and every vertex of the
// other selected paths are mirrored.
#include <cstdint>

#include "db/wide_path.h"  // IntPoint

namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

struct FlipAxis {
    bool horizontal = true;  // mirror y (a horizontal axis) or x (a vertical one)
    std::int64_t sum = 0;    // twice the axis's coordinate: v becomes sum - v
    std::int32_t mirrored(std::int32_t v) const;
};

// The axis of the line from p1 to p2.
FlipAxis flip_axis(IntPoint p1, IntPoint p2);

// The orientation after mirroring about the axis: the mirror bit toggled, and the quarter
// turns increased by 2 when the axis is vertical and they are even, or horizontal and odd (the
// mirror in y or in x applied after the orientation).
int flipped_orientation(int o, const FlipAxis& axis);

// Box n's two coordinates across the axis mirrored, then ordered. Path n: a text's reference
// point and orientation, any other path's every vertex. Instance k of list 0: position and
// orientation. False for a bad number.
bool flip_box(ObjectStore& store, int n, const FlipAxis& axis);
bool flip_path(ObjectStore& store, int n, const FlipAxis& axis);
bool flip_instance(ObjectStore& store, int k, const FlipAxis& axis);

// The handler of "Flp": a window pick with a rubber line (placing picks) giving the axis; Esc
// at either point ends it.
int flip_selection(Editor& e);

}  // namespace zota::editor
