#pragma once
// The editor's two loops. At the cell level no cell is open and the cell menu is shown; at
// the drawing level one cell is the active cell, its geometry is in the store and the drawing
// menus are shown. Every way out of the drawing level saves the active cell.
#include <string>

namespace zota::editor {

struct Editor;

// The cell level, repeated until "Quit" or Ctrl+End; then the exit steps. Returns 0, or 1
// when a file written on the way out could not be written.
int run_cell_level(Editor& e);

// Opens a cell by name (creating it, with the rank question, when it is new): true when it is
// the active cell now and the drawing level is to be entered. On false, rank_error or
// load_error may be set for the cell level to show.
bool open_cell(Editor& e, const std::string& name);

// The drawing level of the active cell, until it is left.
void run_drawing_level(Editor& e);

// Saves the active cell: clears the marks, refreshes its directory entry, writes CELLS5.DBD,
// its .BP5 and .CL5 and CONSTS5.DBD with the view kept for its rank. False when a file could
// not be written (the old file then stays); the drawing level then shows "File Error!".
bool save_active_cell(Editor& e);

// The "UnDo" question and restore.
void restore_from_backup(Editor& e);

// Writes CONSTS5.DBD with the colour letters of the layer colours; false on failure.
bool write_constants_file(Editor& e);

// The exit steps: CELLS5.DBD and CONSTS5.DBD written, the screen closed, the store freed.
// False when a file could not be written.
bool exit_editor(Editor& e);

}  // namespace zota::editor
