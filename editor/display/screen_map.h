#pragma once
// From world points to the pixels of drawn objects. Points are taken relative to the drawing
// area's centre in single precision, (x - view_cx_int) * scale and (view_cy_int - y) * scale;
// everything is then held to a square of +-H (the screen size's clipping half-range) round the
// centre, so that every pixel coordinate fits 16 bits however far out the world point lies.
// Pixel clipping to the drawing area happens after, in the pixel rules.
#include <cstdint>

#include "db/wide_path.h"  // IntPoint
#include "editor/display/screen_layout.h"
#include "editor/display/view.h"

namespace zota::editor {

struct RelativePoint {
    float x = 0, y = 0;
};

// A segment after clipping to the square: its ends moved onto the square where they lay
// outside it (`first`, `second`), and its ends with each coordinate merely limited to +-H
// (`limited_first`, `limited_second`), all rounded and moved by the centre pixel.
struct ClippedSegment {
    IntPoint limited_first, first, second, limited_second;
};

class ScreenMap {
  public:
    ScreenMap(const ViewState& view, const ScreenGeometry& geometry);

    RelativePoint relative(std::int64_t x, std::int64_t y) const;
    // A rectangle corner: each coordinate limited to +-H, rounded and moved by the centre.
    IntPoint corner(std::int64_t x, std::int64_t y) const;
    // A line whose ends lie beyond the same side of the square is passed on as limited (pixel
    // clipping discards it). Otherwise each end outside is moved along the line onto the
    // square, first in x, then in y.
    ClippedSegment clip(RelativePoint a, RelativePoint b) const;

  private:
    IntPoint limited(RelativePoint p) const;
    IntPoint placed(RelativePoint p) const;
    double scale_;
    std::int32_t cx_int_, cy_int_;
    int screen_cx_, screen_cy_;
    float half_;
};

// The screen points collected while a path or outline is stroked, for filling it afterwards:
// per segment the limited first end, the clipped ends and the limited second end, a point equal
// to the one before it left out, at most `capacity`.
struct ScreenPolygon {
    static constexpr int capacity = 500;
    IntPoint points[capacity];
    int count = 0;
    void add(IntPoint p) {
        if (count > 0 && points[count - 1].x == p.x && points[count - 1].y == p.y) return;
        if (count < capacity) points[count++] = p;
    }
    void add(const ClippedSegment& s) {
        add(s.limited_first);
        add(s.first);
        add(s.second);
        add(s.limited_second);
    }
};

}  // namespace zota::editor
