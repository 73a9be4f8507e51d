/*
 * Exercises the graphics screen without a display, by drawing into the shared framebuffer and
 * reading its pixels, palette or saved PNG back. A HeadlessScreen object opens the screen at the
 * start of a test and puts the global state back at its end, so it must outlive the drawing and
 * input calls. Input comes from small script files played against a simulated clock, which moves
 * on as the test asks for keys, mouse state or the time. Pictures are checked three ways: pixel by
 * pixel, by decoding the PNG by hand, and against golden files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/glyphs.h"
#include "platform/keys.h"
#include "platform/png_writer.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/golden.h"

namespace zota::screen {
namespace {

// Opens a headless screen for one test, with no script unless one is given, and closes it.
class HeadlessScreen {
  public:
    // The environment and the script path must be in place before open_screen, which reads the
    // script while opening and fails on a bad one. A failure is kept in opened for the test to
    // examine, since a constructor cannot return it.
    explicit HeadlessScreen(int width = 640, int height = 480, const std::string& script = "") {
        setenv("ZOTA_SCREEN", "headless", 1);
        unsetenv("ZOTA_SCRIPT");
        unsetenv("ZOTA_NO_MOUSE");
        platform::set_script_path(script);
        opened = open_screen(width, height);
    }
    // The end-of-script keys, the world mapper and the script path are global to the test program,
    // so they are put back here for the next test, also when the screen did not open.
    ~HeadlessScreen() {
        close_screen();
        set_end_of_script_keys({keys_escape});
        set_world_mapper(nullptr);
        platform::set_script_path("");
        unsetenv("ZOTA_SCREEN");
    }
    bool opened = false;
    static constexpr int keys_escape = 27;
};

// The colour number stored at a point, before the palette is applied. Rows follow one another with
// one byte per pixel, so (5, 2) at width 640 is index 1285. There is no range check: the point
// must lie on the screen.
int pixel(int x, int y) {
    return framebuffer.pixels[static_cast<std::size_t>(y) * framebuffer.width + x];
}

// Row y from x1 to x2 as hexadecimal digits, one per pixel.
std::string row_text(int y, int x1, int x2) {
    // The pixel picks a digit out of sixteen, so the colours read this way must be 0 to 15.
    std::string s;
    for (int x = x1; x <= x2; ++x)
        s += "0123456789abcdef"[pixel(x, y)];
    return s;
}

TEST(Screen, OpensInTheThreeSizesOnly) {
    struct Case {
        int width, height;
        bool opens;
    };
    const Case cases[] = {{640, 480, true},   {800, 600, true}, {1024, 768, true},
                          {640, 400, false},  {0, 0, false},    {1024, 600, false},
                          {-640, -480, false}};
    // A new screen for each case, closed at the end of the turn, so that a refused size cannot be
    // mistaken for the previous case's open screen.
    for (const Case& c : cases) {
        HeadlessScreen s(c.width, c.height);
        EXPECT_EQ(s.opened, c.opens) << c.width << "x" << c.height;
        EXPECT_EQ(screen_is_open(), c.opens);
        if (!c.opens) continue;
        EXPECT_TRUE(headless());
        EXPECT_EQ(framebuffer.width, c.width);
        EXPECT_EQ(framebuffer.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
        EXPECT_EQ(framebuffer.palette[15][0], 63);
        // The rectangle's far edges are inclusive, hence 639 for a width of 640.
        const ClipRect all = whole_screen();
        EXPECT_EQ(all.x2, c.width - 1);
        EXPECT_EQ(all.y2, c.height - 1);
    }
    EXPECT_FALSE(screen_is_open());
}

TEST(Screen, SpansAndPixelsStopAtEachEdgeOfTheNamedRectangle) {
    HeadlessScreen s;
    const ClipRect box{10, 10, 20, 20};
    struct Span {
        int x1, x2, y;
        const char* row;  // pixels 5..25 of row y afterwards
    };
    // Both edges of the box belong to it, so a full row shows 11 pixels, 10 to 20. The span 19 to
    // 40 keeps pixels 19 and 20, which are characters 14 and 15 of the text because it starts at
    // pixel 5. Ends given right to left draw the same span.
    const Span spans[] = {
        {5, 25, 15, "00000aaaaaaaaaaa00000"},  {25, 5, 16, "00000aaaaaaaaaaa00000"},
        {5, 25, 9, "000000000000000000000"},   {5, 25, 21, "000000000000000000000"},
        {5, 25, 10, "00000aaaaaaaaaaa00000"},  {5, 25, 20, "00000aaaaaaaaaaa00000"},
        {12, 12, 12, "0000000a0000000000000"}, {0, 9, 13, "000000000000000000000"},
        {21, 40, 14, "000000000000000000000"}, {19, 40, 17, "00000000000000aa00000"},
    };
    for (const Span& sp : spans) {
        draw_span(sp.x1, sp.x2, sp.y, 10, 0xFF, box);
        EXPECT_EQ(row_text(sp.y, 5, 25), sp.row) << sp.x1 << ".." << sp.x2 << " row " << sp.y;
    }
    // One point just beyond each side of the box: left, right, above and below.
    const int outside[][2] = {{9, 18}, {21, 18}, {15, 9}, {15, 21}};
    for (const auto& p : outside)
        put_pixel(p[0], p[1], 12, box);
    EXPECT_EQ(row_text(18, 5, 25), "000000000000000000000");
    put_pixel(10, 18, 12, box);
    put_pixel(20, 18, 12, box);
    EXPECT_EQ(row_text(18, 5, 25), "00000c000000000c00000");
    EXPECT_EQ(pixel(15, 9), 0);
    EXPECT_EQ(pixel(15, 21), 0);

    // The screen's own edges hold even when the rectangle named is larger.
    const ClipRect huge{-100, -100, 5000, 5000};
    // The part from -50 to -1 is dropped and pixels 0 to 3 remain; likewise 636 to 639 remain of
    // the next span.
    draw_span(-50, 3, 0, 7, 0xFF, huge);
    draw_span(636, 900, 479, 7, 0xFF, huge);
    draw_span(0, 639, -1, 7, 0xFF, huge);
    draw_span(0, 639, 480, 7, 0xFF, huge);
    put_pixel(-1, 5, 7, huge);
    put_pixel(640, 5, 7, huge);
    put_pixel(5, 480, 7, huge);
    EXPECT_EQ(row_text(0, 0, 5), "777700");
    EXPECT_EQ(row_text(479, 634, 639), "007777");
    EXPECT_EQ(row_text(5, 0, 1) + row_text(5, 638, 639), "0000");
}

TEST(Screen, MaskBitSevenMinusXModEightSelectsThePixels) {
    HeadlessScreen s;
    const std::uint8_t masks[] = {0x80, 0x01, 0xAA, 0x55, 0x3C, 0x00};
    int y = 0;
    // The mask is tied to the screen's columns and not to the start of the span: 0x80 lights x =
    // 8, 16 and so on, although the span begins at 3.
    for (std::uint8_t mask : masks) {
        // Bit 128 of a colour asks for exclusive or with what is there: 137 drawn over 6 gives 6 ^
        // 9 = 15, where plain 9 replaces the 6.
        for (int colour : {9, 128 + 9}) {
            // A ground of 6 tells pixels left alone from pixels drawn in 0.
            draw_span(0, 639, y, 6, 0xFF, whole_screen());
            draw_span(3, 611, y, colour, mask, whole_screen());
            for (int x = 0; x < 640; ++x) {
                const bool on = x >= 3 && x <= 611 && ((mask >> (7 - x % 8)) & 1);
                const int want = on ? ((colour & 128) ? (6 ^ 9) : 9) : 6;
                ASSERT_EQ(pixel(x, y), want)
                    << "mask " << int(mask) << " colour " << colour << " x " << x;
            }
            ++y;
        }
    }
}

TEST(Screen, XorDrawnTwiceRestoresThePicture) {
    HeadlessScreen s;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; x += 7)
            put_pixel(x, y, (x + y) % 16, whole_screen());
    const std::vector<std::uint8_t> before = framebuffer.pixels;
    const std::uint8_t masks[] = {0xFF, 0xA5, 0x0F};
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 10; y < 300; ++y)
            draw_span(5, 600, y, 128 + 13, masks[y % 3], whole_screen());
        for (int i = 0; i < 400; ++i)
            put_pixel(i, i, 128 + 6, whole_screen());
        // The first pass has to change the picture, or the comparison after the second would also
        // hold for calls that draw nothing.
        if (pass == 0) {
            EXPECT_NE(framebuffer.pixels, before);
        }
    }
    EXPECT_EQ(framebuffer.pixels, before);
    put_pixel(1, 1, 5, whole_screen());
    put_pixel(1, 1, 128 + 3, whole_screen());
    EXPECT_EQ(pixel(1, 1), 5 ^ 3);
}

// Fills the screen with colour 9 so that cells left alone show.
void fill_screen(int colour) {
    clear_text_window(1, 1, framebuffer.width / 8, framebuffer.height / 16, colour);
}

// True when all 8 by 16 pixels of a cell have the colour. Cells count from 1, so cell (2, 2) spans
// x 8 to 15 and y 16 to 31.
bool cell_is(int column, int row, int colour) {
    for (int y = (row - 1) * 16; y < row * 16; ++y)
        for (int x = (column - 1) * 8; x < column * 8; ++x)
            if (pixel(x, y) != colour) return false;
    return true;
}

TEST(TextCells, GlyphSitsTwoRowsBelowTheCellTopOnItsBackground) {
    HeadlessScreen s;
    fill_screen(9);
    draw_text_cells(3, 2, "A", 1, 15, 1);
    for (int r = 0; r < 16; ++r) {
        // A glyph has 12 rows in a cell of 16: cell rows 2 to 13 show it, and rows 0, 1, 14 and 15
        // are background.
        const int g = r - 2;
        const std::uint8_t bits = (g >= 0 && g < 12) ? platform::small_glyphs['A'][g] : 0;
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(pixel(16 + b, 16 + r), ((bits >> (7 - b)) & 1) ? 15 : 1)
                << "row " << r << " bit " << b;
    }
    // An empty glyph would satisfy the loop with a blank cell, so the table must hold some ink for
    // this letter.
    EXPECT_NE(platform::small_glyphs['A'][5], 0);
    EXPECT_TRUE(cell_is(2, 2, 9));
    EXPECT_TRUE(cell_is(4, 2, 9));
}

TEST(TextCells, CodesOutsideTheGlyphSetLeaveTheirCellAlone) {
    HeadlessScreen s;
    struct Case {
        int code;
        bool drawn;
    };
    // The limits on both sides: 24 to 127 draw a cell, and codes below or above leave it as it
    // was.
    const Case cases[] = {{1, false},   {23, false},  {24, true},  {27, true},  {28, true},
                          {31, true},   {32, true},   {126, true}, {127, true}, {128, false},
                          {200, false}, {254, false}, {255, false}};
    fill_screen(9);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // 0xFF counts as the message only as the first byte, so each code follows an 'x'.
        const char text[2] = {'x', static_cast<char>(cases[i].code)};
        draw_text_cells(1, static_cast<int>(i) + 1, text, 2, 15, 0);
        EXPECT_EQ(!cell_is(2, static_cast<int>(i) + 1, 9), cases[i].drawn) << cases[i].code;
    }
    // Drawn cells of the blank codes are their background only.
    EXPECT_TRUE(cell_is(2, 5, 0));
    // Each case is drawn on row i + 1, so row 7 holds code 32 and row 5 above holds code 28.
    EXPECT_TRUE(cell_is(2, 7, 0));
}

TEST(TextCells, NulBlanksTheRestOfTheFieldAndNoCellPassesTheRightEdge) {
    HeadlessScreen s;
    fill_screen(9);
    // The bytes after the zero include a letter and two codes that draw nothing by themselves;
    // once the zero is met, cells 12 to 15 are blanked whatever their byte.
    const char text[] = {'A', 'B', 0, 'C', 1, static_cast<char>(200)};
    draw_text_cells(10, 3, text, 6, 15, 4);
    EXPECT_FALSE(cell_is(10, 3, 9));
    for (int c = 12; c <= 15; ++c)
        EXPECT_TRUE(cell_is(c, 3, 4)) << c;
    EXPECT_TRUE(cell_is(16, 3, 9)) << "past the count";

    // The screen is 80 cells wide, so two of the four letters fit.
    draw_text_cells(79, 5, "XYZW", 4, 15, 4);
    EXPECT_FALSE(cell_is(79, 5, 9));
    EXPECT_FALSE(cell_is(80, 5, 9));
    EXPECT_TRUE(cell_is(1, 6, 9)) << "nothing wraps to the next row";

    draw_text_cells(-1, 7, "abcd", 4, 15, 4);  // cells 0 and -1 are off the screen
    EXPECT_FALSE(cell_is(1, 7, 9));
    EXPECT_FALSE(cell_is(2, 7, 9));
    EXPECT_TRUE(cell_is(3, 7, 9));

    // Rows 31 and 0 are just past the 30 rows of this screen, and neither may spill onto row 1.
    draw_text_cells(1, 31, "below", 5, 15, 4);
    draw_text_cells(1, 0, "above", 5, 15, 4);
    EXPECT_TRUE(cell_is(1, 1, 9));
    // A null text is accepted with a count of 0.
    draw_text_cells(1, 1, nullptr, 0, 15, 4);
    EXPECT_TRUE(cell_is(1, 1, 9));
}

TEST(TextCells, BottomRowIsCutWhereTheScreenEnds) {
    HeadlessScreen s(800, 600);  // 37 whole rows and half a row
    fill_screen(9);
    draw_text_cells(1, 38, "_", 1, 15, 4);
    EXPECT_EQ(pixel(0, 599), 4);
    EXPECT_EQ(pixel(0, 591), 9);
}

TEST(TextCells, LeadingFFDrawsTheBuiltInMessageWhichTheProgramKeepsScrambled) {
    HeadlessScreen s;
    fill_screen(9);
    const char marker[] = {static_cast<char>(0xFF), 'z'};
    // The marker brings the whole message, however small the count: two bytes are passed, yet
    // builtin_message_length cells are drawn.
    draw_text_cells(2, 4, marker, 2, 14, 1);
    for (int c = 2; c < 2 + builtin_message_length; ++c)
        EXPECT_FALSE(cell_is(c, 4, 9)) << c;
    EXPECT_TRUE(cell_is(2 + builtin_message_length, 4, 9));

    // The same pixels as the message's own characters drawn as text: read the message off
    // the screen by matching each cell with the glyphs.
    std::string shown;
    for (int c = 0; c < builtin_message_length; ++c) {
        for (int code = 32; code < 127; ++code) {
            bool same = true;
            for (int r = 0; r < 12 && same; ++r)
                for (int b = 0; b < 8 && same; ++b) {
                    const bool on = (platform::small_glyphs[code][r] >> (7 - b)) & 1;
                    // The message starts in column 2 of row 4, which is x 8 and y 48, and its
                    // glyphs sit 2 lines lower. A code matches when colour 14 appears exactly
                    // where its glyph has bits.
                    same = (pixel(8 + c * 8 + b, 48 + 2 + r) == 14) == on;
                }
            if (same) {
                shown += static_cast<char>(code);
                break;
            }
        }
    }
    // A cell that matches no glyph adds nothing to the text, so the length shows whether all were
    // recognised. It also comes before the substr calls, which throw when the start is past the
    // end.
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(builtin_message_length)) << shown;
    EXPECT_NE(shown.find("ZOTA"), std::string::npos) << shown;
    // Nowhere in the program that draws it does the text appear as such.
    const std::string program = test::read_file(ZOTA_SCENE_PROGRAM);
    // A program file that could not be read would let both searches below succeed without having
    // looked at anything.
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.find(shown.substr(0, 12)), std::string::npos);
    EXPECT_EQ(program.find(shown.substr(20)), std::string::npos);
}

TEST(TextWindows, FillWholeCellsWithCornersEitherWayRound) {
    HeadlessScreen s;
    // The corners are put in order first: columns 2 to 5 and rows 2 to 3 are x 8 to 39 and y 16 to
    // 47.
    clear_text_window(5, 3, 2, 2, 12);
    EXPECT_EQ(row_text(16, 7, 40), "0" + std::string(32, 'c') + "0");
    EXPECT_EQ(pixel(8, 15), 0);
    EXPECT_EQ(pixel(8, 16), 12);
    EXPECT_EQ(pixel(8, 47), 12);
    EXPECT_EQ(pixel(8, 48), 0);
    // A window reaching past the screen is cut at its edges and still starts at x 624, y 464.
    clear_text_window(79, 30, 200, 200, 5);
    EXPECT_EQ(pixel(639, 479), 5);
    EXPECT_EQ(pixel(623, 463), 0);
}

TEST(Palette, ChangesRecolourWhatIsDrawnAndStayWithin0To63) {
    HeadlessScreen s;
    put_pixel(0, 0, 6, whole_screen());
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(capture_shown(rgb));
    // Red, then green, of the pixel at (0, 0) as shown: the starting entry 6 scaled from 0 to 63
    // up to 0 to 255.
    EXPECT_EQ(rgb[0], 170);
    EXPECT_EQ(rgb[1], 85);
    // Values out of range are brought to the nearest limit, 70 to 63 and -3 to 0, whereas the
    // entry numbers 16 and -1 are ignored.
    set_palette_entry(6, 70, -3, 32);
    set_palette_entry(16, 1, 1, 1);
    set_palette_entry(-1, 1, 1, 1);
    EXPECT_EQ(framebuffer.palette[6][0], 63);
    EXPECT_EQ(framebuffer.palette[6][1], 0);
    ASSERT_TRUE(capture_shown(rgb));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 130);  // 32 * 255 / 63 = 129.5, rounded up
    EXPECT_EQ(framebuffer.palette[15][0], 63) << "other entries untouched";
    // Scaling is v * 255 / 63 to the nearest whole number: 31 gives 125.48 and so 125, 62 gives
    // 250.95 and so 251.
    const int scaled[][2] = {{0, 0}, {1, 4}, {21, 85}, {31, 125}, {42, 170}, {62, 251}, {63, 255}};
    for (const auto& v : scaled)
        EXPECT_EQ(platform::palette_to_8bit(v[0]), v[1]) << v[0];
}

// The chunks of a PNG file: type and data.
std::vector<std::pair<std::string, std::string>> png_chunks(const std::string& png) {
    std::vector<std::pair<std::string, std::string>> chunks;
    // The chunks begin after the 8-byte signature.
    std::size_t at = 8;
    // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. The checksum is
    // stepped over without being compared.
    while (at + 12 <= png.size()) {
        // Bytes are made unsigned before shifting, since a plain char may be negative and would
        // spoil the length.
        const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(png[i]); };
        const std::size_t n =
            (std::size_t(b(at)) << 24) | (b(at + 1) << 16) | (b(at + 2) << 8) | b(at + 3);
        // A chunk that claims more bytes than remain ends the walk, and the chunks before it are
        // returned.
        if (at + 12 + n > png.size()) break;
        chunks.emplace_back(png.substr(at + 4, 4), png.substr(at + 8, n));
        at += 12 + n;
    }
    return chunks;
}

TEST(Shots, AreIndexedSixteenColourPngsWithNothingThatChangesBetweenRuns) {
    test::ScratchDir dir;
    HeadlessScreen s(800, 600);
    // Row y has its colour from x = y onwards, so the rows differ in both colour and left edge.
    for (int y = 0; y < 600; ++y)
        draw_span(y, 799, y, y % 16, 0xFF, whole_screen());
    set_palette_entry(3, 10, 20, 30);
    ASSERT_TRUE(save_png(dir.file("a.png")));
    ASSERT_TRUE(save_png(dir.file("b.png")));
    const std::string png = test::read_file(dir.file("a.png"));
    EXPECT_EQ(png, test::read_file(dir.file("b.png")));
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::string types, idat, plte;
    for (const auto& [type, data] : png_chunks(png)) {
        types += type + " ";
        if (type == "IHDR") {
            // Width and height are big-endian: 0x0320 is 800 and 0x0258 is 600. The explicit
            // length of 8 is needed because the text contains zero bytes.
            EXPECT_EQ(data.substr(0, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8));
            EXPECT_EQ(data[8], 4) << "bit depth";
            EXPECT_EQ(data[9], 3) << "colour type: palette";
        }
        if (type == "PLTE") plte = data;
        // The picture data may be split over several chunks; joined in order they form one zlib
        // stream.
        if (type == "IDAT") idat += data;
    }
    for (const char* moving : {"tIME", "tEXt", "zTXt", "iTXt"})
        EXPECT_EQ(types.find(moving), std::string::npos) << types;
    // Sixteen entries of three bytes, so entry 3 starts at byte 9 and entry 15 at byte 45.
    ASSERT_EQ(plte.size(), 48u);
    EXPECT_EQ(plte.substr(9, 3), std::string("\x28\x51\x79"));  // 10, 20, 30 scaled
    EXPECT_EQ(plte.substr(45, 3), std::string("\xFF\xFF\xFF"));
    // The pixels themselves, unfiltered row by row.
    std::vector<std::uint8_t> raw(600 * 401);
    // Holds the room available on the way in and the unpacked length on the way out. Each of the
    // 600 rows is a filter byte and 400 bytes of two pixels.
    uLongf size = raw.size();
    ASSERT_EQ(
        uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
        Z_OK);
    ASSERT_EQ(size, raw.size());
    // The row above the first counts as zeros, as the PNG filters require.
    std::vector<std::uint8_t> previous(400, 0), row(400);
    for (int y = 0; y < 600; ++y) {
        const std::uint8_t filter = raw[y * 401];
        for (int i = 0; i < 400; ++i) {
            const std::uint8_t v = raw[y * 401 + 1 + i];
            const int left = i > 0 ? row[i - 1] : 0, up = previous[i],
                      up_left = i > 0 ? previous[i - 1] : 0;
            // The Paeth predictor: of left, up and up-left, the one nearest to left + up -
            // up_left, with ties going to left and then to up.
            int p = left + up - up_left, pa = std::abs(p - left), pb = std::abs(p - up),
                pc = std::abs(p - up_left);
            // Indexed by filter type: none, left, up, average and Paeth. The check that the type
            // is below 5 has to come before the lookup.
            const int predictor[] = {0, left, up, (left + up) / 2,
                                     (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : up_left)};
            ASSERT_LT(filter, 5);
            // The sum wraps at 256, which is how the filter's subtraction is undone.
            row[i] = static_cast<std::uint8_t>(v + predictor[filter]);
        }
        // The left pixel of a pair is in the high four bits: x = 5 is the low half of byte 2.
        for (int x = 0; x < 800; ++x)
            ASSERT_EQ((row[x / 2] >> (x % 2 ? 0 : 4)) & 15, pixel(x, y)) << x << "," << y;
        // The next row is predicted from the rebuilt bytes, not from the filtered ones.
        previous = row;
    }
}

TEST(Shots, AFailedWriteLeavesNoFileAndSaysSo) {
    test::ScratchDir dir;
    // Comes before the HeadlessScreen, because this case needs the screen closed.
    EXPECT_FALSE(save_png(dir.file("closed.png"))) << "no screen open";
    HeadlessScreen s;
    EXPECT_FALSE(save_png(dir.file("no/such/folder/x.png")));
    ASSERT_TRUE(test::write_file(dir.file("old.png"), "old"));
    // Without write permission on the folder no file can be created or renamed there, though an
    // existing one could still be overwritten in place. Expecting a failure therefore demands that
    // saving goes through a new file and leaves the old one whole.
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    const bool saved = save_png(dir.file("old.png"));
    // Permission is given back before any check, so that the scratch folder can be cleared away.
    chmod(dir.path().c_str(), 0700);
    // The superuser is not held back by the permission bits, so the outcome is left open there.
    if (geteuid() != 0) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(test::read_file(dir.file("old.png")), "old");
    }
}

TEST(Shots, SceneMatchesTheGoldenPictureInEachSize) {
    test::ScratchDir dir;
    const char* sizes[][2] = {{"640", "480"}, {"800", "600"}, {"1024", "768"}};
    for (const auto& size : sizes) {
        const std::string name = std::string("scene_") + size[0] + "x" + size[1] + ".png";
        // The scene is drawn by a separate program, and a script named in the caller's environment
        // is taken away so that it cannot play into the picture.
        const test::RunResult r =
            test::run("env -u ZOTA_SCRIPT " + std::string(ZOTA_SCENE_PROGRAM) + " " + size[0] +
                      " " + size[1] + " " + dir.file(name) + " 2>&1");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(test::matches_golden("platform/" + name, test::read_file(dir.file(name))));
    }
}

TEST(HeadlessInput, ExtendedKeysComeAsZeroThenTheirScanCode) {
    test::ScratchDir dir;
    ASSERT_TRUE(test::write_file(dir.file("s"),
                                 "key F10\nkey Shift+F2\nkey Ctrl+End\nkey Ctrl+Enter\n"
                                 "key Del\ntype aZ\nkey Alt+x\n"));
    HeadlessScreen s(640, 480, dir.file("s"));
    ASSERT_TRUE(s.opened);
    // These are handed out once the script has run dry, and they account for the last three bytes
    // read: 0, 117 and 27.
    set_end_of_script_keys({keys::extended(keys::ctrl_end), keys::escape});
    std::vector<int> got;
    std::vector<unsigned> shifts;
    for (int i = 0; i < 16; ++i) {
        got.push_back(read_key());
        // Sampled after each byte, so shifts[i] belongs to got[i]; an extended key is checked at
        // its second byte.
        shifts.push_back(shift_state());
    }
    const std::vector<int> want = {0, 68, 0, 85, 0, 117, 10, 0, 83, 'a', 'Z', 0, 45, 0, 117, 27};
    EXPECT_EQ(got, want);
    EXPECT_EQ(shifts[3], keys::shift_left);
    EXPECT_EQ(shifts[5], keys::ctrl);
    EXPECT_EQ(shifts[8], 0u);
    EXPECT_EQ(shifts[12], keys::alt);
    EXPECT_EQ(shifts[14], keys::ctrl) << "an end-of-script Ctrl+End holds Ctrl";
    EXPECT_TRUE(script_finished());
}

TEST(HeadlessInput, LookingForKeysNeverWaitsAndMovesTheClockOneTick) {
    test::ScratchDir dir;
    ASSERT_TRUE(test::write_file(dir.file("s"), "wait 10\nkey a\nwait 1000\nkey b\n"));
    HeadlessScreen s(640, 480, dir.file("s"));
    // Asking for the time takes a tick as well, so the first answer is 1.
    EXPECT_EQ(tick_count(), 1);
    int looks = 0;
    while (!key_available())
        ++looks;
    // The clock stands at 1, eight looks bring it to 9, and the ninth reaches tick 10 and finds
    // the key. Reading the key costs nothing, and the next question about the time gives 11.
    EXPECT_EQ(looks, 8);
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(tick_count(), 11);
    // Blocking on a key jumps straight to the next event.
    EXPECT_EQ(read_key(), 'b');
    // The wait of 1000 counts from tick 10, when the first key came, and the question itself adds
    // the last tick.
    EXPECT_EQ(tick_count(), 1011);
}

TEST(HeadlessInput, PointerClicksAndHeldButtonsArriveInTurn) {
    test::ScratchDir dir;
    ASSERT_TRUE(test::write_file(dir.file("s"),
                                 "pointer 100 50\nclick left\ncell 3 2\npress right 40\n"
                                 "world 1000 2000\nworld 5 5\nkey q\n"));
    HeadlessScreen s(640, 480, dir.file("s"));
    ASSERT_TRUE(mouse_reset());
    // A simple mapping for the world commands: 1000, 2000 becomes the point 100, 100, and
    // returning false says that a place is off the screen.
    set_world_mapper([](long wx, long wy, int& px, int& py) {
        if (wx == 5) return false;
        px = static_cast<int>(wx / 10);
        py = static_cast<int>(wy / 20);
        return true;
    });
    testing::internal::CaptureStderr();
    // The way an editor loop looks at its input.
    int left = 0, right = 0, sum_dx = 0, sum_dy = 0;
    long down_from = -1, down_ticks = 0;
    std::vector<std::pair<int, int>> places;
    // The bound ends the loop if the q never arrives.
    for (int i = 0; i < 1000; ++i) {
        if (key_available()) {
            EXPECT_EQ(read_key(), 'q');
            break;
        }
        // Presses and motion are added up over many turns, so the totals are right only if a call
        // reports what is new since the one before.
        left += mouse_presses(0);
        right += mouse_presses(1);
        int dx = 0, dy = 0, x = 0, y = 0;
        mouse_motion(dx, dy);
        sum_dx += dx;
        sum_dy += dy;
        mouse_position(x, y);
        // Only changes of place are noted, as the pointer rests for many turns.
        if (places.empty() || places.back() != std::make_pair(x, y)) places.emplace_back(x, y);
        const bool down = mouse_button_down(1);
        if (down && down_from < 0) down_from = tick_count();
        if (!down && down_from >= 0 && down_ticks == 0) down_ticks = tick_count() - down_from;
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    // The second place is the middle of cell 3, 2: 16 + 4 across and 16 + 8 down. The refused
    // world point adds no place.
    const std::vector<std::pair<int, int>> want = {{100, 50}, {20, 24}, {100, 100}};
    EXPECT_EQ(places, want);
    // Motion is counted from the pointer's starting point, 319, 239, to its last place at 100,
    // 100.
    EXPECT_EQ(sum_dx, 100 - 319);
    EXPECT_EQ(sum_dy, 100 - 239);
    // The button is looked at once a turn while the other calls move the clock, so the measured
    // hold may be a few ticks out.
    EXPECT_GE(down_ticks, 38) << "a hold of 40 ticks";
    EXPECT_LE(down_ticks, 42);
    EXPECT_EQ(errors, dir.file("s") + ":6: the point 5 5 is not on the screen\n");
    EXPECT_EQ(mouse_presses(2), 0);
}

TEST(HeadlessInput, ShotsSaveTheScreenWhereTheScriptSays) {
    test::ScratchDir dir;
    ASSERT_TRUE(
        test::write_file(dir.file("s"), "shot out.png\nkey x\nshot no/such/dir.png\nkey y\n"));
    HeadlessScreen s(640, 480, dir.file("s"));
    // Drawn before the first read_key, because the script takes its shot while that call waits for
    // the key.
    draw_text_cells(1, 1, "shot", 4, 15, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_key(), 'x');
    // The shot that cannot be written is reported with its script line, and the script carries on
    // to the next key.
    EXPECT_EQ(read_key(), 'y');
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(save_png(dir.file("direct.png")));
    EXPECT_EQ(test::read_file(dir.file("out.png")), test::read_file(dir.file("direct.png")));
    EXPECT_EQ(errors, dir.file("s") + ":3: no/such/dir.png cannot be written\n");
}

TEST(HeadlessInput, MouseCanBeAbsentAndBadScriptsStopTheScreenOpening) {
    test::ScratchDir dir;
    {
        HeadlessScreen s;
        EXPECT_TRUE(mouse_reset());
        // Set while the screen is already open: mouse_reset looks at the variable when called, not
        // just at opening.
        setenv("ZOTA_NO_MOUSE", "1", 1);
        EXPECT_FALSE(mouse_reset());
        unsetenv("ZOTA_NO_MOUSE");
    }
    ASSERT_TRUE(test::write_file(dir.file("bad"), "key F1\npointer here\n"));
    // Capturing has to begin before the constructor, since the script is read and its error
    // printed during opening.
    testing::internal::CaptureStderr();
    HeadlessScreen s(640, 480, dir.file("bad"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              dir.file("bad") + ":2: needs two whole numbers\n");
    EXPECT_FALSE(s.opened);
    EXPECT_FALSE(screen_is_open());
}

}  // namespace
}  // namespace zota::screen
