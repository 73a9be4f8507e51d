// The help viewer as a user meets it: the built zhi driven by headless scripts, its screens
// compared with expected text dumps under tests/golden/help/.
#include <cstdlib>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/menu_layout.h"
#include "help/printout.h"
#include "tests/support/golden.h"

namespace zota::help {
namespace {

// A small help file made by code: two primaries that share a topic name, a primary of one
// topic and a topic of 30 lines.
std::string fixture_help() {
    std::vector<std::string> lines = {"Alpha", " Shared", "  Shared under Alpha.", " Thirty Lines"};
    for (int i = 1; i <= 30; ++i)
        lines.push_back("  line " + std::to_string(i) + " of thirty");
    for (const char* line :
         {" Second", "  The second topic of Alpha.", "Beta", " Shared",
          "  Shared under Beta: the topic named with its primary.", " Other", "  Other text.",
          "Single", " Only Topic", "  The one topic of Single."})
        lines.push_back(line);
    std::string text = "\xF0\xF0\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string shell_word(const std::string& word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class ViewerScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::write_file(dir.file("ZOTA5/ZHI50.HLP"), fixture_help()));
    }
    // Runs zhi with a script in the scratch folder; ZOTADRIVE is the folder itself, so the
    // default file is the fixture. Returns the exit status.
    int run_viewer(const std::string& script, const std::vector<std::string>& args,
                   const std::string& environment = "") {
        EXPECT_TRUE(test::write_file(dir.file("script.txt"), script));
        std::string command = "cd " + shell_word(dir.path()) +
                              " && ZOTA_CONSOLE=headless ZOTADRIVE=" + shell_word(dir.path()) +
                              " " + environment + " " + shell_word(test::product_dir() + "/zhi") +
                              " --script script.txt";
        for (const std::string& a : args)
            command += " " + shell_word(a);
        const test::RunResult result = test::run("timeout 60 sh -c " + shell_word(command));
        return result.status;
    }
    std::string shot(const std::string& name) { return test::read_file(dir.file(name)); }
    // Row r (1-based) of a text dump.
    static std::string row(const std::string& dump, int r) {
        std::size_t at = 0;
        for (int i = 1; i < r && at != std::string::npos; ++i)
            at = dump.find('\n', at) + 1;
        return dump.substr(at, dump.find('\n', at) - at);
    }
    test::ScratchDir dir;
};

TEST_F(ViewerScreens, CategoryAndTopicMenus) {
    ASSERT_EQ(run_viewer("wait 10\nshot categories\nkey Enter\nwait 10\nshot alpha\n"
                         "key Down\nkey Down\nkey Down\nwait 10\nshot wrapped\n",
                         {}),
              0);
    EXPECT_TRUE(test::matches_golden("help/category_menu.txt", shot("categories")));
    EXPECT_TRUE(test::matches_golden("help/category_menu.colours", shot("categories.colours")));
    EXPECT_TRUE(test::matches_golden("help/topic_menu.txt", shot("alpha")));
    EXPECT_TRUE(test::matches_golden("help/topic_menu.colours", shot("alpha.colours")));
    // Three steps down from the first of three entries wrap round to the first again.
    EXPECT_EQ(shot("wrapped.colours"), shot("alpha.colours"));
}

TEST_F(ViewerScreens, TopicArgumentsChooseTheFirstScreen) {
    struct Case {
        std::vector<std::string> args;
        const char* golden;
    };
    const Case cases[] = {
        {{"Single"}, "help/single_topic.txt"},         // one topic: shown at once
        {{"alpha"}, "help/topic_menu.txt"},            // a primary in lower case: its menu
        {{"thirty lines"}, "help/paging_top.txt"},     // a secondary in lower case
        {{"Alph"}, "help/category_menu.txt"},          // a prefix matches nothing
        {{"Shared"}, "help/shared_alpha.txt"},         // the first of two equal names
        {{"Beta", "Shared"}, "help/shared_beta.txt"},  // the second, named with its primary
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run_viewer("wait 10\nshot screen\n", c.args), 0) << c.args[0];
        EXPECT_TRUE(test::matches_golden(c.golden, shot("screen"))) << c.args[0];
    }
}

TEST_F(ViewerScreens, DriveLetterFileWithPrimaryAndSecondaryTopic) {
    ASSERT_TRUE(test::write_file(dir.file("HELP/OTHER.HLP"), fixture_help()));
    ASSERT_EQ(run_viewer("wait 10\nshot screen\n", {"C:\\HELP\\OTHER.HLP", "Beta", "Shared"}), 0);
    EXPECT_TRUE(test::matches_golden("help/shared_beta.txt", shot("screen")));
}

TEST_F(ViewerScreens, HelpFileNamedInAnotherCaseIsFound) {
    ASSERT_TRUE(test::write_file(dir.file("HELP/OTHER.HLP"), fixture_help()));
    ASSERT_EQ(run_viewer("wait 10\nshot screen\n", {"HELP/other.hlp", "Beta", "Shared"}), 0);
    EXPECT_TRUE(test::matches_golden("help/shared_beta.txt", shot("screen")));
}

