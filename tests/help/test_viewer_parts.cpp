/*
 * Checks four parts of the help viewer by direct calls, without a console: menu geometry, paging,
 * printed output and the command line. The layout and argument tests run a table of cases through
 * one function and compare each resulting field. The paging test instead carries one view from
 * check to check, so its steps depend on their order. The argument tests share a fixture that
 * fixes ZOTADRIVE, since the expected paths start with its value.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "help/arguments.h"
#include "help/menu_layout.h"
#include "help/printout.h"
#include "help/topic_view.h"
#include "tests/support/golden.h"

namespace zota::help {
namespace {

TEST(HelpMenus, LayoutFollowsTheColumnAndRowFormula) {
    struct Case {
        int count, longest;
        bool topic_menu;
        bool shown;
        int columns, rows, first_row, first_column;
    };
    // The numbers follow one pattern. Columns are count / 14 + 1 and rows are count / columns
    // rounded up, so 15 entries give 2 and 8. The first row is 13 less half the rows rounded up,
    // 13 - 4 = 9, plus one for a topic menu. Each column takes longest + 2 cells, and the first
    // starts at 41 less half the total: 41 - 36 / 2 = 23. For width, columns times longest
    // decides: 2 x 36 = 72 is shown, 73 and 74 are not.
    const Case cases[] = {
        {15, 16, false, true, 2, 8, 9, 23},  // a full category menu
        {1, 4, true, true, 1, 1, 13, 38},    // one entry, one row lower as a topic menu
        {13, 6, true, true, 1, 13, 8, 37},   // would start on row 7: moved below the titles
        {14, 4, true, true, 2, 7, 10, 35},   {27, 4, false, true, 2, 14, 6, 35},
        {97, 10, false, true, 7, 14, 6, -1},  // at the limit; columns fall off the screen
        {98, 4, false, false, 8, 13, 6, 17},  // too many entries
        {10, 73, false, false, 1, 10, 8, 4},  // too wide
        {14, 37, false, false, 2, 7, 9, 2},  {14, 36, false, true, 2, 7, 9, 3},
        {0, 0, true, true, 1, 0, 14, 40},  // an empty primary: an empty panel
    };
    for (const Case& c : cases) {
        const MenuLayout layout = layout_menu(c.count, c.longest, c.topic_menu);
        const std::string name = std::to_string(c.count) + " x " + std::to_string(c.longest);
        EXPECT_EQ(layout.shown, c.shown) << name;
        EXPECT_EQ(layout.columns, c.columns) << name;
        EXPECT_EQ(layout.rows, c.rows) << name;
        EXPECT_EQ(layout.first_row, c.first_row) << name;
        EXPECT_EQ(layout.first_column, c.first_column) << name;
    }
}

TEST(HelpMenus, EntriesFillColumnByColumnAndAnswerTheMouse) {
    const MenuLayout layout = layout_menu(15, 16, false);
    EXPECT_EQ(layout.entry_column(0), 23);
    EXPECT_EQ(layout.entry_row(7), 16);
    // Entry 8 opens the second column: 23 + 16 + 2 = 41.
    EXPECT_EQ(layout.entry_column(8), 41);
    EXPECT_EQ(layout.entry_row(8), 9);
    EXPECT_EQ(layout.frame_left(), 22);
    EXPECT_EQ(layout.frame_right(), 59);
    EXPECT_EQ(layout.entry_at(23, 9), 0);
    EXPECT_EQ(layout.entry_at(39, 9), 0);   // the last cell of the padded name
    EXPECT_EQ(layout.entry_at(40, 9), -1);  // the gap between the columns
    EXPECT_EQ(layout.entry_at(41, 15), 14);
    EXPECT_EQ(layout.entry_at(41, 16), -1);  // below the last entry of a short column
    EXPECT_EQ(layout.entry_at(22, 9), -1);
    EXPECT_EQ(layout.entry_at(30, 8), -1);
    // An empty menu has no entry even at its own first cell, column 40 of row 14.
    EXPECT_EQ(layout_menu(0, 0, true).entry_at(40, 14), -1);
}

TEST(HelpPages, ThirtyLinesPageByTwentyOneAndBackToTheTop) {
    PageView view{0, 30};
    EXPECT_TRUE(view.at_first_page());
    EXPECT_FALSE(view.at_last_page());
    view.page_down();
    EXPECT_EQ(view.top, 21);  // lines 22..30
    EXPECT_TRUE(view.at_last_page());
    view.page_down();
    EXPECT_EQ(view.top, 21);
    // Page up is not the reverse of page down: it goes back 23 lines, as 50 to 27 below shows, and
    // stops at 0.
    view.page_up();
    EXPECT_EQ(view.top, 0);
    view.line_up();
    EXPECT_EQ(view.top, 0);
    for (int i = 0; i < 20; ++i)
        view.line_down();
    EXPECT_EQ(view.top, 9);  // stops once 21 lines are left below
    PageView fits{0, 21};
    EXPECT_TRUE(fits.at_first_page() && fits.at_last_page());
    fits.page_down();
    fits.line_down();
    EXPECT_EQ(fits.top, 0);
    PageView long_one{50, 100};
    long_one.page_up();
    EXPECT_EQ(long_one.top, 27);
}

TEST(HelpPrinting, TitleOverRuleThenLinesAndFormFeed) {
    TopicPage page;
    page.header = " Add";
    // The first line is 5 + 73 + 3 characters and is cut to 75, which leaves 70 of the spaces; the
    // second is cut from 78 to 75.
    page.lines = {std::string("  a\x01z") + std::string(73, ' ') + "cut", std::string(78, ' ')};
    std::string title = std::string(12, ' ') + std::string(50, '=');
    // The header gains a closing space and is centred on the rule: 37 - 5 / 2 = 35.
    title.replace(35, 5, " Add ");
    const std::string expected = "\r\n" + title + "\r\n  a\xFEz" + std::string(70, ' ') + "\r\n" +
                                 std::string(75, ' ') + "\f";
    EXPECT_EQ(format_printout(page), expected);

    page.header = " \x1b";  // a control character in the title is not sent to the printer
    page.lines.clear();
    // The 2 skips the leading line break; a title of three characters starts at 37 - 3 / 2 = 36.
    EXPECT_EQ(format_printout(page).substr(2 + 36, 3), " \xFE ");
}

class HelpArguments : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("ZOTADRIVE");
        had_drive = old != nullptr;
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (old) saved = old;
        setenv("ZOTADRIVE", "/drive", 1);
        unsetenv("zotadrive");
    }
    void TearDown() override {
        if (had_drive)
            setenv("ZOTADRIVE", saved.c_str(), 1);
        else
            unsetenv("ZOTADRIVE");
    }
    // Tells a variable that was unset from one set to an empty string, so TearDown can restore
    // either.
    bool had_drive = false;
    std::string saved;
};

TEST_F(HelpArguments, FileTopicsAndUsage) {
    struct Case {
        std::vector<std::string> words;
        bool usage;
        std::string file;
        std::vector<std::string> topics;
    };
    // Only the first word can be a file or a usage switch. It is a file when it ends in .hlp in
    // either case, so a bare HLP stays a topic. A drive letter becomes the ZOTADRIVE folder and
    // backslashes become slashes, with the case of the name kept. At most two topics are taken.
    const Case cases[] = {
        {{}, false, "/drive/ZOTA5/ZHI50.HLP", {}},
        {{"Add"}, false, "/drive/ZOTA5/ZHI50.HLP", {"Add"}},
        {{"C:\\HELP\\MY.HLP", "Prim", "Sec"}, false, "/drive/HELP/MY.HLP", {"Prim", "Sec"}},
        {{"c:\\zota5\\zotacir.hlp"}, false, "/drive/zota5/zotacir.hlp", {}},
        {{"docs/Other.Hlp", "x"}, false, "docs/Other.Hlp", {"x"}},
        {{"/drive/ZOTA5/ZOTADRC.HLP"}, false, "/drive/ZOTA5/ZOTADRC.HLP", {}},
        {{"Key Assignment", "two", "three"},
         false,
         "/drive/ZOTA5/ZHI50.HLP",
         {"Key Assignment", "two"}},
        {{"HLP"}, false, "/drive/ZOTA5/ZHI50.HLP", {"HLP"}},
        {{"/?"}, true, "", {}},
        {{"/help", "x"}, true, "", {}},
        {{"/H"}, true, "", {}},
        {{"/x"}, false, "/drive/ZOTA5/ZHI50.HLP", {"/x"}},
        {{"Add", "/?"}, false, "/drive/ZOTA5/ZHI50.HLP", {"Add", "/?"}},
    };
    for (const Case& c : cases) {
        const Arguments a = parse_arguments(c.words);
        const std::string name = c.words.empty() ? "(none)" : c.words[0];
        EXPECT_EQ(a.usage, c.usage) << name;
        EXPECT_EQ(a.file, c.file) << name;
        EXPECT_EQ(a.topics, c.topics) << name;
    }
}

}  // namespace
}  // namespace zota::help
