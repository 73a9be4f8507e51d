#pragma once
// A layout as another tool's file gives it, before it becomes cells of the drawing: cells by
// name with their boxes, paths (wires, polygons and texts, in file order) and placements, in
// the file's own database units. The readers (GDSII, CIF) fill it; the import planner turns it
// into cells. Coordinates are doubles: every 32-bit file coordinate is exact in them, and a
// CIF scale or a placement's transform needs no rounding until the drawing's units are known.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/xfr/notes.h"

namespace zota::xfr {

struct LibPoint {
    double x = 0, y = 0;
};

// A layer of the source file: a GDSII layer and datatype (or texttype), or a named CIF layer
// (then `name` is set and the numbers are unused).
struct SourceLayer {
    std::int32_t layer = 0;
    std::int32_t datatype = 0;
    std::string name;
    bool operator==(const SourceLayer&) const = default;
};

enum class PathEnds : std::uint8_t {
    flush,     // the wire ends at its end points
    extended,  // by half the width beyond them
    round,     // round caps
    custom,    // by begin_extension and end_extension
};

struct LibBox {
    int layer = 0;  // index into Library::layers
    double left = 0, bottom = 0, right = 0, top = 0;
};

struct LibPath {
    enum class Kind : std::uint8_t { wire, polygon, text };
    Kind kind = Kind::wire;
    PathEnds ends = PathEnds::flush;
    bool absolute_width = false;  // a width that placements do not magnify
    int layer = 0;
    double width = 0;  // wires: >= 0
    double begin_extension = 0, end_extension = 0;
    std::uint32_t first = 0, count = 0;  // points[first .. first + count) of the cell
    std::uint32_t text = 0;              // texts: index into LibCell::texts
};

struct LibText {
    std::string string;
    double size = 0;  // file units; 0 when the file gives none
    bool mirror = false;
    double angle = 0;  // degrees, counter-clockwise, after the mirror
};

// A placement: the cell mirrored about the x axis (when `mirror`), magnified, turned by
// `angle` degrees counter-clockwise and moved to `origin`; an array places it columns x rows
// times, element (i, j) moved by i / columns of column_span and j / rows of row_span.
struct LibRef {
    std::uint32_t cell = 0;  // index into Library::cells
    LibPoint origin;
    bool mirror = false;
    double angle = 0;
    double mag = 1;
    std::int32_t columns = 1, rows = 1;
    LibPoint column_span, row_span;
};

struct LibCell {
    std::string name;
    bool defined = false;  // false: only placed, never defined in the file
    std::vector<LibBox> boxes;
    std::vector<LibPath> paths;
    std::vector<LibPoint> points;
    std::vector<LibText> texts;
    std::vector<LibRef> refs;
};

struct Library {
    std::vector<LibCell> cells;
    // The defined cells in the order the file defines them (a cell may be placed before it is
    // defined, so this differs from the order of `cells`).
    std::vector<std::uint32_t> definition_order;
    std::unordered_map<std::string, std::uint32_t> cell_by_name;
    std::vector<SourceLayer> layers;
    double user_per_db = 0.001;  // one database unit in user units
    double metres_per_db = 1e-9;
    Notes notes;  // what the reader passed over

    // The cell of that name, made (undefined) when new.
    std::uint32_t cell_named(const std::string& name);
    // The index of that layer, added when new.
    int layer_index(const SourceLayer& layer);

  private:
    std::unordered_map<std::uint64_t, int> numbered_layers_;
    std::unordered_map<std::string, int> named_layers_;
    int last_layer_ = -1;
};

}  // namespace zota::xfr
