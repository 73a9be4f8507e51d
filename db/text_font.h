#pragma once
// The stroke font of layout texts, kept in TFF.DBD: 96 records of 128 bytes for the character
// codes 32..127. A record is a run of polygons; a polygon is a run of point bytes (high nibble
// x, low nibble y, both 0..15 on the 16 x 16 grid) ended by 255, and a 255 where a polygon
// would start ends the character. Bytes after the end are 255, so an all-255 record is an
// empty character. The same encoder writes records for the font maker and for the default
// font built with the suite, so both follow one set of rules.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zota {

constexpr int font_first_code = 32;
constexpr int font_last_code = 127;
constexpr int font_characters = font_last_code - font_first_code + 1;
constexpr int font_record_size = 128;
constexpr int font_file_size = font_characters * font_record_size;
static_assert(font_file_size == 12288, "TFF.DBD is 96 records of 128 bytes");
constexpr std::uint8_t font_end_byte = 255;
// The last position a point byte may take in a record: the two positions after it are kept
// for the polygon's end and the character's end, so a record never overruns.
constexpr int font_last_point_position = font_record_size - 3;

// The file's bytes as read, indexed by (code - 32) x 128.
struct TextFont {
    std::array<std::uint8_t, font_file_size> bytes{};
};

// A point of the 16 x 16 character grid, 0..15 each way, y upwards.
struct GridPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GridPoint&) const = default;
};
using GridPolygon = std::vector<GridPoint>;

// Reads exactly 12,288 bytes of `path` (found as db/named_file.h finds names) into `font`.
// Returns 1 on success, 0 when the file cannot be opened, -1 when it ends (or fails) before 12,288
// bytes were read; `font` is then left as it was. Bytes after the 12,288th are not read.
[[nodiscard]] int load_font(const std::string& path, TextFont& font);

// Byte offset of a code's record in the file; -1 for a code outside 32..127.
int font_record_offset(int code);

// The polygons of a code's record in order (empty for an empty character and for codes
// outside 32..127). A polygon may hold a single point.
std::vector<GridPolygon> character_polygons(const TextFont& font, int code);
// The same for a bare 128-byte record.
std::vector<GridPolygon> decode_character(const std::uint8_t* record);

// The byte of a grid point: (16 x + y) mod 256. Coordinates outside 0..15 wrap as the font
// maker has always stored them; (15, 15) gives 255, which ends the polygon instead.
std::uint8_t encode_point(long x, long y);

// Fills a 128-byte record from polygons, the font maker's way: the record starts as 255s;
// each polygon's points go in as bytes while their position is at most 125, then a 255; after
// the last polygon one more 255. A polygon that would start at position 126 or later is
// dropped, so the record always ends with 255. Returns the number of bytes used, the final
// 255 included (2..128 for a record whose first polygon fits, 1 for none).
int encode_character(const std::vector<GridPolygon>& polygons, std::uint8_t* record);
// Bytes a set of polygons needs when nothing is cut: one per point, one per polygon end and
// the character end. A set fits a record unchanged when this is at most 128 and no point is
// (15, 15) or off the grid.
int encoded_size(const std::vector<GridPolygon>& polygons);

// Text sizes are kept as multiples of 15 basic units from 15 to 30,720, so that the 15 grid
// steps fall on whole basic units: 15 x (|s| div 15), then limited to that range.
constexpr long min_text_size = 15;
constexpr long max_text_size = 30720;
long round_text_size(long size);

// The distance from one character's origin to the next for a text of size `size` (basic
// units): size x ratio rounded to the nearest integer, halves away from zero.
long character_advance(long size, double spacing_ratio);

struct FontPoint {
    long x = 0;
    long y = 0;
    bool operator==(const FontPoint&) const = default;
};
// Where a grid point of the character at position `index` (0 for the first) of a text lands,
// in basic units: (size x gx div 15 + index x advance, size x gy div 15), turned by the
// orientation code 0..7 (mirror y when bit 2 is set, then bits 0..1 quarter turns
// counter-clockwise) and moved to the reference point. A grid value of 15 is the full size.
FontPoint place_character_point(GridPoint point, int index, long size, long advance,
                                int orientation, FontPoint reference);

}  // namespace zota
