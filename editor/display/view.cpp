#include "editor/display/view.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace zota::editor {

namespace {

int round_pixel(double value) {
    float f = static_cast<float>(value);
    if (!(f < 32767.0f)) return 32767;
    if (!(f > -32767.0f)) return -32767;
    return static_cast<int>(std::lround(f));
}

// A number of a layer list word: digits only; -1 when there are none.
int list_number(std::string_view s) {
    if (s.empty() || s.size() > 5) return -1;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

void normalise_view(ViewState& v, const ScreenGeometry& g, int drawing_resolution) {
    int width = g.area_right - g.area_left, height = g.area_bottom - g.area_top;
    v.aspect = static_cast<double>(height) / width;
    v.screen_cx = area_centre_x(g);
    v.screen_cy = area_centre_y(g);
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
    constexpr double margin = static_cast<double>(1.05f);
    v.view_cx = (x1 + x2) * 0.5;
    v.view_cy = (y1 + y2) * 0.5;
    double width = std::fabs(x2 - x1), height = std::fabs(y2 - y1) / v.aspect;
    v.view_size = (height > width ? height : width) * margin;
}

ScreenPoint world_to_screen(const ViewState& v, long x, long y) {
    ScreenPoint p;
    int dx = round_pixel((static_cast<double>(x) - v.view_cx_int) * v.scale);
    long sx = static_cast<long>(dx) + v.screen_cx;
    p.x = static_cast<int>(sx > 32767 ? 32767 : sx);
    p.y = round_pixel((static_cast<double>(v.view_cy_int) - y) * v.scale + v.screen_cy);
    return p;
}

bool LayerSet::has(int layer) const {
    if (layer < 1 || layer > 64) return false;
    return layer <= 32 ? (low >> (layer - 1)) & 1u : (high >> (layer - 33)) & 1u;
}

void LayerSet::add(int layer) {
    if (layer < 1 || layer > 64) return;
    if (layer <= 32)
        low |= 1u << (layer - 1);
    else
        high |= 1u << (layer - 33);
}

LayerSet parse_layer_list(std::string_view text) {
    LayerSet set;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i == start) break;
        std::string_view word = text.substr(start, std::min<std::size_t>(i - start, 5));
        std::size_t dash = word.find('-');
        if (dash == std::string_view::npos) {
            set.add(list_number(word));
            continue;
        }
        std::string_view a_text = word.substr(0, dash), b_text = word.substr(dash + 1);
        int a = a_text.empty() ? 1 : list_number(a_text);
        int b = b_text.empty() ? 64 : list_number(b_text);
        if (a < 0 || b < 0) continue;
        if (a > b) std::swap(a, b);
        for (int n = std::max(a, 1); n <= std::min(b, 64); ++n)
            set.add(n);
    }
    return set;
}

LayerSet layers_of_menu_mask(std::int32_t mask, const std::int16_t* layer_numbers, int count) {
    LayerSet set;
    for (int k = 0; k < count && k < 32; ++k)
        if ((static_cast<std::uint32_t>(mask) >> k) & 1u) set.add(layer_numbers[k]);
    return set;
}

void keep_rank_view(const ViewState& view, RankView& kept) {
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
