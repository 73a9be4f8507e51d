/*
 * Turns mouse motion into a pointer position, the two world points under it and the images that
 * show it. track_pointer drives each step: it moves pointer_x and pointer_y, has screen_to_world
 * work out the free and snapped points, sets drawn_x and drawn_y, and ends in move_pointer.
 * show_pointer copies the state into the shown_ fields before drawing, and hide_pointer draws
 * again from those copies, so the live fields may change in between. Code that paints under the
 * images must hide them first and show them afterwards.
 */
#include "editor/display/pointer.h"

#include <cmath>
#include <cstdio>

#include "editor/display/draw.h"
#include "editor/display/markers.h"
#include "editor/display/pixels.h"
#include "editor/shell/editor.h"
#include "editor/shell/menus.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr int xor_white = 15 + 128;
constexpr int xor_grey = 7 + 128;

// Choice 0 takes the typed spacing and 1 to 10 pick list entries 0 to 9. Another choice, or a
// spacing that is not positive, gives 0, which snap treats as no grid.
long grid_from(int choice, long typed, const std::array<std::int32_t, 10>& list) {
    long g = choice == 0 ? typed : (choice >= 1 && choice <= 10 ? list[choice - 1] : 0);
    return g > 0 ? g : 0;
}

// Rounds to the nearest multiple of g: with g = 25, 37 gives 1.48, so 1 and then 25, while 38
// gives 1.52, so 2 and then 50.
long snap(double w, long g) {
    if (g <= 0) return round_to_world(w);
    return round_to_world(std::round(w / g) * static_cast<double>(g));
}

void draw_rubber(Rubber shape, ScreenPoint from, int x, int y) {
    const screen::ClipRect all = screen::whole_screen();
    if (shape == Rubber::line) {
        draw_line(from.x, from.y, x, y, xor_grey, 0xCC, all);
    } else if (shape == Rubber::box) {
        // An edge that would fall on one already drawn is left out, because XOR would erase both:
        // a box of no height is only its first edge, and one of no width skips the last.
        int phase = 0;
        draw_line(from.x, from.y, x, from.y, xor_grey, 0xCC, all, &phase);
        if (y != from.y) draw_line(from.x, from.y, from.x, y, xor_grey, 0xCC, all, &phase);
        if (y != from.y) draw_line(from.x, y, x, y, xor_grey, 0xCC, all, &phase);
        if (x != from.x && y != from.y) draw_line(x, from.y, x, y, xor_grey, 0xCC, all, &phase);
    }
}

// Draws from the shown_ copies, so a second call erases the first. pointer_shape has no such copy
// and must change only while the pointer is hidden.
void draw_images(const Editor& e, const PointerState& p) {
    if (p.shown_crosshair) {
        const ScreenGeometry& g = e.geometry;
        const screen::ClipRect all = screen::whole_screen();
        draw_line(g.area_left, p.shown_y, g.area_right, p.shown_y, xor_grey, 0xAA, all);
        draw_line(p.shown_x, g.area_top, p.shown_x, g.area_bottom, xor_grey, 0xAA, all);
    } else {
        draw_marker_at(p.pointer_shape, p.shown_x, p.shown_y, xor_white);
    }
    if (p.shown_rubber != Rubber::none) {
        draw_rubber(p.shown_rubber, p.shown_anchor, p.shown_x, p.shown_y);
        if (p.shown_second)
            draw_rubber(p.shown_rubber, p.shown_second_anchor, p.shown_x, p.shown_y);
    }
}

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// A point mark is drawn only well inside the drawing area (draw_marker's rule), so that it
// never spoils the frame around it.
void mark_point(Editor& e, ScreenPoint s, int colour) {
    draw_marker(e, marker::diamond, s.x, s.y, colour);
}

