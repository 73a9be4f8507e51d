#pragma once
// The layer table of the form file (LAYER= lines, up to 28 entries of a name and a layer
// number) shown in the menu column in place of the drawing menu: for choosing the View and
// Open sets in layer-table mode, and for picking one layer.
//
// Entry k (0..27) sits on text row menu_first_row + k from column menu_left + 2 as "%-7s%d" in
// a raised box; an empty slot is blank. Only entries holding a layer (1..64) can be chosen.
#include <cstdint>

namespace zota::editor {

struct Editor;

constexpr int layer_table_rows = 28;

// What the table is shown for; it decides the colours: View marks chosen entries light cyan,
// Open yellow, others light grey; a single-layer pick shows every entry light green.
enum class TableUse { view, open, pick };

// Paints the menu column with the table; bit k of `chosen` marks entry k.
void paint_layer_table(Editor& e, TableUse use, std::uint32_t chosen);
// The entry under pixel (x, y) that holds a layer, or -1.
int layer_table_entry_at(const Editor& e, int x, int y);
// Toggles entries by right-button presses on them, repainting the table after each, until Esc
// or a right-button press left of the menu column; other keys and the left button do
// nothing. Returns the chosen entries; the menu column shows the drawing menu again.
std::uint32_t choose_table_entries(Editor& e, TableUse use, std::uint32_t chosen);
// One layer picked from the table by a right-button press on an entry; 0 for Esc or a
// right-button press left of the menu column. The menu column shows the drawing menu again.
int pick_layer_from_table(Editor& e);

// The menu column repainted with the drawing menu shown.
void repaint_menu_column(Editor& e);

}  // namespace zota::editor
