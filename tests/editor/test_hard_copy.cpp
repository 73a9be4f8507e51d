// "Hcpy": the screen size and fraction read from HCOPY=, the enlarged view, the picture the
// hardcopy program receives (with and without its title line, drawn by ascending or, with
// Ctrl, descending layers), and the drawing screen given back exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/constants.h"
#include "editor/edit/hard_copy.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;
using ::zota::test::write_file;

TEST(HardCopy, LayoutIsReadFromTheCommandLine) {
    struct Case {
        const char* command;
        int mode;
        double fraction;
    };
    const Case cases[] = {
        {"PRN .80 X", 2, 0.80},
        {"PRN 1.5", 0, 0.5},      // read from the point on
        {"PRN 2.", 0, 0.99},      // "." reads 0: outside the open interval
        {"PRN.EXE .5", 0, 0.99},  // the first point starts ".EXE"
        {"PRN", 0, 0.95},         // no number
        {"PRN .5E1 S", 1, 0.99},  // 5 is no fraction
        {"PRN X S", 1, 0.95},     // the later marker wins
        {"PRN S X", 2, 0.95},     //
        {"prn x s", 0, 0.95},     // markers keep their case
        {"PRN -S .25", 0, 0.25},  // " -S" is no marker
        {"PRN .999999 X", 2, 0.999999},
    };
    for (const Case& c : cases) {
        const HardCopyLayout layout = hard_copy_layout(c.command);
        EXPECT_EQ(layout.mode, c.mode) << c.command;
        EXPECT_DOUBLE_EQ(layout.fraction, c.fraction) << c.command;
    }
}

TEST(HardCopy, ViewIsEnlargedAndMovedUpAndRight) {
    ViewState v;
    v.view_size = 1000;
    v.view_cx = 100;
    v.view_cy = -50;
    enlarge_for_hard_copy(v, 0.5);
    EXPECT_DOUBLE_EQ(v.view_size, 2000);
    // g = 0.5 x (1 - 0.5) x 2000 = 500
    EXPECT_DOUBLE_EQ(v.view_cx, 600);
    EXPECT_DOUBLE_EQ(v.view_cy, -50 + 335);
}

// A drawing of two overlapping solid boxes, layer 1 (red) and layer 2 (orange), in a view of
// 10000 units, and a product folder whose "prn" copies the picture it is given to copy.png and
// the constants file it finds to seen.dbd, and logs its arguments to calls.txt.
class HardCopyDrawing {
  public:
    HardCopyDrawing(const ScratchDir& dir, const std::vector<std::string>& form)
        : root_(dir.file("root")) {
        std::filesystem::create_directories(root_ + "/ZOTA5");
        std::error_code ec;
        std::filesystem::copy_file(::zota::test::product_dir() + "/TFF.DBD",
                                   root_ + "/ZOTA5/TFF.DBD", ec);
        const std::string prn = root_ + "/ZOTA5/prn";
        write_file(prn,
                   "#!/bin/sh\ncp \"$ZOTA_SCREEN_PNG\" copy.png\ncp CONSTS5.DBD seen.dbd\n"
                   "printf '%s' \"$(basename \"$0\")\" >> calls.txt\n"
                   "for a in \"$@\"; do printf ' [%s]' \"$a\" >> calls.txt; done\n"
                   "echo >> calls.txt\n");
        std::filesystem::permissions(prn, std::filesystem::perms::owner_all);
        write_file("calls.txt", "");
        write_form(form);
        Constants c;
        c.fill_pattern[0] = c.fill_pattern[1] = 13;
        c.rank_view[0].view_scale = 5000;
        EXPECT_EQ(write_constants(c), 1);
        write_drawing({{"CELLA",
                        1,
                        {box(1, -4000, -3000, 1000, 2000), box(2, -1000, -2000, 4000, 3000)},
                        {},
                        {{-3500, 2500, 400, "CELLA"}},
                        false}});
    }
    std::string environment() const { return "ZOTADRIVE=" + root_; }

  private:
    std::string root_;
};

TEST(HardCopy, EnterGivesTheProgramThePictureWithItsTitle) {
    ScratchDir dir;
    // F2 is "Hcpy"; " X" asks for 1024 x 768 and .80 for a drawing filling 80 % of it.
    HardCopyDrawing drawing(dir, {"VMODE=VGA", "FKEY=Hcpy", "HCOPY=PRN .80 X"});
    const std::string before = read_file("CELLA.BP5");
    ::zota::test::RunResult r = run_zota(
        "pointer 300 200\nwait 5\nshot before.png\nkey F2\nwait 2\nkey Enter\nwait 10\n"
        "shot back.png\n",
        "CELLA", drawing.environment());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("calls.txt"), "prn [.80] [X]\n");
    EXPECT_TRUE(::zota::test::matches_golden("editor/hcpy_titled_xvga.png", read_file("copy.png")));
    // Back from 1024 x 768 to the editor's own screen as it was.
    EXPECT_FALSE(read_file("before.png").empty());
    EXPECT_TRUE(read_file("before.png") == read_file("back.png"));
    // The cell was saved before the program ran and reloaded after: its files are the same,
    // and the view it was saved with is the editor's, not the enlarged one of the picture.
    EXPECT_EQ(read_file("CELLA.BP5"), before);
    EXPECT_EQ(read_file("seen.dbd"), read_file("CONSTS5.DBD"));
}

TEST(HardCopy, CtrlDrawsDescendingLayersAndCtrlEnterLeavesOutTheTitle) {
    ScratchDir dir;
    // Ctrl+F1 is slot 20, the twentieth FKEY= line.
    std::vector<std::string> form = {"VMODE=VGA", "HCOPY=PRN"};
    for (int k = 1; k < 20; ++k)
        form.push_back("FKEY=Draw");
    form.push_back("FKEY=Hcpy");
    HardCopyDrawing drawing(dir, form);
    ::zota::test::RunResult r =
        run_zota("pointer 300 200\nwait 1\nkey Ctrl+F1\nwait 2\nkey Ctrl+Enter\nwait 2\n", "CELLA",
                 drawing.environment());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("calls.txt"), "prn\n");
    // Layer 1 drawn last lies over layer 2; no title on the last row.
    EXPECT_TRUE(
        ::zota::test::matches_golden("editor/hcpy_descending_vga.png", read_file("copy.png")));
}

TEST(HardCopy, EscOrAnEmptyHcopyRunsNothingAndGivesTheScreenBack) {
    struct Case {
        const char* name;
        const char* hcopy;
        const char* keys;
    };
    const Case cases[] = {
        {"esc", "HCOPY=PRN .5 S", "key Esc\n"},
        {"empty", "HCOPY=", ""},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("HardCopy.nothing.") + c.name);
        HardCopyDrawing drawing(dir, {"VMODE=VGA", "FKEY=Hcpy", c.hcopy});
        const std::string before = read_file("CELLA.BP5");
        ::zota::test::RunResult r = run_zota(std::string("pointer 300 200\nwait 5\n"
                                                         "shot before.png\nkey F2\nwait 2\n") +
                                                 c.keys + "wait 10\nshot after.png\n",
                                             "CELLA", drawing.environment());
        ASSERT_EQ(r.status, 0) << c.name << r.output;
        EXPECT_EQ(read_file("calls.txt"), "") << c.name;
        EXPECT_FALSE(read_file("before.png").empty()) << c.name;
        EXPECT_TRUE(read_file("before.png") == read_file("after.png")) << c.name;
        EXPECT_EQ(read_file("CELLA.BP5"), before) << c.name;
    }
}

}  // namespace
}  // namespace zota::editor::test
