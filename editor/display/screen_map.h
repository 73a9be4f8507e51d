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

    RelativePoint relative(std::int64_t x, std::int64_t y) const {
        return {
            static_cast<float>((static_cast<double>(x) - cx_int_) * scale_),
            static_cast<float>((static_cast<double>(cy_int_) - static_cast<double>(y)) * scale_)};
    }
    // True when the point lies on or inside the square: limiting and clipping leave it alone.
    bool inside(RelativePoint p) const {
        return p.x <= half_ && p.x >= -half_ && p.y <= half_ && p.y >= -half_;
    }
    // A rectangle corner: each coordinate limited to +-H, rounded and moved by the centre.
    IntPoint corner(std::int64_t x, std::int64_t y) const { return limited(relative(x, y)); }
    // A line whose ends lie beyond the same side of the square is passed on as limited (pixel
    // clipping discards it). Otherwise each end outside is moved along the line onto the
    // square, first in x, then in y.
    ClippedSegment clip(RelativePoint a, RelativePoint b) const;

    // The point with each coordinate limited to +-H, rounded and moved by the centre.
    IntPoint limited(RelativePoint p) const {
        return placed({p.x < -half_ ? -half_ : (p.x > half_ ? half_ : p.x),
                       p.y < -half_ ? -half_ : (p.y > half_ ? half_ : p.y)});
    }

  private:
    // round_half_away in single precision (add or subtract 0.5, truncate) for a value within
    // 16 bits, where it needs none of the general function's range checks.
    static int round_pixel(float v) {
        if (!(v == v)) return 0;
        return static_cast<int>(v >= 0 ? v + 0.5f : v - 0.5f);
    }
    // A coordinate of a point moved onto the square can still lie far out when the line
    // passes the square by; it is kept within 16 bits, where pixel clipping discards it.
    static float within_16_bits(float v) {
        return v < -32767.0f ? -32767.0f : (v > 32767.0f ? 32767.0f : v);
    }
    IntPoint placed(RelativePoint p) const {
        return {round_pixel(within_16_bits(p.x)) + screen_cx_,
                round_pixel(within_16_bits(p.y)) + screen_cy_};
    }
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
