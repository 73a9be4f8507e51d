// The console in a window of its own, for programs started without a terminal (the help
// viewer started from the editor's window): the same cells drawn with the 8 x 16 glyphs in
// the text mode's sixteen colours, keys through the shared key map, the host pointer driving
// the text-mode mouse.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/glyphs.h"
#include "platform/keymap.h"
#include "platform/keys.h"

namespace zota::console::detail {

namespace {

// Palette parts run from 0 to 63 and are widened to 0 to 255 with rounding: 21 becomes 85, 42
// becomes 170 and 63 becomes 255. Colour 6 (42, 21, 0) is thus 0xFFAA5500.
std::uint32_t argb(int colour) {
    const std::uint8_t* c = text_palette[colour & 15];
    const auto wide = [](std::uint8_t v) {
        return static_cast<std::uint32_t>((v * 255 + 31) / 63);
    };
    return 0xFF000000u | (wide(c[0]) << 16) | (wide(c[1]) << 8) | wide(c[2]);
}

// ZOTA_SCALE wins when it holds 1 to 8, even if the window then exceeds the desktop; other text,
// which atoi reads as 0, is ignored. Otherwise the largest whole scale that fits is taken: for 640
// x 400 on 1920 x 1080 that is 2, since 3 would need 1200 lines. A desktop that is too small still
// gets 1.
int whole_scale(int desktop_w, int desktop_h) {
    if (const char* wanted = std::getenv("ZOTA_SCALE")) {
        const int s = std::atoi(wanted);
        if (s >= 1 && s <= 8) return s;
    }
    int s = 1;
    while (s < 8 && window_width * (s + 1) <= desktop_w && window_height * (s + 1) <= desktop_h)
        ++s;
    return s;
}

// open builds window, renderer and texture; show turns a frame into colour numbers, then ARGB
// pixels, then a texture the renderer stretches to the window. poll sends each event through
// handle to push_key and the mouse setters. last_ keeps the latest frame so the window can be
// repainted without asking the program.
class WindowBackend final : public Backend {
  public:
    bool open() override {
        // Interrupts and termination keep their usual meaning instead of becoming a quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The hint above is read during initialisation, so it has to be set before this.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        video_ = true;
        // If the call below fails, these values stand and the scale comes out as 1.
        SDL_Rect bounds{0, 0, window_width, window_height};
        SDL_GetDisplayUsableBounds(0, &bounds);
        const int scale = whole_scale(bounds.w, bounds.h);
        window_ = SDL_CreateWindow("ZOTA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   window_width * scale, window_height * scale, 0);
        if (!window_) return fail();
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return fail();
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, window_width, window_height);
        if (!texture_) return fail();
        // Besides scaling the picture, this makes SDL report mouse positions in the same logical
        // pixels, so move_to needs no scale.
        SDL_RenderSetLogicalSize(renderer_, window_width, window_height);
        SDL_StartTextInput();
        indices_.assign(static_cast<std::size_t>(window_width) * window_height, 0);
        pixels_.assign(indices_.size(), 0);
        for (int i = 0; i < 16; ++i)
            colours_[i] = argb(i);
        start_ = SDL_GetTicks64();
        return true;
    }

    // Works on a half-finished open too, as each object is tested before it is released. The
    // texture goes before its renderer and the renderer before its window; the cleared members
    // make a second call do nothing.
    void close() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
    }

    void show(const Frame& frame) override {
        last_ = frame;
        render_frame(frame, indices_.data());
        for (std::size_t i = 0; i < indices_.size(); ++i)
            pixels_[i] = colours_[indices_[i]];
        // The last argument is the length of a row in bytes, at four bytes a pixel.
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(), window_width * 4);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Keeps the same contract as the terminal's poll: a pushed key or the deadline ends a wait,
    // while mouse and window events are handled and the wait goes on.
    void poll(bool wait, long wait_ticks) override {
        const long deadline = wait_ticks > 0 ? ticks() + wait_ticks : -1;
        SDL_Event e;
        for (;;) {
            int got = 0;
            if (!wait) {
                got = SDL_PollEvent(&e);
            } else if (deadline < 0) {
                // No deadline: waits in slices of 100 ms, and an empty slice just starts the next
                // one.
                got = SDL_WaitEventTimeout(&e, 100);
            } else {
                const long left = deadline - ticks();
                if (left <= 0) return;
                // One tick is 10000 / 182 = 54, plus 1 ms so that the truncated value doesn't wake
                // it too early.
                got = SDL_WaitEventTimeout(&e, static_cast<int>(left * 10000 / 182) + 1);
            }
            if (!got) {
                if (!wait) return;
                continue;
            }
            if (handle(e)) wait = false;  // take what else is waiting, then return
        }
    }

    long ticks() override { return static_cast<long>((SDL_GetTicks64() - start_) * 182 / 10000); }