void ortho(const Editor& e, WorldPoint& p) {
    const PointerState& s = e.pointer;
    if (!e.constants.switch_o || s.rubber_shape != Rubber::line || !pointer_in_drawing(e)) return;
    double dx = static_cast<double>(p.x) - s.anchor_world.x;
    double dy = static_cast<double>(p.y) - s.anchor_world.y;
    double ax = std::fabs(dx), ay = std::fabs(dy);
    if (ay < 0.414 * ax) {
        p.y = s.anchor_world.y;
    } else if (0.414 * ay > ax) {
        p.x = s.anchor_world.x;
    } else if (ay > ax) {
        p.x = round_to_world(s.anchor_world.x + (dx > 0 ? 1 : dx < 0 ? -1 : 0) * ay);
    } else {
        p.y = round_to_world(s.anchor_world.y + (dy > 0 ? 1 : dy < 0 ? -1 : 0) * ax);
    }
}

}  // namespace

long working_grid(const Editor& e) {
    return grid_from(e.grid.grid_choice, e.grid.typed_working_grid, e.constants.working_grids);
}

long dot_grid(const Editor& e) {
    return grid_from(e.grid.dot_grid_choice, e.grid.typed_dot_grid, e.constants.dot_grids);
}

double mickey_multiplier(double value) {
    if (value == 0 || !std::isfinite(value)) return 1.0;
    return value < 0.1 ? 0.1 : (value > 10.0 ? 10.0 : value);
}

int scaled_motion(int count, double multiplier) {
    return static_cast<int>(std::trunc(count * multiplier));
}

ScreenPoint anchor_screen_point(const Editor& e, const WorldPoint& w) {
    ScreenPoint s = world_to_screen(e.view, w.x, w.y);
    s.x = clamp(s.x, 8, 8 * e.geometry.menu_left);
    s.y = clamp(s.y, 8, e.geometry.last_y - 8);
    return s;
}

void set_rubber(Editor& e, Rubber shape, const WorldPoint& from) {
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    e.pointer.rubber_shape = shape;
    e.pointer.anchor_world = from;
    e.pointer.anchor = anchor_screen_point(e, from);
    e.pointer.second_anchor_on = false;
    if (was_shown) show_pointer(e);
}

// Call this after set_rubber, which supplies the shape and clears second_anchor_on. move_pointer
// does not compare the second anchor's position, so the hide and show here are what bring a new
// one onto the screen.
void set_second_rubber(Editor& e, const WorldPoint& from) {
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    e.pointer.second_anchor_world = from;
    e.pointer.second_anchor = anchor_screen_point(e, from);
    e.pointer.second_anchor_on = true;
    if (was_shown) show_pointer(e);
}

void centre_pointer(Editor& e) {
    e.pointer.pointer_x = e.geometry.last_x / 2;
    e.pointer.pointer_y = e.geometry.last_y / 2;
    e.pointer.drawn_x = e.pointer.pointer_x;
    e.pointer.drawn_y = e.pointer.pointer_y;
    e.pointer.raw_x = e.pointer.pointer_x;
    e.pointer.raw_y = e.pointer.pointer_y;
    int dx = 0, dy = 0;
    screen::mouse_motion(dx, dy);  // forget motion from before the reset
}

// Tests the tracked position, not the drawn one, which anchor_screen_point may have limited to
// this very border.
bool pointer_in_drawing(const Editor& e) {
    return e.pointer.pointer_x < 8 * e.geometry.menu_left;
}

// Each of the two inversions flips the result: snap_points with snap_inverted gives free points,
// and holding Alt makes them snap again. The key is read at the moment of the call.
bool current_point_snapped(const Editor& e) {
    bool alt = (screen::shift_state() & keys::alt) != 0;
    bool snap_on = e.pointer.snap_points != e.pointer.snap_inverted;
    return snap_on != alt;
}

WorldPoint current_point(const Editor& e) {
    return current_point_snapped(e) ? e.pointer.snapped_point : e.pointer.free_point;
}

