// The pixel screen in a window. The framebuffer is drawn into a texture through the palette
// and scaled by a whole factor; drawing never waits for the window, because the picture is
// only shown from the input calls, when it changed, and at most about 60 times a second.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/cp437.h"
#include "platform/keymap.h"
#include "platform/keys.h"
#include "platform/png_writer.h"
#include "platform/screen.h"
#include "platform/screen_backend.h"

namespace zota::screen::detail {

namespace {

constexpr long present_interval_ns = 16'000'000;  // about 60 pictures a second
constexpr long event_interval_ns = 2'000'000;     // window events looked at every 2 ms at most

long monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000L + t.tv_nsec;
}

// The largest whole factor at which the screen fits the desktop's usable area, leaving room
// for the window's frame; ZOTA_SCALE (1..16) overrides it.
int choose_scale(int width, int height) {
    if (const char* s = std::getenv("ZOTA_SCALE")) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(s, &end, 10);
        if (errno == 0 && end != s && *end == '\0' && v >= 1 && v <= 16) return static_cast<int>(v);
    }
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) return 1;
    const int frame = 48;
    return std::max(1, std::min(area.w / width, (area.h - frame) / height));
}

bool is_invisible_driver(const char* driver) {
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, name) == 0) return true;
    return false;
}

class SdlBackend final : public Backend {
  public:
    ~SdlBackend() override { close(); }

