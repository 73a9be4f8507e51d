// The drawing goldens' drawing seen through the view commands as a user gives them: "Fit",
// then "Zoom" on two corners, "Xpnd", the right arrow and "Rstr" 0, each picture compared with
// its golden, in a scripted run of the editor.
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/scene_drawing.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;

TEST(ViewGoldens, TheDrawingAfterFitZoomXpndAnArrowAndRstr) {
    ::zota::test::ScratchDir dir;
    write_scene_drawing("VGA", ::zota::test::product_dir() + "/TFF.DBD");
    // Opening and each view change draw the whole hierarchy; the waits let a drawing finish
    // before the next click or shot (a right click during a drawing would cut it short).
    const std::string script = "wait 20\n" + drawing_menu(17) + "wait 20\nshot fit.png\n" +  // Fit
                               drawing_menu(23) +                                            // Zoom
                               "pointer 150 150\nwait 1\nclick left\nwait 2\n"
                               "pointer 300 260\nwait 1\nclick left\nwait 20\nshot zoom.png\n" +
                               drawing_menu(18) + "wait 20\nshot xpnd.png\n" +  // Xpnd
                               "key Right\nwait 20\nshot right.png\n" + drawing_menu(16) +
                               "key 0\nwait 20\nshot rstr.png\n";  // Rstr 0
    const ::zota::test::RunResult r = run_zota(script, scene_cell);
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* name : {"fit", "zoom", "xpnd", "right", "rstr"})
        EXPECT_TRUE(::zota::test::matches_golden(std::string("editor/view_") + name + ".png",
                                                 read_file(std::string(name) + ".png")))
            << name;
}

}  // namespace
}  // namespace zota::editor::test
