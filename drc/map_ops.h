#pragma once
// The operations of the map registers, on whole words. Each gives exactly the pixels of the
// 16-bit band form the maps are defined by: moving a map one column carries one bit between
// neighbouring words, moving it one row is a row copy, and pixels beyond the map count as
// clear.
//
// Two forms give the same pixels: one on 64-bit words (any processor) and one on the widest
// vectors the processor has (SSE2, AVX2 or AVX-512: 2, 4 or 8 words at a time,
// drc/map_kernels.h), which is chosen at start-up. The vector form also grows EXPR and EXPRS
// without copying the start of every step.
#include <cstdint>
#include <functional>

#include "drc/map.h"

namespace zota::drc {

enum class MapPath : std::uint8_t { words64, sse2, avx2, avx512 };
inline constexpr MapPath all_map_paths[] = {MapPath::words64, MapPath::sse2, MapPath::avx2,
                                            MapPath::avx512};
// "64-bit words", "SSE2", "AVX2", "AVX-512".
const char* map_path_name(MapPath path);
// Built into this program and supported by this processor (64-bit words always are).
bool map_path_available(MapPath path);
// The widest available: what the operators use unless told otherwise.
MapPath widest_map_path();
MapPath current_map_path();
// Makes the operators use `path` from now on (tests and benchmarks compare the forms); not
// while operators run on other threads. False, and nothing changed, when it is not available.
[[nodiscard]] bool use_map_path(MapPath path);

// Polled between the passes of the long operations; true when the run is to stop (Esc, Ctrl+C).
using AbortPoll = std::function<bool()>;

// Clears rows 0 and 639 and columns 0 and 639, so that nothing is ever set on the border.
void clear_border(Map& map);
void set_all(Map& map);               // every pixel set (border included; callers clear it)
void invert(Map& map);                // every pixel inverted
void and_into(Map& r, const Map& s);  // r = r and s
void or_into(Map& r, const Map& s);   // r = r or s
void xor_into(Map& r, const Map& s);  // r = r exclusive-or s

// dst |= src moved one column right (pixel x + 1 takes pixel x), left, one row up (row y + 1
// takes row y) or down. `dst` and `src` may be the same map: the move then uses src as it was.
void or_moved_right(Map& dst, const Map& src);
void or_moved_left(Map& dst, const Map& src);
void or_moved_up(Map& dst, const Map& src);
void or_moved_down(Map& dst, const Map& src);

// Every pixel of rows 1 to 638 that is clear in x while both its left and right neighbours are
// set, or both the pixels above and below it, becomes set in m.
void gap_capture(const Map& x, Map& m);

// DBLR: row by row from 1 to 639, each pixel takes its right neighbour, then the row below
// takes the row. So each set pixel also sets its left, lower and lower-left neighbours, and a
// pixel becomes a whole resolution cell. Row 0 only receives from row 1.
void double_map(Map& r);

// EXPR with reduction n: grows R for xpcnt + 1 - n steps (square and diamond steps mixed so
// that outlines grow as octagons), capturing into M every place where two parts of R came
// within one pixel of each other; then R = M doubled. X is work space. Growth that reaches a
// fixed point ends early (further steps could not change a pixel), so any step count is safe.
// False when `poll` stopped it (the registers then hold a partial result).
bool expand(Map& r, Map& m, Map& x, long xpcnt, long reduction, const AbortPoll& poll);
// EXPRS with reduction n: grows R and S together for xpcnt + 2 - n steps and collects into M
// where the grown maps meet; then R = M doubled. X and Y are work space; S ends as the last
// step's start of the grown S.
bool expand_with(Map& r, Map& s, Map& m, Map& x, Map& y, long xpcnt, long reduction,
                 const AbortPoll& poll);

}  // namespace zota::drc
