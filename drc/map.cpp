/*
 * Implements whole-map operations on the packed 64-bit rows and the conversion to and from the
 * file form. encode_map_file and decode_map_file go through the 16-bit band words in the same row
 * and band order, so one undoes the other.
 */
#include "drc/map.h"

#include <cstring>
#include <new>

#include "db/text_lines.h"

namespace zota::drc {

void Map::set_band_word(int band, int y, std::uint16_t value) {
    // Band 0 sits in the top 16 bits of a word. Band 5 is in word 1 with shift 32; the mask
    // empties those bits and keeps the other three bands.
    const int shift = 48 - 16 * (band & 3);
    std::uint64_t& word = row(y)[band >> 2];
    word = (word & ~(std::uint64_t{0xFFFF} << shift)) | (std::uint64_t{value} << shift);
}

std::unique_ptr<Map> allocate_map() {
    std::unique_ptr<Map> map(new (std::nothrow) Map);
    // Plain new leaves the words uninitialised, so they are zeroed here.
    if (map) clear_map(*map);
    return map;
}

void clear_map(Map& map) {
    std::memset(map.words, 0, sizeof map.words);
}

void copy_map(Map& to, const Map& from) {
    // memcpy must not be given overlapping memory, hence the test for copying a map onto itself.
    if (&to != &from) std::memcpy(to.words, from.words, sizeof to.words);
}

bool maps_equal(const Map& a, const Map& b) {
    return std::memcmp(a.words, b.words, sizeof a.words) == 0;
}

bool any_set(const Map& map) {
    std::uint64_t any = 0;
    for (const std::uint64_t word : map.words)
        any |= word;
    return any != 0;
}

long count_set(const Map& map) {
    long count = 0;
    for (const std::uint64_t word : map.words)
        count += __builtin_popcountll(word);
    return count;
}

std::string encode_map_file(const Map& map) {
    std::string bytes(map_file_bytes, '\0');
    std::size_t at = 0;
    for (int y = 0; y < map_size; ++y) {
        for (int band = 0; band < map_bands; ++band) {
            const std::uint16_t word = map.band_word(band, y);
            // Splitting by arithmetic fixes the byte order on any machine: 0x8001 is stored as 01,
            // then 80.
            bytes[at++] = static_cast<char>(word & 0xFF);
            bytes[at++] = static_cast<char>(word >> 8);
        }
    }
    return bytes;
}

bool decode_map_file(std::string_view bytes, Map& map) {
    if (bytes.size() != map_file_bytes) return false;
    std::size_t at = 0;
    for (int y = 0; y < map_size; ++y) {
        for (int band = 0; band < map_bands; ++band) {
            const auto low = static_cast<unsigned char>(bytes[at++]);
            const auto high = static_cast<unsigned char>(bytes[at++]);
            map.set_band_word(band, y, static_cast<std::uint16_t>(low | (high << 8)));
        }
    }
    return true;
}

std::string map_file_name(std::string_view name) {
    return "ZOTADR" + ascii_upper(name) + ".MAP";
}

}  // namespace zota::drc
