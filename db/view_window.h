#pragma once
// The window of the world a drawing shows: a centre and a width in basic units with square
// pixels, kept inside the representable world, and what follows from them, the world
// rectangle drawn and the detail limit below which objects are left out or outlined. The
// editor's view and the plot compute them here, so that one view draws the same objects on
// the screen and on paper.
#include <cstdint>

namespace zota {

inline constexpr double min_view_size = 64.0;
inline constexpr double max_view_size = 16944988.16;
inline constexpr double max_window_edge = 8472494.08;

// Rounds half away from zero and limits to the world, +-8388608.
long round_to_world(double value);

struct ViewWindow {
    // The centre truncated toward zero: the point every drawn point is taken relative to.
    std::int32_t cx_int = 0, cy_int = 0;
    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
    // The world size at or below which objects are left out (instances outlined).
    std::int32_t detail_limit = 16;
};

// Applies the limits to a view of width `size` centred on (cx, cy) whose height is `aspect`
// times its width: the width within min_view_size..max_view_size (NaN gives the least), a
// centre that is not finite becomes 0, and the window is moved to lie within
// +-max_window_edge.
void limit_view(double& size, double& cx, double& cy, double aspect);

// The window of a view already limited: edges round(cx_int -+ size / 2) and
// round(cy_int +- aspect x size / 2), each held to the world; detail limit trunc(size /
// resolution), the drawing resolution being at least 10.
ViewWindow view_window(double size, double cx, double cy, double aspect, int drawing_resolution);

// Centre and width that show the rectangle with corners (x1, y1), (x2, y2) in either order
// with a 5% margin ("Fit"): the width is the larger of the rectangle's width and its height
// over `aspect` (the width on a tie), times 1.05 as a single-precision value. The limits apply
// afterwards (limit_view).
void fit_view(double x1, double y1, double x2, double y2, double aspect, double& size, double& cx,
              double& cy);

}  // namespace zota
