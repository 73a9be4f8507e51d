#include "drc/map_ops.h"

#include <cstdint>
#include <cstring>

namespace zota::drc {

namespace {

using Word = std::uint64_t;
constexpr Word left_column = Word{1} << 63;  // column 0 of a row's first word
constexpr Word right_column = 1;             // column 639 of a row's last word

// Two words as one value for the compiler's vector operations (SSE2 on every x86-64).
typedef Word Pair __attribute__((vector_size(16)));
inline Pair load_pair(const Word* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store_pair(Word* p, Pair v) {
    std::memcpy(p, &v, sizeof v);
}

// A row moved one column right: at column x the pixel of x - 1.
inline void row_right(const Word* src, Word* out) {
    out[0] = src[0] >> 1;
    for (int w = 1; w < row_words; ++w)
        out[w] = (src[w] >> 1) | (src[w - 1] << 63);
}

// A row moved one column left: at column x the pixel of x + 1.
inline void row_left(const Word* src, Word* out) {
    for (int w = 0; w < row_words - 1; ++w)
        out[w] = (src[w] << 1) | (src[w + 1] >> 63);
    out[row_words - 1] = src[row_words - 1] << 1;
}

// Whether a step changed anything, for the early end of the growth.
bool step_changed(const Map& before, const Map& after) {
    return !maps_equal(before, after);
}

}  // namespace

void clear_border(Map& map) {
    std::memset(map.row(0), 0, sizeof(Word) * row_words);
    std::memset(map.row(map_size - 1), 0, sizeof(Word) * row_words);
    for (int y = 1; y < map_size - 1; ++y) {
        Word* row = map.row(y);
        row[0] &= ~left_column;
        row[row_words - 1] &= ~right_column;
    }
}

void set_all(Map& map) {
    std::memset(map.words, 0xFF, sizeof map.words);
}

void invert(Map& map) {
    for (Word& word : map.words)
        word = ~word;
}

void and_into(Map& r, const Map& s) {
    for (int i = 0; i < map_words; ++i)
        r.words[i] &= s.words[i];
}

void or_into(Map& r, const Map& s) {
    for (int i = 0; i < map_words; ++i)
        r.words[i] |= s.words[i];
}

void xor_into(Map& r, const Map& s) {
    for (int i = 0; i < map_words; ++i)
        r.words[i] ^= s.words[i];
}

namespace {

// One row of dst |= src moved right (or left), two words at a time: the word before (after)
// each pair is read from memory, which for the first (last) word of a row is the row beside
// it; its bit is masked off there, as nothing comes from beyond the map. Needs rows beside
// the row inside the map, and dst distinct from src.
inline void row_pairs_right(Word* out, const Word* in) {
    constexpr Word all = ~Word{0};
    for (int k = 0; k < row_words / 2; ++k) {
        const int w = 2 * k;
        Pair carry = load_pair(in + w - 1) << 63;
        if (k == 0) carry &= Pair{0, all};
        store_pair(out + w, load_pair(out + w) | (load_pair(in + w) >> 1) | carry);
    }
}

inline void row_pairs_left(Word* out, const Word* in) {
    constexpr Word all = ~Word{0};
    for (int k = 0; k < row_words / 2; ++k) {
        const int w = 2 * k;
        Pair carry = load_pair(in + w + 1) >> 63;
        if (k == row_words / 2 - 1) carry &= Pair{all, 0};
        store_pair(out + w, load_pair(out + w) | (load_pair(in + w) << 1) | carry);
    }
}

inline void row_or(Word* out, const Word* in) {
    for (int w = 0; w < row_words; w += 2)
        store_pair(out + w, load_pair(out + w) | load_pair(in + w));
}

}  // namespace

void or_moved_right(Map& dst, const Map& src) {
    Word moved[row_words];
    const bool apart = &dst != &src;
    for (int y = 0; y < map_size; ++y) {
        if (apart && y > 0) {
            row_pairs_right(dst.row(y), src.row(y));
            continue;
        }
        row_right(src.row(y), moved);
        Word* out = dst.row(y);
        for (int w = 0; w < row_words; ++w)
            out[w] |= moved[w];
    }
}

void or_moved_left(Map& dst, const Map& src) {
    Word moved[row_words];
    const bool apart = &dst != &src;
    for (int y = 0; y < map_size; ++y) {
        if (apart && y < map_size - 1) {
            row_pairs_left(dst.row(y), src.row(y));
            continue;
        }
        row_left(src.row(y), moved);
        Word* out = dst.row(y);
        for (int w = 0; w < row_words; ++w)
            out[w] |= moved[w];
    }
}

void or_moved_up(Map& dst, const Map& src) {
    // From the top down, so that a row is read before it receives (dst may be src).
    for (int y = map_size - 1; y >= 1; --y)
        row_or(dst.row(y), src.row(y - 1));
}

void or_moved_down(Map& dst, const Map& src) {
    for (int y = 0; y < map_size - 1; ++y)
        row_or(dst.row(y), src.row(y + 1));
}

void gap_capture(const Map& x, Map& m) {
    // Two words at a time. The neighbours of a row's first and last word are read from the
    // rows beside it (always inside the map for rows 1..638); what they carry into columns 0
    // and 639 is masked off, as the pixels beyond the map count as clear.
    constexpr Word all = ~Word{0};
    const Pair edge_masks[row_words / 2] = {
        {all & ~left_column, all}, {all, all}, {all, all}, {all, all}, {all, all & ~right_column}};
    for (int y = 1; y < map_size - 1; ++y) {
        const Word* row = x.row(y);
        const Word* above = x.row(y + 1);
        const Word* below = x.row(y - 1);
        Word* out = m.row(y);
        for (int k = 0; k < row_words / 2; ++k) {
            const int w = 2 * k;
            const Pair here = load_pair(row + w);
            const Pair left = (here >> 1) | (load_pair(row + w - 1) << 63);
            const Pair right = (here << 1) | (load_pair(row + w + 1) >> 63);
            const Pair vertical = load_pair(above + w) & load_pair(below + w);
            const Pair caught = ~here & (((left & right) & edge_masks[k]) | vertical);
            store_pair(out + w, load_pair(out + w) | caught);
        }
    }
}

void double_map(Map& r) {
    Word taken[row_words];
    for (int y = 1; y < map_size; ++y) {
        Word* row = r.row(y);
        row_left(row, taken);
        Word* below = r.row(y - 1);
        for (int w = 0; w < row_words; ++w) {
            row[w] |= taken[w];
            below[w] |= row[w];
        }
    }
}

bool expand(Map& r, Map& m, Map& x, long xpcnt, long reduction, const AbortPoll& poll) {
    clear_map(m);
    copy_map(x, r);
    const long steps = xpcnt + 1 - reduction;
    long square = 0, diamond = 0;
    if (steps <= 0) gap_capture(x, m);
    auto pass_done = [&] {
        gap_capture(x, m);
        return poll && poll();
    };
    for (long i = 0; i < steps; ++i) {
        copy_map(r, x);
        if (i == 0) gap_capture(x, m);
        or_moved_right(x, r);
        if (pass_done()) return false;
        or_moved_left(x, r);
        if (pass_done()) return false;
        // Square steps about 0.7071 times as many as diamond steps grow an octagon.
        const bool square_step =
            static_cast<double>(square) <= 0.7071 * static_cast<double>(diamond);
        const Map& vertical_source = square_step ? x : r;
        or_moved_up(x, vertical_source);
        if (pass_done()) return false;
        or_moved_down(x, vertical_source);
        if (pass_done()) return false;
        if (square_step)
            ++square;
        else
            ++diamond;
        if (!step_changed(r, x)) break;
    }
    double_map(m);
    copy_map(r, m);
    return true;
}

bool expand_with(Map& r, Map& s, Map& m, Map& x, Map& y, long xpcnt, long reduction,
                 const AbortPoll& poll) {
    clear_map(m);
    copy_map(x, r);
    copy_map(y, s);
    const long steps = xpcnt + 2 - reduction;
    if (steps <= 0) {
        and_into(r, s);
        copy_map(m, r);
    }
    long square = 0, diamond = 0;
    auto meet = [&] {
        for (int i = 0; i < map_words; ++i)
            m.words[i] |= x.words[i] & y.words[i];
        return poll && poll();
    };
    for (long i = 0; i < steps; ++i) {
        copy_map(r, x);
        copy_map(s, y);
        or_moved_right(x, r);
        or_moved_right(y, s);
        if (meet()) return false;
        or_moved_left(x, r);
        or_moved_left(y, s);
        if (meet()) return false;
        const bool square_step =
            static_cast<double>(square) <= 0.7071 * static_cast<double>(diamond);
        or_moved_up(x, square_step ? x : r);
        or_moved_up(y, square_step ? y : s);
        if (meet()) return false;
        or_moved_down(x, square_step ? x : r);
        or_moved_down(y, square_step ? y : s);
        if (meet()) return false;
        if (square_step)
            ++square;
        else
            ++diamond;
        if (!step_changed(r, x) && !step_changed(s, y)) break;
    }
    double_map(m);
    copy_map(r, m);
    return true;
}

}  // namespace zota::drc
