// Draws a fixed scene that uses every drawing operation of the pixel screen, for the golden
// pictures and for comparing the window with the framebuffer.
//
//   scene_program W H OUT.png      headless: draw the scene at W x H and save it
//   scene_program --window W H [SHOT.ppm]
//                                  in a window: draw, read the window back and compare it
//                                  with the framebuffer through the palette; exit 0 when they
//                                  agree, 1 when not, 2 when no window could be opened; the
//                                  picture read back is written to SHOT.ppm when named
//   scene_program --window-resize  in a window of 640 x 480 resized to each other size and
//                                  back: the comparison after each
//   scene_program --window-input   in a window: feed it host key and mouse events and print
//                                  what the program reads from them
//   scene_program --ignore-keys [FILE]
//                                  headless: read keys for ever without leaving, with a
//                                  replacement of FILE under way when named
//   scene_program --watch-mouse    headless: look at the mouse for ever, never at the keys
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/atomic_file.h"
#include "platform/keys.h"
#include "platform/png_writer.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/platform/sdl_events.h"

namespace screen = zota::screen;

namespace {

// A checkerboard of colours 2 and 3, so that what is left alone and what is drawn over show.
void pattern(int x1, int y1, int x2, int y2, const screen::ClipRect& clip) {
    for (int y = y1; y <= y2; ++y)
        screen::draw_span(x1, x2, y, ((y / 4) & 1) ? 2 : 3, 0xFF, clip);
    for (int y = y1; y <= y2; ++y)
        screen::draw_span(x1, x2, y, 128 + 1, 0xF0, clip);
}

void draw_scene(int w, int h) {
    const screen::ClipRect all = screen::whole_screen();
    screen::clear_text_window(1, 1, w / 8, h / 16, 1);

    // Colour swatches 0..15 along the top; colour 6 is changed afterwards, recolouring them.
    for (int c = 0; c < 16; ++c)
        for (int y = 4; y < 20; ++y)
            screen::draw_span(8 + c * 20, 8 + c * 20 + 17, y, c, 0xFF, all);
    screen::set_palette_entry(6, 63, 40, 0);
    screen::set_palette_entry(13, 70, -5, 63);  // limited to 63 and 0

    // Masked spans, replacing and XOR, one band per mask.
    const std::uint8_t masks[] = {0xFF, 0xAA, 0x55, 0xF0, 0x0F, 0x81, 0x18, 0x00};
    for (int i = 0; i < 8; ++i)
        for (int y = 0; y < 6; ++y) {
            screen::draw_span(8, 200, 28 + i * 8 + y, 14, masks[i], all);
            screen::draw_span(220, 420, 28 + i * 8 + y, 15, 0xFF, all);
            screen::draw_span(420, 220, 28 + i * 8 + y, 128 + 9, masks[i], all);  // reversed ends
        }

    // XOR twice restores: a patterned block crossed twice by XOR spans and pixels is as before.
    pattern(440, 28, 600, 88, all);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 36; y < 80; ++y)
            screen::draw_span(450, 590, y, 128 + 15, 0xCC, all);
        for (int i = 0; i < 50; ++i)
            screen::put_pixel(460 + i * 2, 40 + i, 128 + 7, all);
    }
    // ...and once leaves a visible cross.
    for (int y = 56; y < 60; ++y)
        screen::draw_span(440, 600, y, 128 + 15, 0xFF, all);

    // Clipping at each edge of a named rectangle: a patterned frame shows the rectangle; spans
    // and pixels aimed across every edge stop at it.
    const screen::ClipRect box{40, 110, w - 41, h - 130};
    pattern(box.x1, box.y1, box.x2, box.y2, all);
    for (int y = box.y1 - 20; y <= box.y2 + 20; y += 7) {
        screen::draw_span(box.x1 - 30, box.x1 + 20, y, 12, 0xFF, box);
        screen::draw_span(box.x2 - 20, box.x2 + 30, y, 10, 0xEE, box);
    }
    for (int x = box.x1 + 40; x < box.x2 - 40; x += 9) {
        screen::draw_span(x, x + 4, box.y1 - 1, 4, 0xFF, box);  // a row above: nothing
        screen::draw_span(x, x + 4, box.y1, 4, 0xFF, box);      // the top row itself
        screen::draw_span(x, x + 4, box.y2, 5, 0xFF, box);
        screen::draw_span(x, x + 4, box.y2 + 1, 5, 0xFF, box);
    }
    for (int i = -40; i < 400; ++i) {
        screen::put_pixel(box.x1 - 20 + i, box.y1 - 20 + i, 14, box);
        screen::put_pixel(box.x2 + 20 - i, box.y1 - 20 + i, 11, box);
        screen::put_pixel(box.x1 + 100 + i / 4, box.y2 - 300 + i, 128 + 6, box);
    }
    // The screen's own edges, with the whole screen as the rectangle.
    for (int i = 0; i < 40; ++i) {
        screen::put_pixel(-20 + i, h - 30 + i, 15, all);
        screen::put_pixel(w - 20 + i, -20 + i, 15, all);
        screen::put_pixel(w - 20 + i, h - 30 + i, 15, all);
        screen::draw_span(-100, 10, h - 40 + i, 13, 0xFF, all);
        screen::draw_span(w - 10, w + 100, h - 40 + i, 13, 0xFF, all);
    }
    screen::draw_span(0, w - 1, -1, 15, 0xFF, all);
    screen::draw_span(0, w - 1, h, 15, 0xFF, all);

    // Text cells: every printable code, the arrows and the delta, codes that leave their cell
    // alone over a pattern, a NUL that blanks the rest, the built-in message, and the right
    // edge, where cells that do not fit are not drawn.
    const int text_row = (box.y1 + 40) / 16 + 1;
    std::string printable;
    for (int c = 32; c < 80; ++c)
        printable += static_cast<char>(c);
    screen::draw_text_cells(7, text_row, printable.data(), static_cast<int>(printable.size()), 15,
                            0);
    printable.clear();
    for (int c = 80; c < 128; ++c)
        printable += static_cast<char>(c);
    screen::draw_text_cells(7, text_row + 1, printable.data(), static_cast<int>(printable.size()),
                            0, 7);
    const char arrows[] = {24, 25, 26, 27, 127, ' ', 28, 29, 30, 31};
    screen::draw_text_cells(7, text_row + 2, arrows, 10, 14, 4);
    pattern(48, (text_row + 2) * 16, 48 + 20 * 8 - 1, (text_row + 3) * 16 - 1, all);
    const char left_alone[] = {'A', 1,
                               'B', 23,
                               'C', static_cast<char>(128),
                               'D', static_cast<char>(200),
                               'E', static_cast<char>(254),
                               'F', static_cast<char>(0xFF),
                               'G', 0,
                               'x', 'y',
                               'z', 'w',
                               'v', 'u'};
    screen::draw_text_cells(7, text_row + 3, left_alone, 20, 15, 5);
    const char message[] = {static_cast<char>(0xFF), 'n', 'o', 't', ' ', 's', 'h', 'o', 'w', 'n'};
    screen::draw_text_cells(7, text_row + 5, message, 10, 11, 1);
    const char edge[] = "EDGE<>";
    screen::draw_text_cells(w / 8 - 2, text_row + 6, edge, 6, 15, 12);
    screen::draw_text_cells(1, h / 16, "bottom row", 10, 0, 14);
    // Below the last whole row: cut where 800 x 600 ends, nothing at the other sizes.
    screen::draw_text_cells(w / 8 - 3, h / 16 + 1, "gone", 4, 0, 14);

    // Text windows, corners given either way round.
    screen::clear_text_window(30, text_row + 8, 20, text_row + 10, 2);
    screen::clear_text_window(22, text_row + 9, 28, text_row + 9, 128 + 14);
}

