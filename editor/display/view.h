#pragma once
// The window of the world shown in the drawing area: a centre and a width in basic units,
// square pixels, kept inside the representable world. world_to_screen and screen_to_world
// (editor/display/pointer.h) are the only conversions between basic units and pixels.
//
// The view commands ("Fit", "Zoom", the arrows, "Save", "Rstr", ...) build on this; here is
// what the shell needs to open and save cells: the transform, the per-rank views kept in the
// constants, and the View and Open layer sets.
#include <cstdint>
#include <string_view>

#include "db/constants.h"
#include "db/layer_set.h"
#include "db/records.h"  // coordinate_limit
#include "db/view_window.h"
#include "editor/display/screen_layout.h"

namespace zota::editor {

using zota::max_view_size;
using zota::max_window_edge;
using zota::min_view_size;
constexpr long world_limit = coordinate_limit;

struct ViewState {
    double view_size = 16000.0;  // width of the world window, basic units
    double view_cx = 0, view_cy = 0;
    double aspect = 413.0 / 525.0;  // drawing-area height / width in pixels
    int screen_cx = 271, screen_cy = 239;
    // Derived by normalise_view.
    std::int32_t view_cx_int = 0, view_cy_int = 0;
    double scale = 525.0 / 16000.0;  // pixels per basic unit
    std::int32_t world_left = 0, world_right = 0, world_top = 0, world_bottom = 0;
    std::int32_t detail_limit = 16;
};

// Takes the drawing area of `geometry` (aspect, centre pixel), applies the size and edge
// limits and recomputes the derived fields; `drawing_resolution` is at least 10.
void normalise_view(ViewState& view, const ScreenGeometry& geometry, int drawing_resolution);

// Centre and width that show the rectangle with corners (x1, y1), (x2, y2) in either order
// with a 5% margin: the width is the larger of the rectangle's width and its height over
// the aspect (the width on a tie), times 1.05 as a single-precision value. The limits apply
// at the next normalisation.
void fit_view(ViewState& view, double x1, double y1, double x2, double y2);

struct ScreenPoint {
    int x = 0, y = 0;
};
// World point to pixel: each coordinate rounded half away from zero in single precision and
// limited to -32767..32767.
ScreenPoint world_to_screen(const ViewState& view, long x, long y);

// Rounds half away from zero and limits to the world, +-8388608.
using zota::round_to_world;

// The layer sets in force for the active cell (db/layer_set.h).
using zota::layers_of_menu_mask;
using zota::LayerSet;
using zota::parse_layer_list;

// The view of one rank kept in and taken back from the constants.
void keep_rank_view(const ViewState& view, RankView& kept);
void restore_rank_view(ViewState& view, const RankView& kept);

}  // namespace zota::editor