    void pause(long count) override {
        const long deadline = ticks() + count;
        // Waiting through poll keeps the window repainted and the mouse tracked during the pause;
        // keys pressed meanwhile are pushed, not lost. left is above 0 at each call, as 0 would
        // mean no limit.
        for (long left = count; left > 0; left = deadline - ticks())
            poll(true, left);
    }

    bool start_mouse() override {
        // The program draws its own pointer in the cells; the host's would be a second one.
        SDL_ShowCursor(SDL_DISABLE);
        return true;
    }

    void resume() override { show(last_); }

    // Asks for the modifiers held at this moment, independent of the keys already pushed.
    int live_shift_state() override {
        return static_cast<int>(platform::shift_from_host(SDL_GetModState()));
    }

  private:
    // Releases whatever open had created so far and gives the false it returns.
    bool fail() {
        close();
        return false;
    }

    // True when a key was pushed.
    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                // Closing the window asks the program to leave, as Esc does on its screens.
                push_key(keys::escape, 0);
                return true;
            case SDL_KEYDOWN: {
                const unsigned shift = platform::shift_from_host(e.key.keysym.mod);
                const bool num_lock = (e.key.keysym.mod & KMOD_NUM) != 0;
                const int key = platform::key_from_host(e.key.keysym.sym, shift, num_lock);
                // Keys the map gives 0 for push nothing here; those that produce text arrive as
                // SDL_TEXTINPUT.
                if (key == 0) return false;
                push_key(key, shift);
                return true;
            }
            case SDL_TEXTINPUT: {
                const std::string text = e.text.text;
                bool pushed = false;
                // One event may carry several characters. next_utf8 moves at forward by at least
                // one byte, so the loop ends even on malformed text.
                for (std::size_t at = 0; at < text.size();) {
                    const int c = platform::unicode_to_cp437(platform::next_utf8(text, at));
                    if (c <= 0) continue;
                    // No shift bits, because the character already reflects Shift.
                    push_key(c, 0);
                    pushed = true;
                }
                return pushed;
            }
            case SDL_MOUSEMOTION:
                move_to(e.motion.x, e.motion.y);
                return false;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // The position goes first, so that the button changes at the place where it was
                // pressed or released.
                move_to(e.button.x, e.button.y);
                const int button = e.button.button == SDL_BUTTON_LEFT
                                       ? 0
                                       : (e.button.button == SDL_BUTTON_RIGHT ? 1 : -1);
                // Buttons other than left and right are -1 and only move the pointer.
                if (button >= 0) set_mouse_button(button, e.type == SDL_MOUSEBUTTONDOWN);
                return false;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) show(last_);
                return false;
            default:
                return false;
        }
    }

    // Window pixels (in the logical 640 x 400) to the 640 x 200 mouse grid.
    void move_to(int x, int y) { set_mouse_position(x, y / 2); }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // True while this object holds the video subsystem, so that close gives it back once.
    bool video_ = false;
    // One colour number per pixel, filled by render_frame; pixels_ holds the same picture in ARGB.
    std::vector<std::uint8_t> indices_;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t colours_[16] = {};
    Frame last_;
    Uint64 start_ = 0;
};

}  // namespace

// The text mode's colours. Fixed: unlike the pixel screen, the console has no palette to set.
const std::uint8_t text_palette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// Writes one colour number (0 to 15) per pixel; the buffer must hold window_width * window_height
// bytes. With 80 columns, cell 85 is column 5 of row 1, so its 8 x 16 block starts at x 40, y 16.
void render_frame(const Frame& frame, std::uint8_t* pixels) {
    for (int i = 0; i < cell_count; ++i) {
        const Cell& c = frame.cells[i];
        const std::uint8_t fg = c.attribute & 15;
        const std::uint8_t bg = c.attribute >> 4;
        const int x0 = (i % columns) * platform::glyph_width;
        const int y0 = (i / columns) * platform::cell_glyph_height;
        // The cursor counts from 1: row 2, column 6 is cell 1 * 80 + 5 = 85.
        const bool cursor_here =
            frame.cursor_on && i == (frame.cursor_row - 1) * columns + frame.cursor_column - 1;
        for (int y = 0; y < platform::cell_glyph_height; ++y) {
            std::uint8_t bits = platform::cp437_glyphs[c.character][y];
            // The cursor is the text mode's underline, in the cell's foreground colour.
            if (cursor_here && y >= platform::cell_glyph_height - 2) bits = 0xFF;
            // The highest bit of a glyph row is its leftmost pixel.
            std::uint8_t* row = pixels + static_cast<std::size_t>(y0 + y) * window_width + x0;
            for (int x = 0; x < platform::glyph_width; ++x)
                row[x] = (bits & (0x80 >> x)) ? fg : bg;
        }
    }
}

std::unique_ptr<Backend> make_window_backend() {
    return std::make_unique<WindowBackend>();
}

}  // namespace zota::console::detail
