/*
 * Appends boxes, paths and texts to a cell held in memory. Paths and texts share one list and one
 * numbering, and their points sit in a common array that each record addresses by first index and
 * count.
 */
#include "extract/cell_geometry.h"

#include <algorithm>

namespace zota::extract {

int CellGeometry::add_box(int layer, std::int32_t left, std::int32_t bottom, std::int32_t right,
                          std::int32_t top) {
    GeoBox box;
    box.flags = static_cast<std::uint16_t>(layer & box_flags::layer_mask);
    // Corners may come in either order: (30, 5) and (10, 25) are stored as 10, 5, 30, 25.
    box.rect = {std::min(left, right), std::min(bottom, top), std::max(left, right),
                std::max(bottom, top)};
    boxes.push_back(box);
    return static_cast<int>(boxes.size());
}

int CellGeometry::add_path(int layer, std::int32_t width, const std::vector<IntPoint>& chain) {
    GeoPath path;
    path.flags = static_cast<std::uint16_t>(layer & path_flags::layer_mask);
    path.width = width;
    // Taken before the chain is appended: with 5 points present, a chain of 3 gets first 5 and
    // count 3.
    path.first = static_cast<std::uint32_t>(points.size());
    path.count = static_cast<std::uint32_t>(chain.size());
    points.insert(points.end(), chain.begin(), chain.end());
    paths.push_back(path);
    return static_cast<int>(paths.size());
}

int CellGeometry::add_text(int layer, IntPoint at, const std::string& text, int orientation,
                           std::int32_t size) {
    GeoPath path;
    path.flags = static_cast<std::uint16_t>(
        with_orientation(layer & path_flags::layer_mask, orientation) | path_flags::text);
    path.width = size;
    path.first = static_cast<std::uint32_t>(points.size());
    path.count = 1;
    path.text = text.substr(0, 40);
    points.push_back(at);
    paths.push_back(path);
    return static_cast<int>(paths.size());
}

}  // namespace zota::extract
