/*
 * Turns a segment given relative to the drawing area's centre into four pixel points, two with
 * their coordinates merely limited and two moved along the line onto the square.
 */
#include "editor/display/screen_map.h"

#include <algorithm>

namespace zota::editor {

ScreenMap::ScreenMap(const ViewState& view, const ScreenGeometry& geometry)
    : scale_(view.scale),
      cx_int_(view.view_cx_int),
      cy_int_(view.view_cy_int),
      screen_cx_(view.screen_cx),
      screen_cy_(view.screen_cy),
      half_(static_cast<float>(geometry.clip_half_range)) {}

ClippedSegment ScreenMap::clip(RelativePoint a, RelativePoint b) const {
    ClippedSegment s;
    s.limited_first = limited(a);
    s.limited_second = limited(b);
    const float h = half_;
    const bool same_side = (a.x > h && b.x > h) || (a.x < -h && b.x < -h) || (a.y > h && b.y > h) ||
                           (a.y < -h && b.y < -h);
    if (same_side) {
        s.first = s.limited_first;
        s.second = s.limited_second;
        return s;
    }
    const float dx = b.x - a.x, dy = b.y - a.y;
    const auto onto_square = [&](RelativePoint& p) {
        // The slope was taken before either end moved, so both ends slide along the original line.
        // With H 100, the line from (0, 0) to (200, 50) has its second end moved to (100, 25).
        if (dx != 0) {
            if (p.x > h) {
                p.y += (h - p.x) * dy / dx;
                p.x = h;
            } else if (p.x < -h) {
                p.y += (-h - p.x) * dy / dx;
                p.x = -h;
            }
        }
        // This tests the y already changed by the x step. A line passing a corner by can still end
        // outside: with H 100, both ends of (-300, 0) to (0, 300) come to (-200, 100).
        if (dy != 0) {
            if (p.y > h) {
                p.x += (h - p.y) * dx / dy;
                p.y = h;
            } else if (p.y < -h) {
                p.x += (-h - p.y) * dx / dy;
                p.y = -h;
            }
        }
    };
    onto_square(a);
    onto_square(b);
    s.first = placed(a);
    s.second = placed(b);
    return s;
}

}  // namespace zota::editor
