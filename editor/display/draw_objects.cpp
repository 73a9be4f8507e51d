// The pixel painter: the strokes of the database's drawing as pixels of the drawing area.
#include "db/store.h"
#include "editor/display/markers.h"
#include "editor/display/painter.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

constexpr int wrong_rank_pause_ticks = 10;

}  // namespace

screen::ClipRect drawing_clip(const Editor& e) {
    if (e.drawing.whole_screen) return screen::whole_screen();
    const ScreenGeometry& g = e.geometry;
    return {g.area_left, g.area_top, g.area_right, g.area_bottom};
}

// The map and clip are worked out once, at construction, so a change of view, geometry or
// whole_screen afterwards calls for a new painter.
PixelPainter::PixelPainter(Editor& e)
    : e_(e), map_(e.view, e.geometry), clip_(drawing_clip(e)), polygon_(e.drawing.polygon) {}

void PixelPainter::segment(IntPoint a, IntPoint b, int colour, std::uint8_t dash) {
    const ClippedSegment s = map_.clip(map_.relative(a.x, a.y), map_.relative(b.x, b.y));
    if (s.first == s.second) return;
    draw_line(s.first.x, s.first.y, s.second.x, s.second.y, colour, dash, clip_);
}

// Each vertex is converted once: its relative point, inside flag and limited pixel are carried
// over as the start of the next segment.
void PixelPainter::polyline(const IntPoint* points, const bool* picked, int count, int colour,
                            int picked_colour, std::uint8_t dash, const std::uint8_t* fill) {
    // The screen polygon is gathered while stroking, for the fill after.
    polygon_.count = 0;
    // The count is already zero here, so a path too short to stroke leaves no polygon from the
    // path before.
    if (count < 2) return;
    const bool collect = fill != nullptr;
    // One phase serves the whole path, handed to draw_line by address, so the dash pattern can run
    // on round a corner.
    int phase = 0;
    RelativePoint previous = map_.relative(points[0].x, points[0].y);
    bool previous_inside = map_.inside(previous);
    IntPoint previous_pixel = map_.limited(previous);
    for (int i = 1; i < count; ++i) {
        const RelativePoint here = map_.relative(points[i].x, points[i].y);
        const bool here_inside = map_.inside(here);
        const IntPoint here_pixel = map_.limited(here);
        // Ends inside the square are their own limited and clipped points.
        const ClippedSegment s =
            previous_inside && here_inside
                ? ClippedSegment{previous_pixel, previous_pixel, here_pixel, here_pixel}
                : map_.clip(previous, here);
        // Gathered before the test below: a segment that shrinks to one pixel is not stroked, yet
        // its points still belong to the outline to be filled.
        if (collect) polygon_.add(s);
        if (!(s.first == s.second)) {
            // A segment is highlighted when both its ends are picked: with flags true, true, false
            // the first segment takes picked_colour and the second takes colour.
            const int c = picked && picked[i - 1] && picked[i] ? picked_colour : colour;
            draw_line(s.first.x, s.first.y, s.second.x, s.second.y, c, dash, clip_, &phase);
        }
        previous = here;
        previous_inside = here_inside;
        previous_pixel = here_pixel;
    }
    // The fill uses the plain colour even when segments were stroked in picked_colour.
    if (fill) fill_polygon(polygon_.points, polygon_.count, colour, fill, clip_);
}

void PixelPainter::rectangle(const WorldRect& r, int colour, std::uint8_t dash,
                             const std::uint8_t* fill) {
    const IntPoint p1 = map_.corner(r.left, r.top), p2 = map_.corner(r.right, r.bottom);
    draw_rectangle(p1.x, p1.y, p2.x, p2.y, colour, dash, clip_);
    fill_rectangle(p1.x, p1.y, p2.x, p2.y, colour, fill, clip_);
}

void PixelPainter::text_origin(std::int64_t x, std::int64_t y, int colour) {
    draw_marker_at_world(e_, marker::diamond, static_cast<long>(x), static_cast<long>(y), colour);
}

void PixelPainter::wrong_rank(int, int) {
    say_on_dialog_line(e_.dialog, "Wrong Rank!", attr::warning);
    pause_ticks(wrong_rank_pause_ticks);
}

// The layer colours and constants go in by address, so the style must not outlive the editor.
DrawingStyle drawing_style(const Editor& e) {
    return {&e.layer_colour, &e.constants, e.drawing.fill_enabled, e.drawing.fill_solid,
            e.drawing.dashes_off};
}

// The list is matched by position, with bottom ahead of top, unlike the left, top, right, bottom
// of drawing_clip.
DrawingWindow drawing_window(const Editor& e) {
    return {e.view.world_left,   e.view.world_bottom, e.view.world_right, e.view.world_top,
            e.view.detail_limit, e.view_layers.low,   e.view_layers.high};
}

// Members are initialised in the order the class declares them, not the order written here, so
// painter, style and window must be declared ahead of objects, which is built from them.
EditorDrawing::EditorDrawing(Editor& e)
    : painter(e),
      style(drawing_style(e)),
      window(drawing_window(e)),
      objects(e.store, e.font, style, window, e.drawing.memory, painter),
      active{&e.files, e.active_cell, e.active_rank, ParkRule::save} {}

}  // namespace zota::editor