void screen_to_world(Editor& e) {
    PointerState& p = e.pointer;
    const ViewState& v = e.view;
    int width = e.geometry.area_right - e.geometry.area_left;
    double u = v.view_size / width;
    // With a view_size of 5250 over a width of 525, a pixel is 10 units, so 20 pixels right of
    // screen_cx adds 200 to view_cx_int. Screen rows grow downwards and world y upwards, hence the
    // reversed difference in wy.
    double wx = (p.pointer_x - v.screen_cx) * u + v.view_cx_int;
    double wy = (v.screen_cy - p.pointer_y) * u + v.view_cy_int;
    long g = working_grid(e);
    p.free_point = {round_to_world(wx), round_to_world(wy)};
    p.snapped_point = {snap(wx, g), snap(wy, g)};
    // The lock comes after snapping so that the line keeps its exact direction; with an anchor off
    // the grid, the snapped point then leaves the grid too.
    ortho(e, p.free_point);
    ortho(e, p.snapped_point);
}

void show_pointer(Editor& e) {
    PointerState& p = e.pointer;
    if (p.pointer_shown) return;
    bool in_drawing = pointer_in_drawing(e);
    p.shown_x = p.drawn_x;
    p.shown_y = p.drawn_y;
    p.shown_crosshair = p.crosshair_cursor && e.active_cell != 0 && in_drawing && !p.listing_shown;
    bool rubber = p.rubber_shape != Rubber::none && in_drawing && !p.listing_shown;
    p.shown_rubber = rubber ? p.rubber_shape : Rubber::none;
    p.shown_anchor = p.anchor;
    p.shown_second_anchor = p.second_anchor;
    p.shown_second = p.second_anchor_on;
    draw_images(e, p);
    p.pointer_shown = true;
}

// Works only if nothing has painted over the images since show_pointer; the flag keeps a second
// call from drawing them back.
void hide_pointer(Editor& e) {
    PointerState& p = e.pointer;
    if (!p.pointer_shown) return;
    draw_images(e, p);
    p.pointer_shown = false;
}

void move_pointer(Editor& e) {
    PointerState& p = e.pointer;
    if (p.pointer_shown) {
        bool in_drawing = pointer_in_drawing(e);
        bool crosshair = p.crosshair_cursor && e.active_cell != 0 && in_drawing && !p.listing_shown;
        Rubber rubber = (p.rubber_shape != Rubber::none && in_drawing && !p.listing_shown)
                            ? p.rubber_shape
                            : Rubber::none;
        // Redrawing identical images would only make them flicker. The anchors matter only while a
        // rubber shape is wanted.
        bool same = p.shown_x == p.drawn_x && p.shown_y == p.drawn_y &&
                    p.shown_crosshair == crosshair && p.shown_rubber == rubber &&
                    (rubber == Rubber::none ||
                     (p.shown_anchor.x == p.anchor.x && p.shown_anchor.y == p.anchor.y &&
                      p.shown_second == p.second_anchor_on));
        if (!same) {
            hide_pointer(e);
            show_pointer(e);
        }
    }
    highlight_entry_under_pointer(e);
}

