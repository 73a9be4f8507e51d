/*
 * Shows the layer table in place of the drawing menu and lets the user press its entries.
 * paint_layer_table draws it, then run_table polls keys and mouse and hands each pressed entry to
 * a callback, which decides whether the table ends. Picking ends at the first entry, while
 * choosing toggles entries and repaints until Esc or a right press in the drawing. Afterwards
 * run_table puts the menu column back and leaves the pointer hidden.
 */
#include "editor/display/layer_table.h"

#include <cstdio>

#include "editor/display/pixels.h"
#include "editor/shell/editor.h"
#include "editor/shell/keyboard.h"
#include "editor/shell/menus.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr int entry_width = 10;  // columns menu_left + 2 .. menu_left + 11

int entry_colour(TableUse use, bool chosen) {
    switch (use) {
        case TableUse::pick:
            return colour::light_green;
        case TableUse::view:
            return chosen ? colour::light_cyan : colour::light_grey;
        default:
            return chosen ? colour::yellow : colour::light_grey;
    }
}

// The layer of entry k, 0 for an empty slot.
int entry_layer(const Editor& e, int k) {
    // k is held against both the count and the capacity, so a count above the capacity cannot lead
    // outside the array.
    if (k < 0 || k >= e.form.layer_count || k >= FormSettings::layer_table_capacity) return 0;
    int layer = e.form.layer_table[static_cast<std::size_t>(k)].layer_number;
    return layer >= 1 && layer <= 64 ? layer : 0;
}

// Runs the table until it ends: `press` is called with each entry pressed and returns true
// to end the table.
template <typename OnPress>
void run_table(Editor& e, OnPress press) {
    e.pointer.listing_shown = true;  // the drawing menu is not there to highlight
    screen::mouse_presses(0);
    screen::mouse_presses(1);
    show_pointer(e);
    for (;;) {
        track_pointer(e);
        int key = poll_key_code();
        if (key == keys::escape) break;
        // Left presses are read and dropped; entries answer to the right button.
        screen::mouse_presses(0);
        int right = screen::mouse_presses(1);
        if (right > 0) {
            e.idle_since = screen::tick_count();
            // A press in the drawing ends the table before any entry is looked up. Elsewhere, a
            // press on an empty slot gives -1 and the loop goes on.
            if (pointer_in_drawing(e)) break;
            int k = layer_table_entry_at(e, e.pointer.pointer_x, e.pointer.pointer_y);
            if (k >= 0 && press(k)) break;
            continue;
        }
        if (key == 0) idle_step();
    }
    hide_pointer(e);
    e.pointer.listing_shown = false;
    repaint_menu_column(e);
}

}  // namespace

void paint_layer_table(Editor& e, TableUse use, std::uint32_t chosen) {
    const ScreenGeometry& g = e.geometry;
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    forget_highlight(e);
    // The column's frame comes first, since painting it later would cover the entries.
    paint_screen_frame(g, frame::menu_column);
    for (int k = 0; k < layer_table_rows; ++k) {
        int row = g.menu_first_row + k;
        char text[32] = {};
        if (k < e.form.layer_count && k < FormSettings::layer_table_capacity) {
            const LayerTableEntry& t = e.form.layer_table[static_cast<std::size_t>(k)];
            if (t.layer_number != 0)
                std::snprintf(text, sizeof text, "%-7s%d", t.name.c_str(), t.layer_number);
        }
        // Bit k stands for the table entry, not for its layer number, so row numbers must stay
        // below 32 for the shift to be valid.
        bool marked = ((chosen >> k) & 1u) != 0;
        screen::draw_text_cells(g.menu_left + 2, row, text, entry_width, entry_colour(use, marked),
                                colour::dark_grey);
        draw_bevel_box(8 * (g.menu_left + 1) - 2, 16 * (row - 1), 8 * (g.menu_left + 11) + 1,
                       16 * row - 2, colour::light_grey, BevelStyle::sunken);
    }
    if (was_shown) show_pointer(e);
}

int layer_table_entry_at(const Editor& e, int x, int y) {
    const ScreenGeometry& g = e.geometry;
    // Pixels count from 0 and cells from 1. With menu_left = 60, x from 480 to 567 is accepted,
    // which is columns 61 to 71.
    int column = x / 8 + 1, row = y / 16 + 1;
    if (x < 8 * g.menu_left || column >= g.menu_left + 12) return -1;
    int k = row - g.menu_first_row;
    if (k < 0 || k >= layer_table_rows || entry_layer(e, k) == 0) return -1;
    return k;
}

std::uint32_t choose_table_entries(Editor& e, TableUse use, std::uint32_t chosen) {
    paint_layer_table(e, use, chosen);
    run_table(e, [&](int k) {
        // Pressing an entry again takes it out: chosen = 5 holds entries 0 and 2, and pressing
        // entry 2 leaves 1. Esc does not bring the earlier set back.
        chosen ^= 1u << k;
        paint_layer_table(e, use, chosen);
        return false;
    });
    return chosen;
}

int pick_layer_from_table(Editor& e) {
    // Stays 0 when the table ends without a pick, which pick_layer passes on as no layer chosen.
    int picked = 0;
    paint_layer_table(e, TableUse::pick, 0);
    run_table(e, [&](int k) {
        picked = entry_layer(e, k);
        return true;
    });
    return picked;
}

void repaint_menu_column(Editor& e) {
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    paint_screen_frame(e.geometry, frame::menu_column);
    forget_highlight(e);
    paint_menu(e);
    if (was_shown) show_pointer(e);
}

}  // namespace zota::editor
