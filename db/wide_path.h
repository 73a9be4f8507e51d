#pragma once
// A path of non-zero width is a wire of that width laid along its vertex chain. The editor,
// the extractor and the checker all turn it into one closed outline by the same construction;
// only the arithmetic differs, and each program must keep its own so that what it draws,
// extracts and checks stays what it has always been.
//
// The construction, with h the half width and theta_k the direction of segment k (atan2(dy,
// dx), except that dx = 0 gives +pi/2 when dy > 0 and -pi/2 otherwise, so a repeated vertex
// points down), stores one pair of points (A on the right of the direction of travel, B on the
// left) per vertex: the first and last pairs square across the ends (pushed out by h when the
// width is negative), and each inner vertex gets its mitre point at t = h * tan(delta) along
// the segment, delta being half the turn. A turn sharper than 90 degrees (|t| > h; a right
// angle, whose t equals h up to the last bits of the tangent, stays mitred in every direction)
// is cut square one half width beyond the vertex, and the next segment then starts with a pair of
// its own, so such a vertex holds two pairs. The closed outline is A0, B0, B1, ..., Bm, Am,
// ..., A1, A0.
#include <cstdint>

namespace zota {

struct IntPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const IntPoint&) const = default;
};

enum class PathArithmetic {
    editor,     // h = |W| * 0.5, single-precision reals throughout
    extractor,  // h = |W| * 0.5 as a double, direction angles and their sines, cosines and
                // tangents as 32-bit reals
    checker,    // h = |W| / 2 in integers (remainder dropped), doubles for angles and offsets
};

inline constexpr int outline_capacity = 512;         // extractor and checker
inline constexpr int editor_outline_capacity = 500;  // the editor's point buffer

// The points of a closed outline, the closing point (equal to the first) included.
// vertex[i] is the index of the path vertex whose pair points[i] belongs to: the editor
// colours the stretch between picked vertices by it.
struct Outline {
    IntPoint points[outline_capacity];
    std::int32_t vertex[outline_capacity];
    int count = 0;
};

// Points an outline may hold with this arithmetic: 500 for the editor, 512 otherwise.
int outline_limit(PathArithmetic arithmetic);

// Builds the closed outline of the wire through `points[0..count-1]` (basic units, already in
// the coordinates of the cell worked on) of stored width `width` (> 0 flush ends, < 0 ends
// extended by half the width; 0 gives an empty outline, as a width-0 path is a polygon, not a
// wire). Every point is rounded with round_half_away. A single vertex is taken as a wire from
// the point to itself: flush ends give a flat outline, extended ends a square of side 2h.
// When the outline would pass outline_limit(arithmetic) points, the pairs beyond
// (limit - 1) / 2 are dropped and the outline closes across the last pair kept, so what is
// returned is always a closed polygon. Returns out.count (0 for no points or width 0).
// Uses no heap; coordinates anywhere in the 32-bit range are safe (results are limited to it).
int wide_path_outline(const IntPoint* points, int count, std::int32_t width,
                      PathArithmetic arithmetic, Outline& out);

// To the nearest integer, halves away from zero: add 0.5 and truncate for values of zero or
// more, subtract 0.5 and truncate below zero. Values beyond the 32-bit range give its nearest
// end; NaN gives 0. The float form does its addition in single precision, as the editor does.
std::int32_t round_half_away(double value);
std::int32_t round_half_away(float value);

}  // namespace zota
