#pragma once
// Between the console's shared cells (console.cpp) and its backends (console_terminal.cpp,
// console_window.cpp, console_headless.cpp). The backends only show composed cells and feed
// input into the shared state through the calls at the bottom; the cells, windows, cursor,
// pointer and the key protocol live in console.cpp, so every backend shows and reads the same.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"

namespace zota::console::detail {

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    bool operator==(const Cell&) const = default;
};
constexpr int cell_count = columns * rows;

// What the backend shows: every cell with the pointer drawn over it, and the cursor.
struct Frame {
    Cell cells[cell_count];
    int cursor_column = 1, cursor_row = 1;  // screen coordinates
    bool cursor_on = true;
};

class Backend {
  public:
    virtual ~Backend() = default;
    [[nodiscard]] virtual bool open() = 0;
    virtual void close() = 0;
    virtual void show(const Frame& frame) = 0;
    // Gathers waiting input (push_key, set_mouse_position, set_mouse_button). With `wait`,
    // returns once at least one key was pushed or `wait_ticks` ticks have passed (0: no limit).
    virtual void poll(bool wait, long wait_ticks) = 0;
    virtual long ticks() = 0;
    // Lets `count` ticks pass, showing the frame and gathering input meanwhile.
    virtual void pause(long count) = 0;
    // True when there is a mouse; starts reporting it.
    [[nodiscard]] virtual bool start_mouse() = 0;
    virtual void beep() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual bool is_headless() const { return false; }
    virtual bool script_finished() const { return false; }
    virtual void set_end_keys(const std::vector<int>&) {}
    // The shift bits held now, when the backend knows them (a window); -1 when it does not.
    virtual int live_shift_state() { return -1; }
    // The program has looked at the mouse (its position, buttons or presses).
    virtual void mouse_read() {}
    // Called from a signal handler: put the terminal back with async-signal-safe calls only.
    virtual void emergency_restore() {}
};

// The window's picture: 8 x 16 pixels a cell, each a colour 0..15 of the text mode's fixed
// colours (red, green, blue, each 0..63 as on the pixel screen's palette).
constexpr int window_width = columns * 8;
constexpr int window_height = rows * 16;
extern const std::uint8_t text_palette[16][3];
// Draws a frame into window_width x window_height colour indices: each cell's glyph in its
// colours, the cursor as an underline in its cell's foreground.
void render_frame(const Frame& frame, std::uint8_t* pixels);

std::unique_ptr<Backend> make_terminal_backend();
std::unique_ptr<Backend> make_window_backend();
// The script is the one named by --script (taken by the program) or ZOTA_SCRIPT.
std::unique_ptr<Backend> make_headless_backend();
// Whether standard input and output are a usable terminal.
bool terminal_usable();
// Whether a script was given (--script taken by the program, or ZOTA_SCRIPT).
bool script_given();

// A key as zota::keys::extended() numbers it, base or folded, with the shift bits held with
// it; modifiers not yet folded into the number are folded here (platform/keymap.h: Shift+F2
// becomes scan code 85, Ctrl+A code 1).
void push_key(int key, unsigned shift);
void set_mouse_position(int x, int y);  // 640 x 200 grid, clamped
void set_mouse_button(int button, bool down);
// True while keys wait to be read.
bool keys_waiting();
// The frame as it would be shown now.
void compose(Frame& frame);
// Writes a shot of the screen: the text dump to `file`, the colours to file + ".colours".
[[nodiscard]] bool write_shot(const std::string& file);

}  // namespace zota::console::detail
