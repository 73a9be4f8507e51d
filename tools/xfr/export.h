#pragma once
// Writing cells of the drawing folder (the current directory) to another tool's format: the
// named cells with everything they place, each cell once, each read from its own files by the
// reduced readers (pool cells from the POOL= folder). A ShapeSink turns the records into the
// format; the walk here is the same for every format.
//
// Record kinds as the sink gets them: a box; a wire (width != 0: > 0 flush ends, < 0 ends
// extended by half the width); a closed polygon (width 0, last vertex equal to the first, given
// with that closing point); an open zero-width path; a text (reference point, characters, size,
// orientation 0..7); an instance (placed cell, position, orientation 0..7).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/cell_directory.h"
#include "db/store.h"
#include "tools/xfr/notes.h"

namespace zota::xfr {

class ShapeSink {
  public:
    virtual ~ShapeSink() = default;
    virtual void begin_cell(int cell, const std::string& name) = 0;
    virtual void box(int layer, std::int32_t left, std::int32_t bottom, std::int32_t right,
                     std::int32_t top) = 0;
    virtual void wire(int layer, std::int32_t width, const IntPoint* points, int count) = 0;
    virtual void polygon(int layer, const IntPoint* points, int count) = 0;
    virtual void open_path(int layer, const IntPoint* points, int count) = 0;
    virtual void text(int layer, IntPoint at, std::string_view text, std::int32_t size,
                      int orientation) = 0;
    virtual void instance(int cell, const std::string& name, std::int32_t x, std::int32_t y,
                          int orientation) = 0;
    virtual void end_cell() = 0;
    // False once the sink met something it cannot write; `message` then says what.
    virtual bool ok() const = 0;
    virtual std::string message() const = 0;
};

// The drawing folder as the converters see it: the directory, the physical unit of
// CONSTS5.DBD (its defaults when the file is missing) and the pool prefix of FORM.DBD's POOL=
// (none without a form file).
struct Drawing {
    CellDirectory directory;
    double units_per_physical = 10;
    std::string unit_name = "um";
    // Metres in one basic unit; 0 when the unit name is not known (see units_known).
    double metres_per_basic = 1e-7;
    bool units_known = true;
    std::string pool_prefix;
    // The cells each cell places directly (by number, each once, in first-placed order);
    // filled by read_placements.
    std::vector<std::vector<int>> children;
};

// Reads CELLS5.DBD (required: false with `message` when it cannot be read), CONSTS5.DBD and
// FORM.DBD of the current folder. A unit name that is not known is taken as micrometres, with
// a note.
bool read_drawing(Drawing& drawing, Notes& notes, std::string& message);

// Reads every placing cell's instances (rank 2 or more, NAME.CL5; a missing file is a cell
// without instances) into drawing.children. Instances of cell numbers the directory lacks, or
// of cells whose rank is not below their parent's, are left out (export_cells notes them): the
// writers never follow them, so a damaged drawing cannot make a file that places a cell inside
// itself.
// False with `message` when a .CL5 that exists cannot be read.
bool read_placements(Drawing& drawing, ObjectStore& store, std::string& message);

// The cells no other cell places, in directory order.
std::vector<int> top_cells(const Drawing& drawing);
// The directory numbers of `names` (compared after upper-casing); false with `message` naming
// the first that is not in the directory.
bool find_cells(const Drawing& drawing, const std::vector<std::string>& names,
                std::vector<int>& cells, std::string& message);
// `roots` and every cell below them, each once, in directory order (`children_first`: every
// cell after the cells it places, for formats that must define a cell before it is placed).
std::vector<int> cells_below(const Drawing& drawing, const std::vector<int>& roots,
                             bool children_first);

// What was written.
struct ExportCounts {
    long cells = 0, boxes = 0, wires = 0, polygons = 0, open_paths = 0, texts = 0, instances = 0;
};

// Loads each cell of `cells` (in that order) and hands its records to `sink`: boxes in record
// order, then paths in record order (wires, polygons, open paths and texts as they come), then
// the instances the placements keep. False with `message` when a cell's files cannot be read
// or the sink fails.
bool export_cells(Drawing& drawing, ObjectStore& store, const std::vector<int>& cells,
                  ShapeSink& sink, Notes& notes, ExportCounts& counts, std::string& message);

}  // namespace zota::xfr
