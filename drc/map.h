#pragma once
// The one-bit raster map of a tile: 640 x 640 pixels, pixel (x, y) covering the square of side
// wmlt basic units whose lower-left corner is (wl + x*wmlt, wb + y*wmlt); y grows upward.
//
// In memory a row is 10 words of 64 bits, row 0 first; within a word the most significant bit
// is the leftmost column, exactly as in the 16-bit bands of the file form (a file word is a
// quarter of a memory word), so moving a map one column is a shift with one carried bit per
// word and converting to the file form is a split of each word into four.
//
// The file form ("ZOTADR%s.MAP") is exactly 51,200 bytes without a header: rows 0 to 639 in
// order, each as the 40 words of bands 0 to 39 (band k holds columns 16k..16k+15, its most
// significant bit column 16k), each word two bytes, low byte first.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zota::drc {

inline constexpr int map_size = 640;             // pixels each way
inline constexpr int row_words = map_size / 64;  // 64-bit words of one row
inline constexpr int map_words = row_words * map_size;
inline constexpr int map_bands = map_size / 16;  // 16-bit bands of the file form
inline constexpr std::size_t map_file_bytes = 51200;
static_assert(map_size * map_bands * 2 == static_cast<int>(map_file_bytes));

struct alignas(64) Map {
    std::uint64_t words[map_words];

    std::uint64_t* row(int y) { return words + y * row_words; }
    const std::uint64_t* row(int y) const { return words + y * row_words; }
    // Pixel access for tests, drawing and tools; the operators work on whole words.
    bool get(int x, int y) const { return (row(y)[x >> 6] >> (63 - (x & 63))) & 1u; }
    void set(int x, int y, bool on = true) {
        const std::uint64_t bit = std::uint64_t{1} << (63 - (x & 63));
        if (on)
            row(y)[x >> 6] |= bit;
        else
            row(y)[x >> 6] &= ~bit;
    }
    // The 16-bit word of band `band` (0..39) in row y, as the file holds it.
    std::uint16_t band_word(int band, int y) const {
        return static_cast<std::uint16_t>(row(y)[band >> 2] >> (48 - 16 * (band & 3)));
    }
    void set_band_word(int band, int y, std::uint16_t value);
};

// A zeroed map, or null when the memory cannot be had (the caller's "Not Enough Memory for
// Maps!").
std::unique_ptr<Map> allocate_map();

void clear_map(Map& map);
void copy_map(Map& to, const Map& from);
bool maps_equal(const Map& a, const Map& b);
bool any_set(const Map& map);
long count_set(const Map& map);

// The file form of a map: exactly map_file_bytes bytes.
std::string encode_map_file(const Map& map);
// Reads the file form; false (map unchanged) when `bytes` is not exactly map_file_bytes long.
[[nodiscard]] bool decode_map_file(std::string_view bytes, Map& map);

// The name of the map file of map name `name`: "ZOTADR" + name + ".MAP", the name in upper
// case (names come from check files, which were written for a system without case in file
// names, so "map,a" and "PUSH,A" name one file).
std::string map_file_name(std::string_view name);

}  // namespace zota::drc
