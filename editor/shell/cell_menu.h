#pragma once
// The cell menu's commands, which manage the drawing directory as a whole while no cell is
// open. Each talks through the dialog area, questions one under the other, and returns what
// the cell level does next.
#include <string>

namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

// Results of a cell-menu handler.
constexpr int cell_redraw = 0;  // redraw the environment screen and restart the cell level
constexpr int cell_poll = 1;    // go on polling; the messages stay
constexpr int cell_clear = 2;   // clear the dialog area, then go on polling (Esc, a "no")

using CellHandler = int (*)(Editor&);
// The handler of cell-menu entry 2..16 ("Attach" .. "DOS"); null for "Cell", "List" and
// "Quit", which the cell level runs itself.
CellHandler cell_handler(int entry);

// The cell collection in the listing window: every cell with its rank, five to a row, paged.
// Returns the directory number of a cell picked with the pointer, or 0.
int list_cells(Editor& e);

// The form file listing followed by the function-key listing.
void list_form_and_keys(Editor& e);
// The function-key listing alone: "Function Keys", "Shft-Function Keys", "Ctrl-Function
// Keys", "Alt-Function Keys", one line " F%d= %s" per bound key.
void list_function_keys(Editor& e);

// The summary pages of cell `cell`, whose geometry is in `store` with the instances it places
// in list 0: its title, counts and outline (then `position` as a line of its own when not
// empty), the cells it places for each rank below its own, and its objects per layer. Every
// page but the last waits for a key; the last is left for the caller's wait.
void show_cell_summary(Editor& e, int cell, ObjectStore& store, const std::string& position);

// The cell handlers, by name, for the tests.
int attach_cell(Editor& e);
int import_cell(Editor& e);
int copy_cell(Editor& e);
int plot_cell(Editor& e);
int form_listing(Editor& e);
int physical_scale(Editor& e);
int show_cell(Editor& e);
int kill_cell(Editor& e);
int rename_cell(Editor& e);
int resize_cells(Editor& e);
int rerank_cells(Editor& e);
int sort_cells(Editor& e);
int xfr_in(Editor& e);
int xfr_out(Editor& e);
int dos_shell(Editor& e);

}  // namespace zota::editor
