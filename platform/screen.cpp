/*
 * Keeps the one framebuffer and the one input record of a 16-colour pixel screen and puts the
 * public drawing, keyboard, mouse and clock calls on top of them. Drawing changes palette indices
 * in memory and marks them dirty; a backend, windowed or headless, shows them later. Input runs
 * the other way: a call asks the backend to gather, the backend feeds keys, pointer and buttons
 * through the detail functions, and the call then reads the shared record. open_screen must
 * succeed first; without a backend the input calls return neutral values. This state has no
 * locking.
 */
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/glyphs.h"
#include "platform/keymap.h"
#include "platform/keys.h"
#include "platform/png_writer.h"
#include "platform/screen_backend.h"
#include "platform/script.h"

namespace zota::screen {

// Empty, 0 x 0, while no screen is open, so the bounds tests of the span and rectangle calls
// reject everything then.
Framebuffer framebuffer;

namespace detail {

Input input;

namespace {

// The built-in message is kept in the program only in this scrambled form: each byte XOR a
// key that moves on with the position, so the text does not show in the binary.
constexpr std::uint8_t scramble_key(std::size_t i) {
    // The cast keeps the key modulo 256: at i = 7, 167 + 91 = 258 becomes 2.
    return static_cast<std::uint8_t>(0xA7 + 13 * i);
}

// N counts the literal's terminating NUL, which is left out of the result. Being consteval, this
// runs only during compilation.
template <std::size_t N>
consteval std::array<std::uint8_t, N - 1> scrambled(const char (&text)[N]) {
    std::array<std::uint8_t, N - 1> out{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) ^ scramble_key(i));
    return out;
}

constexpr auto message = scrambled("ZOTA 5.0 Layout Editor (c) 1990-2026");
// Callers size their buffers by the header's constant, so a text of another length must stop the
// build.
static_assert(message.size() == builtin_message_length);

}  // namespace

void builtin_message(char out[36]) {
    for (std::size_t i = 0; i < message.size(); ++i)
        out[i] = static_cast<char>(message[i] ^ scramble_key(i));
}

// An extended key becomes two queue entries, 0 and then the scan code, both with the same shift
// bits: 373 (256 + 117) queues 0, 117. Folded values outside 1..255 and 257..511 queue nothing; a
// lone 0 would make a reader expect a scan code.
void push_key(int key, unsigned shift) {
    const int folded = platform::fold_key(key, shift);
    if (folded > 256 && folded <= 511) {
        input.keys.push_back({0, shift});
        input.keys.push_back({folded - 256, shift});
    } else if (folded >= 1 && folded <= 255) {
        input.keys.push_back({folded, shift});
    }
}

void move_pointer_to(int x, int y) {
    // The inner max keeps the upper bound from going below the lower one, which std::clamp
    // requires, when the framebuffer is empty.
    const int nx = std::clamp(x, 0, std::max(framebuffer.width - 1, 0));
    const int ny = std::clamp(y, 0, std::max(framebuffer.height - 1, 0));
    // Motion is counted after clamping, so pushing against an edge adds none: from x = 630 to 700
    // on a 640-wide screen counts 9.
    input.dx += nx - input.x;
    input.dy += ny - input.y;
    input.x = nx;
    input.y = ny;
    input.looked = false;
}

void set_button(int button, bool down) {
    if (button < 0 || button > 1) return;
    // Only the change from up to down counts as a press; a repeated down leaves the count alone.
    if (down && !input.down[button]) ++input.presses[button];
    input.down[button] = down;
    input.looked = false;
}

}  // namespace detail

