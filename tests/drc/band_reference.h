#pragma once
// The maps as they are defined: 40 bands of 640 16-bit words, band k holding columns 16k..16k+15
// with the most significant bit leftmost, and every operator worked one 16-bit word at a time,
// step by step as written, without shortcuts. The checker's word-parallel operators are
// compared against this on random maps.
#include <cstdint>
#include <random>
#include <string>

#include "drc/map.h"

namespace zota::drc::reference {

struct BandMap {
    std::uint16_t band[40][640] = {};

    bool get(int x, int y) const { return (band[x / 16][y] >> (15 - x % 16)) & 1; }
    void set(int x, int y) { band[x / 16][y] |= static_cast<std::uint16_t>(1u << (15 - x % 16)); }
};

BandMap from_map(const Map& map);
void to_map(const BandMap& bands, Map& map);
// The file form written band word by band word, low byte first.
std::string file_bytes(const BandMap& map);

void clear_border(BandMap& m);
void invert(BandMap& m);
void set_all(BandMap& m);
void and_into(BandMap& r, const BandMap& s);
void or_into(BandMap& r, const BandMap& s);
void xor_into(BandMap& r, const BandMap& s);
void or_moved_right(BandMap& dst, const BandMap& src);
void or_moved_left(BandMap& dst, const BandMap& src);
void or_moved_up(BandMap& dst, const BandMap& src);
void or_moved_down(BandMap& dst, const BandMap& src);
void gap_capture(const BandMap& x, BandMap& m);
void double_map(BandMap& r);
// Every step run, no early end.
void expand(BandMap& r, BandMap& m, BandMap& x, long xpcnt, long reduction);
void expand_with(BandMap& r, BandMap& s, BandMap& m, BandMap& x, BandMap& y, long xpcnt,
                 long reduction);

// A random map: `boxes` random rectangles of up to `size` pixels a side plus `dots` single
// pixels, so that growth meets gaps of every width.
Map random_map(std::mt19937& rng, int boxes, int size, int dots);

}  // namespace zota::drc::reference
