/*
 * Paints the fixed parts of a full-screen form on the console: the banner and shaded border,
 * titled boxes, the status row and centred lines. The functions keep no state and simply overwrite
 * cells, so draw_frame() has to come first and the others go on top of it.
 */
#include "extract/screen_frame.h"

#include "platform/console.h"

namespace zota::extract {

namespace {
constexpr const char* banner = " *** ZOTA SPICE Circuit File Compiler  Version 5.0 *** ";
constexpr std::uint8_t shade = 0xB1;  // medium shade
constexpr std::uint8_t horizontal = 0xC4, vertical = 0xB3;
constexpr std::uint8_t top_left = 0xDA, top_right = 0xBF, bottom_left = 0xC0, bottom_right = 0xD9;
constexpr int inner_left = 4, inner_right = 77;  // columns inside the border
}  // namespace

std::uint8_t colour(int foreground, int background) {
    // Colour numbers 16..31 name the same foregrounds as 0..15 on a bright background; the
    // panel's background already is one.
    return console::attr(foreground & 15, background);
}

void draw_frame() {
    console::fill(1, 1, console::columns, console::rows, ' ', colour(7, 0));
    console::fill(1, 1, console::columns, 1, ' ', colour(15, 6));
    const std::string text = banner;
    console::put_text(41 - static_cast<int>(text.size()) / 2, 1, text, colour(15, 6));
    console::fill(1, 2, console::columns, 24, shade, colour(7, 0));
    // Laid over the shading just drawn, which stays visible in rows 2 and 24 and in the columns
    // outside 4 to 77.
    console::fill(inner_left, 3, inner_right, 23, ' ', colour(7, panel_background));
}

void draw_title(int column, int row, const std::string& title) {
    console::put_text(column, row, title, colour(0, 7));
}

void draw_box(int col1, int row1, int col2, int row2, const std::string& title) {
    const std::uint8_t line = colour(7, panel_background);
    console::fill(col1, row1, col2, row1, horizontal, line);
    console::fill(col1, row2, col2, row2, horizontal, line);
    console::fill(col1, row1, col1, row2, vertical, line);
    console::fill(col2, row1, col2, row2, vertical, line);
    // The side fills above also cover the corner cells, so the corners must follow them, and the
    // title comes last because it replaces part of the top line.
    console::put_cell(col1, row1, top_left, line);
    console::put_cell(col2, row1, top_right, line);
    console::put_cell(col1, row2, bottom_left, line);
    console::put_cell(col2, row2, bottom_right, line);
    draw_title(col1 + 2, row1, title);
}

void draw_status(const std::string& text) {
    console::fill(1, console::rows, console::columns, console::rows, ' ', colour(15, 1));
    console::put_text(3, console::rows, text, colour(15, 1));
}

void draw_centred(int row, const std::string& text) {
    // Clears columns 6 to 75 only, which spares the sides of a box drawn at columns 5 and 76.
    console::fill(inner_left + 2, row, inner_right - 2, row, ' ', colour(15, panel_background));
    int column = 41 - static_cast<int>(text.size()) / 2;
    // Reached from 82 characters up, where 41 - 41 gives column 0; a text of 20 starts at 31.
    if (column < 1) column = 1;
    console::put_text(column, row, text, colour(15, panel_background));
}

}  // namespace zota::extract
