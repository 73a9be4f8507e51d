/*
 * Turns shapes in basic units into bits of a tile's map, 64 pixels to a word with the leftmost
 * pixel in the highest bit. An outline goes through pixel_outline, which rounds and clips it, and
 * then through fill_outline, which builds a mask per row for apply_row. A box takes the shorter
 * way of fill_box, which writes the map words directly. Both ways share clamp_round and set_span,
 * so they agree on where a border falls.
 */
#include "drc/raster.h"

#include <algorithm>
#include <cstring>

#include "db/scanline.h"

namespace zota::drc {

namespace {

using Word = std::uint64_t;
constexpr double last_pixel = map_size - 1;

struct RealPoint {
    double x, y;
};

RealPoint to_pixels(const Point64& p, const PixelFrame& frame) {
    return {(static_cast<double>(p.x) - frame.wl) / frame.wmlt,
            (static_cast<double>(p.y) - frame.wb) / frame.wmlt};
}

// round_half_away of v clamped into [0, 639], without the call: inside the map a value is
// rounded by adding 0.5 and truncating; NaN, which the clamp leaves as it is, rounds to 0.
int clamp_round(double v) {
    if (!(v >= 0)) return 0;
    if (v > last_pixel) v = last_pixel;
    return static_cast<int>(v + 0.5);
}

void append(PixelOutline& out, RealPoint p) {
    const IntPoint q{clamp_round(p.x), clamp_round(p.y)};
    if (out.count > 0 && out.points[out.count - 1].x == q.x && out.points[out.count - 1].y == q.y)
        return;
    if (out.count >= pixel_outline_capacity) return;
    out.points[out.count++] = q;
}

bool beyond_low(double v) {
    return v < 0;
}
bool beyond_high(double v) {
    return v > last_pixel;
}

// Moves an end of the edge along the edge's line into the map, first in x, then in y.
RealPoint clip_end(RealPoint p, double dx, double dy) {
    // For the edge from (-10, 5) to (10, 15), dx is 20 and dy is 10, so the low end moves to x =
    // 0, y = 5 + 10/20*10 = 10. The tests for zero guard the divisions. The y step may push x out
    // again; append clamps what is left.
    if ((beyond_high(p.x) || beyond_low(p.x)) && dx != 0) {
        const double target = beyond_high(p.x) ? last_pixel : 0;
        p.y += (target - p.x) / dx * dy;
        p.x = target;
    }
    if ((beyond_high(p.y) || beyond_low(p.y)) && dy != 0) {
        const double target = beyond_high(p.y) ? last_pixel : 0;
        p.x += (target - p.y) / dy * dx;
        p.y = target;
    }
    return p;
}

void apply_row(Map& m, Map* overlap, int y, const Word* drawn) {
    if (y < 0 || y >= map_size) return;
    Word* row = m.row(y);
    // The overlap is taken before the new bits enter the row; the other way round the shape would
    // overlap itself.
    if (overlap) {
        Word* over = overlap->row(y);
        for (int w = 0; w < row_words; ++w)
            over[w] |= drawn[w] & row[w];
    }
    for (int w = 0; w < row_words; ++w)
        row[w] |= drawn[w];
}

// The crossing spans of the outline at row y, as a row mask.
void crossing_spans(const PixelOutline& outline, int y, Word* mask) {
    std::int32_t crossings[crossing_capacity];
    const int n = scanline_crossings(outline.points, outline.count, y, CrossingArithmetic::integer,
                                     crossings);
    std::memset(mask, 0, sizeof(Word) * row_words);
    for (int i = 0; i + 1 < n; i += 2)
        set_span(mask, crossings[i], crossings[i + 1]);
}

}  // namespace

void set_span(std::uint64_t* row, int x0, int x1) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, map_size);
    if (x0 >= x1) return;
    const int first = x0 >> 6;
    const int last = (x1 - 1) >> 6;
    // For x0 = 3 and x1 = 67, word 0 gets its pixels 3..63 and word 1 its top three bits, as (67 -
    // 1) & 63 = 2. Counting from x1 - 1 keeps a span ending at 64 out of word 1.
    for (int w = first; w <= last; ++w) {
        const int from = w == first ? (x0 & 63) : 0;
        const int to = w == last ? ((x1 - 1) & 63) : 63;
        row[w] |= (~Word{0} >> from) & (~Word{0} << (63 - to));
    }
}

