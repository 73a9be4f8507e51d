#pragma once
// Where a horizontal line crosses a closed outline (a wire's outline, a box, a polygon). The
// extractor works in basic units and computes a slanted edge's crossing with reals; the
// checker works in integer pixel coordinates with integer arithmetic. Both are on hot paths:
// the function uses no heap and writes only into the caller's array.
#include <cstdint>

#include "db/wide_path.h"

namespace zota {

inline constexpr int crossing_capacity = 100;

enum class CrossingArithmetic {
    real,     // x_i + trunc((x_i+1 - x_i) / (y_i+1 - y_i) * (y - y_i)), in doubles
    integer,  // x_i + (x_i+1 - x_i) * (y - y_i) / (y_i+1 - y_i), exact, truncated toward zero
};

// The crossings of the line at height `y` with the outline's edges, point i to point i + 1 for
// i = 0 .. count - 2 (a closed outline repeats its first point at the end, as
// wide_path_outline gives it). Written ascending into crossings[0 .. result - 1], an array with
// room for crossing_capacity values; at most that many are kept, the rest dropped.
//
// Rules: an edge whose y range holds `y` strictly inside gives one crossing (x_i for a
// vertical edge). A vertex on the line counts once when the outline keeps its vertical
// direction through it: when the edge leaving it is not horizontal and goes the same way up or
// down as the last non-horizontal edge before it (searched backwards round the outline for
// edge 0). Vertices where the outline turns back in y, and the ends of horizontal edges at
// such turns, give none. So a box's bottom and top give no crossing and every line strictly
// between them gives two. Fewer than two points give none. Any 32-bit coordinates are safe.
int scanline_crossings(const IntPoint* points, int count, std::int32_t y,
                       CrossingArithmetic arithmetic, std::int32_t* crossings);
// The same keeping at most `capacity` crossings (room for that many in `crossings`).
int scanline_crossings(const IntPoint* points, int count, std::int32_t y,
                       CrossingArithmetic arithmetic, std::int32_t* crossings, int capacity);

}  // namespace zota
