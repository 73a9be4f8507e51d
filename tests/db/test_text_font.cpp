/*
 * Checks the stroke font table: loading it, finding a character's record, packing polygons into
 * 128-byte records and back, and turning grid points into drawing positions. A grid point takes
 * one byte, x in the high four bits and y in the low four, and the byte 255 ends a polygon. An
 * empty polygon ends the character, so a finished record closes with two 255s in a row. Encoder
 * results are compared as hex text and by the number of bytes used, and the decoder is then run on
 * encoded and on hand-made records.
 */
#include "db/text_font.h"

#include <climits>
#include <string>
#include <vector>

#include "tests/support/golden.h"

namespace zota {
namespace {

// A record as hex bytes up to and including its first two consecutive 255s (or all of it).
std::string record_text(const std::uint8_t* record) {
    std::string text;
    char hex[4];
    for (int i = 0; i < font_record_size; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", record[i]);
        if (!text.empty()) text += ' ';
        text += hex;
        if (i > 0 && record[i] == 255 && record[i - 1] == 255) break;
    }
    return text;
}

// A start equal to the record size checks nothing and returns true.
bool tail_is_255(const std::uint8_t* record, int from) {
    for (int i = from; i < font_record_size; ++i)
        if (record[i] != 255) return false;
    return true;
}

// The result is 1 for a loaded font, 0 when there is no file and -1 when the file is too short.
// Bytes beyond the needed size are ignored.
TEST(TextFont, LoadAcceptsExactlyTheFileSizeOrMore) {
    test::ScratchDir dir;
    struct Case {
        const char* name;
        int size;  // -1: no file
        int result;
    };
    const Case cases[] = {
        {"missing", -1, 0},
        {"empty", 0, -1},
        {"one short", font_file_size - 1, -1},
        {"exact", font_file_size, 1},
        {"one extra", font_file_size + 1, 1},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".DBD");
        if (c.size >= 0) {
            // The pattern repeats after 251 bytes, which does not line up with 128-byte records,
            // so data loaded at a shifted position would not match.
            std::string bytes(static_cast<std::size_t>(c.size), '\0');
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>(i % 251);
            ASSERT_TRUE(test::write_file(path, bytes));
        }
        TextFont font;
        // The pattern starts with 0, so a 7 still in the first byte shows that a failed load wrote
        // nothing there.
        font.bytes.fill(7);
        EXPECT_EQ(load_font(path, font), c.result) << c.name;
        if (c.result == 1) {
            EXPECT_EQ(font.bytes[font_file_size - 1], (font_file_size - 1) % 251) << c.name;
        } else {
            EXPECT_EQ(font.bytes[0], 7) << c.name << ": a failed load keeps the old table";
        }
    }
}

// Code 32 has the first record, so 65 lies at (65 - 32) * 128 = 4224. Codes outside 32 to 127 give
// -1, which callers must test before using it as an index.
TEST(TextFont, RecordOffsetsCoverCodes32To127) {
    EXPECT_EQ(font_record_offset(65), 4224);
    EXPECT_EQ(font_record_offset(32), 0);
    EXPECT_EQ(font_record_offset(127), font_file_size - font_record_size);
    EXPECT_EQ(font_record_offset(31), -1);
    EXPECT_EQ(font_record_offset(128), -1);
    TextFont font;
    // Each record now holds points, so an empty result can only come from the code being out of
    // range.
    font.bytes.fill(0x11);
    EXPECT_TRUE(character_polygons(font, 31).empty());
    EXPECT_TRUE(character_polygons(font, 200).empty());
}

TEST(TextFont, EncoderFollowsTheFontMakerRules) {
    // x stays below 15, so no point of this run packs to 255 and ends the polygon by accident.
    std::vector<GridPoint> long_run;
    for (int i = 0; i < 200; ++i)
        long_run.push_back({i % 15, i % 7});
    const std::vector<GridPoint> point125(125, GridPoint{1, 1});
    const std::vector<GridPoint> point126(126, GridPoint{1, 1});
    struct Case {
        const char* name;
        std::vector<GridPolygon> polygons;
        std::string start;  // record_text of the result
        int used;
    };
    // The used count includes both end bytes, as in 3 + 1 + 1 = 5 for the triangle. Point (15, 15)
    // packs to 255 and so acts as an end byte, and coordinates keep only their low four bits: 16
    // becomes 0 and -1 becomes 15.
    const Case cases[] = {
        {"triangle", {{{0, 0}, {15, 0}, {0, 15}}}, "00 F0 0F FF FF", 5},
        {"no paths", {}, "FF FF", 1},
        {"two polygons", {{{1, 2}, {3, 4}}, {{5, 6}}}, "12 34 FF 56 FF FF", 6},
        {"empty polygon ends the character early", {{}, {{5, 6}}}, "FF 56 FF FF", 4},
        {"point (15, 15) ends its polygon", {{{1, 1}, {15, 15}, {2, 2}}}, "11 FF 22 FF FF", 5},
        {"off-grid coordinates wrap", {{{16, 1}, {-1, 0}}}, "01 F0 FF FF", 4},
    };
    for (const Case& c : cases) {
        std::uint8_t record[font_record_size];
        EXPECT_EQ(encode_character(c.polygons, record), c.used) << c.name;
        EXPECT_EQ(record_text(record).substr(0, c.start.size()), c.start) << c.name;
        // The last used byte is the 255 that ends the character, so the check starts there and
        // runs through the unused rest.
        EXPECT_TRUE(tail_is_255(record, c.used - 1)) << c.name;
    }

    // Points stop at position 125; the polygon's end and the character's end follow.
    std::uint8_t record[font_record_size];
    // Points fill positions 0 to 125, the two end bytes take 126 and 127, and the second polygon
    // finds no room.
    EXPECT_EQ(encode_character({long_run, {{3, 3}}}, record), 128);
    EXPECT_EQ(record[125], encode_point(125 % 15, 125 % 7));
    EXPECT_EQ(record[126], 255);
    EXPECT_EQ(record[127], 255);

    // A polygon that starts at 125 keeps one point; one that would start at 126 is dropped.
    std::vector<GridPoint> first(124, GridPoint{2, 2});
    // 124 points and their end byte fill 0 to 124, so (4, 4) lands at 125, the last position a
    // point may have, and (5, 5) is left out.
    EXPECT_EQ(encode_character({first, {{4, 4}, {5, 5}}, {{6, 6}}}, record), 128);
    EXPECT_EQ(record[124], 255);
    EXPECT_EQ(record[125], 0x44);
    EXPECT_EQ(record[126], 255);
    EXPECT_EQ(record[127], 255);
    first.push_back({2, 2});
    // With one more point the end byte moves to 125 and the next polygon would start at 126. Only
    // the character's end goes there, which makes 127 bytes.
    EXPECT_EQ(encode_character({first, {{4, 4}}}, record), 127);
    EXPECT_EQ(record[125], 255);
    EXPECT_TRUE(tail_is_255(record, 125));
    EXPECT_EQ(decode_character(record).size(), 1u);

    EXPECT_EQ(encode_character({point125}, record), 127);
    EXPECT_EQ(encode_character({point126}, record), 128);
    EXPECT_EQ(record[125], 0x11);
    // encoded_size gives the same count as the encoder without needing a record to write to.
    EXPECT_EQ(encoded_size({point125}), 127);
    EXPECT_EQ(encoded_size({}), 1);
}

TEST(TextFont, DecodeReadsPolygonsUpToTheEmptyOne) {
    std::uint8_t record[font_record_size];
    encode_character({{{0, 0}, {15, 0}, {0, 15}}, {{7, 8}}}, record);
    const std::vector<GridPolygon> polygons = decode_character(record);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0], (GridPolygon{{0, 0}, {15, 0}, {0, 15}}));
    EXPECT_EQ(polygons[1], (GridPolygon{{7, 8}}));

    // A record of 128 point bytes with no end at all stops at the record's end.
    for (int i = 0; i < font_record_size; ++i)
        record[i] = 0x21;
    // Decoding is bounded by the record size, so a record without end bytes yields one polygon of
    // 128 points and does not read into the next character.
    const std::vector<GridPolygon> full = decode_character(record);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].size(), 128u);

    for (int i = 0; i < font_record_size; ++i)
        record[i] = 255;
    EXPECT_TRUE(decode_character(record).empty());

    TextFont font;
    font.bytes.fill(255);
    // The 255s around this byte end the polygon and then the character, so exactly one point comes
    // back.
    font.bytes[static_cast<std::size_t>(font_record_offset('A'))] = 0xF0;
    const std::vector<GridPolygon> a = character_polygons(font, 'A');
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0], (GridPolygon{{15, 0}}));
}

