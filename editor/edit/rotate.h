#pragma once
// "Rot": the selection turned about a picked centre. Paths with a picked vertex turn by any
// angle, all their vertices with them, each point rounded to whole basic units. Boxes, texts
// and instances keep to the grid of quarter turns: wholly selected boxes, selected texts
// (reference point and orientation) and selected instances (position and orientation) turn
// only when the angle is 90, 180 or 270 degrees, exactly, in integers.
//
// The angle is remembered for the next "Rot" of the run. Angles are brought into 0..360
// (360 itself stays, so 720 turns paths once round and nothing else); an angle of 0 or beyond
// +-3600 degrees does nothing.
#include <cstdint>

#include "db/wide_path.h"  // IntPoint

namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

// The angle, in degrees, as "Rot" takes it: false for 0 and for magnitudes beyond 3600 (and
// for no number); otherwise true with `angle` brought into 0..360 by whole turns.
bool normalise_rotation(float& angle);

// The number of quarter turns of an angle of 0..360 degrees taken whole (truncated): 1, 2 or
// 3 for 90, 180 and 270 (so 90.5 counts as 90), 0 for any other.
int quarter_turns(float angle);

// Point p turned about c by q quarter turns counterclockwise, exactly: (dx, dy) = p - c gives
// (-dy, dx) for one, (-dx, -dy) for two, (dy, -dx) for three. Returns q.
int rotate_quarter(IntPoint& p, IntPoint c, int q);

// Box n's corners turned by q quarter turns about c, then ordered (the edge bits going with
// them). Path n a text: its reference point turned, its orientation turned by q. Instance k
// of list 0: its position turned, its orientation turned by q. False for a bad number (and
// for a path that is no text).
bool rotate_box_quarter(ObjectStore& store, int n, IntPoint c, int q);
bool rotate_text_quarter(ObjectStore& store, int n, IntPoint c, int q);
bool rotate_instance_quarter(ObjectStore& store, int k, IntPoint c, int q);

// Every vertex of path n turned about c by `degrees`: with t = degrees x 0.0174532924, the
// offsets from c become (dx cos t - dy sin t, dx sin t + dy cos t), each rounded half away
// from zero and limited to +-8,388,608. False for a bad number.
bool rotate_path(ObjectStore& store, int n, IntPoint c, float degrees);

// The handler of "Rot": the centre (" (Rot.Pt.)", a placing pick), then "Rotation in Degrees
// ?" with the last angle; Esc at either ends it.
int rotate_selection(Editor& e);

}  // namespace zota::editor
