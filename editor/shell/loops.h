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
[[nodiscard]] bool open_cell(Editor& e, const std::string& name);

// The drawing level of the active cell, until it is left.
void run_drawing_level(Editor& e);

// Saves the active cell: clears the marks, refreshes its directory entry and writes its .BP5
// and .CL5, CELLS5.DBD and CONSTS5.DBD with the view kept for its rank, as one transaction
// (db/atomic_file.h): every file new, or, when any could not be written, every file and the
// directory entry as they were, with "File Error!" on the dialog line. Nothing is written when
// the active cell's geometry cannot be had again after drawing placed cells, nor for a cell
// the store lost (cell_lost; true then).
[[nodiscard]] bool save_active_cell(Editor& e);

// Brings the active cell's geometry back into the store after drawing placed cells. False when
// it cannot be read again: "Unable to Load File(s)!" is shown and the cell is left without
// saving (cell_lost), since the store holds another cell's geometry; the command stops.
[[nodiscard]] bool active_cell_in_store(Editor& e);

// The "UnDo" question and restore.
void restore_from_backup(Editor& e);

// Shown when the opening backup could not be written, and when "UnDo" is asked for it.
inline constexpr const char* backup_failed_message = "Backup Failed!";

// The bytes of CONSTS5.DBD with the colour letters of the layer colours (put into the
// constants first).
std::string constants_text(Editor& e);
// Writes them; false on failure.
[[nodiscard]] bool write_constants_file(Editor& e);

// The exit steps: CELLS5.DBD and CONSTS5.DBD written, the screen closed, the store freed.
// False when a file could not be written.
[[nodiscard]] bool exit_editor(Editor& e);

}  // namespace zota::editor
