/*
 * Turns lines, rectangles, polygons and bevelled boxes into clipped framebuffer pixels. Outlines
 * go through draw_line, which sends axis-parallel lines to straight or a span and slanted ones to
 * step_line; a phase counter passed from call to call keeps dashes running around corners. Fills
 * work row by row, handing draw_span a pattern byte chosen by the screen row. Bevelled boxes use
 * plain_line instead, because draw_line leaves out lines lying on the clip border.
 */
#include "editor/display/pixels.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "db/scanline.h"

namespace zota::editor {

namespace {

// The phase moves on for gaps as well as drawn pixels, but not for clipped ones, so a dash pattern
// starts at the first visible pixel.
inline void plot(int x, int y, int colour, std::uint8_t dash, const screen::ClipRect& clip,
                 int& phase) {
    if (x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) return;
    // Bit 0 is used first and the pattern repeats every eight pixels: 0x0F draws four and skips
    // four.
    if (dash & (1u << (phase & 7))) screen::put_pixel(x, y, colour, clip);
    ++phase;
}

// The pixels from `from` to `to` along one axis, both inclusive, drawn in that order.
template <class Put>
void walk(int from, int to, Put put) {
    if (from <= to) {
        for (int v = from; v <= to; ++v)
            put(v);
    } else {
        for (int v = from; v >= to; --v)
            put(v);
    }
}

// A horizontal or vertical line after the edge rule: `along` runs from a to b at the fixed
// `across`; lo and hi are the clip's limits along the line, across_lo and across_hi across it.
template <class Put>
void straight(int a, int b, int across, int lo, int hi, int across_lo, int across_hi, Put put) {
    if (across <= across_lo || across >= across_hi) return;
    // With limits 0 and 639, a line from -10 to 100 becomes 1 to 100: the cut end stops one pixel
    // short of the border.
    const int first = std::max(std::min(a, b), lo + 1);
    const int last = std::min(std::max(a, b), hi - 1);
    if (first > last) return;
    // The limits are in ascending order by now; walking back from `last` keeps the caller's
    // direction, on which the dash order depends.
    if (a <= b)
        walk(first, last, put);
    else
        walk(last, first, put);
}

// Steps a slanted line with x1 < x2 and y1 < y2 along its longer axis in 16.16 fixed point,
// from the other end of the major axis when `reversed`.
template <class Put>
void step_line(int x1, int y1, int x2, int y2, bool reversed, Put put) {
    // Both differences must be at least 1, or the divisions below could divide by zero; draw_line
    // ensures it by taking equal rows or columns elsewhere.
    const long dx = static_cast<long>(x2) - x1, dy = static_cast<long>(y2) - y1;
    if (dx >= dy) {
        // From (0,0) to (4,2) the step is 32768. Starting at one half, the accumulator gives the
        // rows 0, 1, 1, 2, 2, so the line ends exactly on its end point.
        const long step = (dy * 65536) / dx;
        long acc = 32768;
        for (long i = 0; i <= dx; ++i) {
            put(reversed ? static_cast<int>(x2 - i) : static_cast<int>(x1 + i),
                static_cast<int>(y1 + (acc >> 16)));
            acc += step;
        }
    } else {
        const long step = (dx * 65536) / dy;
        long acc = 32768;
        for (long i = 0; i <= dy; ++i) {
            put(static_cast<int>(x1 + (acc >> 16)),
                reversed ? static_cast<int>(y2 - i) : static_cast<int>(y1 + i));
            acc += step;
        }
    }
}

// Lines exactly as given, for the frame's bevelled boxes.
void plain_line(int x1, int y1, int x2, int y2, int colour, const screen::ClipRect& clip) {
    // Only axis-parallel lines are meant: when the rows differ, x2 is ignored and the column is
    // x1.
    if (y1 == y2) {
        screen::draw_span(x1, x2, y1, colour, 0xFF, clip);
        return;
    }
    int step = y2 >= y1 ? 1 : -1;
    // The end is tested after the pixel is written, so both end rows are drawn whichever way the
    // line runs.
    for (int y = y1;; y += step) {
        screen::put_pixel(x1, y, colour, clip);
        if (y == y2) break;
    }
}

}  // namespace

void draw_line(int x1, int y1, int x2, int y2, int colour, std::uint8_t dash,
               const screen::ClipRect& clip, int* phase_io) {
    int phase = phase_io ? *phase_io : 0;
    if (y1 == y2) {
        if (dash == solid_dash) {
            // The same pixels as the walk below; the dash position moves on by their number.
            const int first = std::max(std::min(x1, x2), clip.x1 + 1);
            const int last = std::min(std::max(x1, x2), clip.x2 - 1);
            if (y1 > clip.y1 && y1 < clip.y2 && first <= last) {
                screen::draw_span(first, last, y1, colour, 0xFF, clip);
                // Only visible pixels count, as in plot, so a following edge picks up the dash
                // where the slower walk would have left it.
                phase += last - first + 1;
            }
        } else {
            straight(x1, x2, y1, clip.x1, clip.x2, clip.y1, clip.y2,
                     [&](int x) { plot(x, y1, colour, dash, clip, phase); });
        }
    } else if (x1 == x2) {
        straight(y1, y2, x1, clip.y1, clip.y2, clip.x1, clip.x2,
                 [&](int y) { plot(x1, y, colour, dash, clip, phase); });
    } else {
        // Order both coordinates; when only one was swapped the line runs the other way, so
        // the major axis is walked from its other end.
        bool swap_x = x1 > x2, swap_y = y1 > y2;
        if (swap_x) std::swap(x1, x2);
        if (swap_y) std::swap(y1, y2);
        // From (0,4) to (8,0) only y is swapped. The ordered corners (0,0) and (8,4) describe the
        // other diagonal, so x is walked from 8 down to 0 while y rises from 0 to 4.
        const bool reversed = swap_x != swap_y;
        const screen::Framebuffer& fb = screen::framebuffer;
        // Border pixels of the clip count as inside here, unlike for straight lines. The
        // framebuffer bounds are tested as well, because the loop below writes to the pixel array
        // by index with no further check.
        if (x1 >= clip.x1 && x2 <= clip.x2 && y1 >= clip.y1 && y2 <= clip.y2 && x1 >= 0 &&
            y1 >= 0 && x2 < fb.width && y2 < fb.height) {
            // Wholly inside: every pixel survives, so none needs testing.
            std::uint8_t* pixels = screen::framebuffer.pixels.data();
            const std::size_t width = static_cast<std::size_t>(fb.width);
            const std::uint8_t c = static_cast<std::uint8_t>(colour & 15);
            const bool xor_mode = (colour & 128) != 0;
            step_line(x1, y1, x2, y2, reversed, [&](int x, int y) {
                if (dash & (1u << (phase & 7))) {
                    std::uint8_t& p =
                        pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
                    p = xor_mode ? static_cast<std::uint8_t>(p ^ c) : c;
                }
                ++phase;
            });
            // These writes bypass put_pixel, so the change has to be flagged here.
            screen::framebuffer.dirty = true;
        } else {
            step_line(x1, y1, x2, y2, reversed,
                      [&](int x, int y) { plot(x, y, colour, dash, clip, phase); });
        }
    }
    if (phase_io) *phase_io = phase;
}

void draw_rectangle(int x1, int y1, int x2, int y2, int colour, std::uint8_t dash,
                    const screen::ClipRect& clip) {
    // One counter serves all four edges; a separate one for each would restart the dash at every
    // corner.
    int phase = 0;
    draw_line(x1, y1, x2, y1, colour, dash, clip, &phase);
    draw_line(x1, y1, x1, y2, colour, dash, clip, &phase);
    // With no height the bottom edge would retrace the top one, and in XOR mode a second pass
    // takes solid pixels back off. The test for the right edge does the same for zero width.
    if (y2 != y1) draw_line(x1, y2, x2, y2, colour, dash, clip, &phase);
    if (x2 != x1) draw_line(x2, y1, x2, y2, colour, dash, clip, &phase);
}

void fill_rectangle(int x1, int y1, int x2, int y2, int colour, const std::uint8_t* pattern,
                    const screen::ClipRect& clip) {
    if (!pattern || x1 == x2) return;
    if (y1 > y2) std::swap(y1, y2);
    const int first = std::max(y1, clip.y1), last = std::min(y2, clip.y2);
    for (int y = first; y <= last; ++y) {
        // The pattern row depends on the screen row, not on the rectangle's top, so fills of
        // neighbouring shapes line up. Row 13 uses byte 5.
        const std::uint8_t mask = pattern[y & 7];
        if (mask) screen::draw_span(x1, x2, y, colour, mask, clip);
    }
}

// The inside styles move each side in by one pixel: columns 10 to 20 are filled from 11 to 19.
void paint_rectangle(RectangleStyle style, int x1, int y1, int x2, int y2, int colour,
                     std::uint8_t dash, const std::uint8_t* pattern, const screen::ClipRect& clip) {
    switch (style) {
        case RectangleStyle::outline:
            draw_rectangle(x1, y1, x2, y2, colour, dash, clip);
            break;
        case RectangleStyle::outline_fill_inside:
            draw_rectangle(x1, y1, x2, y2, colour, dash, clip);
            fill_rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1, colour, pattern, clip);
            break;
        case RectangleStyle::fill_inside:
            fill_rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1, colour, pattern, clip);
            break;
        case RectangleStyle::fill_everything:
            fill_rectangle(x1, y1, x2, y2, colour, pattern, clip);
            break;
    }
}

