/*
 * Wraps the console calls that the menus and the topic view share. Drawing goes cell by cell
 * through one clipping test, and keys come back as single numbers in which 0 is free to mean that
 * none waits. The mouse functions combine both buttons and turn pointer positions into text cells.
 * Press counts are used up by reading them, so a look at the mouse also consumes its clicks.
 */
#include "help/screen_parts.h"

#include "platform/console.h"
#include "platform/keys.h"

namespace zota::help {

void put_clipped(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    if (column < 1 || column > console::columns || row < 1 || row > console::rows) return;
    console::put_cell(column, row, character, attribute);
}

void put_text_clipped(int column, int row, const std::string& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i)
        put_clipped(column + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]),
                    attribute);
}

void fill_row(int row, std::uint8_t character, std::uint8_t attribute) {
    console::fill(1, row, console::columns, row, character, attribute);
}

int read_viewer_key() {
    const int key = console::read_key();
    // The prefix is half a key: the second read must follow at once, or the scan code would later
    // pass for a plain key.
    if (key == 0 || key == 224) return keys::extended(console::read_key());
    return key;
}

int poll_viewer_key() {
    return console::key_available() ? read_viewer_key() : 0;
}

static void to_cell(int x, int y, int& column, int& row) {
    // Cells are 8 units wide and high and count from 1, so x = 320 is column 41.
    column = x / 8 + 1;
    row = y / 8 + 1;
}

bool mouse_pressed(int& column, int& row) {
    // Added rather than joined with ||, which would skip the second button's count and leave an
    // old press to be found later.
    const int presses = console::mouse_presses(0) + console::mouse_presses(1);
    int x = 0, y = 0;
    console::mouse_state(x, y);
    to_cell(x, y, column, row);
    return presses > 0;
}

bool mouse_held(int& column, int& row) {
    int x = 0, y = 0;
    const int buttons = console::mouse_state(x, y);
    // A click shorter than one look at the mouse still counts as held once.
    const int presses = console::mouse_presses(0) + console::mouse_presses(1);
    to_cell(x, y, column, row);
    return buttons != 0 || presses > 0;
}

void wait_for_mouse_release() {
    // A terminal may swallow a release; after about five seconds the button counts as up.
    int x = 0, y = 0;
    for (int waited = 0; waited < 91 && console::mouse_state(x, y) != 0; ++waited)
        console::pause_ticks(1);
}

void forget_mouse_presses() {
    console::mouse_presses(0);
    console::mouse_presses(1);
}

}  // namespace zota::help
