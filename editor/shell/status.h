#pragma once
// The status rows of the drawing level: row 1 the active cell and its counts (or the
// selection), row 2 the View and Open texts (or the layer table) with the display switches,
// the command row with the current command and its point prompt, and the dialog row's
// settings summary.
#include <string>

namespace zota::editor {

struct Editor;

namespace status {
constexpr unsigned recount = 1;      // count the selection first
constexpr unsigned command_row = 2;  // redraw the command row too
constexpr unsigned dialog_only = 4;  // only the dialog row
}  // namespace status

// Redraws the status rows by `options`. Unless only the dialog row is asked for, it also
// clears a pending keyboard coordinate entry, works out the object kind from the "Object ?"
// answer, and empties the binding answer queue. A report a command left on the dialog line
// (Editor::keep_dialog_line) survives one refresh.
void refresh_status(Editor& e, unsigned options);
// The command row: the command's name (light cyan, light red inside another command) and its
// point prompt suffix (yellow), within columns 2..17.
void show_command_row(Editor& e);

// The counts part of row 1: the selection ("Active: ...") when anything is selected by the
// last count, else the active cell's totals.
std::string counts_text(const Editor& e, bool& any_selected);
// The dialog row's settings summary as plain text (the painter colours its parts).
std::string settings_summary(const Editor& e);

// The object kind of the "Object ?" answer: "B" boxes (1), "P" paths (2), the name of a cell
// of the directory (3, with its number in object_cell). Anything else shows "No Object!" for
// 10 ticks and falls back to boxes.
void update_object_kind(Editor& e);

}  // namespace zota::editor