void pixel_outline(const Point64* points, int count, const PixelFrame& frame, PixelOutline& out) {
    out.count = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const RealPoint p = to_pixels(points[i], frame);
        const RealPoint q = to_pixels(points[i + 1], frame);
        const bool same_side =
            (beyond_low(p.x) && beyond_low(q.x)) || (beyond_high(p.x) && beyond_high(q.x)) ||
            (beyond_low(p.y) && beyond_low(q.y)) || (beyond_high(p.y) && beyond_high(q.y));
        // Such an edge has no part inside, but its clamped ends are kept so that the outline stays
        // connected along the border.
        if (same_side) {
            append(out, p);
            append(out, q);
            continue;
        }
        const double dx = q.x - p.x;
        const double dy = q.y - p.y;
        // Clamped end, then clipped end: the outline follows the border to where the edge enters.
        // (-10, 5) to (10, 15) gives (0, 5), (0, 10), (10, 15), the repeated last point merged by
        // append.
        append(out, p);
        append(out, clip_end(p, dx, dy));
        append(out, clip_end(q, dx, dy));
        append(out, q);
    }
}

void fill_outline(const PixelOutline& outline, Map& m, Map* overlap) {
    if (outline.count < 2) return;
    int low = outline.points[0].y, high = low;
    for (int i = 1; i < outline.count; ++i) {
        low = std::min(low, outline.points[i].y);
        high = std::max(high, outline.points[i].y);
    }
    Word below[row_words], crossing[row_words], horizontal[row_words], drawn[row_words];
    // With low = 0 this asks for row -1, which is only computed for comparison and not drawn.
    crossing_spans(outline, low - 1, below);
    for (int y = low; y < high; ++y) {
        crossing_spans(outline, y, crossing);
        std::memset(horizontal, 0, sizeof horizontal);
        for (int i = 0; i + 1 < outline.count; ++i) {
            const IntPoint& a = outline.points[i];
            const IntPoint& b = outline.points[i + 1];
            if (a.y == y && b.y == y) set_span(horizontal, std::min(a.x, b.x), std::max(a.x, b.x));
        }
        // A horizontal edge over pixels filled in the row below closes a part from above and is
        // left out; elsewhere it opens a part and is drawn.
        for (int w = 0; w < row_words; ++w)
            drawn[w] = (horizontal[w] & ~below[w]) | (crossing[w] & ~horizontal[w]);
        apply_row(m, overlap, y, drawn);
        std::memcpy(below, crossing, sizeof below);
    }
}

void fill_box(Point64 a, Point64 b, const PixelFrame& frame, Map& m, Map* overlap) {
    const RealPoint p = to_pixels(a, frame);
    const RealPoint q = to_pixels(b, frame);
    const int x0 = clamp_round(std::min(p.x, q.x));
    const int x1 = clamp_round(std::max(p.x, q.x));
    const int y0 = clamp_round(std::min(p.y, q.y));
    const int y1 = clamp_round(std::max(p.y, q.y));
    // Without this, x1 = 0 would make last negative. A box of no height needs no test, since its
    // row loops do not run.
    if (x0 >= x1) return;
    Word drawn[row_words] = {};
    set_span(drawn, x0, x1);
    // Only the words the span covers change, word column by word column: most boxes lie
    // within one or two.
    const int first = x0 >> 6;
    const int last = (x1 - 1) >> 6;
    for (int w = first; w <= last; ++w) {
        const Word mask = drawn[w];
        Word* at = m.row(y0) + w;
        if (overlap) {
            Word* over = overlap->row(y0) + w;
            // Stepping by row_words relies on the rows of a map lying one after another in memory.
            for (int y = y0; y < y1; ++y, at += row_words, over += row_words) {
                *over |= mask & *at;
                *at |= mask;
            }
        } else {
            for (int y = y0; y < y1; ++y, at += row_words)
                *at |= mask;
        }
    }
}

}  // namespace zota::drc