// Reads the window back and compares it with the framebuffer through the palette; prints
// "WxH: N pixels differ" and returns 0 when none do.
int compare_shown(const char* shot) {
    screen::present();
    const auto& fb = screen::framebuffer;
    const int w = fb.width, h = fb.height;
    std::vector<std::uint8_t> shown;
    if (!screen::capture_shown(shown)) {
        std::fprintf(stderr, "scene_program: the window cannot be read back\n");
        return 1;
    }
    if (shot) {
        std::FILE* f = std::fopen(shot, "wb");
        if (f) {
            std::fprintf(f, "P6\n%d %d\n255\n", w, h);
            std::fwrite(shown.data(), 1, shown.size(), f);
            std::fclose(f);
        }
    }
    long wrong = 0;
    for (std::size_t i = 0; i < fb.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const int want = zota::platform::palette_to_8bit(fb.palette[fb.pixels[i]][c]);
            if (shown[i * 3 + c] != want) {
                if (wrong < 5)
                    std::fprintf(stderr, "pixel %zu,%zu component %d: window %d, framebuffer %d\n",
                                 i % fb.width, i / fb.width, c, shown[i * 3 + c], want);
                ++wrong;
                break;
            }
        }
    std::printf("%dx%d: %ld pixels differ\n", w, h, wrong);
    return wrong == 0 ? 0 : 1;
}

int compare_window(int w, int h, const char* shot) {
    if (!screen::open_screen(w, h)) return 2;
    draw_scene(w, h);
    const int result = compare_shown(shot);
    screen::close_screen();
    return result;
}

