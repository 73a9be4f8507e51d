#pragma once
// Pixel-level drawing on the editor's screen, built on put_pixel and draw_span. Colours are
// 0..15, + 128 for XOR writing. Every call clips to the rectangle it is given.
#include <cstdint>

#include "db/layer_style.h"
#include "db/wide_path.h"  // IntPoint
#include "platform/screen.h"

namespace zota::editor {

// The line styles and fill patterns of the layers (db/layer_style.h).
using zota::dash_byte;
using zota::dash_pattern_count;
using zota::fill_bytes;
using zota::fill_pattern_count;
using zota::hatch_fill;
using zota::solid_dash;
using zota::solid_fill;

// A line between two pixels. Each pixel drawn consumes one bit of `dash`; clipped pixels
// consume none. `phase` carries the dash position from one call to the next.
//
// Horizontal and vertical lines are first limited to the clip rectangle: a line on its
// outermost row or column (or beyond) is not drawn, and an end on or beyond a border is pulled
// in by one pixel, so that an object cut by the edge of the drawing area shows no false edge
// along it. Other lines are ordered so that x1 <= x2 and y1 <= y2 and stepped along the longer
// axis with a 16.16 fixed-point minor step starting at one half; when only one coordinate was
// swapped the major axis is walked from its other end.
void draw_line(int x1, int y1, int x2, int y2, int colour, std::uint8_t dash,
               const screen::ClipRect& clip, int* phase = nullptr);

// A rectangle outline between two corners (x1, y1) top left and (x2, y2) bottom right: the top
// edge left to right, the left edge top to bottom, then the bottom edge (when not on the top's
// row) and the right edge (when not on the left's column), the dash going on from edge to edge.
void draw_rectangle(int x1, int y1, int x2, int y2, int colour, std::uint8_t dash,
                    const screen::ClipRect& clip);

// Rows y1..y2 as spans x1..x2 under the pattern's row bytes (null: nothing); a span whose ends
// are equal draws nothing.
void fill_rectangle(int x1, int y1, int x2, int y2, int colour, const std::uint8_t* pattern,
                    const screen::ClipRect& clip);
enum class RectangleStyle {
    outline,              // draw_rectangle alone
    outline_fill_inside,  // the outline, then the fill one pixel inside it
    fill_inside,          // the fill one pixel inside, no outline
    fill_everything,      // the fill over the whole rectangle, no outline
};
void paint_rectangle(RectangleStyle style, int x1, int y1, int x2, int y2, int colour,
                     std::uint8_t dash, const std::uint8_t* pattern, const screen::ClipRect& clip);

// Most crossings one row of a polygon keeps.
constexpr int polygon_crossing_capacity = 505;
// Fills the closed polygon points[0..count-1] (the last point repeats the first): every row
// strictly inside the clip rectangle's rows and within the polygon's rows is crossed with each
// edge (a vertex on the row counts once where the outline keeps going up or down through it,
// not at all where it turns back; horizontal edges give none), at most 505 crossings are
// sorted and the spans between the first and second, third and fourth ... are filled, each
// limited to the clip rectangle, a span with equal ends drawing nothing.
void fill_polygon(const IntPoint* points, int count, int colour, const std::uint8_t* pattern,
                  const screen::ClipRect& clip);

enum class BevelStyle {
    sunken,     // top and left edges in c, bottom and right in c XOR 7
    flat,       // c on all four
    open_ends,  // as sunken, leaving out a top edge on row 0 and a bottom edge on the last row
};
// A rectangle outline from (x1, y1) to (x2, y2), on the whole screen. Its edges are drawn as
// given: the screen's border rows are no clip border for them.
void draw_bevel_box(int x1, int y1, int x2, int y2, int colour, BevelStyle style);

}  // namespace zota::editor
