#pragma once
// "Sort": wrapping coordinates back into the world, ordering the instances by cell and the
// boxes and paths by position, then the SORTBKUP backup and the save. The automatic backup
// after the idle minutes runs the same command.
#include <cstdint>
#include <functional>
#include <vector>

namespace zota {
class CellDirectory;
class ObjectStore;
}  // namespace zota

namespace zota::editor {

struct Editor;

// A coordinate taken back into -8,388,608..8,388,608 by whole turns of 2^24: v above 2^23
// becomes v - 2^24 k with k = floor((v + 2^23 - 1) / 2^24), v below -2^23 becomes
// v + 2^24 k with k = floor((2^23 - 1 - v) / 2^24); values in range stay.
std::int32_t wrap_coordinate(std::int32_t v);
// wrap_coordinate on the four coordinates of every box (each box then normalised), on x and y
// of every vertex with a positive tag and, for rank 2 or more, on every list-0 instance's
// position.
void wrap_cell_coordinates(ObjectStore& store, int rank);
// List 0 in ascending cell number (tag bits 0-9); instances of one cell keep their order.
void order_instances(ObjectStore& store);

// One tile's run of the gathering. order[p - 1] names the record now at position p (records
// are moved in `order` only; the caller applies it). From position `start` (the first record
// not placed by earlier tiles) the records j are walked with a search position i, first
// start + 1: a record j in the tile stays and i becomes j + 1; otherwise the first record at
// or after i in the tile is exchanged with j (and i moves one past where it came from); when
// none is left the run ends. `stop` is asked before every record; once it says stop, the run
// ends and `stopped` is set. Returns the last position placed, start - 1 when none was.
int gather_in_tile(std::vector<int>& order, int start, const std::function<bool(int)>& in_tile,
                   const std::function<bool()>& stop, bool& stopped);

// What the tile ordering did to the boxes and paths: order[p - 1] is the old number of the
// record now numbered p.
struct TileOrder {
    std::vector<int> boxes, paths;
    bool stopped = false;
};
// The 4 x 4 tiles of the cell's extent (rank for its instances), tile width xmax / 4 -
// xmin / 4 and height ymax / 4 - ymin / 4 (each quarter truncated toward zero), visited by
// rows from the bottom and from the left, each [x0, x0 + width] x [y0, y0 + height]: a box
// lies in a tile by its (left, bottom) corner, a path by its first vertex. The records are
// moved in the store (an exchange of two paths also exchanges the owners of their vertices);
// records in no tile end up after the placed ones. `tile_done(k)` is told after each tile
// (k = 1..16), `stop` is asked before every record.
TileOrder order_by_tiles(ObjectStore& store, const CellDirectory& directory, int rank,
                         const std::function<bool()>& stop,
                         const std::function<void(int)>& tile_done);

// "Sort" with its message "Sorting (SPACE=Abort) ...": the selection cleared, the
// coordinates wrapped, the instances and then the boxes and paths ordered (a SPACE stops the
// tile ordering; what was ordered stays), SORTBKUP written (which restarts the idle clock of
// the automatic backup; "File Error!" when it cannot be), the cell saved and everything
// redrawn.
void sort_cell(Editor& e);
int sort_command(Editor& e);

}  // namespace zota::editor