// The window taking the other sizes in turn without being closed, and back.
int compare_resized() {
    if (!screen::open_screen(640, 480)) return 2;
    int result = 0;
    const int sizes[][2] = {{1024, 768}, {800, 600}, {640, 480}};
    for (const auto& size : sizes) {
        if (!screen::change_screen_size(size[0], size[1])) {
            std::fprintf(stderr, "scene_program: no resize to %dx%d\n", size[0], size[1]);
            result = 1;
            continue;
        }
        draw_scene(size[0], size[1]);
        result = compare_shown(nullptr) != 0 ? 1 : result;
    }
    screen::close_screen();
    return result;
}

using zota::test::push_key;
using zota::test::push_mouse;
using zota::test::push_text;

// Waits (a little) for the window to hand over what was pushed.
template <typename Ready>
void settle(Ready ready) {
    for (int i = 0; i < 200 && !ready(); ++i)
        SDL_Delay(5);
}

int window_input() {
    if (!screen::open_screen(640, 480)) return 2;
    screen::set_end_of_script_keys(
        {zota::keys::extended(zota::keys::ctrl_end), zota::keys::escape});
    push_key(SDLK_F2, KMOD_LSHIFT);
    push_key(SDLK_END, KMOD_LCTRL);
    push_key(SDLK_RETURN, KMOD_RCTRL);
    push_key(SDLK_a, KMOD_LCTRL);
    push_text("a");  // the text a Ctrl+A may bring is not read again
    push_key(SDLK_x, KMOD_NONE);
    push_text("x");
    push_text("\xC3\xA9");
    push_key(SDLK_KP_8, KMOD_NONE);
    push_key(SDLK_DELETE, KMOD_LALT);
    std::string keys;
    for (int i = 0; i < 12; ++i)
        keys += std::to_string(screen::read_key()) + " ";
    std::printf("keys: %s\n", keys.c_str());

    int ignored_x = 0, ignored_y = 0;
    screen::mouse_motion(ignored_x, ignored_y);
    push_mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_LEFT);
    push_mouse(SDL_MOUSEBUTTONUP, 0, 0, SDL_BUTTON_LEFT);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 100;
    e.motion.xrel = 10;
    e.motion.yrel = -4;
    SDL_PushEvent(&e);
    int presses = 0, dx = 0, dy = 0;
    settle([&] {
        presses += screen::mouse_presses(0);
        int mx = 0, my = 0;
        screen::mouse_motion(mx, my);
        dx += mx;
        dy += my;
        return presses > 0 && dx != 0;
    });
    int x = 0, y = 0;
    screen::mouse_position(x, y);
    std::printf("mouse: presses %d down %d motion %d %d at %d %d\n", presses,
                screen::mouse_button_down(0) ? 1 : 0, dx, dy, x, y);

    // What is typed while another program has the screen is not for this one.
    screen::suspend();
    push_key(SDLK_F1, KMOD_NONE);
    screen::resume();
    push_key(SDLK_F3, KMOD_NONE);
    const int prefix = screen::read_key();
    std::printf("after resume: %d %d\n", prefix, screen::read_key());

    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    keys.clear();
    for (int i = 0; i < 3; ++i)
        keys += std::to_string(screen::read_key()) + " ";
    std::printf("closed: %s\n", keys.c_str());
    screen::close_screen();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    zota::platform::take_script_argument(argc, argv);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--window") == 0)
        return compare_window(std::atoi(argv[2]), std::atoi(argv[3]),
                              argc == 5 ? argv[4] : nullptr);
    if (argc == 2 && std::strcmp(argv[1], "--window-input") == 0) return window_input();
    if (argc == 2 && std::strcmp(argv[1], "--window-resize") == 0) return compare_resized();
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--ignore-keys") == 0) {
        if (!screen::open_screen(640, 480)) return 2;
        zota::AtomicFile file;
        if (argc == 3 && !(file.open(argv[2]) && file.write("unfinished"))) return 2;
        for (;;)
            screen::read_key();
    }
    if (argc == 2 && std::strcmp(argv[1], "--watch-mouse") == 0) {
        if (!screen::open_screen(640, 480)) return 2;
        for (;;)
            screen::mouse_presses(0);
    }
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: scene_program W H OUT.png | --window W H | --window-resize | "
                     "--ignore-keys [FILE] | "
                     "--watch-mouse\n");
        return 2;
    }
    setenv("ZOTA_SCREEN", "headless", 1);
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    if (!screen::open_screen(w, h)) return 2;
    draw_scene(w, h);
    const bool saved = screen::save_png(argv[3]);
    screen::close_screen();
    return saved ? 0 : 1;
}
