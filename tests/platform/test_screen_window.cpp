#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/golden.h"

namespace {

// The scene drawn in a real window must read back as the framebuffer shows it through the
// palette, at every size and at more than one scale, so the two backends cannot drift apart.
TEST(ScreenWindow, ShowsExactlyTheFramebufferThroughThePalette) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed, so no window can be opened here";
    struct Case {
        const char* width;
        const char* height;
        const char* scale;
    };
    const Case cases[] = {
        {"640", "480", "1"}, {"640", "480", "2"}, {"800", "600", "1"}, {"1024", "768", "1"}};
    for (const Case& c : cases) {
        // The display's own libraries (the session bus, the GL driver it loads and unloads)
        // keep a few allocations to the end, which a sanitizer build would report as leaks
        // of this program; leaks of the suite's code are checked by the headless tests.
        const std::string command =
            std::string(
                "env -u ZOTA_SCREEN -u ZOTA_SCRIPT ASAN_OPTIONS=detect_leaks=0 ZOTA_SCALE=") +
            c.scale + " xvfb-run -a -s '-screen 0 1280x1024x24' " + ZOTA_SCENE_PROGRAM +
            " --window " + c.width + " " + c.height + " 2>&1";
        const zota::test::RunResult r = zota::test::run(command);
        EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string(c.width) + "x" + c.height + ": 0 pixels differ"),
                  std::string::npos)
            << r.output;
    }
}

// The editor's hardcopy gives its screen another size for a while: the window follows, and
// shows the framebuffer exactly at each size.
TEST(ScreenWindow, ChangesSizeWithoutClosing) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed, so no window can be opened here";
    const std::string command =
        std::string(
            "env -u ZOTA_SCREEN -u ZOTA_SCRIPT ASAN_OPTIONS=detect_leaks=0 ZOTA_SCALE=1 "
            "xvfb-run -a -s '-screen 0 1280x1024x24' ") +
        ZOTA_SCENE_PROGRAM + " --window-resize 2>&1";
    const zota::test::RunResult r = zota::test::run(command);
    EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
    for (const char* size : {"1024x768", "800x600", "640x480"})
        EXPECT_NE(r.output.find(std::string(size) + ": 0 pixels differ"), std::string::npos)
            << r.output;
}

// Without a display there is no window to open: open_screen says so rather than drawing
// into an invisible one and waiting for keys nobody can type.
TEST(ScreenWindow, NoDisplayMeansNoScreen) {
    const zota::test::RunResult r = zota::test::run(
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u ZOTA_SCREEN "
                    "-u ZOTA_SCRIPT ASAN_OPTIONS=detect_leaks=0 ") +
        ZOTA_SCENE_PROGRAM + " --window 640 480 2>&1");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(
                  "scene_program: no display for a window (ZOTA_SCREEN=headless runs without one)"),
              std::string::npos)
        << r.output;
}

// Host events in a real window reach the program as a PC keyboard and mouse would give them.
TEST(ScreenWindow, HostKeysAndMouseArriveAsPcKeysAndScreenPixels) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed, so no window can be opened here";
    const zota::test::RunResult r = zota::test::run(
        std::string("env -u ZOTA_SCREEN -u ZOTA_SCRIPT ASAN_OPTIONS=detect_leaks=0 ZOTA_SCALE=2 "
                    "xvfb-run -a -s '-screen 0 1280x1024x24' ") +
        ZOTA_SCENE_PROGRAM + " --window-input 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
    // Shift+F2, Ctrl+End, Ctrl+Enter, Ctrl+A (its text not read twice), x and é as text, the
    // number pad's 8 without Num Lock, Alt+Del.
    EXPECT_NE(r.output.find("keys: 0 85 0 117 10 1 120 130 0 72 0 163 \n"), std::string::npos)
        << r.output;
    // At scale 2, ten window pixels of motion are five screen pixels.
    EXPECT_NE(r.output.find("mouse: presses 1 down 0 motion 5 -2 at 150 50\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("after resume: 0 61\n"), std::string::npos) << r.output;
    // Closing the window gives the end-of-script keys once.
    EXPECT_NE(r.output.find("closed: 0 117 27 \n"), std::string::npos) << r.output;
}

}  // namespace
