#pragma once
// The 80 x 25 text console of the extractor, the checker's setup screen, the help viewer and
// the font maker: code page 437 characters with 16 foreground and 16 background colours
// (bright backgrounds, no blinking), text windows, a keyboard test that never waits, an
// optional mouse in a 640 x 200 pixel grid and the clock. The cells live here; a backend
// shows them: `terminal` (curses) on a terminal, `window` (a window with the editor's glyphs)
// when there is no terminal, `headless` with a script (ZOTA_CONSOLE=headless or a script
// given). Columns and rows are 1-based, as on the screen.
#include <cstdint>
#include <string>
#include <vector>

namespace zota::console {

constexpr int columns = 80;
constexpr int rows = 25;

// A colour attribute: foreground in the low nibble, background in the high nibble.
constexpr std::uint8_t attr(int foreground, int background) {
    return static_cast<std::uint8_t>((foreground & 15) | ((background & 15) << 4));
}

// Opens the console: clears it to blanks in 7 on 0, window the whole screen, cursor at (1, 1)
// and shown. False when no backend can start.
bool open_console();
// Restores the terminal (or closes the window). Also done on exit and on a crash signal.
void close_console();
bool console_is_open();

// Cells, in screen coordinates.
void put_cell(int column, int row, std::uint8_t character, std::uint8_t attribute);
std::uint8_t character_at(int column, int row);
std::uint8_t attribute_at(int column, int row);
// Characters of `text` from (column, row) rightwards in one colour, clipped at column 80.
void put_text(int column, int row, const std::string& text, std::uint8_t attribute);
// Fills a rectangle of cells, inclusive.
void fill(int col1, int row1, int col2, int row2, std::uint8_t character,
          std::uint8_t attribute);

// Teletype output inside the current window, as the programs print their messages: the
// current colour, a cursor relative to the window's top left (1, 1), "\n" to the start of the
// next line, "\r" to the start of this one, "\b" one back, "\a" the bell, scrolling the
// window up when the cursor leaves its bottom.
void set_window(int col1, int row1, int col2, int row2);
void set_colour(std::uint8_t attribute);
void go_to(int column, int row);  // window-relative
int cursor_column();              // window-relative
int cursor_row();
void print(const std::string& text);
void printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void clear_window();  // blanks in the current colour, cursor to (1, 1)
void clear_to_end_of_line();
void show_cursor(bool on);
void beep();

// Keyboard: a plain key is its code; an extended key is 0 (or 224 for the grey keys) then its
// scan code on the next read.
bool key_available();
int read_key();
unsigned shift_state();

// Mouse in the 640 x 200 grid (8 per cell, so cell (c, r) is at x = 8(c-1), y = 8(r-1)).
// mouse_reset is false when there is none; then the other calls do nothing.
bool mouse_reset();
void show_mouse(bool on);  // the text-mode pointer: character 0xB1, white on the cell's background
void move_mouse(int x, int y);
// Position and buttons now: bit 0 left, bit 1 right.
int mouse_state(int& x, int& y);
// Presses of a button (0 left, 1 right) since the last call for it.
int mouse_presses(int button);

long tick_count();  // 18.2 per second, virtual when headless
// Waits until `ticks` more clock ticks have passed (keeps the screen shown meanwhile).
void pause_ticks(long ticks);

// Shows pending changes (input calls do this too).
void present();
// The screen as 25 lines of UTF-8 text, and as 25 lines of 80 two-digit hex attributes.
std::string text_dump();
std::string colour_dump();

// The Unicode form of a code page 437 character.
char32_t cp437_to_unicode(std::uint8_t character);

// As for the pixel screen: keys delivered once the script has run out, and whether it has.
void set_end_of_script_keys(const std::vector<int>& keys);  // zota::keys::extended() numbers
bool script_finished();

// Around an outside program: the terminal is handed back in its normal state and taken again.
void suspend();
void resume();

}  // namespace zota::console
