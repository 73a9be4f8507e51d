#pragma once
// The pointer on the pixel screen: where the mouse has taken it, where it is shown (inside the
// drawing area on the snapped or free world point, so that it jumps from grid point to grid
// point), the world points under it, and the rubber line or box of a second point. Every image
// is drawn with XOR so that drawing it again removes it.
#include <cstdint>

#include "editor/display/view.h"

namespace zota::editor {

struct Editor;

struct WorldPoint {
    long x = 0, y = 0;
    bool operator==(const WorldPoint&) const = default;
};

// Rubber shapes of a second point.
enum class Rubber : std::uint8_t { none = 0, line = 1, box = 2 };

struct PointerState {
    int pointer_x = 320, pointer_y = 240;  // pixels
    int raw_x = 320, raw_y = 240;          // the unlimited sum of unscaled motion
    int drawn_x = 320, drawn_y = 240;      // where it is shown
    int pointer_shape = 256;               // marker of the pointer image
    bool crosshair_cursor = false;         // Tab
    Rubber rubber_shape = Rubber::none;
    ScreenPoint anchor, second_anchor;
    WorldPoint anchor_world;  // the previous world point, for ortho_lock
    WorldPoint second_anchor_world;
    bool second_anchor_on = false;
    bool snap_points = true;     // the running command's points snap
    bool snap_inverted = false;  // the A key, for the rest of the command
    // A listing, a frame screen or the layer table is shown: no cross-hair, rubber band or
    // menu highlight, and no world points or position report.
    bool listing_shown = false;
    WorldPoint free_point, snapped_point;
    bool point_clicked = false;  // the last point came from the pointer, not from typing
    // The last point was typed with the X and Y keys; typed_pair holds what was typed, a
    // coordinate left empty as 0 (a typed displacement moves only along what was typed).
    bool point_typed = false;
    WorldPoint typed_pair;
    double reference_x = 0, reference_y = 0;
    double x_multiplier = 1, y_multiplier = 1;  // mouse counts to pixels, 0.1..10
    // The images on the screen now, so that hide_pointer removes exactly them.
    bool pointer_shown = false;
    int shown_x = 0, shown_y = 0;
    bool shown_crosshair = false;
    Rubber shown_rubber = Rubber::none;
    ScreenPoint shown_anchor, shown_second_anchor;
    bool shown_second = false;
    // Position report.
    long last_report_tick = 0;
    WorldPoint last_report;
    bool last_report_snapped = false;
};

// The working grid and dot grid in use (numbers 1..10 of the constants' lists, 0 for a spacing
// the user typed) and the dot grid's switch.
struct GridState {
    int grid_choice = 1, dot_grid_choice = 1;
    bool dot_grid_on = false;
    long typed_working_grid = 0, typed_dot_grid = 0;  // spacing number 0, basic units
};
// The working grid spacing in force, basic units; 0 when it is not a positive spacing.
long working_grid(const Editor& e);
long dot_grid(const Editor& e);

// Mouse multipliers from the constants: 0 becomes 1, then limited to 0.1..10.
double mickey_multiplier(double value);
// Pixels a motion count moves the pointer: count x multiplier truncated toward zero, the
// fraction lost rather than carried (at 0.4 a count of 1 or 2 moves nothing).
int scaled_motion(int count, double multiplier);

// Puts the pointer at the screen centre (mouse reset).
void centre_pointer(Editor& e);
// One tracking step: moves the pointer by the mouse motion, computes the world points, moves
// the shown images, reports the position and highlights the menu entry under the pointer.
void track_pointer(Editor& e);
void show_pointer(Editor& e);
void hide_pointer(Editor& e);
// Redraws the images where they now belong (after the rubber state changed).
void move_pointer(Editor& e);
// free_point and snapped_point for the current pointer (then held by the ortho lock while a
// rubber line is shown).
void screen_to_world(Editor& e);
// The current point: snapped or free by the running command's rule and the Alt key.
WorldPoint current_point(const Editor& e);
bool current_point_snapped(const Editor& e);
// True when the pointer is left of the menu column.
bool pointer_in_drawing(const Editor& e);
// The screen point of a world point limited as the drawn pointer is: 8 .. 8 menu_left in x,
// 8 .. last row - 8 in y. Rubber bands start there.
ScreenPoint anchor_screen_point(const Editor& e, const WorldPoint& w);
// Shows `shape` from world point `from` to the pointer for the next point; Rubber::none ends
// it. The ortho lock holds points relative to `from` while a rubber line is shown.
void set_rubber(Editor& e, Rubber shape, const WorldPoint& from = {});
// The same shape from world point `from` as well, until set_rubber is called again (a vertex
// inserted in the middle of a path shows lines to both of its neighbours).
void set_second_rubber(Editor& e, const WorldPoint& from);

// The position report's row was painted over: the next tracking step writes it again, even
// at the point reported last.
void forget_position_report(Editor& e);

// Z: the reference point becomes the current point, marked with a diamond.
void set_reference_point(Editor& e);
// Space: the distance from the reference point on the dialog line.
void report_distance(Editor& e);

}  // namespace zota::editor