namespace {

using detail::input;

// Null means that no screen is open. It is set only once the backend's open has succeeded.
std::unique_ptr<detail::Backend> backend;
// Nesting depth of suspend calls; nothing is presented while it is above 0.
int suspended = 0;

// The 16 colours of the text screen, in 0..63 components.
constexpr std::uint8_t default_palette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

struct ScreenSize {
    int width, height;
};
// The widths are whole numbers of 8-pixel text cells, but 600 lines make 37 and a half rows of 16.
constexpr ScreenSize screen_sizes[] = {{640, 480}, {800, 600}, {1024, 768}};

// A program whose console runs headless shows its pixel screen the same way: both play the
// one script session.
bool want_headless() {
    const char* choice = std::getenv("ZOTA_SCREEN");
    if (choice && std::strcmp(choice, "headless") == 0) return true;
    if (console::console_is_open() && console::headless()) return true;
    return !platform::script_path().empty();
}

// Fills pixels [x1, x2] of row y (already clipped) with `colour` under `mask`.
void fill_row(int x1, int x2, int y, int colour, std::uint8_t mask) {
    std::uint8_t* p = framebuffer.pixels.data() + static_cast<std::size_t>(y) * framebuffer.width;
    const std::uint8_t c = static_cast<std::uint8_t>(colour & 15);
    const std::size_t n = static_cast<std::size_t>(x2 - x1 + 1);
    // A solid span needs no pattern. XOR of two values in 0..15 stays in 0..15, so the pixels
    // remain valid palette indices.
    if (mask == 0xFF) {
        if (colour & 128) {
            for (std::uint8_t *q = p + x1, *end = q + n; q != end; ++q)
                *q ^= c;
        } else {
            std::memset(p + x1, c, n);
        }
        return;
    }
    // One entry per pixel position within a byte of the mask, so the loop has no branch.
    std::uint8_t keep[8], put[8];
    // Mask 0x81 with colour 5 gives put = 5 at positions 0 and 7 and 0 between; when replacing,
    // keep is 0 at those two and 0xFF elsewhere, so unset positions keep their pixel.
    for (int b = 0; b < 8; ++b) {
        const bool on = (mask >> (7 - b)) & 1;
        put[b] = on ? c : 0;
        keep[b] = (on && !(colour & 128)) ? 0 : 0xFF;
    }
    const bool xor_mode = (colour & 128) != 0;
    const auto one = [&](int x) {
        p[x] = xor_mode ? static_cast<std::uint8_t>(p[x] ^ put[x & 7])
                        : static_cast<std::uint8_t>((p[x] & keep[x & 7]) | put[x & 7]);
    };
    // The pattern is tied to the absolute column, not to x1, so neighbouring spans line up. For x1
    // = 5, x2 = 20 this loop does 5..7, the word loop 8..15 and the last loop 16..20.
    int x = x1;
    for (; x <= x2 && (x & 7) != 0; ++x)
        one(x);
    // Whole mask bytes eight pixels at a time: byte i of a word is pixel x + i, whatever the
    // host's byte order, because the words are filled and used byte-wise through memcpy.
    std::uint64_t put_word = 0, keep_word = 0;
    std::memcpy(&put_word, put, 8);
    std::memcpy(&keep_word, keep, 8);
    for (; x + 7 <= x2; x += 8) {
        std::uint64_t v = 0;
        std::memcpy(&v, p + x, 8);
        v = xor_mode ? (v ^ put_word) : ((v & keep_word) | put_word);
        std::memcpy(p + x, &v, 8);
    }
    for (; x <= x2; ++x)
        one(x);
}

void fill_rect(int x1, int y1, int x2, int y2, int colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, framebuffer.width - 1);
    y2 = std::min(y2, framebuffer.height - 1);
    if (x1 > x2 || y1 > y2) return;
    // Masking the colour drops the XOR bit, so a rectangle always replaces what was there.
    for (int y = y1; y <= y2; ++y)
        fill_row(x1, x2, y, colour & 15, 0xFF);
    framebuffer.dirty = true;
}

// Clips only at the bottom: the caller must pass x0 in 0..width - 8 and y0 inside the screen. On
// 600 lines, text row 38 starts at 592 and gets 8 pixel rows.
void draw_cell(int x0, int y0, std::uint8_t code, int foreground, int background) {
    const int fg = foreground & 15, bg = background & 15;
    const int rows = std::min(16, framebuffer.height - y0);
    const std::uint8_t* glyph = platform::small_glyphs[code];
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* p =
            framebuffer.pixels.data() + static_cast<std::size_t>(y0 + r) * framebuffer.width + x0;
        const int g = r - 2;
        const std::uint8_t bits = (g >= 0 && g < platform::small_glyph_height) ? glyph[g] : 0;
        for (int b = 0; b < 8; ++b)
            p[b] = static_cast<std::uint8_t>(((bits >> (7 - b)) & 1) ? fg : bg);
    }
}

}  // namespace

