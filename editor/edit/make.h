#pragma once
// "Make": the selection of the active cell written out as a new cell of the drawing folder.
// Its geometry file holds every box with any selected edge (whole) and every path with a picked
// vertex (with all its vertices); its instance file, written only when instances are
// selected, the selected instances. The new cell ranks above every cell those instances place
// (rank 1 without any). The active cell itself does not change: the selection stays and no
// instance of the new cell is placed.
namespace zota::editor {

struct Editor;

// The rank a cell made of the selection gets: 1 + the highest rank of the cells placed by the
// selected instances of list 0 (cells the directory lacks count as rank 0); 1 when no instance
// is selected.
int rank_of_selection(Editor& e);

// "Name of Cell to Make ?" (8 characters), asked again while the answer is a cell of the
// directory or no cell name; an empty answer or Esc ends the command. "Too Many Cells!" when
// the directory holds 511 cells. Then NAME.CL5 (when the new cell ranks above 1, that is when
// selected instances place cells of the directory; otherwise a stale NAME.CL5 is removed) and
// NAME.BP5 in their selected-objects form, then the directory entry with the rank, the counts
// of the records written and their extent, and CELLS5.DBD. When a file cannot be written the
// directory is left as it was and "File Error!" is shown.
void make_cell(Editor& e);

// The handler of "Make".
int make_command(Editor& e);

}  // namespace zota::editor
