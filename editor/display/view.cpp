/*
 * Keeps the centre and width of the world window as the master values and derives the scale,
 * integer centre and world edges from them. fit_view and restore_rank_view set only the master
 * values, so normalise_view has to run before world_to_screen gives pixels for the new window.
 */
#include "editor/display/view.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace zota::editor {

namespace {

int round_pixel(double value) {
    float f = static_cast<float>(value);
    // The negated comparison also catches NaN, which becomes 32767 and never reaches lround.
    if (!(f < 32767.0f)) return 32767;
    if (!(f > -32767.0f)) return -32767;
    return static_cast<int>(std::lround(f));
}

}  // namespace

void normalise_view(ViewState& v, const ScreenGeometry& g, int drawing_resolution) {
    int width = g.area_right - g.area_left, height = g.area_bottom - g.area_top;
    v.aspect = static_cast<double>(height) / width;
    v.screen_cx = area_centre_x(g);
    v.screen_cy = area_centre_y(g);
    // The aspect must be set before this call, and the window and the scale are taken from the
    // size and centre it leaves.
    limit_view(v.view_size, v.view_cx, v.view_cy, v.aspect);
    const ViewWindow w =
        view_window(v.view_size, v.view_cx, v.view_cy, v.aspect, drawing_resolution);
    v.view_cx_int = w.cx_int;
    v.view_cy_int = w.cy_int;
    v.detail_limit = w.detail_limit;
    v.world_left = w.left;
    v.world_right = w.right;
    v.world_top = w.top;
    v.world_bottom = w.bottom;
    v.scale = width / v.view_size;
}

void fit_view(ViewState& v, double x1, double y1, double x2, double y2) {
    // The qualifier is needed: the function being defined hides the one of the same name in zota.
    // At aspect 413/525 a 1000 by 1000 rectangle gives a width of about 1335.
    zota::fit_view(x1, y1, x2, y2, v.aspect, v.view_size, v.view_cx, v.view_cy);
}

ScreenPoint world_to_screen(const ViewState& v, long x, long y) {
    ScreenPoint p;
    // x is rounded before the centre pixel is added, y after it, which matters at halves. With the
    // default view, x = -8000 gives -262.5, then -263 + 271 = 8, where rounding last would give 9.
    int dx = round_pixel((static_cast<double>(x) - v.view_cx_int) * v.scale);
    long sx = static_cast<long>(dx) + v.screen_cx;
    p.x = static_cast<int>(sx > 32767 ? 32767 : sx);
    p.y = round_pixel((static_cast<double>(v.view_cy_int) - y) * v.scale + v.screen_cy);
    return p;
}

void keep_rank_view(const ViewState& view, RankView& kept) {
    // Half the width is kept as a whole number, so a width of 16001 is kept as 8000 and comes back
    // as 16000. Fractions of the centre are dropped too.
    kept.view_scale = static_cast<std::int32_t>(std::trunc(0.5 * view.view_size));
    kept.view_centre_x = static_cast<std::int32_t>(std::trunc(view.view_cx));
    kept.view_centre_y = static_cast<std::int32_t>(std::trunc(view.view_cy));
}

void restore_rank_view(ViewState& view, const RankView& kept) {
    view.view_size = 2.0 * kept.view_scale;
    view.view_cx = kept.view_centre_x;
    view.view_cy = kept.view_centre_y;
}

}  // namespace zota::editor
