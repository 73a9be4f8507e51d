// Pictures of the selection and of a window move as the user sees them: highlighted box
// edges, picked vertices, a picked text and a selected instance; the region outline with the
// rubber line while the displacement is picked, also after a redraw in the middle of it.
#include <gtest/gtest.h>

#include "db/cell_builder.h"
#include "tests/editor/edit_fixture.h"

namespace zota::editor::test {
namespace {

using ::zota::test::matches_golden;
using ::zota::test::read_file;
using ::zota::test::ScratchDir;

std::string click(int x, int y) {
    return "world " + std::to_string(x) + " " + std::to_string(y) +
           "\nwait 2\nclick left\nwait 12\n";
}

TEST(EditScreens, SelectionAndWindowMoveOutline) {
    ScratchDir dir;
    write_edit_settings();
    write_built_drawing({
        {"PART", 1,
         [](ObjectStore& s) {
             EXPECT_NE(append_box(s, 2, 0, 0, 80, 60), 0);
             EXPECT_NE(append_box(s, 3, 20, 20, 60, 100), 0);
         }},
        {"SCREEN", 2,
         [](ObjectStore& s) {
             EXPECT_NE(append_box(s, 1, -300, -200, -100, -50), 0);
             EXPECT_NE(append_box(s, 5, -250, 0, -150, 150), 0);
             const IntPoint wire[] = {{-50, -250}, {100, -250}, {100, -150}, {250, -150}};
             EXPECT_NE(append_path(s, 4, 10, wire, 4), 0);
             const IntPoint triangle[] = {{-400, 200}, {-300, 200}, {-350, 300}, {-400, 200}};
             EXPECT_NE(append_path(s, 6, 0, triangle, 4), 0);
             EXPECT_NE(append_text(s, 1, {150, 250}, "SELECT", 45, 0), 0);
             EXPECT_NE(append_instance(s, 0, 1, 150, -50, 0), 0);
             EXPECT_NE(append_instance(s, 0, 1, 300, 100, 0), 0);
         }},
    });
    const std::string selection =
        "pointer 320 240\nwait 1\n" + click(-320, -120) + click(-200, 20) + drawing_menu(37) +
        click(95, -155) + click(105, -145) + drawing_menu(39) + click(140, 240) + click(160, 260) +
        drawing_menu(41) + click(140, -60) + click(240, 60) + "shot selection.png\n";
    const std::string window_move =
        drawing_menu(46) + click(-420, -220) + click(-80, 320) + click(-200, 0) +
        "world -100 50\nwait 20\nshot move_drag.png\n" +
        "key Enter\nwait 3\nworld -90 60\nwait 20\nshot move_redrawn.png\n" +
        "click left\nwait 20\nshot move_done.png\n";
    ::zota::test::RunResult r = run_zota(selection + window_move, "SCREEN");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* name : {"selection", "move_drag", "move_redrawn", "move_done"}) {
        EXPECT_TRUE(matches_golden(std::string("editor/edit_") + name + ".png",
                                   read_file(std::string(name) + ".png")))
            << name;
    }
}

}  // namespace
}  // namespace zota::editor::test
