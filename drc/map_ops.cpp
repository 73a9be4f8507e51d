#include "drc/map_ops.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "drc/map_kernels.h"

namespace zota::drc {

// ---- The 64-bit form ------------------------------------------------------------------------

namespace words64 {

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
    if (steps <= 0) words64::gap_capture(x, m);
    auto pass_done = [&] {
        words64::gap_capture(x, m);
        return poll && poll();
    };
    for (long i = 0; i < steps; ++i) {
        copy_map(r, x);
        if (i == 0) words64::gap_capture(x, m);
        words64::or_moved_right(x, r);
        if (pass_done()) return false;
        words64::or_moved_left(x, r);
        if (pass_done()) return false;
        // Square steps about 0.7071 times as many as diamond steps grow an octagon.
        const bool square_step =
            static_cast<double>(square) <= 0.7071 * static_cast<double>(diamond);
        const Map& vertical_source = square_step ? x : r;
        words64::or_moved_up(x, vertical_source);
        if (pass_done()) return false;
        words64::or_moved_down(x, vertical_source);
        if (pass_done()) return false;
        if (square_step)
            ++square;
        else
            ++diamond;
        if (!step_changed(r, x)) break;
    }
    words64::double_map(m);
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
        words64::and_into(r, s);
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
        words64::or_moved_right(x, r);
        words64::or_moved_right(y, s);
        if (meet()) return false;
        words64::or_moved_left(x, r);
        words64::or_moved_left(y, s);
        if (meet()) return false;
        const bool square_step =
            static_cast<double>(square) <= 0.7071 * static_cast<double>(diamond);
        words64::or_moved_up(x, square_step ? x : r);
        words64::or_moved_up(y, square_step ? y : s);
        if (meet()) return false;
        words64::or_moved_down(x, square_step ? x : r);
        words64::or_moved_down(y, square_step ? y : s);
        if (meet()) return false;
        if (square_step)
            ++square;
        else
            ++diamond;
        if (!step_changed(r, x) && !step_changed(s, y)) break;
    }
    words64::double_map(m);
    copy_map(r, m);
    return true;
}

}  // namespace words64

// ---- The vector form and the choice between them ------------------------------------------

namespace {

const MapKernels* kernels_of(MapPath path) {
#if defined(__x86_64__) || defined(__i386__)
    // The kernels are built with instruction sets the processor may lack: ask it first.
    switch (path) {
        case MapPath::sse2:
            return __builtin_cpu_supports("sse2") ? sse2_map_kernels() : nullptr;
        case MapPath::avx2:
            return __builtin_cpu_supports("avx2") ? avx2_map_kernels() : nullptr;
        case MapPath::avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
                       ? avx512_map_kernels()
                       : nullptr;
        default:
            return nullptr;
    }
#else
    (void)path;
    return nullptr;
#endif
}

std::atomic<MapPath>& chosen_path() {
    static std::atomic<MapPath> path{widest_map_path()};
    return path;
}

// The kernels in use, or null for the 64-bit form.
const MapKernels* vector_kernels() {
    static const MapKernels* const by_path[] = {
        nullptr, kernels_of(MapPath::sse2), kernels_of(MapPath::avx2), kernels_of(MapPath::avx512)};
    return by_path[static_cast<int>(chosen_path().load(std::memory_order_relaxed))];
}

// Work space of the fused growth steps, one set per thread; null when it cannot be had.
Map* step_scratch() {
    thread_local std::unique_ptr<Map[]> maps(new (std::nothrow) Map[3]);
    return maps.get();
}

// EXPR on vectors. The start of each step stays where it is and the step grows into the other
// map (R, free during the growth, or X), so no step copies its start; the pixels are those of
// words64::expand, which copies. The four passes of a step go in one sweep (grow_step), with
// one look at `poll` after each step.
bool expand_vectors(const MapKernels& k, Map& r, Map& m, Map& x, long xpcnt, long reduction,
                    const AbortPoll& poll) {
    clear_map(m);
    copy_map(x, r);
    const long steps = xpcnt + 1 - reduction;
    if (steps <= 0) k.gap_capture(x, m);
    Map* start = &x;
    Map* grown = &r;
    Map* scratch = step_scratch();
    long square = 0, diamond = 0;
    auto pass_done = [&] {
        k.gap_capture(*grown, m);
        return poll && poll();
    };
    for (long i = 0; i < steps; ++i) {
        const bool square_step =
            static_cast<double>(square) <= 0.7071 * static_cast<double>(diamond);
        bool changed = true;
        if (scratch) {
            changed = k.grow_step(*start, *grown, m, scratch, square_step, i == 0);
            if (poll && poll()) return false;
        } else {
            if (i == 0) k.gap_capture(*start, m);
            k.grown_right(*grown, *start);
            if (pass_done()) return false;
            k.or_moved_left(*grown, *start);
            if (pass_done()) return false;
            const Map& vertical_source = square_step ? *grown : *start;
            k.or_moved_up(*grown, vertical_source);
            if (pass_done()) return false;
            k.or_moved_down(*grown, vertical_source);
            if (pass_done()) return false;
            changed = !k.equal(*start, *grown);
        }
        if (square_step)
            ++square;
        else
            ++diamond;
        std::swap(start, grown);
        if (!changed) break;
    }
    if (start != &x) copy_map(x, *start);  // X ends as the grown map
    k.double_map(m);
    copy_map(r, m);
    return true;
}

// EXPRS on vectors, the same way: R and X take turns as the start and the growth of R, S and Y
// those of S. Afterwards S holds the last step's start and Y its growth, as words64 leaves them.
bool expand_with_vectors(const MapKernels& k, Map& r, Map& s, Map& m, Map& x, Map& y, long xpcnt,
                         long reduction, const AbortPoll& poll) {
    clear_map(m);
    const long steps = xpcnt + 2 - reduction;
    if (steps <= 0) {
        copy_map(x, r);
        copy_map(y, s);
        k.and_into(r, s);
        copy_map(m, r);
        k.double_map(m);
        copy_map(r, m);
        return true;
    }
    Map* start_r = &r;
    Map* grown_r = &x;
    Map* start_s = &s;
    Map* grown_s = &y;
    long square = 0, diamond = 0;
    auto meet = [&] {
        k.or_and_into(m, *grown_r, *grown_s);
        return poll && poll();
    };
    for (long i = 0; i < steps; ++i) {
        k.grown_right(*grown_r, *start_r);
        k.grown_right(*grown_s, *start_s);
        if (meet()) return false;
        k.or_moved_left(*grown_r, *start_r);
        k.or_moved_left(*grown_s, *start_s);
        if (meet()) return false;
        const bool square_step =
            static_cast<double>(square) <= 0.7071 * static_cast<double>(diamond);
        k.or_moved_up(*grown_r, square_step ? *grown_r : *start_r);
        k.or_moved_up(*grown_s, square_step ? *grown_s : *start_s);
        if (meet()) return false;
        k.or_moved_down(*grown_r, square_step ? *grown_r : *start_r);
        k.or_moved_down(*grown_s, square_step ? *grown_s : *start_s);
        if (meet()) return false;
        if (square_step)
            ++square;
        else
            ++diamond;
        const bool changed = !k.equal(*start_r, *grown_r) || !k.equal(*start_s, *grown_s);
        std::swap(start_r, grown_r);
        std::swap(start_s, grown_s);
        if (!changed) break;
    }
    // Now start_* hold the last growth and grown_* the last step's starts.
    if (start_r != &x) copy_map(x, *start_r);
    if (grown_s != &s) std::swap_ranges(s.words, s.words + map_words, y.words);
    k.double_map(m);
    copy_map(r, m);
    return true;
}

}  // namespace