TEST_F(ViewerScreens, ThirtyLinesPageDownAndUp) {
    ASSERT_EQ(
        run_viewer("wait 10\nshot top\nkey PgDn\nwait 10\nshot down\nkey PgUp\nwait 10\nshot up\n"
                   "key Down\nwait 10\nshot line\n",
                   {"Alpha", "Thirty Lines"}),
        0);
    EXPECT_TRUE(test::matches_golden("help/paging_top.txt", shot("top")));
    EXPECT_TRUE(test::matches_golden("help/paging_top.colours", shot("top.colours")));
    EXPECT_TRUE(test::matches_golden("help/paging_down.txt", shot("down")));
    EXPECT_EQ(shot("up"), shot("top"));
    EXPECT_EQ(row(shot("line"), 2).find("  line 2 of thirty "), 3u);  // after one shade cell
}

TEST_F(ViewerScreens, PlusAndMinusCrossPrimaries) {
    ASSERT_EQ(run_viewer("wait 10\nkey +\nwait 10\nshot next\nkey -\nkey -\nwait 10\nshot back\n"
                         "key Esc\nwait 10\nshot menu\n",
                         {"Alpha", "Second"}, "ZOTA_NO_MOUSE=1"),
              0);
    EXPECT_NE(row(shot("next"), 2).find("Shared under Beta"), std::string::npos);
    EXPECT_NE(row(shot("back"), 1).find(" Thirty Lines "), std::string::npos);
    // Back from a topic of Alpha: Alpha's menu with the topic last shown selected (red on grey).
    const std::string menu = shot("menu");
    int line = 1;
    while (line <= 25 && row(menu, line).find("Thirty Lines") == std::string::npos)
        ++line;
    ASSERT_LE(line, 25);
    const std::size_t column = row(menu, line).find(" Thirty") / 3 + 1;  // shade cells are 3 bytes
    EXPECT_EQ(row(shot("menu.colours"), line).substr(2 * column, 2), "74");
}

TEST_F(ViewerScreens, ArrowKeysMoveByEntryAndByColumnAndWrap) {
    std::string text = "\xF0\xF0\r\nMany\r\n";
    for (int i = 1; i <= 15; ++i)
        text += " T" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n  x\r\n";
    ASSERT_TRUE(test::write_file(dir.file("COLS.HLP"), text));
    // Entry 0, Right to entry 8, Right past the end to entry 0, Left before the start to 14.
    ASSERT_EQ(
        run_viewer(
            "wait 10\nkey Right\nwait 10\nshot a\nkey Right\nwait 10\nshot b\nkey Left\nwait 10\n"
            "shot c\nkey Up\nwait 10\nshot d\n",
            {"COLS.HLP", "Many"}, "ZOTA_NO_MOUSE=1"),
        0);
    const MenuLayout layout = layout_menu(15, 3, true);
    auto selected = [&](const std::string& name, int k) {
        const std::string colours = row(shot(name + ".colours"), layout.entry_row(k));
        return colours.substr(2 * static_cast<std::size_t>(layout.entry_column(k)), 2) == "74";
    };
    EXPECT_TRUE(selected("a", 8));
    EXPECT_TRUE(selected("b", 0));
    EXPECT_TRUE(selected("c", 14));
    EXPECT_TRUE(selected("d", 13));
    EXPECT_FALSE(selected("d", 14));
}

TEST_F(ViewerScreens, MissingAndWrongFiles) {
    ASSERT_EQ(run_viewer("wait 10\nshot screen\n", {"NONE.HLP"}), 1);
    EXPECT_TRUE(test::matches_golden("help/not_found.txt", shot("screen")));
    ASSERT_TRUE(test::write_file(dir.file("BAD.HLP"), "F0F0\r\nPrim\r\n Sec\r\n"));
    ASSERT_EQ(run_viewer("wait 10\nshot screen\n", {"BAD.HLP"}), 1);
    EXPECT_TRUE(test::matches_golden("help/wrong_format.txt", shot("screen")));
}

TEST_F(ViewerScreens, UsageAndFileRules) {
    ASSERT_EQ(run_viewer("wait 10\nshot usage\nkey Space\nwait 10\nshot rules\n", {"/?"}), 0);
    EXPECT_TRUE(test::matches_golden("help/usage.txt", shot("usage")));
    EXPECT_TRUE(test::matches_golden("help/file_rules.txt", shot("rules")));
    ASSERT_EQ(run_viewer("wait 10\nshot usage\n", {"/Help"}), 0);
    EXPECT_TRUE(test::matches_golden("help/usage.txt", shot("usage")));
}

