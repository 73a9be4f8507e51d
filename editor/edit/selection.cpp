/*
 * Marks and unmarks objects of the active cell, mostly by a picked window. The window handlers
 * pass on just a `full` flag; their other differences are read from the command class in
 * `e.command`, which must be set before they run. Selection is held as edge bits on boxes and
 * picked bits on vertices, and a path's `selected` flag is derived from its vertices after a
 * change. Getting goes through boxes, then paths, then instances; putting by window takes paths
 * first and restores box highlights last.
 */
#include "editor/edit/selection.h"

#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/instances.h"
#include "editor/edit/object_display.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

using namespace command_classes;

bool skips_boxes_on_get(int cls) {
    // These classes work on path ends or texts alone, so boxes under the window keep their edge
    // bits.
    return cls == path_end || cls == path_begin || cls == text_get;
}

void unpick(Editor& e, int v) {
    VertexRef r = e.store.vertex_ref(v);
    if (!(r.tag() & vertex_tag::picked)) return;
    // The marker is erased while the vertex still counts as picked. Drawing lies in between, so
    // the reference is taken anew before its tag is written.
    erase_vertex_marker(e, v);
    r = e.store.vertex_ref(v);
    r.set_tag(r.tag() & ~vertex_tag::picked);
}

void pick(Editor& e, int v) {
    VertexRef r = e.store.vertex_ref(v);
    // A tag of 0 or below is left alone, the same test select_path_vertices makes before it counts
    // a vertex as hit.
    if (r.tag() > 0) r.set_tag(r.tag() | vertex_tag::picked);
}

int get_by_window(Editor& e, bool full) {
    e.pointer.snap_points = false;
    select_in_window(e, full);
    return 0;
}

int put_by_window(Editor& e, bool full) {
    e.pointer.snap_points = false;
    deselect_in_window(e, full);
    return 0;
}

}  // namespace

// Each edge is compared on its own axis only, bounds included, so a box far above the window can
// still report its left edge in range. Callers combine this with outside_extent to settle the
// other axis.
EdgesInRange edges_in_range(const BoxRef& b, const Window& w) {
    EdgesInRange r;
    r.left = b.left() >= w.x1 && b.left() <= w.x2;
    r.right = b.right() >= w.x1 && b.right() <= w.x2;
    r.bottom = b.bottom() >= w.y1 && b.bottom() <= w.y2;
    r.top = b.top() >= w.y1 && b.top() <= w.y2;
    return r;
}

OutsideExtent outside_extent(const BoxRef& b, const Window& w) {
    OutsideExtent o;
    // Both sides must lie beyond the same side of the window. A box from 0 to 100 against a window
    // from 40 to 60 is not outside, although neither of its sides is in range.
    o.x = (b.left() < w.x1 && b.right() < w.x1) || (b.left() > w.x2 && b.right() > w.x2);
    o.y = (b.bottom() < w.y1 && b.top() < w.y1) || (b.bottom() > w.y2 && b.top() > w.y2);
    return o;
}

bool update_path_selected(ObjectStore& store, int path) {
    PathRef p = store.path_ref(path);
    if (!p || path > store.path_count) return false;
    bool any = false;
    // One picked vertex decides the answer, so the walk stops there.
    for_each_vertex(store, path, [&](int, VertexRef v) {
        if (v.tag() & vertex_tag::picked) any = true;
        return !any;
    });
    p.set_flags(any ? p.flags() | path_flags::selected : p.flags() & ~path_flags::selected);
    return any;
}

// For path_end and path_begin a vertex is picked only if it is the last or the first of its path,
// and any other vertex passed in is unpicked. Passing a whole path through here therefore leaves
// just that one end picked. Other classes only add picks.
void pick_vertex(Editor& e, int path, int v) {
    const int cls = e.command.command_class;
    PathRef p = e.store.path_ref(path);
    VertexRef r = e.store.vertex_ref(v);
    if (!p || !r) return;
    const bool text = (p.flags() & path_flags::text) != 0;
    if (cls == path_end) {
        if (text) return;
        if (r.next() != 0)
            unpick(e, v);
        else
            pick(e, v);
    } else if (cls == path_begin) {
        if (text) return;
        if (v != p.first_vertex())
            unpick(e, v);
        else
            pick(e, v);
    } else if (!(r.tag() & vertex_tag::picked)) {
        pick(e, v);
    }
}