const char* map_path_name(MapPath path) {
    switch (path) {
        case MapPath::sse2:
            return "SSE2";
        case MapPath::avx2:
            return "AVX2";
        case MapPath::avx512:
            return "AVX-512";
        default:
            return "64-bit words";
    }
}

bool map_path_available(MapPath path) {
    return path == MapPath::words64 || kernels_of(path) != nullptr;
}

MapPath widest_map_path() {
    for (const MapPath path : {MapPath::avx512, MapPath::avx2, MapPath::sse2})
        if (map_path_available(path)) return path;
    return MapPath::words64;
}

MapPath current_map_path() {
    return chosen_path().load(std::memory_order_relaxed);
}

bool use_map_path(MapPath path) {
    if (!map_path_available(path)) return false;
    chosen_path().store(path, std::memory_order_relaxed);
    return true;
}

void clear_border(Map& map) {
    words64::clear_border(map);
}

void set_all(Map& map) {
    words64::set_all(map);
}

void invert(Map& map) {
    if (const MapKernels* k = vector_kernels()) return k->invert(map);
    words64::invert(map);
}

void and_into(Map& r, const Map& s) {
    if (const MapKernels* k = vector_kernels()) return k->and_into(r, s);
    words64::and_into(r, s);
}

void or_into(Map& r, const Map& s) {
    if (const MapKernels* k = vector_kernels()) return k->or_into(r, s);
    words64::or_into(r, s);
}

void xor_into(Map& r, const Map& s) {
    if (const MapKernels* k = vector_kernels()) return k->xor_into(r, s);
    words64::xor_into(r, s);
}

void or_moved_right(Map& dst, const Map& src) {
    if (const MapKernels* k = vector_kernels()) return k->or_moved_right(dst, src);
    words64::or_moved_right(dst, src);
}

void or_moved_left(Map& dst, const Map& src) {
    if (const MapKernels* k = vector_kernels()) return k->or_moved_left(dst, src);
    words64::or_moved_left(dst, src);
}

void or_moved_up(Map& dst, const Map& src) {
    if (const MapKernels* k = vector_kernels()) return k->or_moved_up(dst, src);
    words64::or_moved_up(dst, src);
}

void or_moved_down(Map& dst, const Map& src) {
    if (const MapKernels* k = vector_kernels()) return k->or_moved_down(dst, src);
    words64::or_moved_down(dst, src);
}

void gap_capture(const Map& x, Map& m) {
    if (const MapKernels* k = vector_kernels()) return k->gap_capture(x, m);
    words64::gap_capture(x, m);
}

void double_map(Map& r) {
    if (const MapKernels* k = vector_kernels()) return k->double_map(r);
    words64::double_map(r);
}

bool expand(Map& r, Map& m, Map& x, long xpcnt, long reduction, const AbortPoll& poll) {
    if (const MapKernels* k = vector_kernels())
        return expand_vectors(*k, r, m, x, xpcnt, reduction, poll);
    return words64::expand(r, m, x, xpcnt, reduction, poll);
}

bool expand_with(Map& r, Map& s, Map& m, Map& x, Map& y, long xpcnt, long reduction,
                 const AbortPoll& poll) {
    if (const MapKernels* k = vector_kernels())
        return expand_with_vectors(*k, r, s, m, x, y, xpcnt, reduction, poll);
    return words64::expand_with(r, s, m, x, y, xpcnt, reduction, poll);
}

}  // namespace zota::drc
