#pragma once
// Turning a Library read from another tool's file into cells of the drawing, in memory: which
// cells, under which names, with which ranks, their records in basic units. Nothing is written
// here (import.h does that), so a plan that fails leaves the drawing as it was.
//
// The rules, in the order they apply:
// - Cells: the named cells of the file with every cell they place, or, without names, every
//   cell the file defines. Placements of cells the file never defines are left out (noted). A
//   cell that places itself, directly or not, refuses the import.
// - Placements whose transform is one of the eight orientations (a multiple of 90 degrees,
//   with or without the mirror, magnification 1) become instances; arrays become one instance
//   per element. Any other transform (another angle, a magnification) is flattened: the placed
//   cell's whole content, everything below it included, becomes geometry of the placing cell
//   (noted per cell).
// - Units: coordinates are turned from the file's database unit into the drawing's basic unit
//   (exactly when one is a whole multiple of the other, else rounded half away from zero, and
//   noted). A coordinate or width beyond +-8,388,608 basic units refuses the import.
// - Layers: GDSII layer n (1..64) with datatype 0 is layer n. Every other layer of the file
//   (layer 0 or above 64, another datatype or texttype, a CIF layer name) gets, in order of
//   (layer, datatype) and then name, the lowest layer 1..64 that no layer of the file takes by
//   the first rule; when none is left, layer ((n - 1) mod 64) + 1 of its number (named layers:
//   64). Each mapping is noted.
// - Records: an axis-parallel rectangle is a box; a wire keeps its width (ends: flush is a
//   positive width, extended a negative one; round ends are taken as extended and custom
//   extensions are folded into the end points, both noted); a zero-width path is an open path
//   (a polygon when it closes); a wire of one point gets a second, equal point. Texts: their
//   reference point, at most 40 characters (longer ones are cut, and empty ones left out,
//   noted), the size the nearest whole number of basic units from 15 to 30,720 (noted when
//   that changes it; a text without a size gets the drawing's text size), the orientation the
//   nearest of the eight (noted when not exact).
// - Capacities: a cell holding more boxes, paths, vertices or instances than a cell can is
//   split (unless `split` is off: then refused): the boxes and paths that fit stay, the rest go
//   into further cells NAME$1, NAME$2 ... of rank 1 placed at the origin, and, when the
//   instances do not fit with them, the instances go in groups into cells of their own placed
//   the same way. A single path of more vertices than a cell holds refuses the import.
// - Ranks: from depth: 1 for a cell without instances, else one more than the highest rank
//   it places. Above 15 refuses the import.
// - Names: upper case; a character the naming rule forbids becomes "_"; a name of more than 8
//   characters, a device name or a name taken by an earlier cell of the import becomes its
//   first characters followed by "~1", "~2" ... (each renaming noted). A name already in the
//   drawing refuses the import unless `replace` is set; a replaced cell keeps its number (so
//   the instances that place it stay), and the cells of the drawing that place it, directly or
//   not, get the ranks and extents the new cell needs.
// - The directory holds at most 512 cells.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "db/cell_directory.h"
#include "db/records.h"
#include "tools/xfr/library.h"
#include "tools/xfr/notes.h"

namespace zota::xfr {

struct ImportOptions {
    std::vector<std::string> names;  // cells of the file to import; empty: every cell
    bool replace = false;
    bool split = true;
    // The most records (boxes, paths, vertices and instances together) the import may make;
    // 0: what a full directory holds. A smaller figure keeps a test or a fuzz run small.
    long long record_limit = 0;
};

// The drawing the import goes into.
struct ImportTarget {
    const CellDirectory* directory = nullptr;
    double metres_per_basic = 1e-7;
    std::int32_t text_size = 15;  // basic units, for texts the file gives no size
    // The cells each cell of the drawing places (by number), for `replace`; may be empty when
    // nothing is replaced.
    std::vector<std::vector<int>> children;
};

// A point of a planned path: a vertex's x and y, or eight characters of a text.
struct PlannedVertex {
    std::int32_t x = 0, y = 0;
    bool text_data = false;
};
struct PlannedPath {
    std::uint16_t flags = 0;  // layer, text bit, orientation
    std::int32_t width = 0;
    std::uint32_t first = 0, count = 0;  // into PlannedCell::vertices
};
struct PlannedInstance {
    int child = 0;  // index into ImportPlan::cells
    std::int32_t x = 0, y = 0;
    int orientation = 0;
};

struct PlannedCell {
    std::string name;         // a valid cell name
    std::string source_name;  // as the file names it (pieces: the cell they were split from)
    int number = 0;           // its directory number
    bool replaces = false;    // `number` is an existing cell of the same name
    int rank = 1;
    std::vector<Box> boxes;
    std::vector<PlannedPath> paths;
    std::vector<PlannedVertex> vertices;
    std::vector<PlannedInstance> instances;
};

// A cell of the drawing whose entry changes because a cell it places, directly or not, is
// replaced: its rank (raised where needed) and its extent.
struct RefreshedCell {
    int number = 0;
    int rank = 0;
};

struct ImportPlan {
    std::vector<PlannedCell> cells;        // in the order of their numbers (new cells ascending)
    std::vector<RefreshedCell> refreshed;  // in rank order
    int new_cells = 0;
    // What the import makes, for its report.
    long boxes = 0, paths = 0, texts = 0, instances = 0;
};

// Plans the import of `library` into `target`. False with `message` when the import is
// refused (the reasons above); `notes` gets what was changed on the way.
bool plan_import(const Library& library, const ImportTarget& target, const ImportOptions& options,
                 ImportPlan& plan, Notes& notes, std::string& message);

// The renaming rule for one name, given the names already taken (upper case): a valid cell
// name, `name` itself when it is one and free.
std::string valid_cell_name(const std::string& name, const std::unordered_set<std::string>& taken);

}  // namespace zota::xfr
