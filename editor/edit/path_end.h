#pragma once
// The path being drawn. There is no record of its own for it: it is the first non-text path
// that owns a picked vertex, and that vertex is its end. "Add" inserts the next vertex right
// after the end and moves the picked mark onto it, so a path stays open for drawing while one
// of its vertices is picked, and drawing goes on at whichever vertex the selection commands
// pick (in the middle of the chain when the end has a successor).
//
// The store-level calls change records only; the editor-level ones also erase and redraw what
// they change. "Add", "Arc", "Cut" and "Join" build on them.
#include <cstdint>

#include "editor/display/pointer.h"  // WorldPoint

namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

struct PathEnd {
    int vertex = 0;  // 0: no path is being drawn
    int path = 0;    // the end's owner
    explicit operator bool() const { return vertex != 0; }
};

// Scans paths 1..path_count in order; a path counts when its `selected` bit is set, it is not
// a text (its flag word as a signed 16-bit number is above 0) and it has a first vertex. The
// first picked vertex along the first such chain is the end. Chains are walked with the
// bounded walk, so a corrupt chain cannot make it hang.
PathEnd find_path_end(ObjectStore& store);

// Appends a path with flags `layer` | `selected` (the layer's bits only) and width `width`
// (0: a polygon) whose one vertex lies at `at`, owned by it and picked, so that it is at once
// the path end. Tests vertex room, then path room ("Vertex Limit!", "Path Limit!"). Returns
// the new path's number, or 0 when refused (nothing is stored then).
int start_path(ObjectStore& store, int layer, std::int32_t width, WorldPoint at);

// Appends a vertex at `at` and links it into the chain right after vertex `after`: it takes a
// copy of `after`'s tag (owner and picked mark) and its `next`; `after` loses its picked mark
// and links to the new vertex. The owner's `selected` bit is left as it is. Returns the new
// vertex's number, or 0 when "Vertex Limit!" refused it or `after` is not a vertex of the
// store (nothing is stored then).
int insert_vertex_after(ObjectStore& store, int after, WorldPoint at);

// start_path with the settings of new paths (box_layer, path_width), then the new vertex's
// mark drawn.
int start_path(Editor& e, WorldPoint at);
// insert_vertex_after with the owner erased first (with its vertex marks) and drawn again
// after, marks included.
int insert_vertex_after(Editor& e, int after, WorldPoint at);

}  // namespace zota::editor
