#pragma once
// Turning one shape, already in the checked cell's coordinates, into the pixels of the current
// tile: its outline converted to pixel coordinates and clipped into the map (pixel outline),
// then filled row by row. A box whose corners fall on pixel coordinates (x0, y0) and (x1, y1)
// sets the pixels x0..x1-1 of rows y0..y1-1: a horizontal edge that bounds a shape from below
// is drawn, one that bounds it from above is not, so shapes that abut never share a pixel.
//
// In overlap mode every drawn pixel that M already held before this shape reached it is also
// set in R; a shape never overlaps itself.
#include <cstdint>

#include "db/wide_path.h"
#include "drc/map.h"
#include "drc/tiling.h"

namespace zota::drc {

// A point of the checked cell in basic units; 64 bits, since placing a cell moves its points
// and a broken file may place them anywhere.
struct Point64 {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// Where the tile lies: pixel (x, y) covers the square of side wmlt from (wl + x*wmlt,
// wb + y*wmlt).
struct PixelFrame {
    double wl = 0;
    double wb = 0;
    double wmlt = 1;
};
inline PixelFrame pixel_frame(const TileWindow& w, double wmlt) {
    return {static_cast<double>(w.wl), static_cast<double>(w.wb), wmlt};
}

inline constexpr int pixel_outline_capacity = 512;

// Up to 512 points in pixel coordinates 0..639, consecutive duplicates merged.
struct PixelOutline {
    IntPoint points[pixel_outline_capacity];
    int count = 0;
};

// The pixel outline of the closed outline points[0..count-1] (the last point repeating the
// first): each edge converted to pixels, clipped into [0, 639] along its own line, its ends
// clamped, every point rounded half away from zero. Points beyond the capacity are dropped.
void pixel_outline(const Point64* points, int count, const PixelFrame& frame, PixelOutline& out);

// Fills a pixel outline into `m` (and, when `overlap` is not null, its overlaps into `overlap`)
// by the crossing rules: for every row from the lowest outline y to the highest (excluded),
// the crossing spans of the row without its horizontal-edge spans, and the horizontal-edge spans
// not covered by the crossing spans of the row below.
void fill_outline(const PixelOutline& outline, Map& m, Map* overlap);

// The same for a box given by its corners in basic units (any order): the rectangle of its
// clamped, rounded pixel corners. Gives exactly the pixels fill_outline gives for the box's
// outline.
void fill_box(Point64 a, Point64 b, const PixelFrame& frame, Map& m, Map* overlap);

// Sets pixels x0..x1-1 (clipped to the map) in one row of 10 words.
void set_span(std::uint64_t* row, int x0, int x1);

}  // namespace zota::drc
