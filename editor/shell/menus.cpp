/*
 * Ties three views of a menu entry together: its command code, its place in the text grid and the
 * pixel under the pointer. Whether the cell menu or a drawing menu is meant follows from
 * e.active_cell, and for drawing menus the page from e.menu_page. command_at_pointer and
 * paint_menu_entry do opposite conversions, so a change of layout must be made in both.
 * e.highlighted_code remembers the one highlighted entry between calls, with -1 for none.
 */
#include "editor/shell/menus.h"

#include <string>

#include "editor/shell/editor.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr int drawing_label_width = 5;
constexpr int cell_label_width = 10;
constexpr int grid_entry = 26;

bool at_cell_level(const Editor& e) {
    return e.active_cell == 0;
}

void draw_label(int column, int row, const char* label, std::size_t field, int width, int colour,
                bool highlight) {
    std::string text(label, label_length(label, field));
    // Fills the label up to the full field, so the background covers the same width for short
    // labels too.
    text.resize(static_cast<std::size_t>(width), '\0');
    int fg = highlight ? 0 : colour;
    int bg = highlight ? colour : menu_background;
    screen::draw_text_cells(column, row, text.c_str(), width, fg, bg);
}

}  // namespace

int command_at_pointer(const Editor& e, int x, int y) {
    int column = x / 8 + 1, row = y / 16 + 1;
    if (at_cell_level(e)) {
        CellScreen s = cell_screen(e.geometry);
        // With menu_left at 70, pixel 559 is still outside and 560 is column 71, the first that
        // counts; column 82 is out again.
        if (x < 8 * s.menu_left() || column >= s.menu_left() + 12) return -1;
        int entry = row - s.menu_first_row();
        return entry >= 0 && entry < cell_menu_entries ? entry : -1;
    }
    const ScreenGeometry& g = e.geometry;
    if (x < 8 * g.menu_left || column >= g.menu_left + 12) return -1;
    int k = row - g.menu_first_row;
    if (k < 0 || k >= (drawing_menu_entries - 1) / 2) return -1;
    // Row k = 3 holds entries 7 and 8, and paint_menu_entry maps both back to row 3 with (entry -
    // 1) / 2.
    int entry = x > 8 * g.menu_left + 44 ? 2 * k + 2 : 2 * k + 1;
    return command_code(e.menu_page, entry);
}

void paint_menu_entry(Editor& e, int code, bool highlight) {
    if (code < 0) return;
    if (at_cell_level(e)) {
        if (code >= cell_menu_entries) return;
        CellScreen s = cell_screen(e.geometry);
        const CellMenuEntry& m = cell_menu[code];
        draw_label(s.menu_label_column(), s.menu_first_row() + code, m.label, sizeof m.label,
                   cell_label_width, m.colour, highlight);
        return;
    }
    const MenuEntry* m = drawing_entry(code);
    int entry = entry_of(code);
    // A code of another page is skipped, since its position now belongs to a different entry.
    if (!m || entry == 0 || menu_of(code) != e.menu_page) return;
    const ScreenGeometry& g = e.geometry;
    int row = g.menu_first_row + (entry - 1) / 2;
    int column = entry % 2 == 1 ? g.menu_left + 2 : g.menu_left + 7;
    int colour = m->colour;
    // Setting bit 8 marks the grid as on: colour 2 becomes 10, and 10 stays 10.
    if (entry == grid_entry && e.grid.dot_grid_on) colour |= 8;
    draw_label(column, row, m->label, sizeof m->label, drawing_label_width, colour, highlight);
}

void paint_menu(Editor& e) {
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    if (at_cell_level(e)) {
        for (int k = 0; k < cell_menu_entries; ++k)
            paint_menu_entry(e, k, k == e.highlighted_code);
    } else {
        for (int n = 1; n < drawing_menu_entries; ++n) {
            int code = command_code(e.menu_page, n);
            paint_menu_entry(e, code, code == e.highlighted_code);
        }
    }
    if (was_shown) show_pointer(e);
}

void highlight_entry_under_pointer(Editor& e) {
    if (e.pointer.listing_shown) return;
    int code = command_at_pointer(e, e.pointer.pointer_x, e.pointer.pointer_y);
    if (code == e.highlighted_code) return;
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    // The old entry is drawn plain before the code is replaced; a -1 on either side is ignored by
    // paint_menu_entry.
    paint_menu_entry(e, e.highlighted_code, false);
    e.highlighted_code = code;
    paint_menu_entry(e, code, true);
    if (was_shown) show_pointer(e);
}

void forget_highlight(Editor& e) {
    e.highlighted_code = -1;
}

}  // namespace zota::editor