void track_pointer(Editor& e) {
    PointerState& p = e.pointer;
    const ScreenGeometry& g = e.geometry;
    int dx = 0, dy = 0;
    screen::mouse_motion(dx, dy);
    if (p.x_multiplier == 1.0 && p.y_multiplier == 1.0) {
        // Unscaled motion is followed without loss: the limits apply to what is shown, so
        // the pointer and the host's never drift apart when the host pointer goes past the
        // margins and comes back.
        p.raw_x += dx;
        p.raw_y += dy;
        // With last_x at 639, a raw_x of 650 shows as 631, and moving back by 10 leaves it there,
        // because the first 19 counts only undo the overshoot.
        p.pointer_x = clamp(p.raw_x, 8, g.last_x - 8);
        p.pointer_y = clamp(p.raw_y, 8, g.last_y - 8);
    } else {
        // Scaled motion starts from the limited position, so overshoot is dropped. The raw fields
        // follow, ready for a return to unscaled motion.
        p.pointer_x = clamp(p.pointer_x + scaled_motion(dx, p.x_multiplier), 8, g.last_x - 8);
        p.pointer_y = clamp(p.pointer_y + scaled_motion(dy, p.y_multiplier), 8, g.last_y - 8);
        p.raw_x = p.pointer_x;
        p.raw_y = p.pointer_y;
    }
    p.drawn_x = p.pointer_x;
    p.drawn_y = p.pointer_y;
    if (e.active_cell != 0 && !p.listing_shown) {
        screen_to_world(e);
        if (pointer_in_drawing(e)) {
            bool snapped = current_point_snapped(e);
            WorldPoint w = snapped ? p.snapped_point : p.free_point;
            ScreenPoint s = anchor_screen_point(e, w);
            p.drawn_x = s.x;
            p.drawn_y = s.y;
            long now = screen::tick_count();
            // Limits how often the row is written and skips an unchanged report. The snap state
            // counts as a change because it alters the letters. last_report is set only on
            // writing, so a change that came too early is still reported later.
            if (now - p.last_report_tick >= e.constants.position_report_ticks &&
                !(w == p.last_report && snapped == p.last_report_snapped)) {
                char text[80];
                double u = e.constants.units_per_physical;
                char letter = snapped ? 'w' : 'u';
                std::snprintf(text, sizeof text, "%cX=%-10.8g %cY=%-10.8g", letter, w.x / u, letter,
                              w.y / u);
                bool was_shown = p.pointer_shown;
                hide_pointer(e);
                say_at(e.dialog, 20, g.rows - 1, 60, text, attr::make(15, 8));
                if (was_shown) show_pointer(e);
                p.last_report_tick = now;
                p.last_report = w;
                p.last_report_snapped = snapped;
            }
        }
    }
    move_pointer(e);
}

void forget_position_report(Editor& e) {
    // No world point lies beyond the world's edge, so the next report differs from this one.
    e.pointer.last_report = {world_limit + 1, world_limit + 1};
    // Puts the last report far in the past, so the waiting interval already counts as over.
    e.pointer.last_report_tick = -(1L << 40);
}

void set_reference_point(Editor& e) {
    WorldPoint w = current_point(e);
    e.pointer.reference_x = static_cast<double>(w.x);
    e.pointer.reference_y = static_cast<double>(w.y);
    ScreenPoint s = world_to_screen(e.view, w.x, w.y);
    hide_pointer(e);
    int x = clamp(s.x, 8, e.geometry.last_x - 8), y = clamp(s.y, 8, e.geometry.last_y - 8);
    // The raw position is shifted by the same amount as the pointer, not set to it, so any
    // overshoot past the margins is kept.
    e.pointer.raw_x += x - e.pointer.pointer_x;
    e.pointer.raw_y += y - e.pointer.pointer_y;
    e.pointer.pointer_x = x;
    e.pointer.pointer_y = y;
    e.pointer.drawn_x = e.pointer.pointer_x;
    e.pointer.drawn_y = e.pointer.pointer_y;
    mark_point(e, s, 12);
    show_pointer(e);
}

// Differences are divided by units_per_physical first: at 1000 units, a point (3000, 4000) from
// the reference reads 3, 4 and Dist 5.
void report_distance(Editor& e) {
    WorldPoint w = current_point(e);
    double u = e.constants.units_per_physical;
    double dx = (w.x - e.pointer.reference_x) / u, dy = (w.y - e.pointer.reference_y) / u;
    double dist = std::sqrt(dx * dx + dy * dy);
    if (e.constants.switch_d) {
        ScreenPoint s = world_to_screen(e.view, w.x, w.y);
        bool was_shown = e.pointer.pointer_shown;
        hide_pointer(e);
        mark_point(e, s, 10);
        if (was_shown) show_pointer(e);
    }
    char text[120];
    std::snprintf(text, sizeof text, "\x7fX=%-10.8g \x7fY=%-10.8g Dist=%-10.8g", dx, dy, dist);
    say_on_dialog_line(e.dialog, text, attr::make(10, 8));
}

}  // namespace zota::editor
