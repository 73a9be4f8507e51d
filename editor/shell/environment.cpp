/*
 * Paints the text-cell screen of the cell level and runs the listing window. Positions on that
 * screen come from cell_screen(e.geometry), while the writing position and its limits are shared
 * state in e.dialog: draw_environment_screen, use_dialog_area, use_dialog_line and open_listing
 * each set them for their own region, so the last one called decides where text goes. A listing
 * starts with open_listing, adds titles and rows with listing_page_full checked along the way, and
 * ends with close_listing. refresh_clock suits polling, as it draws only when the second has
 * changed.
 */
#include "editor/shell/environment.h"

#include <cstdio>

#include "editor/shell/editor.h"
#include "editor/shell/keyboard.h"
#include "editor/shell/menus.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace zota::editor {

namespace {

constexpr std::uint16_t title_colours = attr::make(0, 7);
// The same 15 on 1 that the built-in message passes straight to draw_text_cells, so both kinds of
// band text match.
constexpr std::uint16_t band_colours = attr::make(15, 1);

// The built-in message drawn by the screen for a text whose first byte is 0xFF.
constexpr int built_in_message_length = 36;

void put_line_centred(Editor& e, const CellScreen& s, int row, const std::string& text,
                      int colour) {
    // Centres around C + 34: the 21 characters of "Not Using Coprocessor" start at C + 24, since
    // 21 / 2 gives 10.
    int column = s.C + 34 - static_cast<int>(text.size()) / 2;
    say_at(e.dialog, column, row, s.C + 65, text, attr::make(colour, 8));
}

// The off state is tested first, so a lost disk or a failed write is reported only while the RAM
// disk is on.
std::string ram_disk_text(const Editor& e) {
    const LoaderState& s = e.files.state;
    if (!s.ram_disk_on) return "Not Using RAM Disk";
    if (s.ram_disk_lost || s.ram_write_failed) return "RAM Disk Not Avilable";
    return "Using RAM Disk " + s.ram_disk_prefix;
}

void show_date(Editor& e, const CellScreen& s) {
    sys::DateTime now = sys::now();
    say_at(e.dialog, s.date_column(), s.top_band(), 0, date_text(now.year, now.month, now.day),
           attr::clock);
}

}  // namespace

std::string date_text(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
    return text;
}

