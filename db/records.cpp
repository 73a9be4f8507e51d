/*
 * Converts between reals, packed record bytes and plain structs. The decode and encode pairs use
 * the same fixed offsets, so a layout change must be made in both. For a text, text_vertices_for
 * gives the number of character vertices, while pack_text_chars fills and unpack_text_chars reads
 * one vertex at a time.
 */
#include "db/records.h"

#include <cmath>

namespace zota {

namespace {

std::int32_t clamp_rounded(double value, std::int32_t limit) {
    // NaN fails both comparisons below and would otherwise reach the rounding.
    if (std::isnan(value)) return 0;
    // Clamp before rounding so that huge values never reach a conversion that overflows.
    if (value >= limit) return limit;
    if (value <= -limit) return -limit;
    return round_half_away(value);
}

}  // namespace

std::int32_t to_coordinate(double value) {
    return clamp_rounded(value, coordinate_limit);
}
std::int32_t to_small_int(double value) {
    return clamp_rounded(value, small_int_limit);
}

Box decode_box(const std::uint8_t* b) {
    // The values fill the struct in member order, so reordering the fields of Box would silently
    // swap its edges.
    return {load_u16(b), load_i32(b + 2), load_i32(b + 6), load_i32(b + 10), load_i32(b + 14)};
}
Path decode_path(const std::uint8_t* b) {
    return {load_u16(b), load_i32(b + 2), load_u16(b + 6)};
}
Vertex decode_vertex(const std::uint8_t* b) {
    return {load_u16(b), load_i32(b + 2), load_i32(b + 6), load_u16(b + 10)};
}
CellInstance decode_instance(const std::uint8_t* b) {
    return {load_u16(b), load_i32(b + 2), load_i32(b + 6)};
}

void encode_box(const Box& r, std::uint8_t* b) {
    store_u16(b, r.flags);
    store_i32(b + 2, r.left);
    store_i32(b + 6, r.bottom);
    store_i32(b + 10, r.right);
    store_i32(b + 14, r.top);
}
void encode_path(const Path& r, std::uint8_t* b) {
    store_u16(b, r.flags);
    store_i32(b + 2, r.width);
    store_u16(b + 6, r.first_vertex);
}
void encode_vertex(const Vertex& r, std::uint8_t* b) {
    store_u16(b, r.tag);
    store_i32(b + 2, r.x);
    store_i32(b + 6, r.y);
    store_u16(b + 10, r.next);
}
void encode_instance(const CellInstance& r, std::uint8_t* b) {
    store_u16(b, r.tag);
    store_i32(b + 2, r.x);
    store_i32(b + 6, r.y);
}

int text_vertices_for(std::size_t length) {
    // Cut first, then rounded up: 9 characters give (9 + 7) / 8 = 2 vertices, 50 give 5.
    if (length > static_cast<std::size_t>(text_max_chars)) length = text_max_chars;
    return static_cast<int>((length + text_chars_per_vertex - 1) / text_chars_per_vertex);
}

void pack_text_chars(std::string_view text, int index, std::int32_t& x, std::int32_t& y) {
    std::uint32_t words[2] = {0, 0};
    for (int k = 0; k < text_chars_per_vertex; ++k) {
        std::size_t at = static_cast<std::size_t>(index) * text_chars_per_vertex + k;
        // Going through uint8_t keeps a character above 127 from sign-extending over its
        // neighbours. AB at index 0 gives x = 0x41420000 and y = 0.
        std::uint32_t c = at < text.size() && at < static_cast<std::size_t>(text_max_chars)
                              ? static_cast<std::uint8_t>(text[at])
                              : 0u;
        words[k / 4] |= c << (8 * (3 - k % 4));  // byte 0 of each word is its top byte
    }
    x = static_cast<std::int32_t>(words[0]);
    y = static_cast<std::int32_t>(words[1]);
}

bool unpack_text_chars(std::int32_t x, std::int32_t y, std::string& out) {
    const std::uint32_t words[2] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    for (int k = 0; k < text_chars_per_vertex; ++k) {
        char c = static_cast<char>((words[k / 4] >> (8 * (3 - k % 4))) & 0xff);
        // A full vertex returns true even when it is the text's last, so the caller must also stop
        // at the end of the vertices.
        if (c == '\0') return false;
        out.push_back(c);
    }
    return true;
}

}  // namespace zota
