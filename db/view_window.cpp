/*
 * Turns a view's centre and width into integer world edges. A fitted rectangle gives a raw centre
 * and width, limit_view clamps these in place, and view_window then converts them, relying on the
 * clamped ranges for its 32-bit casts.
 */
#include "db/view_window.h"

#include <cmath>

#include "db/records.h"  // coordinate_limit

namespace zota {

long round_to_world(double value) {
    // Negated so that NaN also lands here and gives the upper limit; lround then sees only values
    // within the world.
    if (!(value < static_cast<double>(coordinate_limit))) return coordinate_limit;
    if (!(value > -static_cast<double>(coordinate_limit))) return -coordinate_limit;
    return std::lround(value);
}

void limit_view(double& size, double& cx, double& cy, double aspect) {
    if (!(size >= min_view_size)) size = min_view_size;
    if (size > max_view_size) size = max_view_size;
    if (!std::isfinite(cx)) cx = 0;
    if (!std::isfinite(cy)) cy = 0;
    // The width must be settled first, since the shifts depend on it: size 100 at cx 8472490 would
    // pass the edge, so cx becomes 8472444.08.
    const double t = size * 0.5;
    if (cx + t > max_window_edge) cx = max_window_edge - t;
    if (cx - t < -max_window_edge) cx = t - max_window_edge;
    const double ty = t * aspect;
    if (cy + ty > max_window_edge) cy = max_window_edge - ty;
    if (cy - ty < -max_window_edge) cy = ty - max_window_edge;
}

ViewWindow view_window(double size, double cx, double cy, double aspect, int drawing_resolution) {
    ViewWindow w;
    const double t = size * 0.5, ty = t * aspect;
    w.cx_int = static_cast<std::int32_t>(std::trunc(cx));
    w.cy_int = static_cast<std::int32_t>(std::trunc(cy));
    const int resolution = drawing_resolution < 10 ? 10 : drawing_resolution;
    w.detail_limit = static_cast<std::int32_t>(std::trunc(size / resolution));
    w.left = static_cast<std::int32_t>(round_to_world(w.cx_int - t));
    w.right = static_cast<std::int32_t>(round_to_world(w.cx_int + t));
    w.top = static_cast<std::int32_t>(round_to_world(ty + w.cy_int));
    w.bottom = static_cast<std::int32_t>(round_to_world(w.cy_int - ty));
    return w;
}

void fit_view(double x1, double y1, double x2, double y2, double aspect, double& size, double& cx,
              double& cy) {
    constexpr double margin = static_cast<double>(1.05f);
    cx = (x1 + x2) * 0.5;
    cy = (y1 + y2) * 0.5;
    const double width = std::fabs(x2 - x1), height = std::fabs(y2 - y1) / aspect;
    // With aspect 0.5, a 100 by 60 rectangle needs width 120 for its height, so size is about 126.
    size = (height > width ? height : width) * margin;
}

}  // namespace zota