std::string time_text(int hour, int minute, int second) {
    char text[32];
    // Padding keeps the usual time eight characters wide (9:05:03 gives "09:05:03"), so a redraw
    // covers the text before it.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

std::string drawing_directory_line(const std::string& path, int width) {
    std::string line = "Drawing Directory " + path;
    // The fixed words take 18 columns, so with a width of 60 a path of 42 characters still fits
    // and one of 43 brings the replacement text.
    if (static_cast<int>(line.size()) > width) return "Drawing Directory Too Long to Display";
    return line;
}

void use_dialog_area(Editor& e) {
    CellScreen s = cell_screen(e.geometry);
    Dialog& d = e.dialog;
    d.text_left = s.text_left();
    d.text_right = s.text_right();
    d.dialog_area_first = s.dialog_first_row();
    d.dialog_area_last = s.dialog_last_row();
    d.text_row = d.dialog_area_first;
    d.column = d.text_left;
}

void use_dialog_line(Editor& e) {
    Dialog& d = e.dialog;
    d.text_left = d.line_left;
    d.text_right = d.line_right;
    // A one-row area: the test of text_row against dialog_area_last in DialogSink holds only until
    // the text moves down.
    d.dialog_area_first = d.dialog_area_last = d.dialog_row;
    d.text_row = d.dialog_row;
    d.column = d.text_left;
}

void draw_environment_screen(Editor& e) {
    hide_pointer(e);
    e.active_rank = 0;
    // Must come before paint_menu, which would otherwise draw the entry remembered from earlier as
    // highlighted.
    forget_highlight(e);
    const ScreenGeometry& g = e.geometry;
    CellScreen s = cell_screen(g);
    paint_cell_screen(g);
    say_at(e.dialog, s.title_column(), s.info_title_row(), 0, " Environment ", title_colours);
    say_at(e.dialog, s.title_column(), s.dialog_title_row(), 0, " Dialog Area ", title_colours);
    paint_menu(e);

    int width = s.text_right() - s.text_left();
    int row = s.info_first_row();
    put_line_centred(e, s, row++, drawing_directory_line(sys::current_directory(), width), 15);
    put_line_centred(e, s, row++, "Not Using Coprocessor", 9);
    put_line_centred(e, s, row++, ram_disk_text(e), 10);
    char memory[96];
    std::snprintf(memory, sizeof memory, "%ldK %s/%dK DOS Bytes Free", e.memory_amount_k,
                  e.memory_mode_name.c_str(), static_cast<int>(e.dos_free_k));
    put_line_centred(e, s, row++, memory, 14);

    say_at(e.dialog, s.help_column(), s.bottom_band(), 0, "F1=Help  ESC=Cancel", band_colours);
    // The first call shows the built-in message, later calls the managed text. Both end at
    // band_text_end: 22 characters start 21 columns before it, 36 start 35 before it.
    if (e.first_display_done) {
        const std::string managed = "Virtual Object Managed";
        int column = s.band_text_end() - static_cast<int>(managed.size()) + 1;
        say_at(e.dialog, column, s.bottom_band(), 0, managed, band_colours);
    } else {
        const char built_in[2] = {static_cast<char>(0xFF), '\0'};
        int column = s.band_text_end() - built_in_message_length + 1;
        screen::draw_text_cells(column, s.bottom_band(), built_in, built_in_message_length, 15, 1);
        e.first_display_done = true;
    }
    show_date(e, s);
    // Forced, because the screen was just repainted and the second may still equal clock_second.
    refresh_clock(e, true);

    use_dialog_area(e);
    e.dialog.dialog_line_live = false;
}

void refresh_clock(Editor& e, bool force) {
    sys::DateTime now = sys::now();
    if (!force && now.second == e.clock_second) return;
    e.clock_second = now.second;
    CellScreen s = cell_screen(e.geometry);
    const std::string text = time_text(now.hour, now.minute, now.second);
    // The pointer comes back only if it was up, so a call made while the caller keeps it hidden
    // does not reveal it.
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    say_at(e.dialog, s.time_column(), s.top_band(), 0, text, attr::clock);
    if (was_shown) show_pointer(e);
}

void open_listing(Editor& e) {
    hide_pointer(e);
    // Keeps highlight_entry_under_pointer from painting menu entries over the listing.
    e.pointer.listing_shown = true;
    forget_highlight(e);
    paint_listing_frame(e.geometry);
    CellScreen s = cell_screen(e.geometry);
    e.dialog.text_left = s.text_left();
    e.dialog.text_right = s.text_right();
    e.dialog.text_row = s.R + 2;
    e.dialog.column = e.dialog.text_left;
}

void listing_title(Editor& e, const std::string& text) {
    e.dialog.column = e.dialog.text_left;
    say_at(e.dialog, e.dialog.text_left, e.dialog.text_row, 0, " " + text + " ", title_colours);
    listing_newline(e, 2);
}

void listing_newline(Editor& e, int n) {
    e.dialog.text_row += n;
    e.dialog.column = e.dialog.text_left;
}

bool listing_page_full(Editor& e) {
    CellScreen s = cell_screen(e.geometry);
    // With the bottom band at row 30, row 28 can still be written; at row 29 the page counts as
    // full.
    if (e.dialog.text_row <= s.bottom_band() - 2) return false;
    listing_wait(e);
    return true;
}

int listing_wait(Editor& e, const std::vector<ListedCell>* cells) {
    // Reads out and discards presses made before the wait, so that an old click does not end it at
    // once.
    screen::mouse_presses(0);
    screen::mouse_presses(1);
    show_pointer(e);
    int picked = 0;
    for (;;) {
        track_pointer(e);
        if (poll_key_code() != 0) break;
        int left = screen::mouse_presses(0), right = screen::mouse_presses(1);
        if (left + right > 0) {
            // Pixels become 1-based text cells of 8 by 16: x = 16 gives column 3. A listed cell at
            // column 5 with width 3 is hit in columns 5 to 7.
            int column = e.pointer.pointer_x / 8 + 1, row = e.pointer.pointer_y / 16 + 1;
            if (cells) {
                for (const ListedCell& c : *cells) {
                    if (row == c.row && column >= c.column && column < c.column + c.width) {
                        picked = c.cell;
                        break;
                    }
                }
            }
            e.idle_since = screen::tick_count();
            break;
        }
        idle_step();
    }
    hide_pointer(e);
    return picked;
}

void close_listing(Editor& e) {
    // Clears the flag only; the listing stays on the screen and e.dialog keeps its limits until
    // the caller draws or sets something else.
    e.pointer.listing_shown = false;
}

}  // namespace zota::editor
