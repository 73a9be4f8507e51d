#include "db/text_font.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "db/named_file.h"

namespace zota {

int load_font(const std::string& path, TextFont& font) {
    NamedOpen opened = NamedOpen::ok;
    std::FILE* file = open_named_file(path, opened);
    if (!file) return 0;
    std::array<std::uint8_t, font_file_size> bytes;
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size()) return -1;
    font.bytes = bytes;
    return 1;
}

int font_record_offset(int code) {
    if (code < font_first_code || code > font_last_code) return -1;
    return (code - font_first_code) * font_record_size;
}

std::vector<GridPolygon> decode_character(const std::uint8_t* record) {
    std::vector<GridPolygon> polygons;
    int at = 0;
    while (at < font_record_size && record[at] != font_end_byte) {
        GridPolygon polygon;
        while (at < font_record_size && record[at] != font_end_byte) {
            polygon.push_back(GridPoint{record[at] >> 4, record[at] & 15});
            ++at;
        }
        polygons.push_back(std::move(polygon));
        ++at;  // past the polygon's end (or off the record, which ends the character too)
    }
    return polygons;
}

std::vector<GridPolygon> character_polygons(const TextFont& font, int code) {
    const int offset = font_record_offset(code);
    if (offset < 0) return {};
    return decode_character(font.bytes.data() + offset);
}

std::uint8_t encode_point(long x, long y) {
    // Unsigned arithmetic: wraps like the stored byte does, without overflow on wild values.
    const unsigned long value = static_cast<unsigned long>(x) * 16u + static_cast<unsigned long>(y);
    return static_cast<std::uint8_t>(value & 0xFFu);
}

int encode_character(const std::vector<GridPolygon>& polygons, std::uint8_t* record) {
    for (int i = 0; i < font_record_size; ++i)
        record[i] = font_end_byte;
    int at = 0;
    for (const GridPolygon& polygon : polygons) {
        if (at > font_last_point_position) break;  // this polygon and all later ones are dropped
        for (const GridPoint& point : polygon) {
            if (at > font_last_point_position) break;
            record[at++] = encode_point(point.x, point.y);
        }
        record[at++] = font_end_byte;
    }
    // The character's end; the record is already 255 from here on.
    return at + 1;
}

int encoded_size(const std::vector<GridPolygon>& polygons) {
    int size = 1;
    for (const GridPolygon& polygon : polygons)
        size += static_cast<int>(polygon.size()) + 1;
    return size;
}

long round_text_size(long size) {
    // |LONG_MIN| does not fit a long; any size that large is limited to the maximum anyway.
    const long magnitude = size == LONG_MIN ? max_text_size : std::labs(size);
    long rounded = 15 * (magnitude / 15);
    if (rounded < min_text_size) rounded = min_text_size;
    if (rounded > max_text_size) rounded = max_text_size;
    return rounded;
}

long character_advance(long size, double spacing_ratio) {
    return std::lround(static_cast<double>(size) * spacing_ratio);  // halves away from zero
}

FontPoint place_character_point(GridPoint point, int index, long size, long advance,
                                int orientation, FontPoint reference) {
    const long x = size * point.x / 15 + index * advance;
    long y = size * point.y / 15;
    if (orientation & 4) y = -y;
    // Quarter turns counter-clockwise as matrices, row by row. The records' orientation_image
    // works in 32 bits; a text size read from a file may be anything, so placing stays in long.
    static constexpr int turns[4][4] = {{1, 0, 0, 1}, {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0}};
    const int* m = turns[orientation & 3];
    const long tx = m[0] * x + m[1] * y;
    const long ty = m[2] * x + m[3] * y;
    return FontPoint{reference.x + tx, reference.y + ty};
}

}  // namespace zota
