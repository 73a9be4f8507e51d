// Video mode words, the screen geometry and the view transform the shell relies on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "editor/display/screen_layout.h"
#include "editor/display/view.h"
#include "editor/shell/dialog.h"

namespace zota::editor {
namespace {

// The vga argument decides when no mode word matches: "svga" is in the wrong case and gives 0 with
// vga true, while "MONO" with vga false gives -1 and still sets mono. Commas and spaces both
// separate words, and "XVGA, SVGA" ends at 1 because the later word overwrites the earlier.
TEST(VideoMode, WordsMatchByCaseSensitivePrefixAndTheLastModeWins) {
    struct Case {
        const char* text;
        bool vga;
        int mode;
        bool mono, bold;
    };
    const Case cases[] = {
        {"", true, 0, false, false},           {"", false, -1, false, false},
        {"SVGA,MONO", true, 1, true, false},   {"XVGA LCD", true, 2, false, true},
        {"VGAPLUS", true, 0, false, false},    {"svga", true, 0, false, false},
        {"XVGA, SVGA", true, 1, false, false}, {"VGA", false, 0, false, false},
        {"MONO", false, -1, true, false},      {" , ,LCDX", true, 0, false, true},
    };
    for (const Case& c : cases) {
        VideoOptions o = choose_video_mode(c.text, c.vga);
        EXPECT_EQ(o.mode, c.mode) << c.text;
        EXPECT_EQ(o.mono, c.mono) << c.text;
        EXPECT_EQ(o.bold_cursor, c.bold) << c.text;
    }
}

TEST(ScreenGeometry, DrawingAreaIsTheTextCellsInsideTheFrameShrunkByOnePixel) {
    for (const ScreenGeometry& g : screen_geometries) {
        EXPECT_EQ(g.area_left, 8 * 1 + 1);
        EXPECT_EQ(g.area_top, 16 * 2 + 1);
        // The right and bottom limits lose one pixel for the frame and one because they are
        // inclusive. With menu_left 116 the menu column begins at pixel 920, so the drawing area
        // ends at 918.
        EXPECT_EQ(g.area_right, 8 * (g.menu_left - 1) - 2);
        EXPECT_EQ(g.area_bottom, 16 * (g.rows - 2) - 2);
        EXPECT_EQ(g.columns * 8, g.width);
        // Rows may leave a strip unused at the bottom, so this is a bound and not an equality: 37
        // rows of 16 pixels take 592 of 600.
        EXPECT_LE(g.rows * 16, g.height);
        EXPECT_EQ(g.menu_left + 12, g.columns);
        // The 80 x 30 frame lies on the screen.
        EXPECT_LE(g.frame_column + 79, g.columns);
        // Frame positions count from 1, so the last of 30 rows is frame_row + 29.
        EXPECT_LE(g.frame_row + 29, g.rows);
    }
    // The centre is the midpoint of the inclusive limits, rounded down: (9 + 534) / 2 gives 271.
    EXPECT_EQ(area_centre_x(screen_geometries[0]), 271);
    EXPECT_EQ(area_centre_y(screen_geometries[1]), 295);
    EXPECT_EQ(area_centre_x(screen_geometries[2]), 463);
    EXPECT_EQ(8 * (screen_geometries[2].menu_left - 1), 920);  // XVGA menu column from 920
}

TEST(ColourLetters, TranslateBothWaysAndUnknownsBecomeWhite) {
    const char* letters = "roygcbmw";
    // Paired by index with the letters above. The eight values differ, which is what lets the loop
    // check the way back as well.
    const int colours[] = {12, 5, 14, 10, 11, 9, 13, 7};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(colour_for_letter(letters[i]), colours[i]);
        EXPECT_EQ(letter_for_colour(colours[i]), letters[i]);
    }
    // Colour 3 has no letter and 'x' has no colour; both fall back to the white pair, 'w' and 7.
    EXPECT_EQ(letter_for_colour(3), 'w');
    EXPECT_EQ(colour_for_letter('x'), 7);
}

TEST(View, NormalisingKeepsTheWindowInsideTheWorld) {
    const ScreenGeometry& g = screen_geometries[0];
    ViewState v;
    v.view_size = 1e9;
    normalise_view(v, g, 1000);
    EXPECT_DOUBLE_EQ(v.view_size, max_view_size);
    // The same state is used again, now below the lower limit and with its centre beyond the
    // world. The size has to be settled before the centre, because the room the centre must leave
    // to the edge, 32 here, depends on the size.
    v.view_size = 10;
    v.view_cx = 9e6;
    normalise_view(v, g, 1000);
    EXPECT_DOUBLE_EQ(v.view_size, min_view_size);
    EXPECT_DOUBLE_EQ(v.view_cx + 32, max_window_edge);
    v = ViewState{};
    normalise_view(v, g, 1000);
    EXPECT_EQ(v.detail_limit, 16);
    EXPECT_EQ(world_to_screen(v, 0, 0).x, 271);
    EXPECT_EQ(world_to_screen(v, 0, 0).y, 239);
    EXPECT_EQ(world_to_screen(v, 8000, 0).x, 271 + 525 / 2 + 1);  // 262.5 rounds away
    // World y grows upwards and screen y downwards, so a point far above the view has a large
    // negative row, which is limited to -32767.
    EXPECT_EQ(world_to_screen(v, 0, 8000000).y, -32767);
}

TEST(View, LayerListsNameLayersAndRanges) {
    struct Case {
        const char* text;
        std::uint32_t low, high;
    };
    // Layer n is bit n - 1 of low up to 32 and bit n - 33 of high from there to 64. A range may be
    // given backwards: "9-2" sets bits 1 to 8, 0x1FE. An open end runs to the first or last layer,
    // and numbers outside 1 to 64 add nothing.
    const Case cases[] = {
        {"5-", 0xFFFFFFF0u, 0xFFFFFFFFu},
        {"-3", 0x7u, 0},
        {"9-2", 0x1FEu, 0},
        {"0 70", 0, 0},
        {"1 33", 1, 1},
        {"64", 0, 0x80000000u},
        {"-", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"000012", 1u << 0, 0},  // cut to "00001"
        {"a-b 2", 2, 0},
    };
    for (const Case& c : cases) {
        LayerSet s = parse_layer_list(c.text);
        EXPECT_EQ(s.low, c.low) << c.text;
        EXPECT_EQ(s.high, c.high) << c.text;
    }
}

TEST(Answers, NumbersAreDecimalRealsRoundedHalfAwayAndLimited) {
    struct Case {
        const char* text;
        double real;
        int int_value;
        long long_value;
    };
    // Reading stops at the first character that cannot continue a decimal number, so "0x10" yields
    // 0 and "1e" yields 1. The real keeps its full value while the integers are limited
    // separately: 1e9 becomes 32767 and 8388608.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"2.5", 2.5, 3, 3},
        {"-2.5", -2.5, -3, -3},
        {"1e3", 1000, 1000, 1000},
        {"  7x", 7, 7, 7},
        {"abc", 0, 0, 0},
        {"1e9", 1e9, 32767, 8388608},
        {"-1e9", -1e9, -32767, -8388608},
        {"0x10", 0, 0, 0},
        {"inf", 0, 0, 0},
        {".5", 0.5, 1, 1},
        {"5.", 5, 5, 5},
        {"1e", 1, 1, 1},
        {"1e999", HUGE_VAL, 32767, 8388608},
    };
    for (const Case& c : cases) {
        Answer a;
        set_answer_numbers(a, answer_number(c.text));
        EXPECT_EQ(a.answer_real, c.real) << c.text;
        EXPECT_EQ(a.answer_int, c.int_value) << c.text;
        EXPECT_EQ(a.answer_long, c.long_value) << c.text;
    }
    EXPECT_EQ(number_default(10), "10");
    EXPECT_EQ(number_default(0.1), "0.1");
    // Defaults carry six significant digits, so larger numbers change to exponent form and lose
    // their tail.
    EXPECT_EQ(number_default(1234567), "1.23457e+06");
    EXPECT_EQ(number_default(2.0 / 3.0), "0.666667");
}

}  // namespace
}  // namespace zota::editor

