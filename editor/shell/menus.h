#pragma once
// The menu column: painting the cell menu and the shown drawing menu, and finding the entry
// under the pointer.
//
// Cell menu: one entry per text row from the menu's first row. Drawing menus: entries 1..56
// of the shown menu in 28 rows of two; row k holds entry 2k + 1 in the left half (columns
// menu_left + 2 to menu_left + 6) and entry 2k + 2 in the right half (from menu_left + 7); the
// pointer is in the right half when its x exceeds pixel 8 menu_left + 44. A pointer left of
// the menu column or in its last text column hits nothing.
namespace zota::editor {

struct Editor;

// The entry under pixel (x, y): a cell-menu entry number at the cell level, a drawing-menu
// command code of the shown menu at the drawing level; -1 for none.
int command_at_pointer(const Editor& e, int x, int y);

// Draws one entry, plain or highlighted.
void paint_menu_entry(Editor& e, int code, bool highlight);
// Draws every entry of the menu of the current level.
void paint_menu(Editor& e);
// Highlights the entry under the pointer and draws the previous one plain again.
void highlight_entry_under_pointer(Editor& e);
// Forgets the highlighted entry (the menu is about to be repainted or replaced).
void forget_highlight(Editor& e);

}  // namespace zota::editor