bool open_screen(int width, int height) {
    bool known = false;
    for (const ScreenSize& s : screen_sizes)
        known = known || (s.width == width && s.height == height);
    // An unknown size is refused before the current screen is touched.
    if (!known) return false;
    // Must come before the new size is set, because closing empties the framebuffer.
    if (backend) close_screen();
    framebuffer.width = width;
    framebuffer.height = height;
    framebuffer.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    std::memcpy(framebuffer.palette, default_palette, sizeof framebuffer.palette);
    framebuffer.dirty = true;
    // The end keys and the mapper survive the reset, so a program may install them before opening.
    // They must be back before the backend opens, since the headless one reads the end keys there.
    const std::vector<int> end_keys = input.end_keys;
    auto mapper = input.world_mapper;
    input = detail::Input{};
    input.end_keys = end_keys;
    input.world_mapper = std::move(mapper);
    // The middle pixel the programs centre their own pointer on (last column / 2, last row / 2),
    // so that a script's pointer lands on the pixel it names.
    input.x = (width - 1) / 2;
    input.y = (height - 1) / 2;
    suspended = 0;
    std::unique_ptr<detail::Backend> b =
        want_headless() ? detail::make_headless_backend() : detail::make_sdl_backend();
    // The framebuffer is already complete here because the window backend presents it from within
    // open. On failure it is emptied again and no screen is open, even if one was before.
    if (!b || !b->open(width, height)) {
        framebuffer = Framebuffer{};
        return false;
    }
    backend = std::move(b);
    return true;
}

void close_screen() {
    if (!backend) return;
    backend->close();
    backend.reset();
    framebuffer = Framebuffer{};
    input.keys.clear();
}

bool change_screen_size(int width, int height) {
    bool known = false;
    for (const ScreenSize& s : screen_sizes)
        known = known || (s.width == width && s.height == height);
    if (!known || !backend) return false;
    // Returns before the pixels are cleared, so asking for the current size keeps the picture.
    if (width == framebuffer.width && height == framebuffer.height) return true;
    const int old_width = framebuffer.width, old_height = framebuffer.height;
    framebuffer.width = width;
    framebuffer.height = height;
    framebuffer.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    framebuffer.dirty = true;
    // The new framebuffer has to be in place first, as the window backend draws it during resize.
    // If that fails, the old size returns with a black picture.
    if (!backend->resize(width, height)) {
        framebuffer.width = old_width;
        framebuffer.height = old_height;
        framebuffer.pixels.assign(static_cast<std::size_t>(old_width) * old_height, 0);
        backend->resize(old_width, old_height);
        return false;
    }
    // The pointer is held inside without counting motion: x = 1023 becomes 639 on a 640-wide
    // screen.
    input.x = std::clamp(input.x, 0, width - 1);
    input.y = std::clamp(input.y, 0, height - 1);
    return true;
}

bool screen_is_open() {
    return backend != nullptr;
}

bool headless() {
    return backend && backend->is_headless();
}

void set_palette_entry(int index, int red, int green, int blue) {
    if (index < 0 || index > 15) return;
    const int rgb[3] = {red, green, blue};
    // Pixels store indices, so this recolours what is already drawn once the screen is next shown.
    for (int i = 0; i < 3; ++i)
        framebuffer.palette[index][i] = static_cast<std::uint8_t>(std::clamp(rgb[i], 0, 63));
    framebuffer.dirty = true;
}

void draw_span(int x1, int x2, int y, int colour, std::uint8_t mask, const ClipRect& clip) {
    if (x1 > x2) std::swap(x1, x2);
    if (y < clip.y1 || y > clip.y2 || y < 0 || y >= framebuffer.height) return;
    x1 = std::max({x1, clip.x1, 0});
    x2 = std::min({x2, clip.x2, framebuffer.width - 1});
    if (x1 > x2 || mask == 0) return;
    // The colour goes on unmasked because fill_row needs its XOR bit.
    fill_row(x1, x2, y, colour, mask);
    framebuffer.dirty = true;
}

void draw_text_cells(int column, int row, const char* text, int count, int foreground,
                     int background) {
    if (!backend || count <= 0 || !text) return;
    char message[builtin_message_length];
    // The first byte is read only after the count and null tests above have passed.
    if (static_cast<std::uint8_t>(text[0]) == 0xFF) {
        detail::builtin_message(message);
        text = message;
        count = builtin_message_length;
    }
    const int y0 = (row - 1) * 16;
    if (y0 < 0 || y0 >= framebuffer.height) return;
    bool blank = false;
    for (int i = 0; i < count; ++i) {
        const int x0 = (column - 1 + i) * 8;
        // Column 80 of a 640-wide screen starts at 632 and just fits; column 81 ends the loop.
        if (x0 + 8 > framebuffer.width) break;
        const std::uint8_t code = static_cast<std::uint8_t>(text[i]);
        // Evaluated before cells left of the screen are skipped, so a NUL there still blanks the
        // visible cells after it. The bytes "ab", NUL, "cd" show a, b and three blanks.
        blank = blank || code == 0;
        if (x0 < 0) continue;
        if (blank) {
            draw_cell(x0, y0, ' ', foreground, background);
        } else if (code >= 24 && code <= 127) {
            draw_cell(x0, y0, code, foreground, background);
        }
    }
    framebuffer.dirty = true;
}

