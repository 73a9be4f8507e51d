/*
 * Works the map operators on 16-bit words or single pixels, as a plain model to compare faster
 * ones with. from_map and to_map carry a map into and out of the band form, and the other
 * operators change their BandMap arguments in place. The two expansions are built from the smaller
 * steps: they grow a map by one pixel at a time with the or_moved functions, collect the pixels
 * where shapes meet in m, and finish with double_map. Their map arguments double as working
 * storage, so callers must not expect the inputs to survive.
 */
#include "band_reference.h"

#include <cstring>

namespace zota::drc::reference {

namespace {
constexpr int bands = 40;
constexpr int rows = 640;
}  // namespace

BandMap from_map(const Map& map) {
    BandMap b;
    for (int k = 0; k < bands; ++k)
        for (int y = 0; y < rows; ++y)
            b.band[k][y] = map.band_word(k, y);
    return b;
}

void to_map(const BandMap& b, Map& map) {
    for (int k = 0; k < bands; ++k)
        for (int y = 0; y < rows; ++y)
            map.set_band_word(k, y, b.band[k][y]);
}

// Goes row by row with the 40 bands inside each row, although the array is stored band by band. A
// row takes 80 bytes and the whole map 51200.
std::string file_bytes(const BandMap& m) {
    std::string bytes;
    for (int y = 0; y < rows; ++y)
        for (int k = 0; k < bands; ++k) {
            bytes += static_cast<char>(m.band[k][y] & 0xFF);
            bytes += static_cast<char>(m.band[k][y] >> 8);
        }
    return bytes;
}

void clear_border(BandMap& m) {
    for (int k = 0; k < bands; ++k) {
        m.band[k][0] = 0;
        m.band[k][rows - 1] = 0;
    }
    for (int y = 0; y < rows; ++y) {
        // The top bit of band 0 is column 0, and the lowest bit of the last band is column 639.
        m.band[0][y] &= 0x7FFF;
        m.band[bands - 1][y] &= 0xFFFE;
    }
}

void invert(BandMap& m) {
    for (auto& band : m.band)
        for (auto& w : band)
            w = static_cast<std::uint16_t>(~w);
}

void set_all(BandMap& m) {
    for (auto& band : m.band)
        for (auto& w : band)
            w = 0xFFFF;
}

void and_into(BandMap& r, const BandMap& s) {
    for (int k = 0; k < bands; ++k)
        for (int y = 0; y < rows; ++y)
            r.band[k][y] &= s.band[k][y];
}

void or_into(BandMap& r, const BandMap& s) {
    for (int k = 0; k < bands; ++k)
        for (int y = 0; y < rows; ++y)
            r.band[k][y] |= s.band[k][y];
}

void xor_into(BandMap& r, const BandMap& s) {
    for (int k = 0; k < bands; ++k)
        for (int y = 0; y < rows; ++y)
            r.band[k][y] ^= s.band[k][y];
}

void or_moved_right(BandMap& dst, const BandMap& src) {
    // The copy allows dst and src to be the same map, as in or_moved_up(x, x) in the expansions.
    // Working in place there would carry a pixel on from row to row instead of moving it by one.
    const BandMap before = src;
    for (int y = 0; y < rows; ++y)
        for (int k = 0; k < bands; ++k) {
            // The lowest bit of a band is its rightmost column, so it enters the next band at the
            // top bit: column 15 moves to column 16. Band 0 takes in nothing, and column 639 drops
            // out.
            const int carry = k > 0 ? (before.band[k - 1][y] & 1) : 0;
            dst.band[k][y] |= static_cast<std::uint16_t>((before.band[k][y] >> 1) | (carry << 15));
        }
}

void or_moved_left(BandMap& dst, const BandMap& src) {
    const BandMap before = src;
    for (int y = 0; y < rows; ++y)
        for (int k = 0; k < bands; ++k) {
            // The mirror of the move to the right: the top bit of the next band enters at the
            // lowest bit, so column 16 moves to column 15.
            const int carry = k < bands - 1 ? (before.band[k + 1][y] >> 15) : 0;
            dst.band[k][y] |= static_cast<std::uint16_t>((before.band[k][y] << 1) | carry);
        }
}

void or_moved_up(BandMap& dst, const BandMap& src) {
    const BandMap before = src;
    for (int k = 0; k < bands; ++k)
        for (int y = 1; y < rows; ++y)
            dst.band[k][y] |= before.band[k][y - 1];
}

void or_moved_down(BandMap& dst, const BandMap& src) {
    const BandMap before = src;
    for (int k = 0; k < bands; ++k)
        for (int y = 0; y < rows - 1; ++y)
            dst.band[k][y] |= before.band[k][y + 1];
}

// Marks clear pixels that lie between two set ones, across or along the column. Marks are added to
// m, so repeated calls collect the gaps of all growth stages. Rows 0 and 639 are left out because
// they lack a neighbour above or below.
void gap_capture(const BandMap& x, BandMap& m) {
    for (int y = 1; y <= rows - 2; ++y)
        for (int px = 0; px < 640; ++px) {
            if (x.get(px, y)) continue;
            const bool left = px > 0 && x.get(px - 1, y);
            const bool right = px < 639 && x.get(px + 1, y);
            const bool up = x.get(px, y + 1);
            const bool down = x.get(px, y - 1);
            if ((left && right) || (up && down)) m.set(px, y);
        }
}

// Turns each pixel from row 1 up into a block of two by two, towards lower x and y: (5,7) also
// sets (4,7), (5,6) and (4,6). The rows must go upwards, since a row that has received its
// neighbour's pixels must not be widened and passed on again.
void double_map(BandMap& r) {
    for (int y = 1; y < rows; ++y) {
        std::uint16_t leftmost[bands];
        for (int k = 0; k < bands; ++k)
            leftmost[k] = r.band[k][y] >> 15;
        for (int k = 0; k < bands; ++k) {
            const int carry = k < bands - 1 ? leftmost[k + 1] : 0;
            r.band[k][y] |= static_cast<std::uint16_t>((r.band[k][y] << 1) | carry);
            r.band[k][y - 1] |= r.band[k][y];
        }
    }
}

void expand(BandMap& r, BandMap& m, BandMap& x, long xpcnt, long reduction) {
    m = BandMap{};
    x = r;
    const long steps = xpcnt + 1 - reduction;
    long a = 0, b = 0;
    // Without any growth step the loop does not run, so the gaps of the ungrown map are captured
    // here.
    if (steps <= 0) gap_capture(x, m);
    for (long i = 0; i < steps; ++i) {
        // r keeps the map as it was before this step, so the moves taken from it reach one pixel
        // and do not build on each other.
        r = x;
        if (i == 0) gap_capture(x, m);
        or_moved_right(x, r);
        gap_capture(x, m);
        or_moved_left(x, r);
        gap_capture(x, m);
        // Chooses between a square step, which moves the already widened x up and down and so
        // fills the corners, and a cross step, which moves r. The counts a and b keep the mix near
        // 0.7071 squares per cross, so the grown shape approaches an octagon. The first steps are
        // square, cross, cross, square.
        if (a <= 0.7071 * b) {
            or_moved_up(x, x);
            gap_capture(x, m);
            or_moved_down(x, x);
            gap_capture(x, m);
            ++a;
        } else {
            or_moved_up(x, r);
            gap_capture(x, m);
            or_moved_down(x, r);
            gap_capture(x, m);
            ++b;
        }
    }
    double_map(m);
    r = m;
}

void expand_with(BandMap& r, BandMap& s, BandMap& m, BandMap& x, BandMap& y, long xpcnt,
                 long reduction) {
    m = BandMap{};
    x = r;
    y = s;
    // One step more than expand takes: with xpcnt 3 and reduction 1 this makes 4 steps, where
    // expand makes 3.
    const long steps = xpcnt + 2 - reduction;
    if (steps <= 0) {
        and_into(r, s);
        m = r;
    }
    long a = 0, b = 0;
    auto meet = [&] {
        // The overlap is formed in a copy, because x and y must go on growing unchanged by it.
        BandMap both = x;
        and_into(both, y);
        or_into(m, both);
    };
    for (long i = 0; i < steps; ++i) {
        r = x;
        s = y;
        or_moved_right(x, r);
        or_moved_right(y, s);
        meet();
        or_moved_left(x, r);
        or_moved_left(y, s);
        meet();
        // Decided once per step, so that both maps always grow by the same shape.
        const bool square = a <= 0.7071 * b;
        if (square) {
            or_moved_up(x, x);
            or_moved_up(y, y);
            meet();
            or_moved_down(x, x);
            or_moved_down(y, y);
            meet();
            ++a;
        } else {
            or_moved_up(x, r);
            or_moved_up(y, s);
            meet();
            or_moved_down(x, r);
            or_moved_down(y, s);
            meet();
            ++b;
        }
    }
    double_map(m);
    r = m;
}

Map random_map(std::mt19937& rng, int boxes, int size, int dots) {
    Map map;
    clear_map(map);
    std::uniform_int_distribution<int> coord(0, 639);
    std::uniform_int_distribution<int> extent(1, size);
    for (int i = 0; i < boxes; ++i) {
        const int x0 = coord(rng), y0 = coord(rng);
        const int w = extent(rng), h = extent(rng);
        // Boxes that start near the far edges are clipped to the map rather than moved inwards.
        for (int y = y0; y < y0 + h && y < 640; ++y)
            for (int x = x0; x < x0 + w && x < 640; ++x)
                map.set(x, y);
    }
    for (int i = 0; i < dots; ++i)
        map.set(coord(rng), coord(rng));
    return map;
}

}  // namespace zota::drc::reference