void select_box_edges(Editor& e, const Window& w, bool full) {
    ObjectStore& store = e.store;
    for (int n = 1; n <= store.box_count; ++n) {
        BoxRef b = store.box_ref(n);
        if (!b) break;
        const std::int32_t flags = b.flags();
        if (flags & box_flags::outside_view) continue;
        if (!selectable_layer(e, layer_of(flags))) continue;
        const EdgesInRange in = edges_in_range(b, w);
        // A window lying wholly inside a box meets none of its edges, so the box is passed over
        // even with `full`.
        if (!in.any()) continue;
        const OutsideExtent out = outside_extent(b, w);
        std::int32_t edges = flags & box_flags::edges;
        const std::int32_t before = edges;
        // An edge needs its own coordinate in range and the box reaching the window on the other
        // axis. For a window of 40..60 both ways and a box of 50..200 by 0..100, only the left
        // edge is taken; with `full` all four are.
        if (in.left && !out.y) edges |= box_flags::edge_left;
        if (in.right && !out.y) edges |= box_flags::edge_right;
        if (in.bottom && !out.x) edges |= box_flags::edge_bottom;
        if (in.top && !out.x) edges |= box_flags::edge_top;
        if (full && !out.x && !out.y) edges = box_flags::edges;
        if (edges == before) continue;
        b.set_flags((flags & ~box_flags::edges) | edges);
        draw_box_edges(e, n, highlight_colour);
    }
}

void select_path_vertices(Editor& e, const Window& w, bool full) {
    ObjectStore& store = e.store;
    const bool texts_only = e.command.command_class == text_get;
    for (int n = 1; n <= store.path_count; ++n) {
        PathRef p = store.path_ref(n);
        if (!p) break;
        const std::int32_t flags = p.flags();
        if (flags & path_flags::outside_view) continue;
        if (!selectable_layer(e, layer_of(flags))) continue;
        if (texts_only && !(flags & path_flags::text)) continue;
        int first = 0;
        // With `full` this walk only looks for a first hit and stops; otherwise each vertex in the
        // window is passed to pick_vertex as it is found.
        for_each_vertex(store, n, [&](int v, VertexRef r) {
            if (r.tag() <= 0 || !w.contains(r.x(), r.y())) return true;
            if (first == 0) first = v;
            if (!full) pick_vertex(e, n, v);
            return !full;
        });
        if (first == 0) continue;
        if (full) {
            pick_vertex(e, n, first);
            // One hit stands for the whole path, so every vertex goes through pick_vertex,
            // including those outside the window.
            for_each_vertex(store, n, [&](int v, VertexRef) { pick_vertex(e, n, v); });
        }
        update_path_selected(store, n);
        show_path(e, n);
    }
}

void select_window(Editor& e, const Window& w, bool full) {
    const int cls = e.command.command_class;
    if (!skips_boxes_on_get(cls)) select_box_edges(e, w, full);
    select_path_vertices(e, w, full);
    // Instances are reached by this class alone.
    if (cls == window_get) {
        InstanceWalk walk;
        walk.mode = InstanceMode::select;
        walk.window = w;
        walk.ask_name = false;
        for_instances(e, walk);
    }
}

void select_in_window(Editor& e, bool full) {
    WindowPick pick;
    if (!window_pick(e, PickOptions{}, pick)) return;
    select_window(e, pick.window, full);
}

void deselect_path_vertices(Editor& e, const Window& w, bool full) {
    ObjectStore& store = e.store;
    const bool texts_only = e.command.command_class == text_put;
    for (int n = 1; n <= store.path_count; ++n) {
        PathRef p = store.path_ref(n);
        if (!p) break;
        const std::int32_t flags = p.flags();
        // Unlike selecting, this does not ask selectable_layer, so a closed layer does not by
        // itself keep a pick from being removed.
        if (flags & path_flags::outside_view) continue;
        if (texts_only && !(flags & path_flags::text)) continue;
        bool all = false;
        if (full) {
            for_each_vertex(store, n, [&](int, VertexRef r) {
                // `all` holds the result for the last vertex looked at, and the walk stops at the
                // first that passes. A vertex with text data cannot make a path qualify.
                all = w.contains(r.x(), r.y()) && !(r.tag() & vertex_tag::text_data);
                return !all;
            });
            if (!all) continue;
        }
        bool changed = false;
        for_each_vertex(store, n, [&](int v, VertexRef r) {
            if (!(r.tag() & vertex_tag::picked)) return;
            // Once `all` is set, picks are removed along the whole path; without `full` it stays
            // false and only vertices in the window lose theirs.
            if (!all && !w.contains(r.x(), r.y())) return;
            unpick(e, v);
            changed = true;
        });
        if (!changed) continue;
        update_path_selected(store, n);
        show_path(e, n);
    }
}

