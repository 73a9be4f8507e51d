#include "fontgen/character_cell.h"

#include <cstdio>

namespace zota::fontgen {

namespace {

// Reads one section: calls `take` for each record up to `limit`, reads past further records,
// and stops after the section's terminator, at the end of the file or at a cut record. One
// record is in memory at a time, so a file of any size is read in bounded space.
template <typename Take>
bool read_section(std::FILE* file, std::size_t record, int limit, Take take) {
    static_assert(box_bytes >= path_bytes && box_bytes >= vertex_bytes, "the largest record fits");
    std::uint8_t bytes[box_bytes];
    int count = 0;
    while (std::fread(bytes, 1, record, file) == record) {
        if (load_u16(bytes) == 0) return true;
        if (count < limit) {
            take(bytes);
            ++count;
        }
    }
    return std::ferror(file) == 0;
}

}  // namespace

bool read_character_cell(std::FILE* file, CharacterCell& cell) {
    cell = CharacterCell{};
    return read_section(file, box_bytes, cell_box_limit,
                        [&](const std::uint8_t*) { ++cell.boxes; }) &&
           read_section(file, path_bytes, cell_path_limit,
                        [&](const std::uint8_t* r) { cell.paths.push_back(decode_path(r)); }) &&
           read_section(file, vertex_bytes, cell_vertex_limit,
                        [&](const std::uint8_t* r) { cell.vertices.push_back(decode_vertex(r)); });
}

bool read_character_cell(const std::string& path, CharacterCell& cell) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool ok = read_character_cell(file, cell);
    std::fclose(file);
    return ok;
}

std::vector<GridPolygon> cell_polygons(const CharacterCell& cell) {
    std::vector<GridPolygon> polygons;
    const std::size_t count = cell.vertices.size();
    for (const Path& path : cell.paths) {
        GridPolygon polygon;
        std::size_t v = path.first_vertex;
        for (std::size_t steps = 0; v >= 1 && v <= count && steps < count; ++steps) {
            const Vertex& vertex = cell.vertices[v - 1];
            polygon.push_back(GridPoint{vertex.x, vertex.y});
            v = vertex.next;
        }
        if (!polygon.empty()) polygons.push_back(std::move(polygon));
    }
    return polygons;
}

}  // namespace zota::fontgen
