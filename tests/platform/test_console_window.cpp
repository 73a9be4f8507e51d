// The console in a real window: keys, text and the mouse arrive through the window system's
// events. Runs where there is a display; elsewhere it runs itself again under xvfb-run.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/keys.h"
#include "tests/platform/sdl_events.h"
#include "tests/support/golden.h"

namespace {

namespace console = zota::console;

using zota::test::push_key;
using zota::test::push_mouse;
using zota::test::push_text;

TEST(ConsoleWindow, LiveWindowTakesKeysTextAndMouse) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (zota::test::run("command -v xvfb-run >/dev/null").status != 0)
            GTEST_SKIP() << "no display and no xvfb-run: the window cannot be tried";
        // The display's own libraries (the session bus) keep a few allocations to the end,
        // which a sanitizer build would report as leaks of this program; leaks of the suite's
        // code are checked by the headless tests.
        const auto r = zota::test::run(
            "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24' /proc/" +
            std::to_string(::getpid()) +
            "/exe --gtest_filter=ConsoleWindow.LiveWindowTakesKeysTextAndMouse 2>&1");
        EXPECT_EQ(r.status, 0) << r.output;
        return;
    }
    setenv("ZOTA_CONSOLE", "window", 1);
    const bool opened = console::open_console();
    unsetenv("ZOTA_CONSOLE");
    ASSERT_TRUE(opened) << "no window on display " << display;
    EXPECT_FALSE(console::headless());
    console::put_text(1, 1, " Window ", console::attr(15, 1));
    ASSERT_TRUE(console::mouse_reset());
    console::show_mouse(true);
    console::present();

    push_key(SDLK_F2, KMOD_LSHIFT);
    push_key(SDLK_LEFT, KMOD_LCTRL);
    push_text("a\xC3\xA9");
    push_key(SDLK_a, KMOD_LCTRL);
    push_key(SDLK_RETURN, KMOD_NONE);
    const int expected[] = {0, 85, 224, 115, 'a', 0x82, 1, 13};
    for (int byte : expected)
        EXPECT_EQ(console::read_key(), byte);
    EXPECT_FALSE(console::key_available());

    push_mouse(SDL_MOUSEMOTION, 100, 50, 0);
    push_mouse(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_BUTTON_RIGHT);
    int x = 0, y = 0;
    EXPECT_EQ(console::mouse_state(x, y), 2);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 25) << "window rows of 16 pixels are 8 in the mouse grid";
    EXPECT_EQ(console::mouse_presses(1), 1);
    push_mouse(SDL_MOUSEBUTTONUP, 100, 50, SDL_BUTTON_RIGHT);
    EXPECT_EQ(console::mouse_state(x, y), 0);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(console::read_key(), zota::keys::escape) << "closing the window asks to leave";
    console::pause_ticks(2);
    console::close_console();
    EXPECT_FALSE(console::console_is_open());
}

}  // namespace