#include <cstdlib>

#include "platform/screen.h"

namespace zota::editor {
namespace {

TEST(Palette, ModeEntrySetsTheFourReplacedColoursOrTwelveGreysInMono) {
    // This has to be set before enter_video_mode so that the test needs no real display.
    setenv("ZOTA_SCREEN", "headless", 1);
    struct Case {
        const char* vmode;
        int width;
        // index, red, green, blue
        std::vector<std::array<int, 4>> expected;
    };
    // Palette parts run from 0 to 63. In the mono rows 1, 6, 9 and 14 share the grey 42 of colour
    // 7, while 0, 8 and 15 keep black, dark grey and white.
    const Case cases[] = {
        {"SVGA",
         800,
         {{5, 63, 42, 21},
          {9, 21, 42, 63},
          {11, 0, 63, 63},
          {12, 63, 0, 21},
          {7, 42, 42, 42},
          {8, 21, 21, 21},
          {10, 21, 63, 21},
          {14, 63, 63, 21}}},
        {"SVGA,MONO",
         800,
         {{1, 42, 42, 42},
          {6, 42, 42, 42},
          {9, 42, 42, 42},
          {14, 42, 42, 42},
          {0, 0, 0, 0},
          {7, 42, 42, 42},
          {8, 21, 21, 21},
          {15, 63, 63, 63}}},
        {"XVGA LCD", 1024, {{12, 63, 0, 21}}},
    };
    for (const Case& c : cases) {
        VideoOptions options = choose_video_mode(c.vmode, true);
        ScreenGeometry g{};
        ASSERT_TRUE(enter_video_mode(options, g)) << c.vmode;
        EXPECT_EQ(g.width, c.width) << c.vmode;
        EXPECT_EQ(screen::framebuffer.width, c.width) << c.vmode;
        for (const auto& [index, r, gr, b] : c.expected) {
            const std::uint8_t* rgb = screen::framebuffer.palette[index];
            EXPECT_EQ(rgb[0], r) << c.vmode << " " << index;
            EXPECT_EQ(rgb[1], gr) << c.vmode << " " << index;
            EXPECT_EQ(rgb[2], b) << c.vmode << " " << index;
        }
        // A mode must start with a blank picture. ASSERT stops at the first wrong pixel instead of
        // reporting thousands.
        for (std::uint8_t p : screen::framebuffer.pixels)
            ASSERT_EQ(p, 0) << c.vmode;
        // Closing here lets the next case enter its mode from a closed screen.
        screen::close_screen();
    }
    unsetenv("ZOTA_SCREEN");
}

}  // namespace
}  // namespace zota::editor