void clear_text_window(int col1, int row1, int col2, int row2, int colour) {
    if (col1 > col2) std::swap(col1, col2);
    if (row1 > row2) std::swap(row1, row2);
    // Cells count from 1 and the far edge is inclusive: (1, 1) to (80, 25) fills pixels (0, 0) to
    // (639, 399).
    fill_rect((col1 - 1) * 8, (row1 - 1) * 16, col2 * 8 - 1, row2 * 16 - 1, colour);
}

bool key_available() {
    if (!backend) return false;
    // The backend is asked only when the queue is empty, so polling with keys waiting does not
    // move a script's clock.
    if (input.keys.empty()) backend->gather(detail::Need::keys);
    return !input.keys.empty();
}

int read_key() {
    if (!backend) return keys::escape;
    if (input.keys.empty()) backend->wait_for_key();
    // Should the wait return without a key, Esc is given instead of reading an empty queue.
    if (input.keys.empty()) return keys::escape;
    const detail::QueuedByte b = input.keys.front();
    input.keys.pop_front();
    // Remembered for the backend's default shift_state, which reports the bits of the key read
    // last.
    input.shift = b.shift;
    return b.byte;
}

unsigned shift_state() {
    return backend ? backend->shift_state() : 0;
}

// Pointer position and held buttons are left as they are.
bool mouse_reset() {
    if (!backend) return false;
    if (backend->is_headless() && std::getenv("ZOTA_NO_MOUSE")) return false;
    // No input is gathered first: what comes after the reset is what the program will see.
    input.presses[0] = input.presses[1] = 0;
    input.dx = input.dy = 0;
    input.looked = true;
    return true;
}

int mouse_presses(int button) {
    if (!backend || button < 0 || button > 1) return 0;
    backend->gather(detail::Need::mouse);
    // Set after gathering, because events that arrive during it clear the flag again.
    input.looked = true;
    const int n = input.presses[button];
    input.presses[button] = 0;
    return n;
}

bool mouse_button_down(int button) {
    if (!backend || button < 0 || button > 1) return false;
    backend->gather(detail::Need::mouse);
    input.looked = true;
    return input.down[button];
}

void mouse_motion(int& dx, int& dy) {
    dx = dy = 0;
    if (!backend) return;
    backend->gather(detail::Need::mouse);
    input.looked = true;
    dx = input.dx;
    dy = input.dy;
    input.dx = input.dy = 0;
}

void mouse_position(int& x, int& y) {
    x = y = 0;
    if (!backend) return;
    backend->gather(detail::Need::mouse);
    input.looked = true;
    x = input.x;
    y = input.y;
}

long tick_count() {
    if (!backend) return 0;
    // With the headless backend this lets a tick pass, so a loop waiting on the clock makes
    // progress.
    backend->gather(detail::Need::clock);
    return backend->ticks();
}

void present() {
    if (backend && suspended == 0) backend->present();
}

bool save_png(const std::string& path) {
    // Reads the framebuffer itself, so the file does not depend on what has been presented.
    if (!backend) return false;
    return platform::write_png16(path, framebuffer.width, framebuffer.height,
                                 framebuffer.pixels.data(), framebuffer.palette);
}

bool capture_shown(std::vector<std::uint8_t>& rgb) {
    rgb.clear();
    return backend && backend->capture(rgb);
}

void set_world_mapper(std::function<bool(long wx, long wy, int& px, int& py)> mapper) {
    input.world_mapper = std::move(mapper);
}

void set_end_of_script_keys(const std::vector<int>& keys) {
    input.end_keys = keys;
    if (backend) backend->end_keys_changed();
}

bool script_finished() {
    return backend && backend->script_finished();
}

void suspend() {
    if (!backend) return;
    // Calls nest; only the outermost one reaches the backend.
    if (suspended++ == 0) backend->suspend();
}

void resume() {
    if (!backend || suspended == 0) return;
    if (--suspended > 0) return;
    // The backend must resume before present, since the window backend ignores present while
    // suspended.
    backend->resume();
    framebuffer.dirty = true;
    backend->present();
}

}  // namespace zota::screen