// The sign is dropped, the size is cut down to a multiple of 15 and then held between 15 and
// 30720: -44 gives 30 and 0 gives 15. LONG_MIN has no positive counterpart in a long, so it cannot
// simply be negated.
TEST(TextFont, TextSizesAreMultiplesOf15InRange) {
    const long cases[][2] = {{29, 15},          {44, 30},         {40000, 30720}, {0, 15},
                             {15, 15},          {-44, 30},        {30720, 30720}, {30734, 30720},
                             {LONG_MIN, 30720}, {LONG_MAX, 30720}};
    for (const auto& c : cases)
        EXPECT_EQ(round_text_size(c[0]), c[1]) << c[0];
}

// 30 * 0.75 is 22.5 and becomes 23, and -22.5 becomes -23, so mirrored sizes give mirrored
// advances.
TEST(TextFont, AdvanceRoundsHalvesAwayFromZero) {
    EXPECT_EQ(character_advance(15, 0.75), 11);
    EXPECT_EQ(character_advance(30, 0.75), 23);
    EXPECT_EQ(character_advance(-30, 0.75), -23);
    EXPECT_EQ(character_advance(0, 0.75), 0);
}

TEST(TextFont, PlacementScalesShiftsTurnsAndMoves) {
    // 0xF0 is (15, 0): x is the full size.
    EXPECT_EQ(place_character_point({15, 0}, 0, 30, 23, 0, {0, 0}), (FontPoint{30, 0}));
    // Integer division of the product, the second character one advance along.
    EXPECT_EQ(place_character_point({7, 8}, 1, 20, 15, 0, {100, 200}), (FontPoint{124, 210}));
    // Each orientation maps the grid point (1, 2) at size 15 as its table says.
    const FontPoint images[8] = {{1, 2},  {-2, 1}, {-1, -2}, {2, -1},
                                 {1, -2}, {2, 1},  {-1, 2},  {-2, -1}};
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(place_character_point({1, 2}, 0, 15, 11, o, {10, 10}),
                  (FontPoint{10 + images[o].x, 10 + images[o].y}))
            << "orientation " << o;
}

}  // namespace
}  // namespace zota
