// The environment screen and the drawing-level frame in the three screen sizes, as golden
// pictures.
#include <gtest/gtest.h>

#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::matches_golden;
using ::zota::test::read_file;
using ::zota::test::ScratchDir;

// Each mode gets its own folder and its own run of the program, so neither the form nor the
// drawing of one size can affect the pictures of another.
TEST(EditorScreens, EnvironmentAndDrawingFrameInEachScreenSize) {
    struct Case {
        const char* mode;
        int frame_column, frame_row;  // top-left cell of the centred 80 x 30 frame
    };
    const Case cases[] = {{"VGA", 1, 1}, {"SVGA", 11, 4}, {"XVGA", 24, 9}};
    for (const Case& c : cases) {
        ScratchDir dir(std::string("EditorScreens.") + c.mode);
        enter_long_folder();
        write_form({std::string("VMODE=") + c.mode});
        // The instance in DEMO names its cell by number, 1, which is the place of LEAF in this
        // list. Changing the order of the cells would make DEMO place something else.
        write_drawing({
            {"LEAF", 1, {box(1, 0, 0, 4000, 2000), box(5, 1000, 500, 3000, 6000)}, {}, {}, false},
            {"DEMO", 2, {box(3, -5000, -4000, 5000, -3000)}, {instance(1, -2000, 0)}, {}, false},
        });
        // The cell menu's "Cell" entry: column C + 69, row R + 8.
        std::string cell_entry = "cell " + std::to_string(c.frame_column + 70) + " " +
                                 std::to_string(c.frame_row + 8) + "\nwait 1\nclick right\n";
        // The first picture has to be taken before the click, since opening the cell replaces the
        // environment screen. The waits give the program time to finish drawing before a shot.
        std::string script =
            "wait 2\nshot environment.png\n" + cell_entry + "line demo\nwait 3\nshot drawing.png\n";
        ::zota::test::RunResult r = run_zota(script);
        ASSERT_EQ(r.status, 0) << r.output;
        std::string mode = c.mode;
        EXPECT_TRUE(
            matches_golden("editor/environment_" + mode + ".png", read_file("environment.png")))
            << mode;
        EXPECT_TRUE(matches_golden("editor/drawing_" + mode + ".png", read_file("drawing.png")))
            << mode;
    }
}

// Pointer position 250, 250 lies inside the VGA drawing area, so the right clicks reach the
// drawing and not the menu.
TEST(EditorScreens, RightPressInTheDrawingShowsTheOtherMenuBeforeTheNextEvent) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {box(1, 0, 0, 10, 10)}, {}, {}, false}});
    // The cell is opened from the cell menu; each shot comes straight after its click.
    const std::string script = cell_menu(0) +
                               "line cella\nwait 5\npointer 250 250\nwait 3\nshot first.png\n"
                               "click right\nshot second.png\nclick right\nshot third.png\n";
    ::zota::test::RunResult r = run_zota(script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(read_file("second.png"), read_file("first.png"));
    // The second click switches back, and comparing whole files shows that nothing else on the
    // screen was left changed.
    EXPECT_EQ(read_file("third.png"), read_file("first.png"));
}

}  // namespace
}  // namespace zota::editor::test

namespace zota::editor::test {
namespace {

// The demo maker writes its cells into the scratch folder first; the form is then copied beside
// them, because the tour script runs on both.
TEST(EditorDemo, TourOfTheDemoDrawingRunsAndOpensTheChain) {
    ScratchDir dir;
    ::zota::test::RunResult made =
        ::zota::test::run(::zota::test::binary_dir() + "/demo-tools/make_demo .");
    ASSERT_EQ(made.status, 0) << made.output;
    ::zota::test::write_file("FORM.DBD",
                             read_file(::zota::test::source_dir() + "/data/demo/FORM.DBD"));
    ::zota::test::RunResult r =
        run_zota(read_file(::zota::test::source_dir() + "/data/demo/tour.txt"));
    ASSERT_EQ(r.status, 0) << r.output;
    // These pictures are checked just for being there, so changes in the look of the demo do not
    // break the test.
    for (const char* shot :
         {"01-environment.png", "06-drawing-chain.png", "08-back-at-cell-level.png"})
        EXPECT_FALSE(read_file(shot).empty()) << shot;
    EXPECT_NE(read_file("07-second-menu.png"), read_file("06-drawing-chain.png"));
    // The chain was opened (its opening backup holds its own box) and saved unchanged.
    EXPECT_EQ(geometry_text(read_file("CELLBKUP.BP5")), geometry_text(read_file("CHAIN.BP5")));
    // Finding a known box also shows that the equality above did not hold merely because both
    // texts were empty.
    EXPECT_NE(geometry_text(read_file("CHAIN.BP5")).find("B 6 -500 700 2900 780"),
              std::string::npos);
}

}  // namespace
}  // namespace zota::editor::test
