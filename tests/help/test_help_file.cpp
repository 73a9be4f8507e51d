/*
 * Checks the help file reader from single lines up to the choice of the first screen. Lines are
 * first classified and compared on their own; the fixture then writes a small help text to a
 * scratch folder, opens it and looks at the index, the topic pages and the start points found in
 * that index. Topics are numbered from 1, and secondaries are numbered through the whole file, not
 * anew under each primary, so the expected numbers depend on the order of the lines in each
 * sample.
 */
#include "help/help_file.h"

#include <string>
#include <vector>

#include "tests/support/golden.h"

namespace zota::help {
namespace {

// A help file from lines, with the 0xF0 0xF0 first line and CR LF ends.
std::string help_text(const std::vector<std::string>& lines,
                      const std::string& first = "\xF0\xF0") {
    std::string text = first + "\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class HelpFiles : public ::testing::Test {
  protected:
    // Each call overwrites the same scratch file and opens it through the same HelpFile, so a test
    // can open several texts in turn and file.index() then describes the latest one.
    HelpOpen open(const std::string& bytes) {
        path = dir.file("TEST.HLP");
        // EXPECT is needed here because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(test::write_file(path, bytes));
        return file.open(path);
    }
    // The index as text: "Primary: a, b | Other: c".
    std::string index_text() const {
        const HelpIndex& index = file.index();
        std::string text;
        for (int p = 1; p <= index.primary_count(); ++p) {
            if (p > 1) text += " | ";
            text += index.primary(p).name + ":";
            // For a primary without topics the range from first_of to last_of is empty, so only
            // its name and the colon appear, as in "Empty:".
            for (int s = index.first_of(p); s <= index.last_of(p); ++s)
                text += (s == index.first_of(p) ? " " : ", ") + index.secondary(s).name;
        }
        return text;
    }
    // Members are destroyed in reverse order, so file goes before dir, whose folder holds the file
    // it opened.
    test::ScratchDir dir;
    std::string path;
    HelpFile file;
};

// A topic line needs at least two characters: a primary starts with a non-blank, a secondary with
// exactly one blank. Shorter lines and those with two leading blanks are text. A tab does not
// count as a blank, so "\tTab" is a primary.
TEST(HelpLines, ClassifiedByLeadingBlanksAndLength) {
    struct Case {
        const char* line;
        LineKind kind;
    };
    const Case cases[] = {
        {"Editing", LineKind::primary}, {"Ab", LineKind::primary},   {"A", LineKind::text},
        {" Add", LineKind::secondary},  {" x", LineKind::secondary}, {" ", LineKind::text},
        {"  text", LineKind::text},     {"", LineKind::text},        {"\tTab", LineKind::primary},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify_line(c.line), c.kind) << '"' << c.line << '"';
}

// Of the 500 characters 79 are kept and the rest is dropped, so the next read starts at the
// following line. The last line counts even without a line end.
TEST(HelpLines, LongLinesAreCutNotSplit) {
    test::ScratchDir dir;
    const std::string long_line(500, 'x');
    const std::string exact(79, 'y');
    ASSERT_TRUE(test::write_file(dir.file("L"), long_line + "\r\n" + exact + "\r\nlone\rcr\nlast"));
    std::FILE* f = std::fopen(dir.file("L").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string line;
    std::vector<std::string> lines;
    while (read_help_line(f, line))
        lines.push_back(line);
    std::fclose(f);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string(79, 'x'));
    EXPECT_EQ(lines[1], exact);
    EXPECT_EQ(lines[2], "lone\rcr");  // only a CR before the LF belongs to the line end
    EXPECT_EQ(lines[3], "last");
}

TEST(HelpLines, TopicNamesCompareCaseFreeOverFortyCharacters) {
    EXPECT_TRUE(same_topic("add", "Add"));
    EXPECT_TRUE(same_topic("KEY ASSIGNMENT", "Key Assignment"));
    EXPECT_FALSE(same_topic("Ad", "Add"));
    EXPECT_FALSE(same_topic("Add ", "Add"));
    const std::string forty(40, 'n');
    // Only the first 40 characters are compared, so the tail makes no difference. Within them a
    // trailing blank does count, as "Add " shows.
    EXPECT_TRUE(same_topic(forty + "tail", forty));
    EXPECT_FALSE(same_topic("", "Add"));
}

TEST_F(HelpFiles, FirstLineMustStartWithF0F0) {
    EXPECT_EQ(open(help_text({"Prim", " Sec"})), HelpOpen::ok);
    EXPECT_EQ(open(help_text({"Prim", " Sec"}, "\xF0\xF0 any text after the mark")), HelpOpen::ok);
    // The index comes from the second open; text after the mark on the first line does not become
    // a topic.
    EXPECT_EQ(index_text(), "Prim: Sec");
    EXPECT_EQ(open(help_text({"Prim"}, "\xF0")), HelpOpen::wrong_format);
    EXPECT_EQ(open(help_text({"Prim"}, "F0F0")), HelpOpen::wrong_format);
    EXPECT_EQ(open(""), HelpOpen::wrong_format);
    EXPECT_EQ(file.open(dir.file("MISSING.HLP")), HelpOpen::not_found);
}

TEST_F(HelpFiles, IndexGroupsSecondariesUnderTheirPrimary) {
    // A secondary before the first primary is dropped with its text. The single "x" is too short
    // for a primary, so Four still falls under Beta.
    ASSERT_EQ(open(help_text({" Orphan", "  orphan text", "Alpha", " One", "  text", "", "  more",
                              " Two", "Empty", "Beta", " Three", "x", " Four"})),
              HelpOpen::ok);
    EXPECT_EQ(index_text(), "Alpha: One, Two | Empty: | Beta: Three, Four");
    const HelpIndex& index = file.index();
    EXPECT_EQ(index.topics_under(2), 0);
    // One, Two, Three and Four are secondaries 1 to 4. Three gives primary 3 because Empty takes
    // number 2 even without topics. Numbers outside 1 to 4 give 0.
    EXPECT_EQ(index.primary_of(1), 1);
    EXPECT_EQ(index.primary_of(3), 3);
    EXPECT_EQ(index.primary_of(0), 0);
    EXPECT_EQ(index.primary_of(5), 0);
}

TEST_F(HelpFiles, IndexStopsAtItsLimits) {
    // 200 primaries: the 16th and everything after it are not indexed.
    std::vector<std::string> lines;
    // Every primary brings one topic, so stopping at the 16th primary leaves 15 of both kinds,
    // although there is still room for secondaries.
    for (int p = 1; p <= 200; ++p) {
        lines.push_back("Primary " + std::to_string(p));
        lines.push_back(" Topic " + std::to_string(p));
    }
    ASSERT_EQ(open(help_text(lines)), HelpOpen::ok);
    EXPECT_EQ(file.index().primary_count(), max_primary_topics);
    EXPECT_EQ(file.index().secondary_count(), max_primary_topics);
    EXPECT_EQ(file.index().primary(15).name, "Primary 15");

    // 200 secondaries: the 180th and everything after it are not indexed.
    lines.assign({"Only"});
    for (int s = 1; s <= 200; ++s)
        lines.push_back(" Topic " + std::to_string(s));
    // Only one primary is in use when the secondaries run out, yet Later is not indexed: reaching
    // either limit ends the indexing.
    lines.push_back("Later");
    ASSERT_EQ(open(help_text(lines)), HelpOpen::ok);
    EXPECT_EQ(file.index().primary_count(), 1);
    EXPECT_EQ(file.index().secondary_count(), max_secondary_topics);
    EXPECT_EQ(file.index().secondary(179).name, "Topic 179");

    // Names keep 40 characters.
    ASSERT_EQ(open(help_text({std::string(60, 'P'), " " + std::string(60, 's')})), HelpOpen::ok);
    EXPECT_EQ(file.index().primary(1).name, std::string(40, 'P'));
    EXPECT_EQ(file.index().secondary(1).name, std::string(40, 's'));
}

TEST_F(HelpFiles, TopicPagesTakeTextLinesUpToTheNextTopic) {
    // "stop" is long enough to be a primary, so it ends the page of First after four lines: "x", "
    // two", the empty line and "  four". The secondaries are First 1, Empty 2, Last 3 and Long 4.
    // Page lines are padded with blanks to 78 characters.
    ASSERT_EQ(
        open(help_text({"Prim", " First", "x", "  two", "", "  four", "stop", "  after", " Empty",
                        " Last", "  only", " Long " + std::string(60, 'n'), "  long text"})),
        HelpOpen::ok);
    TopicPage page;
    ASSERT_TRUE(file.read_topic(1, page));
    EXPECT_EQ(page.header, " First");
    ASSERT_EQ(page.lines.size(), 4u);
    EXPECT_EQ(page.lines[0], "x" + std::string(77, ' '));  // taken as the first line, not as text
    EXPECT_EQ(page.lines[2], std::string(78, ' '));
    EXPECT_FALSE(page.cut);
    // A topic with no text shows nothing, not the header of the topic after it.
    ASSERT_TRUE(file.read_topic(2, page));
    EXPECT_EQ(page.header, " Empty");
    EXPECT_TRUE(page.lines.empty());
    ASSERT_TRUE(file.read_topic(3, page));
    ASSERT_EQ(page.lines.size(), 1u);
    // A name cut to 40 characters in the index still opens its topic.
    ASSERT_TRUE(file.read_topic(4, page));
    ASSERT_EQ(page.lines.size(), 1u);
    EXPECT_EQ(page.lines[0].substr(0, 11), "  long text");
    EXPECT_FALSE(file.read_topic(0, page));
    EXPECT_FALSE(file.read_topic(5, page));
}

TEST_F(HelpFiles, TopicPagesKeep178Lines) {
    std::vector<std::string> lines{"Prim", " Big"};
    for (int i = 1; i <= 200; ++i)
        lines.push_back("  line " + std::to_string(i));
    ASSERT_EQ(open(help_text(lines)), HelpOpen::ok);
    TopicPage page;
    ASSERT_TRUE(file.read_topic(1, page));
    EXPECT_EQ(page.lines.size(), static_cast<std::size_t>(max_page_lines));
    EXPECT_TRUE(page.cut);
    EXPECT_EQ(page.lines.back().substr(0, 10), "  line 178");
}

TEST_F(HelpFiles, DuplicateNamesUnderOnePrimaryOpenTheirOwnTopic) {
    // Looking the topic up by name alone would give the text of the first Same for both numbers.
    ASSERT_EQ(open(help_text({"Prim", " Same", "  first", " Same", "  second"})), HelpOpen::ok);
    TopicPage page;
    ASSERT_TRUE(file.read_topic(2, page));
    ASSERT_EQ(page.lines.size(), 1u);
    EXPECT_EQ(page.lines[0].substr(0, 8), "  second");
}

TEST_F(HelpFiles, StartTopicsSearchPrimariesThenSecondaries) {
    ASSERT_EQ(open(help_text({"Alpha", " Shared", " One", "Beta", " Shared", " Two", "Single",
                              " Alone", "Gamma", " Shared"})),
              HelpOpen::ok);
    struct Case {
        std::vector<std::string> topics;
        StartScreen screen;
        int primary, secondary;
    };
    // The secondaries are Shared 1, One 2, Shared 3, Two 4, Alone 5 and Shared 6. SINGLE goes
    // straight to topic 5 because its primary has no other. An unknown second name falls back to
    // the menu of the primary, a secondary given alone takes the first match in the file, and the
    // start of a name is not enough.
    const Case cases[] = {
        {{}, StartScreen::category_menu, 0, 0},
        {{"beta"}, StartScreen::topic_menu, 2, 0},
        {{"SINGLE"}, StartScreen::topic, 3, 5},
        {{"Beta", "shared"}, StartScreen::topic, 2, 3},
        {{"Beta", "Missing"}, StartScreen::topic_menu, 2, 0},
        {{"Shared"}, StartScreen::topic, 1, 1},
        {{"two"}, StartScreen::topic, 2, 4},
        {{"Bet"}, StartScreen::category_menu, 0, 0},
        {{"Alon"}, StartScreen::category_menu, 0, 0},
    };
    for (const Case& c : cases) {
        const StartPoint start = find_start(file.index(), c.topics);
        const std::string name = c.topics.empty() ? "(none)" : c.topics[0];
        EXPECT_EQ(start.screen, c.screen) << name;
        EXPECT_EQ(start.primary, c.primary) << name;
        EXPECT_EQ(start.secondary, c.secondary) << name;
    }
}

}  // namespace
}  // namespace zota::help
