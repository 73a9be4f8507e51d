// The three help texts of the install tree: their format, that every menu shows whole on the
// screen, and that the editor's Help finds a topic for every menu label.
#include <string>
#include <vector>

#include "editor/shell/command_tables.h"
#include "help/help_file.h"
#include "help/menu_layout.h"
#include "tests/support/golden.h"

namespace zota::help {
namespace {

const char* const shipped_files[] = {"ZHI50.HLP", "ZOTACIR.HLP", "ZOTADRC.HLP"};

std::string path_of(const char* name) {
    return test::product_dir() + "/" + name;
}

// The label as the editor's command line hands it over: the shell drops the blanks around it.
std::string topic_of_label(const char* label, std::size_t field) {
    // The field size goes along with the label, so its length is bounded by the table entry. For "
    // Add " the first non-blank is at 1 and the last at 3, which gives "Add"; a label of blanks
    // gives an empty text.
    std::string text(label, editor::label_length(label, field));
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The title stands three rows above the frame in a topic menu and one row above it in a category
// menu, so the frame may start no higher than row 5 or row 3. One more column on the right and one
// more row below must also fit, which limits the frame to column 79 and row 23 of the 80 by 24
// screen.
bool menu_fits(const MenuLayout& layout, bool topic_menu) {
    const int title_row = layout.frame_top() - (topic_menu ? 3 : 1);
    return layout.shown && layout.frame_left() >= 1 && layout.frame_right() + 1 <= 80 &&
           title_row >= 2 && layout.frame_bottom() + 1 <= 24;
}

// Counts the topic lines straight from the bytes, apart from the reader, so that the two counts
// can be compared at the end.
TEST(ShippedHelp, FilesAreWholeCrLfTextWithinTheIndexLimits) {
    for (const char* name : shipped_files) {
        const std::string bytes = test::read_file(path_of(name));
        ASSERT_GT(bytes.size(), 2u) << name;
        EXPECT_EQ(bytes.substr(0, 2), "\xF0\xF0") << name;
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
        int primaries = 0, secondaries = 0, line_number = 0;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", at);
            // The search goes for the CR LF pair, so a lone CR or LF stays inside the line, where
            // the checks below find it.
            ASSERT_NE(end, std::string::npos) << name << ": a line without CR LF";
            const std::string line = bytes.substr(at, end - at);
            ++line_number;
            EXPECT_EQ(line.find('\n'), std::string::npos)
                << name << ":" << line_number << ": bare LF";
            EXPECT_EQ(line.find('\r'), std::string::npos)
                << name << ":" << line_number << ": bare CR";
            // 78 characters fill the page exactly.
            EXPECT_LE(line.size(), 78u) << name << ":" << line_number;
            if (line_number > 1 && line.size() >= 2 && line[0] != ' ') ++primaries;
            if (line_number > 1 && line.size() >= 2 && line[0] == ' ' && line[1] != ' ')
                ++secondaries;
            at = end + 2;
        }
        HelpFile file;
        ASSERT_EQ(file.open(path_of(name)), HelpOpen::ok) << name;
        // Nothing lies beyond the index limits, so every topic of the file can be reached.
        EXPECT_EQ(file.index().primary_count(), primaries) << name;
        // The index stops at its limits while the counts above cover the whole file, so a text
        // that is too long shows up as a difference. So does a secondary standing before the first
        // primary.
        EXPECT_EQ(file.index().secondary_count(), secondaries) << name;
    }
}

TEST(ShippedHelp, EveryMenuFitsTheScreenAndEveryTopicHasText) {
    for (const char* name : shipped_files) {
        HelpFile file;
        ASSERT_EQ(file.open(path_of(name)), HelpOpen::ok) << name;
        const HelpIndex& index = file.index();
        // The layout is worked out from the number of entries and the longest name, so the widest
        // entry decides whether the menu fits.
        std::size_t longest = 0;
        for (const PrimaryTopic& p : index.primary_topics)
            longest = std::max(longest, p.name.size());
        EXPECT_TRUE(
            menu_fits(layout_menu(index.primary_count(), static_cast<int>(longest), false), false))
            << name << ": category menu";
        for (int p = 1; p <= index.primary_count(); ++p) {
            EXPECT_GE(index.topics_under(p), 2)
                << name << ": " << index.primary(p).name << " (a primary of one topic has no menu)";
            longest = 0;
            for (int s = index.first_of(p); s <= index.last_of(p); ++s) {
                longest = std::max(longest, index.secondary(s).name.size());
                TopicPage page;
                ASSERT_TRUE(file.read_topic(s, page)) << name << ": " << index.secondary(s).name;
                EXPECT_FALSE(page.lines.empty()) << name << ": " << index.secondary(s).name;
                // A cut page means that the topic has more lines than a page can keep, and its end
                // could not be read.
                EXPECT_FALSE(page.cut) << name << ": " << index.secondary(s).name;
                // A topic named like a primary could not be found by name.
                for (int q = 1; q <= index.primary_count(); ++q)
                    EXPECT_FALSE(same_topic(index.secondary(s).name, index.primary(q).name))
                        << name << ": " << index.secondary(s).name;
            }
            EXPECT_TRUE(menu_fits(
                layout_menu(index.topics_under(p), static_cast<int>(longest), true), true))
                << name << ": " << index.primary(p).name;
        }
    }
}

TEST(ShippedHelp, EditorHelpFindsEveryMenuLabel) {
    HelpFile file;
    ASSERT_EQ(file.open(path_of("ZHI50.HLP")), HelpOpen::ok);
    // Key Assignment is added by hand; the other topics come from the labels in the cell menu and
    // the drawing menus.
    std::vector<std::string> topics{"Key Assignment"};
    for (const editor::CellMenuEntry& entry : editor::cell_menu)
        topics.push_back(topic_of_label(entry.label, sizeof entry.label));
    for (const auto& menu : editor::drawing_menus)
        for (const editor::MenuEntry& entry : menu)
            topics.push_back(topic_of_label(entry.label, sizeof entry.label));
    for (const std::string& topic : topics) {
        const StartPoint start = find_start(file.index(), {topic});
        // A label must lead straight to a topic. If it matched a primary of several topics, a menu
        // would open instead.
        EXPECT_EQ(start.screen, StartScreen::topic) << "no topic for the label \"" << topic << "\"";
        if (start.screen == StartScreen::topic) {
            // The lookup ignores case but this comparison does not, so the help text must spell
            // the topic just as the menu does. It runs only for a topic screen, since the other
            // screens leave the secondary at 0.
            EXPECT_EQ(file.index().secondary(start.secondary).name, topic);
        }
    }
}

}  // namespace
}  // namespace zota::help