void fill_polygon(const IntPoint* points, int count, int colour, const std::uint8_t* pattern,
                  const screen::ClipRect& clip) {
    if (!pattern || count < 3) return;
    std::int32_t top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    // The clip's own first and last rows are left out, whereas fill_rectangle includes them.
    const int first = std::max(top, clip.y1 + 1), last = std::min(bottom, clip.y2 - 1);
    std::int32_t crossings[polygon_crossing_capacity];
    for (int y = first; y <= last; ++y) {
        const std::uint8_t mask = pattern[y & 7];
        if (!mask) continue;
        const int n = scanline_crossings(points, count, y, CrossingArithmetic::integer, crossings,
                                         polygon_crossing_capacity);
        // Crossings are taken in pairs: 10, 20, 30, 40 fills 10 to 20 and 30 to 40 and leaves the
        // gap. A last one without a partner is ignored.
        for (int k = 0; k + 1 < n; k += 2) {
            if (crossings[k] == crossings[k + 1]) continue;
            screen::draw_span(crossings[k], crossings[k + 1], y, colour, mask, clip);
        }
    }
}

void draw_bevel_box(int x1, int y1, int x2, int y2, int colour, BevelStyle style) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const screen::ClipRect all = screen::whole_screen();
    // XOR with 7 flips the low three bits and keeps the intensity bit: 8 gives 15, and 0 gives 7.
    int light = style == BevelStyle::flat ? colour : (colour ^ 7);
    bool top = !(style == BevelStyle::open_ends && y1 == 0);
    bool bottom = !(style == BevelStyle::open_ends && y2 == all.y2);
    // The order settles the shared corners: bottom and right come last, so bottom left and top
    // right end up in the second colour when all four edges are drawn.
    if (top) plain_line(x1, y1, x2, y1, colour, all);
    plain_line(x1, y1, x1, y2, colour, all);
    if (bottom) plain_line(x1, y2, x2, y2, light, all);
    plain_line(x2, y1, x2, y2, light, all);
}

}  // namespace zota::editor
