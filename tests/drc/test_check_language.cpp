// Reading check files: keywords by their first two letters, operator lines with their kept
// characters, limits and comments, and garbage of every kind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "drc/check_language.h"

namespace zota::drc {
namespace {

// The separator depends on the position, not on the text, so an empty first line stays visible: ""
// and "TESTR" give "|TESTR".
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i == 0 ? "" : "|") + lines[i];
    return out;
}

TEST(CheckLanguage, CharacterClasses) {
    struct Case {
        int c;
        CharClass cls;
    };
    // The value -1 counts as a line end just like '\n', so the end of the input can close a last
    // line that has none.
    const Case cases[] = {
        {'A', CharClass::letter},   {'z', CharClass::letter},     {'0', CharClass::digit},
        {'9', CharClass::digit},    {',', CharClass::comma},      {';', CharClass::semicolon},
        {'=', CharClass::equals},   {'{', CharClass::open_brace}, {'}', CharClass::close_brace},
        {'\n', CharClass::newline}, {-1, CharClass::newline},     {' ', CharClass::other},
        {'\t', CharClass::other},   {'.', CharClass::other},      {'-', CharClass::other},
        {0xE9, CharClass::other},   {0, CharClass::other}};
    for (const Case& c : cases)
        EXPECT_EQ(char_class(c.c), c.cls) << c.c;
    EXPECT_TRUE(is_kept(CharClass::semicolon));
    EXPECT_FALSE(is_kept(CharClass::equals));
}

struct ParseCase {
    const char* name;
    const char* text;
    const char* title;
    const char* operators;  // joined by "|"
    // 1 when an operator block was completed, 2 when the text ended first. What was read up to
    // that point is compared in both cases.
    int result;
};

TEST(CheckLanguage, ReadsOneCheck) {
    const ParseCase cases[] = {
        {"plain",
         "TITLE= Metal spacing\nRESOLUTION= 0.1\nDISTANCE= 0.5\nOPERATORS= {\n"
         "  MAP,5\n  EXPR\n  TESTR\n}\n",
         " Metal spacing", "MAP,5|EXPR|TESTR", 1},
        {"space instead of comma", "TITLE=x\nOPERATORS={\nMAP 5\n}", "x", "MAP5", 1},
        {"signs and points dropped", "TITLE=x\nOPERATORS={\nmap,05\nEXPR,-1.5\n}", "x",
         "map,05|EXPR,15", 1},
        {"remark cut", "TITLE=x\nOPERATORS={\nEXPR,2 ; the rest is a remark\n}", "x", "EXPR,2", 1},
        {"no title", "RESOLUTION=0.2\nOPERATORS={\nTESTR\n}", "", "TESTR", 1},
        {"two letters decide", "Tix= short\nOp= {\nTESTR\n}", " short", "TESTR", 1},
        {"keyword must start the line's kept characters",
         "The check TITLE= hidden\nOPERATORS={\nTESTR\n}", "", "TESTR", 1},
        {"keyword across a line end", "TI\nTLE= x\nOPERATORS={TESTR}", "", "TESTR", 1},
        {"block on one line", "TITLE=a\nOPERATORS={MAP,1;x\nTESTR}", "a", "MAP,1|TESTR", 1},
        {"empty lines not stored", "TITLE=a\nOPERATORS={\n\n   \n;only a remark\nTESTR\n}", "a",
         "|TESTR", 1},
        {"CR LF line ends", "TITLE= a\r\nOPERATORS= {\r\nMAP,2\r\n}\r\n", " a", "MAP,2", 1},
        {"end of file inside the block", "TITLE=a\nOPERATORS={\nMAP,3", "a", "MAP,3", 2},
        {"end of file before any block", "TITLE=only a title\n", "only a title", "", 2},
        {"last line without its end keeps every character", "TITLE=abc", "abc", "", 2},
        {"empty file", "", "", "", 2},
    };
    for (const ParseCase& c : cases) {
        CheckReader reader{std::string_view(c.text)};
        // Each case gets a new reader and check, so nothing carries over between them.
        CheckDefinition check;
        EXPECT_EQ(parse_next_check(reader, check), c.result) << c.name;
        EXPECT_EQ(check.title, c.title) << c.name;
        EXPECT_EQ(joined(check.operators), c.operators) << c.name;
    }
}

// One text holds three checks that are read into the same object, so this also covers what the
// reader clears and what it carries forward from call to call.
TEST(CheckLanguage, ValuesOfACheck) {
    const char* text =
        "TITLE=first\nRes= 0.25um ; remark\nDISTANCE=1.5\nLOCATION= 10um, -20.5 ,30\n"
        "OPERATORS={TESTR}\nRESOLUTION= 0.5\nTITLE=second\nOPERATORS={}\nTITLE=third\n";
    CheckReader reader{std::string_view(text)};
    CheckDefinition check;
    ASSERT_EQ(parse_next_check(reader, check), 1);
    EXPECT_TRUE(check.has_resolution);
    EXPECT_DOUBLE_EQ(check.resolution, 0.25);
    EXPECT_DOUBLE_EQ(check.distance, 1.5);
    // The location parts stay as raw text between the commas, with their blanks and unit.
    EXPECT_EQ(check.location_left, " 10um");
    EXPECT_EQ(check.location_bottom, " -20.5 ");
    // A RESOLUTION after the block belongs to the next check.
    ASSERT_EQ(parse_next_check(reader, check), 1);
    EXPECT_EQ(check.title, "second");
    EXPECT_DOUBLE_EQ(check.resolution, 0.5);
    // The first check set a distance, so this fails if values of an earlier check linger in the
    // reused object.
    EXPECT_FALSE(check.has_distance);
    EXPECT_TRUE(check.operators.empty());
    ASSERT_EQ(parse_next_check(reader, check), 2);
    EXPECT_EQ(check.title, "third");
    // Reading on after the end is allowed: it returns 2 again, with the title cleared.
    ASSERT_EQ(parse_next_check(reader, check), 2);
    EXPECT_EQ(check.title, "");
}

