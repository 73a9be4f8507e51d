#pragma once
// The drawing of the drawing goldens, made with the database's own writers: a top cell TOP
// (rank 4) placing every kind of thing the drawing shows. Cells, by number:
//   1 PATTERNS  boxes of fill patterns 1..13 (layer k: fill k, dash k mod 7), dashed lines
//   2 ARROW     an F of boxes and a text, to show orientations
//   3 FAN       ARROW placed in the eight orientations
//   4 DEEP      FAN mirrored: TOP -> DEEP -> FAN -> ARROW
//   5 WIRES     wires with flush and extended ends, right, 60, 120 degree turns and a reversal,
//               a closed polygon and the same outline left open, texts in all orientations
//   6 TINY      a box too small at the fitted view
//   7 SMALL2    a rank-2 cell, placed by WRONG at its own rank
//   8 WRONG     its own box and SMALL2 ("Wrong Rank!")
//   9 TOP       the above, ARROW outline-only, selected, and both; its own boxes with selected
//               edges, a wire with picked vertices, a text picked, and a long outlined bar
#include <string>

#include "db/cell_directory.h"

namespace zota::editor::test {

// Writes FORM.DBD (VMODE=`vmode`, the font from `font_path`), CONSTS5.DBD (layer styles, the
// dot grid on for rank 4, the R switch on) and every cell into the current folder.
void write_scene_drawing(const std::string& vmode, const std::string& font_path);

// The cell the scenes open and the two views they show, in basic units.
inline constexpr const char* scene_cell = "TOP";
struct SceneView {
    double centre_x, centre_y, size;
};
// WIRES close up.
inline constexpr SceneView wires_view = {7350, 0, 4700};
// The close view: part of WIRES, the ARROW instances, TINY and WRONG, and the bar cut by the
// drawing area's left and right edges.
inline constexpr SceneView close_view = {7000, -3000, 5200};

}  // namespace zota::editor::test
