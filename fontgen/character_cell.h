#pragma once
// A character cell as the font maker reads it: the paths and vertices of one cell's .BP5 file
// in the font maker's own small store of one page per kind. Boxes are read past and ignored.
#include <cstdio>
#include <string>
#include <vector>

#include "db/records.h"
#include "db/text_font.h"

namespace zota::fontgen {

// One page of each kind.
constexpr int cell_box_limit = boxes_per_page;        // 455
constexpr int cell_path_limit = paths_per_page;       // 1023
constexpr int cell_vertex_limit = vertices_per_page;  // 682

struct CharacterCell {
    int boxes = 0;
    std::vector<Path> paths;
    std::vector<Vertex> vertices;
};

// Reads the three sections of a .BP5 file: each ends at a record whose first word is zero or
// at the end of the file. A section longer than its limit keeps the first records up to the
// limit and the rest of it is skipped, so the next section still starts at its own records.
// False when the file cannot be opened or a read fails.
[[nodiscard]] bool read_character_cell(const std::string& path, CharacterCell& cell);
// The same from a stream open for reading, from its current position.
[[nodiscard]] bool read_character_cell(std::FILE* file, CharacterCell& cell);

// The polygons of the cell, path by path in number order, each the points of the path's
// vertex chain from its first vertex through `next`. A chain ends at a reference outside the
// vertices read and never visits more vertices than were read, so a broken or circular chain
// ends instead of running on. A path without a point gives no polygon: its empty polygon
// would end the character in the font and lose every polygon after it.
std::vector<GridPolygon> cell_polygons(const CharacterCell& cell);

}  // namespace zota::fontgen
