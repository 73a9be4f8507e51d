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
    const Case cases[] = {{"640", "480", "1"}, {"640", "480", "2"}, {"800", "600", "1"}, {"1024", "768", "1"}};
    for (const Case& c : cases) {
        const std::string command = std::string("env -u ZOTA_SCREEN -u ZOTA_SCRIPT ZOTA_SCALE=") + c.scale +
                                    " xvfb-run -a -s '-screen 0 1280x1024x24' " + ZOTA_SCENE_PROGRAM +
                                    " --window " + c.width + " " + c.height + " 2>&1";
        const zota::test::RunResult r = zota::test::run(command);
        EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string(c.width) + "x" + c.height + ": 0 pixels differ"), std::string::npos)
            << r.output;
    }
}

}  // namespace
