// The checker's screens as a user sees them: the setup screen driven by a script (text
// dumps), the same on a real terminal in tmux, and the graphics screen of a run with its
// progress block and a DSP picture (PNG).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "drawing_fixture.h"
#include "drc/run_display.h"
#include "platform/screen.h"
#include "run_fixture.h"
#include "tests/support/golden.h"

namespace zota::drc {
namespace {

namespace fs = std::filesystem;
using zota::test::read_file;
using zota::test::write_file;

using test::zotadrc;

void copy_examples(const std::string& to) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(zota::test::binary_dir() + "/examples/drc", ec))
        fs::copy(entry.path(), to + "/" + entry.path().filename().string(), ec);
    ASSERT_FALSE(ec) << ec.message();
}

TEST(Screens, SetupSessionDrivenByAScript) {
    zota::test::ScratchDir dir;
    copy_examples(dir.path());
    const char* script =
        "shot start.txt\n"
        "type spacing\n"  // the cell name turns to upper case when the field is left
        "key Enter\n"
        "type SPACING\n"   // a check file without extension gets .CHK
        "key Down\n"       // Down: the next field of the same column
        "type Run1.sum\n"  // file names keep their case
        "key Down\n"
        "type lpt9\n"  // no printer of that name: the destination becomes empty
        "key Enter\n"
        "type 0\n"  // a starting check of 0 becomes 1
        "key Right\n"
        "key Right\n"  // Right wraps round the row, back to the starting number
        "key Down\n"   // Enable HCPY below it
        "type y\n"     // turned off again: PAUSE is on
        "key Down\n"
        "key Down\n"
        "type 0.123\n"  // made whole basic units, with the unit name
        "key Enter\n"
        "type 0.5\n"  // made whole resolution cells
        "key Enter\n"
        "shot normalised.txt\n"
        "key F4\n"
        "shot reset.txt\n"
        "key F2\n"
        "shot listing.txt\n"
        "key Esc\n"
        "key Up\n"  // from the cell name up: round to Area Left, then up the column
        "key Up\n"
        "key Up\n"
        "key Up\n"
        "key Up\n"
        "key Up\n"
        "type FILE\n"
        "key F10\n"
        // Keys that come during the run are typed ahead; the wait holds the Space for the
        // completed message, and the shot for the setup screen after it.
        "wait 1000\n"
        "key Space\n"
        "shot after_run.txt\n"
        "key Esc\n";
    ASSERT_TRUE(write_file("session.txt", script));
    const auto r =
        zota::test::run("ZOTA_CONSOLE=headless " + zotadrc() + " --script session.txt 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* shot :
         {"start.txt", "normalised.txt", "reset.txt", "listing.txt", "after_run.txt"})
        EXPECT_TRUE(zota::test::matches_golden(std::string("drc/screen_") + shot, read_file(shot)))
            << shot;
    EXPECT_EQ(read_file("ZOTADRC.SET"),
              "SPACING\nSPACING.CHK\nRun1.sum\nFILE\n1\n1\nn\ny\n\n\n\n\n\n");
    EXPECT_NE(read_file("Run1.sum").find("Completed!  3 Flags\r\n"), std::string::npos);
}

TEST(Screens, SetupScreenOnARealTerminal) {
    if (zota::test::run("tmux -V >/dev/null 2>&1").status != 0)
        GTEST_SKIP() << "tmux is not installed";
    zota::test::ScratchDir dir;
    copy_examples(dir.path());
    write_file("tmux.conf", "set -g status off\nset -g default-size 80x25\n");
    const std::string tmux = "tmux -u -L drc" + std::to_string(::getpid()) + " -f tmux.conf ";
    auto capture = [&] { return zota::test::run(tmux + "capture-pane -p").output; };
    auto wait_for = [&](const std::string& text) {
        for (int i = 0; i < 100; ++i) {
            if (capture().find(text) != std::string::npos) return true;
            usleep(50000);
        }
        return false;
    };
    ASSERT_EQ(zota::test::run(tmux +
                              "new-session -d -x 80 -y 25 'env TERM=xterm-256color "
                              "ZOTA_SCREEN=headless " +
                              zotadrc() + "; sleep 5'")
                  .status,
              0);
    EXPECT_TRUE(wait_for("Checking Setup"));
    zota::test::run(tmux + "send-keys width Enter WIDTH.CHK Enter");
    EXPECT_TRUE(wait_for("Name of Check File WIDTH.CHK"));
    EXPECT_NE(capture().find("Name of Cell to DRC WIDTH "), std::string::npos);
    zota::test::run(tmux + "send-keys F10");
    for (int i = 0; i < 100 && read_file("ZOTADRC.SUM").find("Completed!") == std::string::npos;
         ++i)
        usleep(50000);
    const std::string at_end = capture();
    zota::test::run(tmux + "send-keys Escape");
    for (int i = 0; i < 100 && !fs::exists("ZOTADRC.SET"); ++i)
        usleep(50000);
    zota::test::run(tmux + "kill-server");
    EXPECT_NE(read_file("ZOTADRC.SUM").find("Completed!  3 Flags\r\n"), std::string::npos)
        << at_end;
    EXPECT_EQ(read_file("ZOTADRC.SET").substr(0, 16), "WIDTH\nWIDTH.CHK\n");
}

// The graphics screen at each PAUSE of the first tile, as a PNG.
class ShotDisplay : public ScreenDisplay {
  public:
    int shots = 0;
    PauseChoice pause(bool) override {
        if (shots < 2) {
            screen::present();
            shot[shots++] = true;
            EXPECT_TRUE(screen::save_png("pause" + std::to_string(shots) + ".png"));
        }
        return PauseChoice::go_on;
    }
    bool shot[2] = {false, false};
};

TEST(Screens, RunShowsProgressAndPictures) {
    zota::test::ScratchDir dir;
    copy_examples(dir.path());
    setenv("ZOTA_SCREEN", "headless", 1);
    setenv("ZOTA_FIXED_TIME", "1", 1);
    write_file("SHOW.CHK",
               "TITLE= METAL1 spacing, shown\nRESOLUTION= 0.1\nDISTANCE= 0.5\nOPERATORS= {\n"
               "MAP,5\nPUSH,5\nEXPR\nPAUSE\nDSP,5,14,1\nDSPR,12,1\nPAUSE\n}\n");
    Checker checker;
    test::start(checker, 4);
    checker.setup[cell_name_field] = "SPACING";
    checker.setup[check_file_field] = "SHOW.CHK";
    normalise_setup(checker.setup, checker.q, setup_context(checker));
    ShotDisplay display;
    const RunResult result = run_checks(checker, display);
    display.close();
    unsetenv("ZOTA_SCREEN");
    unsetenv("ZOTA_FIXED_TIME");
    EXPECT_EQ(result.end, RunEnd::completed);
    ASSERT_EQ(display.shots, 2);
    EXPECT_TRUE(zota::test::matches_golden("drc/run_progress.png", read_file("pause1.png")));
    EXPECT_TRUE(zota::test::matches_golden("drc/run_picture.png", read_file("pause2.png")));
}

}  // namespace
}  // namespace zota::drc
