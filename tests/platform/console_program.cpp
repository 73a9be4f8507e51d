// A small text-console program for tests: a fixed screen with every kind of cell the console
// shows (frame characters, the code page's symbols, all colours, the mouse pointer), and a
// window that logs each key as its codes. Run headless with a script, or on a terminal; the
// two screens must match cell for cell. Leaves with Esc; the status row counts the keys and
// button presses read.
// "--leave close|exit|wait|SIGNAL" leaves at once after drawing, by close_console, by exit()
// without closing, after one key, or by raising the signal, to show that each gives the
// terminal back; "--leave readN" prints the next N bytes read_key gives; "--leave shell COMMAND"
// first runs COMMAND as an outside program.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/script.h"
#include "platform/system.h"

namespace console = zota::console;

namespace {

void draw_frame(int col1, int row1, int col2, int row2, std::uint8_t colour) {
    console::fill(col1, row1, col2, row2, ' ', colour);
    console::fill(col1 + 1, row1, col2 - 1, row1, 0xC4, colour);
    console::fill(col1 + 1, row2, col2 - 1, row2, 0xC4, colour);
    console::fill(col1, row1 + 1, col1, row2 - 1, 0xB3, colour);
    console::fill(col2, row1 + 1, col2, row2 - 1, 0xB3, colour);
    console::put_cell(col1, row1, 0xDA, colour);
    console::put_cell(col2, row1, 0xBF, colour);
    console::put_cell(col1, row2, 0xC0, colour);
    console::put_cell(col2, row2, 0xD9, colour);
}

void draw_screen() {
    console::fill(1, 1, 80, 25, 0xB0, console::attr(7, 8));
    const std::string title = " Console Test ";
    console::put_text(41 - static_cast<int>(title.size()) / 2, 1, title, console::attr(15, 6));
    // The code page's symbols and the upper half, 64 to a row.
    draw_frame(4, 3, 77, 12, console::attr(15, 1));
    for (int c = 1; c < 256; ++c) {
        if (c >= 32 && c < 127) continue;
        const int index = c < 32 ? c - 1 : c - 96;
        console::put_cell(6 + index % 64, 4 + index / 64, static_cast<std::uint8_t>(c),
                          console::attr(14, 1));
    }
    console::put_text(6, 7, "ASCII: !\"#$%&'()*+,-./0123456789:;<=>?@AZ[\\]^_`az{|}~",
                      console::attr(11, 1));
    // Every foreground on every background, 64 to a row.
    for (int bg = 0; bg < 16; ++bg)
        for (int fg = 0; fg < 16; ++fg)
            console::put_cell(6 + (bg % 4) * 16 + fg, 8 + bg / 4,
                              static_cast<std::uint8_t>("0123456789ABCDEF"[fg]),
                              console::attr(fg, bg));
    draw_frame(4, 14, 77, 23, console::attr(0, 7));
    console::put_text(6, 14, " Keys ", console::attr(4, 7));
}

void show_count(int count) {
    char text[40];
    std::snprintf(text, sizeof text, " keys: %-4d", count);
    console::put_text(1, 25, text, console::attr(14, 1));
    console::put_text(12, 25, std::string(69, ' '), console::attr(14, 1));
}

}  // namespace

int main(int argc, char** argv) {
    zota::platform::take_script_argument(argc, argv);
    console::set_end_of_script_keys({zota::keys::escape});
    if (!console::open_console()) {
        std::fprintf(stderr, "console_program: no console\n");
        return 2;
    }
    console::show_cursor(false);
    draw_screen();
    const bool mouse = console::mouse_reset();
    if (mouse) console::show_mouse(true);
    console::set_window(6, 15, 75, 22);
    console::set_colour(console::attr(0, 7));
    int count = 0;
    show_count(count);
    if (argc == 4 && std::strcmp(argv[1], "--leave") == 0 && std::strcmp(argv[2], "shell") == 0) {
        console::present();
        const int status = zota::sys::run_command(argv[3]);
        console::printf("status %d", status);
        console::present();
        console::close_console();
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--leave") == 0) {
        console::present();
        if (std::strcmp(argv[2], "close") == 0) {
            console::close_console();
            return 0;
        }
        if (std::strcmp(argv[2], "exit") == 0) std::exit(0);
        if (std::strcmp(argv[2], "wait") == 0) {
            console::read_key();
            return 0;
        }
        if (std::strncmp(argv[2], "read", 4) == 0) {
            // "readN": N bytes from the keyboard, printed once the terminal is given back.
            std::string bytes;
            for (int n = std::atoi(argv[2] + 4); n > 0; --n)
                bytes += std::to_string(console::read_key()) + (n > 1 ? "," : "");
            console::close_console();
            std::printf("[read %s]\n", bytes.c_str());
            return 0;
        }
        std::raise(std::atoi(argv[2]));
        return 1;
    }
    for (;;) {
        // Button presses are logged with where they happened, in the 640 x 200 grid.
        for (int button = 0; mouse && button < 2; ++button) {
            for (int n = console::mouse_presses(button); n > 0; --n) {
                int x = 0, y = 0;
                console::mouse_state(x, y);
                console::printf("%c@%d,%d ", button == 0 ? 'L' : 'R', x, y);
                show_count(++count);
            }
        }
        if (!console::key_available()) {
            console::pause_ticks(1);
            continue;
        }
        const int key = console::read_key();
        if (key == zota::keys::escape) break;
        if (key == 0 || key == 224) {
            const int scan = console::read_key();
            console::printf("%d:%d ", key, scan);
        } else if (key >= 32 && key != 127) {
            console::printf("%d'%c' ", key, key);
        } else {
            console::printf("%d ", key);
        }
        if (key == zota::keys::enter) console::print("\n");
        show_count(++count);
    }
    console::close_console();
    return 0;
}
