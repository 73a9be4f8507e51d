#pragma once
// "Step": the selection repeated as a rectangular array of Nx by Ny, one copy at a time with
// the copy command's rules, each copy taking the selection over from the one before. The
// copies go along the first row, up by one row, back along it, and so on, so that together
// they take the places (k dx, l dy), k = 0 .. Nx - 1, l = 0 .. Ny - 1, each once; afterwards
// the last copy is selected.
#include <cstdint>

namespace zota::editor {

struct Editor;

// The copies of an Nx by Ny array with steps (dx, dy), from the selection at (0, 0): for rows
// 1 .. ny, copies by (d, 0) for columns 2 .. nx, d starting as dx; between rows a copy by
// (0, dy) and d negated. A blank typed ends it after the copy in hand ("(SPACE=Abort)"); so
// does a copy that adds nothing (the store is full, or nothing is selected), after which every
// further copy would add nothing either. The percentage of the nx x ny places done is shown.
// Returns the copies made.
int step_array(Editor& e, int nx, int ny, std::int32_t dx, std::int32_t dy);

// The handler of "Step": "Nx ?" and "Ny ?" (whole numbers, at most 1024), "Step Distances ?"
// and a displacement pick (placing points, a rubber line, the command row showing the delta
// signs of "X,Y"; a typed pair is the displacement itself), then "Stepping (SPACE=Abort) ..."
// and step_array. Esc at any question or point ends it.
int step_command(Editor& e);

}  // namespace zota::editor
