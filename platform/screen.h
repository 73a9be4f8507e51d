#pragma once
// The 16-colour pixel screen with its keyboard, mouse and clock, as the editor and the
// checker's run display use it. Pixels live in a framebuffer owned here; the backend (a real
// window, or none when headless) only shows it and supplies input, so drawing never crosses a
// virtual call and both backends hold the same pixels by construction.
//
// Pixels are addressed from (0, 0) at the top left, y downwards. A colour is 0..15; colour +
// 128 selects XOR writing (old pixel XOR colour, so drawing twice restores), otherwise pixels
// are replaced. Every pixel operation clips to the inclusive rectangle its caller names.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zota::screen {

struct ClipRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive
};

// The whole state of the screen, in one place. Programs read it only through the functions
// below; it is public so that the inline drawing calls can be inlined.
struct Framebuffer {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height colour indices 0..15, row by row
    std::uint8_t palette[16][3] = {};  // red, green, blue, each 0..63
    bool dirty = false;                // pixels or palette changed since last shown
};
extern Framebuffer framebuffer;

// Enters 640 x 480, 800 x 600 or 1024 x 768 with 16 colours, black, the default palette
// (the 16 standard text colours). The backend is headless when a script is given,
// ZOTA_SCREEN=headless or the open console is headless, otherwise a window; a headless screen
// plays the process's one script session with the console (platform/script_player.h). False
// when the size is not one of the three or no screen can be had (no display for a window, a
// script that cannot be used).
[[nodiscard]] bool open_screen(int width, int height);
// Leaves the screen (closes the window); the text console is usable again afterwards.
void close_screen();
// Gives the open screen another of the three sizes without leaving it: the window (resized),
// the script session, the palette, keys not yet read and the mouse buttons stay; the picture
// becomes black and the pointer is held inside the new size. The same size changes nothing.
// False when the size is not one of the three, no screen is open or the backend cannot show
// the new size (the screen then keeps its old size).
bool change_screen_size(int width, int height);
bool screen_is_open();
// True when the screen runs without a window.
bool headless();
// The rectangle of the whole screen.
inline ClipRect whole_screen() {
    return {0, 0, framebuffer.width - 1, framebuffer.height - 1};
}

// Colour `index` becomes the RGB of red, green, blue (each 0..63), also for pixels already
// drawn. Components are limited to 0..63; an index outside 0..15 changes nothing.
void set_palette_entry(int index, int red, int green, int blue);

inline void put_pixel(int x, int y, int colour, const ClipRect& clip) {
    if (x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) return;
    if (x < 0 || y < 0 || x >= framebuffer.width || y >= framebuffer.height) return;
    std::uint8_t& p = framebuffer.pixels[static_cast<std::size_t>(y) * framebuffer.width + x];
    p = (colour & 128) ? static_cast<std::uint8_t>((p ^ colour) & 15)
                       : static_cast<std::uint8_t>(colour & 15);
    framebuffer.dirty = true;
}

// Pixels x1..x2 (either order) of row y whose bit 7 - (x mod 8) of `mask` is set; mask 0xFF
// draws a solid span.
void draw_span(int x1, int x2, int y, int colour, std::uint8_t mask, const ClipRect& clip);

// Draws `count` 8 x 16 text cells from cell (column, row), cell (1, 1) at pixel (0, 0), none
// past the right edge (nor below the bottom). Each cell is filled with the background first,
// then its 8 x 12 glyph is drawn in the foreground 2 rows below the cell top. Codes 32..126
// are ASCII, 24..27 the arrows up, down, right, left, 127 a delta (28..31 are blank); codes
// below 24 or above 127 leave their cell as it was; the NUL and every cell after it in the
// field are blank. A text whose first byte is 0xFF draws the 36 cells of the built-in message
// instead, whatever the count. Colours are 0..15 (higher bits are ignored); `text` may be
// null when count is 0.
constexpr int builtin_message_length = 36;
void draw_text_cells(int column, int row, const char* text, int count, int foreground,
                     int background);
// Fills text cells (col1, row1) to (col2, row2), inclusive and in either order, with
// `colour`, clipped to the screen.
void clear_text_window(int col1, int row1, int col2, int row2, int colour);

// Keyboard. key_available never blocks; read_key blocks and gives an extended key as 0, then
// its scan code on the next call (Esc when no screen is open). Both also keep the window
// shown and the clock running. In a window shift_state is the modifiers held now; in a
// headless run those held with the key read last.
bool key_available();
int read_key();
unsigned shift_state();  // zota::keys shift bits

// Mouse: true when one is present (always in a window; in headless runs unless
// ZOTA_NO_MOUSE is set). Also clears the presses and the motion not yet read.
[[nodiscard]] bool mouse_reset();
// Presses of button 0 (left) or 1 (right) since the last call for that button.
int mouse_presses(int button);
// Whether the button is held now.
bool mouse_button_down(int button);
// Signed motion in screen pixels since the last call.
void mouse_motion(int& dx, int& dy);
// Where the host pointer is now, in screen pixels (for programs that keep their own pointer
// and want to stay in step with the host's).
void mouse_position(int& x, int& y);

// Free-running clock ticks, 18.2 per second from the opening of the screen; virtual when
// headless (one tick each time the program looks at it).
constexpr double ticks_per_second = 1193182.0 / 65536.0;
long tick_count();

// Shows any pending changes now (the input calls do this too).
void present();
// Writes the current picture as an indexed 16-colour PNG (the palette scaled to 0..255),
// replacing the file atomically; false on failure. Equal pictures give equal bytes.
[[nodiscard]] bool save_png(const std::string& path);
// The picture as the backend shows it, read back from the window when there is one (after
// presenting any pending drawing): one RGB triple (0..255) per screen pixel, row by row. False
// when no screen is open or the window cannot be read.
[[nodiscard]] bool capture_shown(std::vector<std::uint8_t>& rgb);

// The mapping a "world X Y" script line needs: basic units to a screen pixel. The program
// installs it once its view exists; false from it means the point is not on the screen.
void set_world_mapper(std::function<bool(long wx, long wy, int& px, int& py)> mapper);
// The keys delivered, again and again, once the script has run out (the program's way to
// save and leave, for example Ctrl+End then Esc). Key numbers as zota::keys::extended(),
// folded as read_key gives them (256 + 117 for Ctrl+End). A window delivers them
// once when the user closes it. Escape until a program names its own.
void set_end_of_script_keys(const std::vector<int>& keys);
// True once every event of the script has been delivered.
bool script_finished();

// Around an outside program: the window stays but shows nothing new until resume, which
// shows the picture again and drops the keys and motion that came in meanwhile.
void suspend();
void resume();

}  // namespace zota::screen
