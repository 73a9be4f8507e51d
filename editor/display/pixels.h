#pragma once
// Pixel-level drawing on the editor's screen, built on put_pixel and draw_span. Colours are
// 0..15, + 128 for XOR writing. Every call clips to the rectangle it is given.
#include "platform/screen.h"

namespace zota::editor {

// A line between two pixels. Horizontal and vertical lines are drawn pixel by pixel; others
// are stepped along the longer axis in 16.16 fixed point. Each drawn pixel consumes one bit of
// `dash` from bit 0 upwards (0xFF is solid); clipped pixels consume none. `phase` carries the
// dash position from one call to the next (a rectangle's edges continue the pattern).
void draw_line(int x1, int y1, int x2, int y2, int colour, std::uint8_t dash,
               const screen::ClipRect& clip, int* phase = nullptr);

enum class BevelStyle {
    sunken,     // top and left edges in c, bottom and right in c XOR 7
    flat,       // c on all four
    open_ends,  // as sunken, leaving out a top edge on row 0 and a bottom edge on the last row
};
// A rectangle outline from (x1, y1) to (x2, y2), on the whole screen.
void draw_bevel_box(int x1, int y1, int x2, int y2, int colour, BevelStyle style);

}  // namespace zota::editor