    bool open(int width, int height) override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "%s: no window: %s\n", program_invocation_short_name,
                         SDL_GetError());
            return false;
        }
        video_ = true;
        // Without a display SDL falls back to drivers that show nothing; a window nobody can
        // see would wait for keys for ever, so that counts as no window (unless asked for).
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!std::getenv("SDL_VIDEODRIVER") && driver && is_invisible_driver(driver)) {
            std::fprintf(stderr,
                         "%s: no display for a window (ZOTA_SCREEN=headless runs without one)\n",
                         program_invocation_short_name);
            close();
            return false;
        }
        width_ = width;
        height_ = height;
        const int scale = choose_scale(width, height);
        window_ = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width * scale, height * scale,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, width, height);
        }
        if (!texture_) {
            std::fprintf(stderr, "%s: no window: %s\n", program_invocation_short_name,
                         SDL_GetError());
            close();
            return false;
        }
        // The programs draw their own pointer, moved by the host pointer's motion.
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
        started_ns_ = monotonic_ns();
        present();
        return true;
    }

    void close() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (video_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // The last user of SDL in the process also lets it release what it keeps for
            // itself (its connection to the session bus, for one).
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        }
        video_ = false;
    }

    bool resize(int width, int height) override {
        if (!renderer_) return false;
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) return false;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = texture;
        width_ = width;
        height_ = height;
        // The window grows or shrinks with the screen at the scale that fits it, unless the
        // user has maximised it (the picture is then scaled into what there is).
        if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))) {
            const int scale = choose_scale(width, height);
            SDL_SetWindowSize(window_, width * scale, height * scale);
        }
        present();
        return true;
    }

    void present() override {
        if (suspended_ || !texture_) return;
        upload();
        draw();
        SDL_RenderPresent(renderer_);
        last_present_ns_ = monotonic_ns();
    }

    void gather(Need) override {
        const long now = monotonic_ns();
        if (framebuffer.dirty && now - last_present_ns_ >= present_interval_ns) present();
        if (now - last_events_ns_ < event_interval_ns) return;
        last_events_ns_ = now;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
    }

    void wait_for_key() override {
        while (input.keys.empty()) {
            if (framebuffer.dirty) present();
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 50)) {
                handle(e);
                while (SDL_PollEvent(&e))
                    handle(e);
            }
        }
    }

    long ticks() override {
        const double seconds = static_cast<double>(monotonic_ns() - started_ns_) / 1e9;
        return static_cast<long>(seconds * ticks_per_second);
    }

    bool capture(std::vector<std::uint8_t>& rgb) override {
        if (!texture_) return false;
        upload();
        const SDL_Rect at = draw();
        int out_w = 0, out_h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) return false;
        std::vector<std::uint32_t> shown(static_cast<std::size_t>(out_w) * out_h);
        const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                               shown.data(), out_w * 4) == 0;
        SDL_RenderPresent(renderer_);
        last_present_ns_ = monotonic_ns();
        if (!read) return false;
        // One sample from the middle of each screen pixel's square.
        rgb.resize(static_cast<std::size_t>(width_) * height_ * 3);
        std::size_t i = 0;
        for (int y = 0; y < height_; ++y) {
            const int sy = at.y + (2 * y + 1) * at.h / (2 * height_);
            for (int x = 0; x < width_; ++x) {
                const int sx = at.x + (2 * x + 1) * at.w / (2 * width_);
                const std::uint32_t v = shown[static_cast<std::size_t>(sy) * out_w + sx];
                rgb[i++] = static_cast<std::uint8_t>(v >> 16);
                rgb[i++] = static_cast<std::uint8_t>(v >> 8);
                rgb[i++] = static_cast<std::uint8_t>(v);
            }
        }
        return true;
    }

    bool is_headless() const override { return false; }

    unsigned shift_state() override {
        gather(Need::keys);
        return platform::shift_from_host(SDL_GetModState());
    }

    void suspend() override { suspended_ = true; }

    void resume() override {
        suspended_ = false;
        // What was typed or moved while another program had the screen was not meant for
        // this one.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
        SDL_FlushEvent(SDL_MOUSEMOTION);
        input.keys.clear();
        input.dx = input.dy = 0;
        rest_x_ = rest_y_ = 0;
    }

  private:
    void upload() {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        std::uint32_t lut[16];
        for (int i = 0; i < 16; ++i)
            lut[i] = 0xFF000000u | (platform::palette_to_8bit(framebuffer.palette[i][0]) << 16) |
                     (platform::palette_to_8bit(framebuffer.palette[i][1]) << 8) |
                     platform::palette_to_8bit(framebuffer.palette[i][2]);
        const std::uint8_t* src = framebuffer.pixels.data();
        for (int y = 0; y < height_; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < width_; ++x)
                row[x] = lut[*src++ & 15];
        }
        SDL_UnlockTexture(texture_);
        framebuffer.dirty = false;
    }

    // Puts the texture into the renderer's back buffer at the largest whole scale that fits,
    // centred; returns where it went.
    SDL_Rect draw() {
        int out_w = width_, out_h = height_;
        SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
        const int scale = std::max(1, std::min(out_w / width_, out_h / height_));
        const SDL_Rect at{(out_w - width_ * scale) / 2, (out_h - height_ * scale) / 2,
                          width_ * scale, height_ * scale};
        scale_ = scale;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &at);
        at_ = at;
        return at;
    }

    // Window pixels (which may differ from renderer pixels on a high-density display) to
    // screen pixels.
    void window_to_screen(int wx, int wy, int& x, int& y) const {
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const long rx = static_cast<long>(wx) * ow / std::max(ww, 1);
        const long ry = static_cast<long>(wy) * oh / std::max(wh, 1);
        x = static_cast<int>((rx - at_.x) / std::max(scale_, 1));
        y = static_cast<int>((ry - at_.y) / std::max(scale_, 1));
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                // Closing the window asks the program to save and leave, as a script's end does.
                for (int k : input.end_keys) {
                    int base = k;
                    unsigned modifier = 0;
                    platform::unfold_key(k, base, modifier);
                    push_key(base, modifier);
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keysym& k = e.key.keysym;
                text_follows_key_ = false;
                // AltGr (right Alt alone) makes characters on many layouts: they come as text.
                const bool alt_gr =
                    (k.mod & (KMOD_RALT | KMOD_MODE)) && !(k.mod & (KMOD_LALT | KMOD_CTRL));
                if (alt_gr && k.sym >= 32 && k.sym <= 126) break;
                const unsigned shift = platform::shift_from_host(k.mod);
                const int key = platform::key_from_host(k.sym, shift, (k.mod & KMOD_NUM) != 0);
                // A key taken here with Ctrl or Alt must not come again as text.
                text_follows_key_ = key != 0 && (shift & (keys::ctrl | keys::alt)) != 0;
                if (key != 0) push_key(key, shift);
                break;
            }
            case SDL_TEXTINPUT: {
                if (text_follows_key_) {
                    text_follows_key_ = false;
                    break;
                }
                const std::string text = e.text.text;
                std::size_t at = 0;
                while (at < text.size()) {
                    const int c = platform::unicode_to_cp437(platform::next_utf8(text, at));
                    if (c > 0) push_key(c, platform::shift_from_host(SDL_GetModState()));
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                int x = 0, y = 0;
                window_to_screen(e.motion.x, e.motion.y, x, y);
                // The motion counts follow the host pointer's own motion, also where the
                // position stops at the picture's edge.
                const int dx = input.dx + scaled(e.motion.xrel, rest_x_);
                const int dy = input.dy + scaled(e.motion.yrel, rest_y_);
                move_pointer_to(x, y);
                input.dx = dx;
                input.dy = dy;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int b = e.button.button == SDL_BUTTON_LEFT
                                  ? 0
                                  : (e.button.button == SDL_BUTTON_RIGHT ? 1 : -1);
                if (b >= 0) set_button(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    framebuffer.dirty = true;
                break;
            default:
                break;
        }
    }

    // Window pixels of motion as screen pixels, keeping the remainder for the next event.
    int scaled(int window_pixels, int& rest) const {
        int ww = 1, ow = 1, wh = 1, oh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const long renderer_pixels = static_cast<long>(window_pixels) * ow / std::max(ww, 1) + rest;
        const int s = std::max(scale_, 1);
        const long whole = renderer_pixels / s;
        rest = static_cast<int>(renderer_pixels - whole * s);
        return static_cast<int>(whole);
    }

    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    int scale_ = 1;
    SDL_Rect at_{};
    long started_ns_ = 0;
    long last_present_ns_ = 0;
    long last_events_ns_ = 0;
    bool suspended_ = false;
    bool text_follows_key_ = false;
    int rest_x_ = 0, rest_y_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend() {
    return std::make_unique<SdlBackend>();
}

}  // namespace zota::screen::detail
