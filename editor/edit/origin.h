#pragma once
// "Orig": the active cell's origin moved to a picked point P. Every coordinate of the cell is
// taken relative to P: box corners, the points of paths and texts (a text's characters are
// not points and stay), and, in a cell of rank 2 or more, the positions of its instances.
// Instances of this cell placed in other cells are not adjusted, so there it shifts by -P.
#include <cstdint>

namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

// Subtracts (x, y) from every box's four coordinates, from every vertex with a positive tag
// and, when `rank` is above 1, from the position of every instance of list 0. Coordinates are
// subtracted in 32-bit arithmetic without a range check, as moves add them; (x, y) is a point
// of the world, within +-8,388,608.
void move_origin(ObjectStore& store, int rank, std::int32_t x, std::int32_t y);

// The handler of "Orig": the point (" (Pt.)", snapped as every placing pick), then
// move_origin, the outside_view marks cleared and everything drawn again. Esc ends it.
int origin_command(Editor& e);

}  // namespace zota::editor
