#pragma once
// The extractor's working copy of one cell's geometry: its boxes, paths and texts in the
// order and numbering of the cell file (1-based numbers are index + 1), with every path's
// vertex chain already followed into a run of points. The passes work on this copy and on
// the ShapeTable built from it; the object store only carries the records from the file.
#include <cstdint>
#include <string>
#include <vector>

#include "db/records.h"
#include "db/wide_path.h"
#include "extract/rect_index.h"

namespace zota::extract {

struct GeoBox {
    std::uint16_t flags = 0;  // as stored: bits 0-6 layer
    Rect rect;
};

struct GeoPath {
    std::uint16_t flags = 0;  // as stored: bits 0-6 layer, 11-13 orientation, 15 text
    std::int32_t width = 0;   // wire width, or a text's character size
    std::uint32_t first = 0;  // first point in CellGeometry::points
    std::uint32_t count = 0;  // points of the chain; a text has its reference point only
    std::string text;         // a text's characters (at most 40); empty for other paths
};

struct CellGeometry {
    std::vector<GeoBox> boxes;
    std::vector<GeoPath> paths;
    std::vector<IntPoint> points;

    // Builders for code that makes cells (tests, benchmarks, examples): each returns the new
    // record's 1-based number.
    int add_box(int layer, std::int32_t left, std::int32_t bottom, std::int32_t right,
                std::int32_t top);
    int add_path(int layer, std::int32_t width, const std::vector<IntPoint>& chain);
    int add_text(int layer, IntPoint at, const std::string& text, int orientation = 0,
                 std::int32_t size = 10);
};

// Layer of a flag word: zota::layer_of (db/records.h).
inline bool is_text(std::uint16_t flags) {
    return (flags & path_flags::text) != 0;
}

// The reference point of a text (its first point), or (0, 0) for a text without vertices.
inline IntPoint reference_point(const CellGeometry& cell, const GeoPath& path) {
    return path.count > 0 ? cell.points[path.first] : IntPoint{};
}

}  // namespace zota::extract
