#pragma once
// Selection. There is no list of selected objects: the marks live in the records (a box's
// four edge bits, a vertex's `picked` bit with its path's `selected` bit as their summary, an
// instance's `selected` bit) and every command that works on the selection scans the store
// for them. Invariant kept here: after the `picked` bits of a path's vertices change, the
// path's `selected` bit is the OR of them (update_path_selected); text_data vertices and
// vertices whose tag is 0 or negative are never picked.
//
// The window commands skip objects marked outside_view by the last full redraw; the get
// family also skips objects whose layer is not selectable (in both the View and the Open set
// of the active cell). The per-vertex rule follows the running command's class
// (CommandState::command_class): 12 "pEnd", 13 "pBeg", 14 "wGet"/"aGet", 19 "tGet", 20 "tPut".
#include <cstdint>

#include "editor/edit/selectable.h"
#include "editor/edit/window_pick.h"

namespace zota {
class BoxRef;
class ObjectStore;
}  // namespace zota

namespace zota::editor {

struct Editor;

namespace command_classes {
constexpr int get = 2, put = 3, move = 4, copy = 5, window_move = 6, cell_get = 7, cell_put = 8,
              full_put = 9, full_get = 10, path_end = 12, path_begin = 13, window_get = 14,
              outline = 16, rotate = 17, flip = 18, text_get = 19, text_put = 20;
}  // namespace command_classes

// Which of a box's edge coordinates lie in the window's range (left and right against
// [x1, x2], bottom and top against [y1, y2]).
struct EdgesInRange {
    bool left = false, right = false, bottom = false, top = false;
    bool any() const { return left || right || bottom || top; }
};
EdgesInRange edges_in_range(const BoxRef& box, const Window& w);
// Whether the box lies wholly beside the window in x (both left and right below x1, or both
// above x2) and in y.
struct OutsideExtent {
    bool x = false, y = false;
};
OutsideExtent outside_extent(const BoxRef& box, const Window& w);

// Makes path `path`'s `selected` bit the OR of its vertices' `picked` bits; returns it.
bool update_path_selected(ObjectStore& store, int path);

// The per-vertex rule of the get family for vertex `v` of path `path`, by the command class:
// "pEnd" unpicks a vertex that has a successor and picks the last one, "pBeg" unpicks all but
// the path's first vertex and picks that, both doing nothing on a text; every other class
// picks the vertex when its tag is positive. An unpicked vertex's marker is erased.
void pick_vertex(Editor& e, int path, int v);

// The get family on a window already picked: box edges (not for "pEnd", "pBeg", "tGet"),
// path vertices and, for "wGet" and "aGet", instances wholly inside (touching, after a double
// pick) without a name question. `full` is the whole-object rule of "fGet", "aGet", "pEnd" and
// "pBeg". Changed objects are shown again with their marks.
void select_window(Editor& e, const Window& w, bool full);
void select_box_edges(Editor& e, const Window& w, bool full);
void select_path_vertices(Editor& e, const Window& w, bool full);
// The window pick (free points), then select_window. Nothing changes when it is cancelled.
void select_in_window(Editor& e, bool full);

// The put family on a window already picked: path vertices first (whole paths with `full`,
// only texts for "tPut"; layers are not tested), then box edges (not for "tPut").
void deselect_window(Editor& e, const Window& w, bool full);
void deselect_path_vertices(Editor& e, const Window& w, bool full);
void deselect_box_edges(Editor& e, const Window& w, bool full);
void deselect_in_window(Editor& e, bool full);

// "aPut": every mark of the active cell cleared, whatever the view and the layers.
void deselect_all(Editor& e);

// The commands.
int get_command(Editor& e);         // "Get"
int full_get_command(Editor& e);    // "fGet"
int text_get_command(Editor& e);    // "tGet"
int window_get_command(Editor& e);  // "wGet"
int all_get_command(Editor& e);     // "aGet"
int path_end_command(Editor& e);    // "pEnd"
int path_begin_command(Editor& e);  // "pBeg"
int put_command(Editor& e);         // "Put"
int full_put_command(Editor& e);    // "fPut"
int text_put_command(Editor& e);    // "tPut"
int put_all_command(Editor& e);     // "aPut"

}  // namespace zota::editor