TEST(CheckLanguage, LongLinesAndManyLinesStayWithinTheRecords) {
    // DISTANCE follows the T's without a line end, so it belongs to the overlong title line and
    // must not be taken as a keyword.
    std::string text = "TITLE=" + std::string(1000, 'T') + "DISTANCE=9\nOPERATORS={\n";
    text += std::string(1000, 'A') + "\n";
    for (int i = 0; i < 200; ++i)
        text += "TESTR\n";
    text += "}\nTITLE=next\n";
    CheckReader reader{std::string_view(text)};
    CheckDefinition check;
    ASSERT_EQ(parse_next_check(reader, check), 1);
    // The title takes what fits; the rest of its line is part of it, never a keyword.
    EXPECT_EQ(check.title, std::string(78, 'T'));
    EXPECT_FALSE(check.has_distance);
    // The 1000 A's take 12 lines of 80 and one of 40, which with 200 TESTR lines makes 213. The
    // list must stop at its limit and set the flag.
    ASSERT_EQ(check.operators.size(), operator_line_limit);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(check.operators[i], std::string(80, 'A')) << i;
    EXPECT_EQ(check.operators[12], std::string(40, 'A'));
    EXPECT_EQ(check.operators[13], "TESTR");
    EXPECT_TRUE(check.too_many_operators);
    // The lines beyond the limit must still be read up to the closing brace, or the next title
    // would not be found.
    ASSERT_EQ(parse_next_check(reader, check), 2);
    EXPECT_EQ(check.title, "next");
}

TEST(CheckLanguage, GarbageReadsAsNoMoreChecks) {
    std::string garbage;
    unsigned state = 12345;
    for (int i = 0; i < 20000; ++i) {
        // A fixed seed with wrapping unsigned arithmetic gives the same bytes on each run. The
        // byte is taken from bit 16 upwards because the low bits of such a generator repeat after
        // short periods.
        state = state * 1103515245 + 12345;
        garbage += static_cast<char>(state >> 16);
    }
    CheckReader reader{std::string_view(garbage)};
    CheckDefinition check;
    int checks = 0;
    // There are 20000 bytes, so a reader that moves forward cannot deliver 100000 checks. Reaching
    // the bound means it stands still, and the test fails instead of hanging.
    while (parse_next_check(reader, check) == 1 && checks < 100000)
        ++checks;
    EXPECT_LT(checks, 100000);
    EXPECT_LE(check.title.size(), title_capacity);
}

TEST(CheckLanguage, ReadsNumbersAsTheFilesWriteThem) {
    struct Case {
        const char* text;
        double value;
    };
    // The longest decimal number at the start counts and the rest is ignored, so "2e" is 2. Words
    // and hexadecimal forms that strtod would accept are not numbers here, and an overflowing
    // "1e999" gives 0 rather than infinity.
    const Case cases[] = {
        {"0.3um", 0.3}, {"  -1.5e2x", -150}, {"+.5", 0.5}, {"7.", 7}, {"2e", 2},   {"inf", 0},
        {"nan", 0},     {"abc", 0},          {"1e999", 0}, {"", 0},   {"0x10", 0}, {"\t12 um", 12}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(read_real(c.text), c.value) << c.text;
    EXPECT_EQ(read_count("05"), 5);
    EXPECT_EQ(read_count("5A"), 5);
    EXPECT_EQ(read_count("A5"), 0);
    // Long digit strings stop at nine nines, which still fits in a 32-bit int.
    EXPECT_EQ(read_count("99999999999999999999"), 999999999);
}

TEST(CheckLanguage, OperatorLinesSplitAtCommas) {
    // The keyword is turned into upper case while the arguments keep theirs, and the empty place
    // between two commas counts as an argument: a, 14, an empty one and 2.
    const OperatorLine line = split_operator_line("dsp,a,14,,2");
    EXPECT_EQ(line.keyword, "DSP");
    ASSERT_EQ(line.arguments.size(), 4u);
    EXPECT_EQ(line.arguments[0], "a");
    EXPECT_EQ(line.arguments[2], "");
    EXPECT_TRUE(split_operator_line("TESTR").arguments.empty());
    EXPECT_EQ(split_operator_line(",5").keyword, "");
}

TEST(CheckLanguage, OperatorTableHasEachKeywordOnce) {
    std::set<std::string> seen;
    for (const OperatorEntry& entry : operator_entries) {
        // The insertion reports false for a keyword already seen, which exposes a duplicate.
        EXPECT_TRUE(seen.insert(entry.keyword).second) << entry.keyword;
        // Compares addresses, so the lookup must return the table's own entry and not an equal one
        // elsewhere.
        EXPECT_EQ(find_operator(entry.keyword), &entry);
        EXPECT_NE(entry.op, Operator::none);
    }
    EXPECT_EQ(operator_entries.front().op, Operator::map);
    EXPECT_EQ(operator_entries.back().op, Operator::ovrlap);
    // The lookup needs the whole keyword, so a line such as "MAP 5", which is kept as "MAP5",
    // names no operator.
    EXPECT_EQ(find_operator("MAP5"), nullptr);
    EXPECT_EQ(find_operator("map"), nullptr) << "the table holds upper case; callers upper-case";
}

}  // namespace
}  // namespace zota::drc
