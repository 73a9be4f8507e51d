#pragma once
// Drawing the active cell into the drawing area: the cells placed in it to any depth, then its
// own boxes, paths, polygons and texts layer by layer in their layers' colours, dashes and
// fills, then the marks of what is selected. Objects too small at the present zoom are left
// out (instances drawn as outlines), and a long drawing stops at Esc or the right button.
//
// The single-object calls are for the editing commands: they erase what they change in colour
// 0, draw it again in its colours, or highlight it. They draw the active cell's own objects
// (numbers of the store's boxes and paths, of list 0's instances) and take the view as it is
// (normalised by the last redraw).
//
// Everything draws into the drawing area only (the whole screen while a hardcopy has made it
// the drawing area) and hides the pointer first.
//
// The rules of what is drawn, where and in which style are the database's (db/cell_drawing.h,
// shared with the plot program); the editor paints them as pixels.
#include <cstdint>
#include <functional>

#include "db/cell_drawing.h"  // DrawMode, GlyphPolygonSink
#include "db/layer_style.h"   // outline_colour, highlight_colour
#include "db/wide_path.h"     // IntPoint

namespace zota::editor {

struct Editor;

using zota::highlight_colour;  // the contents of a selected instance, picked stretches
using zota::outline_colour;    // instance outlines

// normal: in the layers' colours, a selected instance in highlight_colour; erase: everything
// in colour 0; highlight: everything in highlight_colour.
using zota::DrawMode;

// The full drawing without repainting the frame: every instance of the active cell in list
// order (with its contents, outlined when too small, outline-only or cut short), then the
// active cell's own objects by layers (marking those wholly outside the window with
// outside_view), its selected box edges and its picked vertices. Afterwards the active cell's
// geometry is back in the store.
void draw_all(Editor& e);

// Instance k of list 0 alone, with its contents, by the rules of the full drawing.
void draw_instance(Editor& e, int k, DrawMode mode);
// The outline of instance k of list 0: on its placed extent in outline_colour (colour 0 when
// erasing, highlight_colour when it is selected), dash 0 for an outline-only instance and 1
// otherwise; a selected outline-only instance is hatched with pattern 14. With `clear_hatch`
// an outline-only instance's box is first drawn in colour 0 with pattern 14, removing an
// earlier hatch. With the N switch the cell's name is written inside.
void draw_instance_outline(Editor& e, int k, DrawMode mode, bool clear_hatch = false);
// Box n, path n (a wire, polygon or text) of the active cell: nothing when its layer is not in
// View or it is too small at this zoom.
void draw_box(Editor& e, int n, DrawMode mode);
void draw_path(Editor& e, int n, DrawMode mode);
// The selected edges of box n (left for bit 11, bottom 10, right 9, top 8) as solid lines in
// `colour` (15 to show them, 0 to take them away).
void draw_box_edges(Editor& e, int n, int colour);
// The marks of path n's picked vertices: marker 257 where a next vertex follows, 259 on the
// last one, in `colour` (0 erases).
void draw_vertex_marks(Editor& e, int path, int colour);
// Marker `id` (editor/display/markers.h) with its hot spot on a pixel, or on a world point;
// only when the point lies at least 3 pixels inside every edge of the drawing area.
void draw_marker(Editor& e, int id, int x, int y, int colour);
void draw_marker_at_world(Editor& e, int id, long x, long y, int colour);

// Esc or a right-button press was seen by the last drawing (until the next one starts).
bool drawing_aborted(const Editor& e);
// A blank was typed during it (the commands that announce "(SPACE=Abort)").
bool space_abort_seen(const Editor& e);
// The abort check itself, for other long loops: looks at the keyboard and the right button
// every so many calls (Esc and the button set drawing_aborted, a blank space_abort_seen; other
// keys wait for the loops that read keys). Returns drawing_aborted. reset_drawing_abort clears
// both flags before such a loop starts.
bool check_drawing_abort(Editor& e);
void reset_drawing_abort(Editor& e);

// Clears outside_view on every box and path of the active cell (before a redraw that follows
// a change of the view).
void clear_outside_view_marks(Editor& e);

// "sDrw" (layers 1..64), "rDrw" (64..1): the drawing area cleared (the whole screen while it
// is the drawing area), then each layer of View
// complete over the whole hierarchy before the next, stopping at an abort; then the origin
// marker and the dot grid. One layer: that layer alone, even when it is not in View.
enum class LayerOrder : std::uint8_t { ascending, descending, one_layer };
void draw_layer_sequence(Editor& e, LayerOrder order, int layer = 0);

// The full redraw's steps after the frame: the drawing, the origin marker (R switch) and the
// dot grid when it is on.
void draw_drawing_area(Editor& e);

// The glyph polygons of text path n of the active cell, each as the world points draw_text
// strokes (size, spacing and orientation as drawn, a size below 15 stored back as 15), handed
// to `polygon` in order instead of being drawn; it returns false to stop the walk. Returns false
// when it was stopped, true when every polygon was handed over (also for a path that is not a
// text, which has none). "Smsh" turns each into a new path.
using zota::GlyphPolygonSink;
bool walk_text_glyphs(Editor& e, int n, const GlyphPolygonSink& polygon);

}  // namespace zota::editor
