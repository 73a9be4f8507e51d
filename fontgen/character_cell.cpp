/*
 * Collects a cell's path and vertex records, then turns each path into a polygon by walking linked
 * vertices. The reader taking a name opens and closes the stream around the one taking a stream,
 * which fills the cell through a callback per record. cell_polygons works from the filled cell
 * alone, so no file is needed by then.
 */
#include "fontgen/character_cell.h"

#include <cstdio>

#include "db/cell_files.h"
#include "db/named_file.h"

namespace zota::fontgen {

bool read_character_cell(std::FILE* file, CharacterCell& cell) {
    cell = CharacterCell{};
    return read_geometry_records(file, {cell_box_limit, cell_path_limit, cell_vertex_limit},
                                 [&](PageKind kind, const std::uint8_t* record) {
                                     if (kind == PageKind::box) ++cell.boxes;
                                     if (kind == PageKind::path)
                                         cell.paths.push_back(decode_path(record));
                                     if (kind == PageKind::vertex)
                                         cell.vertices.push_back(decode_vertex(record));
                                 });
}

bool read_character_cell(const std::string& path, CharacterCell& cell) {
    NamedOpen opened = NamedOpen::ok;
    std::FILE* file = open_named_file(path, opened);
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
        // Vertex numbers start at 1, so 0 ends a chain. The step bound stops loops: with 3
        // vertices, a chain 1, 2, 1, ... gives three points and ends.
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
