#pragma once
// The body of the vector kernels, for the files that build them with one instruction set each
// (map_kernels_sse2.cpp, map_kernels_avx2.cpp, map_kernels_avx512.cpp). Everything here has
// internal linkage and calls nothing outside this file, so no function built for a wider
// instruction set can stand in for one the processor may run elsewhere.
//
// A map is treated as one run of 6,400 words (row y is words 10y..10y+9). Word i of a row
// takes a bit from the word before it (i - 1) or after it (i + 1) when a map moves by one
// column, and the words of the rows below and above are i - 10 and i + 10. Blocks of five
// vectors (W/2 rows) see every word at the same place in its row, so one set of five masks
// cuts the bits that would cross from one row into the next. The first and last four rows
// are worked a word at a time, where a neighbour may lie beyond the map.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "drc/map.h"
#include "drc/map_kernels.h"

namespace zota::drc {
namespace {

using Word = std::uint64_t;
constexpr Word all_bits = ~Word{0};

template <int W>
struct VectorOf {
    typedef Word type __attribute__((vector_size(W * sizeof(Word))));
};
template <>
struct VectorOf<1> {
    using type = Word;
};
template <int W>
using Vec = typename VectorOf<W>::type;

// W words from p; for one word, 0 beyond the map.
template <int W>
Vec<W> get(const Word* map, std::ptrdiff_t i) {
    if constexpr (W == 1) {
        return i < 0 || i >= map_words ? 0 : map[i];
    } else {
        Vec<W> v;
        std::memcpy(&v, map + i, sizeof v);
        return v;
    }
}

template <int W>
void put(Word* map, std::ptrdiff_t i, Vec<W> v) {
    std::memcpy(map + i, &v, sizeof v);
}

// Words 0..39 and 6360..6399 one at a time; the rest in blocks of five vectors.
constexpr std::ptrdiff_t vector_begin = 40;
constexpr std::ptrdiff_t vector_end = map_words - 40;

// Per vector of a block: all bits, except 0 in the lanes of the words that begin (not_first)
// or end (not_last) a row.
template <int W>
struct RowMasks {
    Vec<W> not_first[5];
    Vec<W> not_last[5];
};

template <int W>
RowMasks<W> make_row_masks() {
    static_assert((5 * W) % row_words == 0, "a block is whole rows");
    RowMasks<W> masks;
    for (int j = 0; j < 5; ++j) {
        for (int lane = 0; lane < W; ++lane) {
            const int place = (j * W + lane) % row_words;
            masks.not_first[j][lane] = place == 0 ? 0 : all_bits;
            masks.not_last[j][lane] = place == row_words - 1 ? 0 : all_bits;
        }
    }
    return masks;
}

template <int W>
const RowMasks<W>& row_masks() {
    static const RowMasks<W> masks = make_row_masks<W>();
    return masks;
}

// Calls op.template chunk<N>(i, not_first, not_last) over every word of the map: the first
// and last words one at a time (N = 1), the others W at a time, in increasing order of i, or
// decreasing with `descending` (for moves within one map that read the words below them).
template <int W, class Op>
void sweep(Op& op, bool descending) {
    const RowMasks<W>& masks = row_masks<W>();
    auto one = [&](std::ptrdiff_t i) {
        const std::ptrdiff_t place = i % row_words;
        op.template chunk<1>(i, place == 0 ? 0 : all_bits, place == row_words - 1 ? 0 : all_bits);
    };
    auto block = [&](std::ptrdiff_t b, int j) {
        op.template chunk<W>(b + j * W, masks.not_first[j], masks.not_last[j]);
    };
    if (!descending) {
        for (std::ptrdiff_t i = 0; i < vector_begin; ++i)
            one(i);
        for (std::ptrdiff_t b = vector_begin; b < vector_end; b += 5 * W)
            for (int j = 0; j < 5; ++j)
                block(b, j);
        for (std::ptrdiff_t i = vector_end; i < map_words; ++i)
            one(i);
    } else {
        for (std::ptrdiff_t i = map_words - 1; i >= vector_end; --i)
            one(i);
        for (std::ptrdiff_t b = vector_end - 5 * W; b >= vector_begin; b -= 5 * W)
            for (int j = 4; j >= 0; --j)
                block(b, j);
        for (std::ptrdiff_t i = vector_begin - 1; i >= 0; --i)
            one(i);
    }
}

// The same, in increasing order, over words from..to - 1 only (both multiples of 40: whole
// blocks of every width).
template <int W, class Op>
void sweep_range(Op& op, std::ptrdiff_t from, std::ptrdiff_t to) {
    const RowMasks<W>& masks = row_masks<W>();
    auto one = [&](std::ptrdiff_t i) {
        const std::ptrdiff_t place = i % row_words;
        op.template chunk<1>(i, place == 0 ? 0 : all_bits, place == row_words - 1 ? 0 : all_bits);
    };
    for (std::ptrdiff_t i = from; i < to && i < vector_begin; ++i)
        one(i);
    for (std::ptrdiff_t b = from > vector_begin ? from : vector_begin; b < to && b < vector_end;
         b += 5 * W)
        for (int j = 0; j < 5; ++j)
            op.template chunk<W>(b + j * W, masks.not_first[j], masks.not_last[j]);
    for (std::ptrdiff_t i = from > vector_end ? from : vector_end; i < to; ++i)
        one(i);
}

// Rows 1..638: the rows whose neighbours above and below lie inside the map.
constexpr bool inner_row(std::ptrdiff_t i) {
    return i >= row_words && i < map_words - row_words;
}

struct MoveRight {
    Word* dst;
    const Word* src;
    bool fresh;  // dst = src | moved, instead of dst |= moved
    template <int N>
    void chunk(std::ptrdiff_t i, Vec<N> not_first, Vec<N>) {
        const Vec<N> here = get<N>(src, i);
        const Vec<N> moved = (here >> 1) | ((get<N>(src, i - 1) << 63) & not_first);
        put<N>(dst, i, (fresh ? here : get<N>(dst, i)) | moved);
    }
};

struct MoveLeft {
    Word* dst;
    const Word* src;
    template <int N>
    void chunk(std::ptrdiff_t i, Vec<N>, Vec<N> not_last) {
        const Vec<N> here = get<N>(src, i);
        put<N>(dst, i, get<N>(dst, i) | (here << 1) | ((get<N>(src, i + 1) >> 63) & not_last));
    }
};

// Row y + 1 takes row y.
struct MoveUp {
    Word* dst;
    const Word* src;
    template <int N>
    void chunk(std::ptrdiff_t i, Vec<N>, Vec<N>) {
        if (N == 1 && i < row_words) return;
        put<N>(dst, i, get<N>(dst, i) | get<N>(src, i - row_words));
    }
};

// Row y takes row y + 1.
struct MoveDown {
    Word* dst;
    const Word* src;
    template <int N>
    void chunk(std::ptrdiff_t i, Vec<N>, Vec<N>) {
        if (N == 1 && i >= map_words - row_words) return;
        put<N>(dst, i, get<N>(dst, i) | get<N>(src, i + row_words));
    }
};

struct GapCapture {
    const Word* x;
    Word* m;
    template <int N>
    void chunk(std::ptrdiff_t i, Vec<N> not_first, Vec<N> not_last) {
        if (N == 1 && !inner_row(i)) return;
        const Vec<N> here = get<N>(x, i);
        const Vec<N> left = (here >> 1) | ((get<N>(x, i - 1) << 63) & not_first);
        const Vec<N> right = (here << 1) | ((get<N>(x, i + 1) >> 63) & not_last);
        const Vec<N> vertical = get<N>(x, i + row_words) & get<N>(x, i - row_words);
        put<N>(m, i, get<N>(m, i) | (~here & ((left & right) | vertical)));
    }
};

// Row y becomes its own row widened by one pixel leftwards (row 0 unwidened) or-ed with row
// y + 1 widened, which is what taking the rows one by one from 1 to 639 leaves.
struct Double {
    Word* r;
    template <int N>
    Vec<N> widened(std::ptrdiff_t i, Vec<N> not_last) const {
        const Vec<N> here = get<N>(r, i);
        return here | (here << 1) | ((get<N>(r, i + 1) >> 63) & not_last);
    }
    template <int N>
    void chunk(std::ptrdiff_t i, Vec<N>, Vec<N> not_last) {
        Vec<N> row = i < row_words ? get<N>(r, i) : widened<N>(i, not_last);
        if (i < map_words - row_words) row |= widened<N>(i + row_words, not_last);
        put<N>(r, i, row);
    }
};

// ---- One growth step of EXPR in one sweep ----------------------------------------------
//
// The four passes of a step from its start S: A = S or S moved right, B = A or S moved left,
// C = B or V moved up and D = C or V' moved down (V, V' = B, C for a square step, S for a
// diamond step), each pass followed by the gap capture of its map into M. Done map by map,
// every pass and capture would walk all 6,400 words from memory; here the map is walked in
// bands of 16 rows that every pass takes in turn while they are in the nearest cache. A pass
// needs the row below or above from the pass before, so D runs one block (4 rows) behind A,
// B and C, and the captures of all four, which need the rows around them, two blocks behind.

constexpr std::ptrdiff_t band_words = 16 * row_words;
constexpr std::ptrdiff_t lag_words = 40;  // one block of every width

struct Horizontal {  // A and B of a step
    const Word* s;
    Word* a;
    Word* b;
    template <int N>
    void chunk(std::ptrdiff_t i, Vec<N> not_first, Vec<N> not_last) {
        const Vec<N> here = get<N>(s, i);
        const Vec<N> right = (here >> 1) | ((get<N>(s, i - 1) << 63) & not_first);
        const Vec<N> left = (here << 1) | ((get<N>(s, i + 1) >> 63) & not_last);
        const Vec<N> grown = here | right;
        put<N>(a, i, grown);
        put<N>(b, i, grown | left);
    }
};

struct Upwards {  // C = B or V moved up
    const Word* b;
    const Word* v;
    Word* c;
    template <int N>
    void chunk(std::ptrdiff_t i, Vec<N>, Vec<N>) {
        Vec<N> grown = get<N>(b, i);
        if (N > 1 || i >= row_words) grown |= get<N>(v, i - row_words);
        put<N>(c, i, grown);
    }
};

template <int W>
struct Downwards {  // D = C or V' moved down; notes whether D differs from the start
    const Word* c;
    const Word* v;
    const Word* s;
    Word* d;
    Vec<W> differ{};
    Word differ_one = 0;
    template <int N>
    void chunk(std::ptrdiff_t i, Vec<N>, Vec<N>) {
        Vec<N> grown = get<N>(c, i);
        if (N > 1 || i < map_words - row_words) grown |= get<N>(v, i + row_words);
        put<N>(d, i, grown);
        if constexpr (N == 1)
            differ_one |= grown ^ get<N>(s, i);
        else
            differ |= grown ^ get<N>(s, i);
    }
    bool changed() const {
        Word any = differ_one;
        for (int lane = 0; lane < W; ++lane)
            any |= differ[lane];
        return any != 0;
    }
};

// The gap captures of up to five maps into M at once.
struct Captures {
    const Word* maps[5];
    int count;
    Word* m;
    template <int N>
    static Vec<N> caught(const Word* x, std::ptrdiff_t i, Vec<N> not_first, Vec<N> not_last) {
        const Vec<N> here = get<N>(x, i);
        const Vec<N> left = (here >> 1) | ((get<N>(x, i - 1) << 63) & not_first);
        const Vec<N> right = (here << 1) | ((get<N>(x, i + 1) >> 63) & not_last);
        const Vec<N> vertical = get<N>(x, i + row_words) & get<N>(x, i - row_words);
        return ~here & ((left & right) | vertical);
    }
    template <int N>
    void chunk(std::ptrdiff_t i, Vec<N> not_first, Vec<N> not_last) {
        if (N == 1 && !inner_row(i)) return;
        Vec<N> all = caught<N>(maps[0], i, not_first, not_last);
        for (int k = 1; k < count; ++k)
            all |= caught<N>(maps[k], i, not_first, not_last);
        put<N>(m, i, get<N>(m, i) | all);
    }
};

template <int W>
bool grow_step(const Map& start, Map& grown, Map& m, Map* scratch, bool square,
               bool capture_start) {
    const Word* s = start.words;
    Word* a = scratch[0].words;
    Word* b = scratch[1].words;
    Word* c = scratch[2].words;
    Word* d = grown.words;
    Horizontal horizontal{s, a, b};
    Upwards up{b, square ? b : s, c};
    Downwards<W> down{c, square ? c : s, s, d};
    Captures captures{{a, b, c, d, s}, capture_start ? 5 : 4, m.words};
    auto clamp = [](std::ptrdiff_t i) {
        return i < 0 ? std::ptrdiff_t{0} : i > map_words ? std::ptrdiff_t{map_words} : i;
    };
    for (std::ptrdiff_t from = 0; from < map_words + 2 * lag_words; from += band_words) {
        const std::ptrdiff_t to = from + band_words;
        if (from < map_words) {
            sweep_range<W>(horizontal, from, clamp(to));
            sweep_range<W>(up, from, clamp(to));
        }
        sweep_range<W>(down, clamp(from - lag_words), clamp(to - lag_words));
        sweep_range<W>(captures, clamp(from - 2 * lag_words), clamp(to - 2 * lag_words));
    }
    return down.changed();
}

template <int W>
struct Kernels {
    static void invert(Map& r) {
        for (std::ptrdiff_t i = 0; i < map_words; i += W)
            put<W>(r.words, i, ~get<W>(r.words, i));
    }
    static void and_into(Map& r, const Map& s) {
        for (std::ptrdiff_t i = 0; i < map_words; i += W)
            put<W>(r.words, i, get<W>(r.words, i) & get<W>(s.words, i));
    }
    static void or_into(Map& r, const Map& s) {
        for (std::ptrdiff_t i = 0; i < map_words; i += W)
            put<W>(r.words, i, get<W>(r.words, i) | get<W>(s.words, i));
    }
    static void xor_into(Map& r, const Map& s) {
        for (std::ptrdiff_t i = 0; i < map_words; i += W)
            put<W>(r.words, i, get<W>(r.words, i) ^ get<W>(s.words, i));
    }
    static void or_and_into(Map& m, const Map& x, const Map& y) {
        for (std::ptrdiff_t i = 0; i < map_words; i += W)
            put<W>(m.words, i, get<W>(m.words, i) | (get<W>(x.words, i) & get<W>(y.words, i)));
    }
    static bool any_set(const Map& r) {
        Vec<W> any = get<W>(r.words, 0);
        for (std::ptrdiff_t i = W; i < map_words; i += W)
            any |= get<W>(r.words, i);
        Word one = 0;
        for (int lane = 0; lane < W; ++lane)
            one |= any[lane];
        return one != 0;
    }
    static bool equal(const Map& a, const Map& b) {
        Vec<W> differ = get<W>(a.words, 0) ^ get<W>(b.words, 0);
        for (std::ptrdiff_t i = W; i < map_words; i += W)
            differ |= get<W>(a.words, i) ^ get<W>(b.words, i);
        Word one = 0;
        for (int lane = 0; lane < W; ++lane)
            one |= differ[lane];
        return one == 0;
    }
    static void or_moved_right(Map& dst, const Map& src) {
        MoveRight op{dst.words, src.words, false};
        sweep<W>(op, true);  // a word is read before the word after it receives
    }
    static void grown_right(Map& dst, const Map& src) {
        MoveRight op{dst.words, src.words, true};
        sweep<W>(op, false);
    }
    static void or_moved_left(Map& dst, const Map& src) {
        MoveLeft op{dst.words, src.words};
        sweep<W>(op, false);
    }
    static void or_moved_up(Map& dst, const Map& src) {
        MoveUp op{dst.words, src.words};
        sweep<W>(op, true);
    }
    static void or_moved_down(Map& dst, const Map& src) {
        MoveDown op{dst.words, src.words};
        sweep<W>(op, false);
    }
    static void gap_capture(const Map& x, Map& m) {
        GapCapture op{x.words, m.words};
        sweep<W>(op, false);
    }
    static void double_map(Map& r) {
        Double op{r.words};
        sweep<W>(op, false);  // each word reads only words at or after itself
    }

    static bool step(const Map& start, Map& grown, Map& m, Map* scratch, bool square,
                     bool capture_start) {
        return grow_step<W>(start, grown, m, scratch, square, capture_start);
    }

    static constexpr MapKernels table(const char* name) {
        return {name,          W,           invert,      and_into,       or_into,       xor_into,
                or_and_into,   any_set,     equal,       or_moved_right, or_moved_left, or_moved_up,
                or_moved_down, grown_right, gap_capture, double_map,     step};
    }
};

}  // namespace
}  // namespace zota::drc