TEST_F(ViewerScreens, MouseChoosesEntriesAndFields) {
    // Click Beta in the category menu, Other in its menu, then the bar's Back twice and Quit.
    const int beta_row = layout_menu(3, 6, false).entry_row(1);
    const int other_row = layout_menu(2, 6, true).entry_row(1);
    ASSERT_EQ(
        run_viewer(
            "wait 10\ncell 40 " + std::to_string(beta_row) + "\nclick left\nwait 10\nshot beta\n" +
                "cell 40 " + std::to_string(other_row) + "\nclick left\nwait 10\nshot other\n" +
                "cell 74 25\nclick left\nwait 10\nshot back\ncell 74 25\nclick left\nwait 10\n" +
                "shot categories\ncell 67 25\nclick left\nwait 10\nshot after\n",
            {}),
        0);
    EXPECT_NE(shot("beta").find(" Beta Topics "), std::string::npos);
    EXPECT_NE(row(shot("other"), 1).find(" Other "), std::string::npos);
    EXPECT_NE(shot("back").find(" Beta Topics "), std::string::npos);
    EXPECT_NE(shot("categories").find(" Help Categories "), std::string::npos);
    // Quit ended the viewer: it cleared the screen before the last shot was taken.
    EXPECT_EQ(shot("after").find("Help"), std::string::npos);
}

TEST_F(ViewerScreens, HeldMouseButtonScrollsAtASteadyPace) {
    // Pgdn in the bar, then a button held in the upper half for 9 ticks: a line each 2 ticks.
    ASSERT_EQ(run_viewer("wait 10\ncell 52 25\nclick left\nwait 20\nshot paged\n"
                         "cell 40 5\npress left 9\nwait 20\nshot scrolled\n",
                         {"Alpha", "Thirty Lines"}),
              0);
    EXPECT_NE(row(shot("paged"), 2).find("line 22 of thirty"), std::string::npos);
    const std::string first = row(shot("scrolled"), 2);
    const std::size_t at = first.find("line ");
    ASSERT_NE(at, std::string::npos) << first;
    const int number = std::atoi(first.c_str() + at + 5);
    EXPECT_GE(number, 16) << first;  // a few lines, not the whole page at once
    EXPECT_LE(number, 21) << first;
}

TEST_F(ViewerScreens, ArrowsOnTheFrameScrollByOneLine) {
    // The down arrow on row 13 moves the page on by a line, the up arrow on row 12 back; either
    // frame column will do.
    ASSERT_EQ(run_viewer("wait 10\ncell 80 13\nclick left\nwait 10\nshot down\n"
                         "cell 1 12\nclick left\nwait 10\nshot up\n"
                         "cell 1 13\nclick left\nwait 10\ncell 80 12\nclick left\nwait 10\n"
                         "shot up_right\n",
                         {"Alpha", "Thirty Lines"}),
              0);
    EXPECT_NE(row(shot("down"), 2).find("line 2 of thirty"), std::string::npos) << shot("down");
    EXPECT_NE(row(shot("up"), 2).find("line 1 of thirty"), std::string::npos) << shot("up");
    EXPECT_NE(row(shot("up_right"), 2).find("line 1 of thirty"), std::string::npos)
        << shot("up_right");
}

TEST_F(ViewerScreens, KeyboardAloneWithoutAMouse) {
    ASSERT_EQ(
        run_viewer(
            "wait 10\nkey Down\nkey Enter\nwait 10\nshot beta\nkey Enter\nwait 10\nshot shared\n",
            {}, "ZOTA_NO_MOUSE=1"),
        0);
    EXPECT_EQ(shot("beta").find("\u2592"), std::string::npos) << "no pointer is drawn";
    EXPECT_NE(shot("beta").find(" Beta Topics "), std::string::npos);
    EXPECT_NE(row(shot("shared"), 1).find(" Shared "), std::string::npos);
}

TEST_F(ViewerScreens, PrintingWritesTheTopicOrWaitsForThePrinter) {
    ASSERT_EQ(run_viewer("wait 10\nkey p\nwait 10\n", {"Beta", "Other"},
                         "ZOTA_LPT1=" + shell_word(dir.file("printer.out"))),
              0);
    HelpFile file;
    ASSERT_EQ(file.open(dir.file("ZOTA5/ZHI50.HLP")), HelpOpen::ok);
    TopicPage page;
    ASSERT_TRUE(file.read_topic(5, page));
    EXPECT_EQ(test::read_file(dir.file("printer.out")), format_printout(page));

    // A printer that cannot be opened: the message, a retry, then Esc gives up.
    ASSERT_EQ(
        run_viewer("wait 10\nkey P\nwait 10\nshot waiting\nkey Space\nwait 10\nkey Esc\nwait 10\n"
                   "shot after\n",
                   {"Beta", "Other"}, "ZOTA_LPT1=/no/such/folder/printer.out"),
        0);
    EXPECT_TRUE(test::matches_golden("help/printer_not_ready.txt", shot("waiting")));
    EXPECT_TRUE(test::matches_golden("help/printer_not_ready.colours", shot("waiting.colours")));
    EXPECT_EQ(row(shot("after"), 11).find("Printer"), std::string::npos);
}

}  // namespace
}  // namespace zota::help