void deselect_box_edges(Editor& e, const Window& w, bool full) {
    ObjectStore& store = e.store;
    for (int n = 1; n <= store.box_count; ++n) {
        BoxRef b = store.box_ref(n);
        if (!b) break;
        const std::int32_t flags = b.flags();
        if ((flags & box_flags::outside_view) || !(flags & box_flags::edges)) continue;
        const EdgesInRange in = edges_in_range(b, w);
        if (!in.any()) continue;
        const OutsideExtent out = outside_extent(b, w);
        // An edge in range already means the box is not outside on that edge's axis, so this drops
        // boxes that miss the window on the other axis. The edges cleared below then need no
        // further test.
        if (out.x || out.y) continue;
        std::int32_t clear = box_flags::edges;
        if (!full) {
            clear = (in.left ? box_flags::edge_left : 0) | (in.right ? box_flags::edge_right : 0) |
                    (in.bottom ? box_flags::edge_bottom : 0) | (in.top ? box_flags::edge_top : 0);
        }
        // The highlight is drawn over in colour 0 before the bits change, because they record
        // which edges are highlighted. The normal drawing follows once they are cleared.
        draw_box_edges(e, n, 0);
        b = store.box_ref(n);
        b.set_flags(flags & ~clear);
        draw_box(e, n, DrawMode::normal);
    }
    // Taking one box's highlight away may have cut into another's.
    for (int n = 1; n <= store.box_count; ++n) {
        if (store.get_box(box_field::flags, n) & box_flags::edges)
            draw_box_edges(e, n, highlight_colour);
    }
}

void deselect_window(Editor& e, const Window& w, bool full) {
    deselect_path_vertices(e, w, full);
    if (e.command.command_class != text_put) deselect_box_edges(e, w, full);
}

void deselect_in_window(Editor& e, bool full) {
    WindowPick pick;
    if (!window_pick(e, PickOptions{}, pick)) return;
    deselect_window(e, pick.window, full);
}

void deselect_all(Editor& e) {
    ObjectStore& store = e.store;
    if (e.active_rank > 1) {
        const int count = store.instance_count[0];
        for (int k = 1; k <= count; ++k)
            deselect_instance(e, k);
        // Drawing the instances unmarked descended into them; without the active cell's
        // geometry back there is nothing of it to deselect (the cell is left unsaved).
        if (!active_geometry_ready(e)) return;
    }
    for (int n = 1; n <= store.box_count; ++n) {
        BoxRef b = store.box_ref(n);
        if (!b) break;
        if (!(b.flags() & box_flags::edges)) continue;
        unhighlight_box(e, n);
        b = store.box_ref(n);
        b.set_flags(b.flags() & ~box_flags::edges);
    }
    for (int n = 1; n <= store.path_count; ++n) {
        PathRef p = store.path_ref(n);
        if (!p) break;
        if (!(p.flags() & path_flags::selected)) continue;
        // The marks go while the vertices still carry their picked bits; once those are cleared,
        // nothing records where the marks were.
        draw_vertex_marks(e, n, 0);
        for_each_vertex(store, n,
                        [](int, VertexRef v) { v.set_tag(v.tag() & ~vertex_tag::picked); });
        p = store.path_ref(n);
        // Every vertex has just lost its picked bit, so the flag can be cleared without calling
        // update_path_selected.
        p.set_flags(p.flags() & ~path_flags::selected);
        draw_path(e, n, DrawMode::normal);
    }
}

int get_command(Editor& e) {
    return get_by_window(e, false);
}
int full_get_command(Editor& e) {
    return get_by_window(e, true);
}
// The same call as get_command: the command class is what limits it to texts, and what adds
// instances for window_get_command.
int text_get_command(Editor& e) {
    return get_by_window(e, false);
}
int window_get_command(Editor& e) {
    return get_by_window(e, false);
}
int all_get_command(Editor& e) {
    return get_by_window(e, true);
}
// `full` matters here: a hit on any vertex must send the whole path through pick_vertex, or the
// end vertex would be picked only when it lay in the window itself.
int path_end_command(Editor& e) {
    return get_by_window(e, true);
}
int path_begin_command(Editor& e) {
    return get_by_window(e, true);
}
int put_command(Editor& e) {
    return put_by_window(e, false);
}
int full_put_command(Editor& e) {
    return put_by_window(e, true);
}
int text_put_command(Editor& e) {
    return put_by_window(e, false);
}
// No window is asked for; the selection is cleared wherever it lies in the cell.
int put_all_command(Editor& e) {
    deselect_all(e);
    return 0;
}

}  // namespace zota::editor
