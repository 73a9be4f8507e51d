#include "editor/display/pixels.h"

#include <cstdlib>
#include <utility>

namespace zota::editor {

namespace {

void plot(int x, int y, int colour, std::uint8_t dash, const screen::ClipRect& clip, int& phase) {
    if (x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) return;
    if (dash & (1u << (phase & 7))) screen::put_pixel(x, y, colour, clip);
    ++phase;
}

}  // namespace

void draw_line(int x1, int y1, int x2, int y2, int colour, std::uint8_t dash,
               const screen::ClipRect& clip, int* phase_io) {
    int phase = phase_io ? *phase_io : 0;
    if (y1 == y2) {
        int step = x2 >= x1 ? 1 : -1;
        for (int x = x1;; x += step) {
            plot(x, y1, colour, dash, clip, phase);
            if (x == x2) break;
        }
    } else if (x1 == x2) {
        int step = y2 >= y1 ? 1 : -1;
        for (int y = y1;; y += step) {
            plot(x1, y, colour, dash, clip, phase);
            if (y == y2) break;
        }
    } else {
        // Order both coordinates; when only one was swapped the line runs the other way, so
        // the major axis is walked from its other end.
        bool swap_x = x1 > x2, swap_y = y1 > y2;
        if (swap_x) std::swap(x1, x2);
        if (swap_y) std::swap(y1, y2);
        bool reversed = swap_x != swap_y;
        long dx = static_cast<long>(x2) - x1, dy = static_cast<long>(y2) - y1;
        if (dx >= dy) {
            long step = (dy * 65536) / dx;
            long acc = 32768;
            for (long i = 0; i <= dx; ++i) {
                int x = reversed ? static_cast<int>(x2 - i) : static_cast<int>(x1 + i);
                int y = static_cast<int>(y1 + (acc >> 16));
                plot(x, y, colour, dash, clip, phase);
                acc += step;
            }
        } else {
            long step = (dx * 65536) / dy;
            long acc = 32768;
            for (long i = 0; i <= dy; ++i) {
                int y = reversed ? static_cast<int>(y2 - i) : static_cast<int>(y1 + i);
                int x = static_cast<int>(x1 + (acc >> 16));
                plot(x, y, colour, dash, clip, phase);
                acc += step;
            }
        }
    }
    if (phase_io) *phase_io = phase;
}

void draw_bevel_box(int x1, int y1, int x2, int y2, int colour, BevelStyle style) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const screen::ClipRect all = screen::whole_screen();
    int light = style == BevelStyle::flat ? colour : (colour ^ 7);
    bool top = !(style == BevelStyle::open_ends && y1 == 0);
    bool bottom = !(style == BevelStyle::open_ends && y2 == all.y2);
    if (top) draw_line(x1, y1, x2, y1, colour, 0xFF, all);
    draw_line(x1, y1, x1, y2, colour, 0xFF, all);
    if (bottom) draw_line(x1, y2, x2, y2, light, 0xFF, all);
    draw_line(x2, y1, x2, y2, light, 0xFF, all);
}

}  // namespace zota::editor
