#pragma once
// The 80 x 25 text console of the extractor, the checker's setup screen, the help viewer and
// the font maker: code page 437 characters with 16 foreground and 16 background colours
// (bright backgrounds, no blinking), text windows, a keyboard test that never waits, an
// optional mouse in a 640 x 200 pixel grid and the clock. The cells live here; a backend
// shows them: `terminal` (curses) on a terminal, `window` (a window with the editor's glyphs)
// when there is no terminal, `headless` with a script (ZOTA_CONSOLE=headless or a script
// given; it plays the process's one script session with the pixel screen,
// platform/script_player.h). ZOTA_CONSOLE=terminal or ZOTA_CONSOLE=window asks for that backend
// only. Columns and rows are 1-based, as on the screen. Characters are code page 437 bytes
// (platform/cp437.h).
//
// Every program that opens the console gets the terminal back in its normal state however it
// ends: close_console(), exit(), or the signals SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
// SIGTERM, SIGINT, SIGHUP and SIGQUIT (the terminal is restored, then the signal is raised
// again with its default action).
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
// and shown. False when no backend can start (no terminal, no display, or a script that does
// not parse: its message is printed on standard error). Opening an open console only clears
// it.
[[nodiscard]] bool open_console();
// Restores the terminal (or closes the window). Also done on exit and on a crash signal.
void close_console();
bool console_is_open();
// True when the open console is the headless one.
bool headless();

// Cells, in screen coordinates; cells outside the screen are ignored (and read as 0).
void put_cell(int column, int row, std::uint8_t character, std::uint8_t attribute);
std::uint8_t character_at(int column, int row);
std::uint8_t attribute_at(int column, int row);
// Characters of `text` from (column, row) rightwards in one colour, clipped at column 80.
void put_text(int column, int row, const std::string& text, std::uint8_t attribute);
// Fills a rectangle of cells, inclusive, clipped to the screen.
void fill(int col1, int row1, int col2, int row2, std::uint8_t character, std::uint8_t attribute);

// Teletype output inside the current window, as the programs print their messages: the
// current colour, a cursor relative to the window's top left (1, 1), "\n" to the start of the
// next line, "\r" to the start of this one, "\b" one back (not past the window's left edge),
// "\a" the bell, every other byte a character; scrolling the window up when the cursor leaves
// its bottom. A character in the window's last column leaves the cursor waiting past it: the
// next character goes to the start of the next line, "\n" and "\r" act as usual, so a line
// that fills the window's width (even the bottom one) does not scroll by itself.
// set_window clips to the screen, orders its corners and puts the cursor at (1, 1); go_to
// clamps to the window.
void set_window(int col1, int row1, int col2, int row2);
void set_colour(std::uint8_t attribute);
void go_to(int column, int row);  // window-relative
int cursor_column();              // window-relative; width + 1 while waiting past the edge
int cursor_row();
void print(const std::string& text);
void printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void clear_window();          // blanks in the current colour, cursor to (1, 1)
void clear_to_end_of_line();  // from the cursor to the window's right edge; cursor stays
void show_cursor(bool on);
void beep();
// Bells sounded since the console was opened (beep() and "\a"), for tests.
long beep_count();

// Keyboard (without an open console key_available is false and read_key gives Esc, so a
// program that lost its console still leaves): a plain key is its code; an extended key is a prefix
// byte then its scan code on the next read. The prefix is 224 for the grey keys (arrows, Home, End,
// PgUp, PgDn, Ins, Del, alone or with Shift or Ctrl) and 0 for every other extended key (F1..F12 in
// all their forms, Shift+Tab, Alt with a letter, digit or grey key). Scan codes are as zota::keys
// numbers them; a terminal's modified keys are decoded to the same codes. key_available never
// waits; read_key waits, keeping the screen shown and the clock running.
bool key_available();
int read_key();
// The zota::keys shift bits held with the last key read (in a window: held now).
unsigned shift_state();

// Mouse in the 640 x 200 grid, 8 per cell each way: cell (c, r) covers x = 8(c-1)..8c-1,
// y = 8(r-1)..8r-1; a terminal's mouse and a script's "cell C R" put the pointer at the
// cell's centre 8(c-1)+4, 8(r-1)+4. mouse_reset is false when there is none (ZOTA_NO_MOUSE
// set, or a terminal without a mouse); then the other calls do nothing and report nothing.
[[nodiscard]] bool mouse_reset();
// The text-mode pointer: the cell under it shows character 0xB1 in white on the cell's own
// background. It is drawn over the cells (character_at still gives the cell's own character)
// and it is part of what the dumps show.
void show_mouse(bool on);
void move_mouse(int x, int y);  // clamped to the grid
// Position and buttons now: bit 0 left, bit 1 right.
int mouse_state(int& x, int& y);
// Presses of a button (0 left, 1 right) since the last call for it.
int mouse_presses(int button);

long tick_count();  // 18.2 per second, virtual when headless
// Waits until `ticks` more clock ticks have passed (keeps the screen shown meanwhile).
void pause_ticks(long ticks);

// Shows pending changes (input calls do this too).
void present();
// The screen as it is shown, pointer included: 25 lines of 80 characters in their Unicode
// forms as UTF-8, each ended by "\n", trailing blanks kept so that columns line up; and 25
// lines of 80 attributes as two upper-case hex digits each (no separators), each ended by
// "\n". A script's "shot FILE" writes these to FILE and FILE.colours.
std::string text_dump();
std::string colour_dump();

// The Unicode form of a code page 437 character (platform/cp437.h has the whole mapping).
char32_t cp437_to_unicode(std::uint8_t character);

// As for the pixel screen: keys delivered once the script has run out, and whether it has.
void set_end_of_script_keys(const std::vector<int>& keys);  // zota::keys::extended() numbers
bool script_finished();

// Around an outside program: the terminal is handed back in its normal state and taken again
// (the screen is shown again as it was). Nested calls count; only the outermost acts.
void suspend();
void resume();

}  // namespace zota::console
