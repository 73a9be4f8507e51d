#pragma once
// "Snap": every selected coordinate moved to the nearest multiple of a distance. The selected
// edges of boxes, the picked vertices of paths (a text's reference point among them) and the
// selected instances' positions are snapped; nothing else moves. The cell as it was before is
// written as the delete/smash/snap backup first, so "UnDo" with d gives it back.
#include <cstdint>

namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

// The multiple of `distance` (at least 1) nearest to v, halves away from zero, kept within
// the coordinate range (a multiple beyond it gives way to the next one towards zero).
std::int32_t snap_to_multiple(std::int32_t v, std::int32_t distance);

// Snaps the coordinates of box n whose edge bits are set, then orders its corners (the edge
// bits going with them). False when the box has no edge bit (it is left alone).
bool snap_box(ObjectStore& store, int n, std::int32_t distance);
// Snaps x and y of every picked point vertex of path n (text_data vertices never count).
// False when the path's `selected` bit is clear (it is left alone).
bool snap_path(ObjectStore& store, int n, std::int32_t distance);
// Snaps the position of instance n of list 0. False when it is not selected.
bool snap_instance(ObjectStore& store, int n, std::int32_t distance);

// The handler of "Snap": "Snap to Nearest ?" (default one basic unit, in physical units); Esc
// ends it. The backup is written before anything changes; when it cannot be written, "File
// Error!" and nothing is snapped. The distance is the answer in basic units, at least 1; each
// snapped object is erased and drawn again.
int snap_selection(Editor& e);

}  // namespace zota::editor
