// Code page 437 and its Unicode forms: what the console shows on a terminal and reads back
// from typed text.
#include <string>

#include "platform/cp437.h"
#include "tests/support/golden.h"

namespace {

using namespace zota::platform;

TEST(CodePage437, EveryCodeRoundTripsThroughItsUnicodeForm) {
    for (int c = 1; c < 256; ++c) {
        const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(c));
        EXPECT_EQ(unicode_to_cp437(u), c) << "code " << c;
    }
    // Code 0 shows as a blank; the blank reads back as the blank.
    EXPECT_EQ(cp437_to_unicode(0), U' ');
    EXPECT_EQ(unicode_to_cp437(U' '), ' ');
    EXPECT_EQ(unicode_to_cp437(0), 0);
    const struct {
        char32_t unicode;
        int code;
    } cases[] = {
        {U'\u263A', 0x01}, {U'\u2302', 0x7F}, {U'\u00C7', 0x80}, {U'\u2592', 0xB1},
        {U'\u2588', 0xDB}, {U'\u03B2', 0xE1}, {U'\u00DF', 0xE1}, {U'\u03BC', 0xE6},
        {U'\u2126', 0xEA}, {U'\u00A0', 0xFF}, {U'\u20AC', -1},   {U'\U0001F600', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicode_to_cp437(c.unicode), c.code) << std::hex << static_cast<long>(c.unicode);
}

TEST(CodePage437, Utf8DecodingSurvivesAnyBytes) {
    const struct {
        std::string bytes;
        std::u32string decoded;
    } cases[] = {
        {"A\xC3\xA9\xE2\x96\x91\xF0\x9F\x98\x80", U"A\u00E9\u2591\U0001F600"},
        {"\xC3", U"\uFFFD"},                                // cut short
        {"\xE2\x96", U"\uFFFD\uFFFD"},                      // cut short, each byte once
        {"\xC0\x80", U"\uFFFD\uFFFD"},                      // overlong NUL
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xFF\x80x", U"\uFFFD\uFFFDx"},
        {std::string("\0", 1), std::u32string(1, U'\0')},
    };
    for (const auto& c : cases) {
        std::u32string got;
        for (std::size_t at = 0; at < c.bytes.size();)
            got += next_utf8(c.bytes, at);
        EXPECT_EQ(got, c.decoded) << ::testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(cp437_to_utf8("\xB3\x01 "), "\xE2\x94\x82\xE2\x98\xBA ");
}

TEST(CodePage437, ProgramOutputBecomesScreenText) {
    const struct {
        std::string bytes;
        int highest;
        std::string shown;
    } cases[] = {
        {"plain\nlines\n", 255, "plain\nlines\n"},
        {"dos\r\nline\r\n", 255, "dos\nline\n"},
        {"a\tb\n\tc", 255, "a       b\n        c"},
        {"50%\r100%\n", 255, "100%\n"},  // a progress line shows its last state
        {"bell\a\x1b[1mbold\x1b[0m", 255, "bell[1mbold[0m"},
        {"\xE2\x94\x80 \xC3\xA9 \xE2\x80\xA2 \xE2\x82\xAC \xFF", 255, "\xC4 \x82 ? ? ?"},
        {"\xE2\x94\x80 \xC3\xA9 x", 127, "? ? x"},  // the pixel screen's cells stop at 127
        {std::string("nul\0byte\x7f", 9), 255, "nulbyte"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable_output(c.bytes, c.highest), c.shown)
            << ::testing::PrintToString(c.bytes);
}

}  // namespace
