/*
 * Turns round, splits and joins the vertex chains of paths. A chain hangs on its path's
 * first_vertex and runs through the next links to 0, and each vertex names its owner in its tag,
 * so a split or join has to change both links and tags. The store-level functions edit records
 * alone; the handlers erase the affected paths, call them and show the result. Where a vertex is
 * to be added, the handlers test for room before they erase.
 */
#include "editor/edit/path_chain.h"

#include <vector>

#include "db/records.h"
#include "db/store.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/object_display.h"
#include "editor/edit/path_end.h"
#include "editor/edit/selection.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// The tag bits a vertex keeps when it changes owner; the new path number is or-ed in beside them.
constexpr std::int32_t owner_marks = vertex_tag::picked | vertex_tag::text_data;

// Every put here writes a record within the counts, whose page was reached when it was read
// or by the room checks, so none can fail; their results are not looked at.

bool point_path(ObjectStore& store, int path) {
    return path >= 1 && path <= store.path_count && store.get_path(path_field::flags, path) > 0;
}

void clear_picked(ObjectStore& store, int v) {
    static_cast<void>(store.put_vertex(store.get_vertex(vertex_field::tag, v) & ~vertex_tag::picked,
                                       vertex_field::tag, v));
}

void clear_selected(ObjectStore& store, int path) {
    static_cast<void>(store.put_path(
        store.get_path(path_field::flags, path) & ~path_flags::selected, path_field::flags, path));
}

bool same_point(ObjectStore& store, int a, int b) {
    return store.get_vertex(vertex_field::x, a) == store.get_vertex(vertex_field::x, b) &&
           store.get_vertex(vertex_field::y, a) == store.get_vertex(vertex_field::y, b);
}

}  // namespace

bool reverse_path(ObjectStore& store, int n) {
    if (n < 1 || n > store.path_count) return false;
    // The numbers are collected first, because rewriting a link during the walk would lose the way
    // to the rest of the chain.
    thread_local std::vector<int> chain;
    chain.clear();
    for (VertexWalk walk(store, n); walk.next();)
        chain.push_back(walk.number());
    if (chain.size() < 2) return false;
    // For the chain 3, 7, 5 first_vertex becomes 5, the loop links 5 to 7 and 7 to 3, and 3 then
    // gets 0 as the new end.
    static_cast<void>(store.put_path(chain.back(), path_field::first_vertex, n));
    for (std::size_t i = chain.size() - 1; i > 0; --i)
        static_cast<void>(store.put_vertex(chain[i - 1], vertex_field::next, chain[i]));
    static_cast<void>(store.put_vertex(0, vertex_field::next, chain.front()));
    return true;
}

int cut_vertex(ObjectStore& store) {
    int found = 0;
    store.for_each_vertex_record([&](int n, VertexRef v) {
        // Returning true goes on with the scan. A vertex without a successor has nothing after it
        // to split off, and a cut at the first vertex would leave the old path with one vertex.
        if (!(v.tag() & vertex_tag::picked) || v.tag() <= 0 || v.next() == 0) return true;
        const int owner = v.owner();
        if (!point_path(store, owner) || store.get_path(path_field::first_vertex, owner) == n)
            return true;
        found = n;
        return false;
    });
    return found;
}

int cut_path_at(ObjectStore& store, int v) {
    if (v < 1 || v > store.vertex_count) return 0;
    const Vertex at = store.vertex_record(v);
    const int owner = at.tag & vertex_tag::owner_mask;
    if (at.next == 0 || owner < 1 || owner > store.path_count) return 0;
    if (!store.check_vertex_room() || !store.check_path_room()) return 0;
    const Path old = store.path_record(owner);

    // Cutting path 2 with chain 4, 6, 9 at vertex 6, in a store of 9 vertices and 3 paths, makes
    // vertex 10 a copy of 6 that still links to 9, and path 4 starting at 10. Path 2 keeps 4, 6.
    Vertex copy = at;
    copy.tag = static_cast<std::uint16_t>(at.tag & ~vertex_tag::picked);
    const int vn = store.vertex_count + 1;
    Path cut = old;
    cut.flags = static_cast<std::uint16_t>(old.flags & ~path_flags::selected);
    cut.first_vertex = static_cast<std::uint16_t>(vn);
    const int pn = store.path_count + 1;
    // Both pages were reached by the room checks, so these puts succeed.
    if (!store.put_vertex_record(copy, vn) || !store.put_path_record(cut, pn)) return 0;
    store.vertex_count = vn;
    store.path_count = pn;
    static_cast<void>(store.put_vertex(0, vertex_field::next, v));

    // The walk starts at the copy, so it reaches just the part split off and gives it the new
    // owner.
    for (VertexWalk walk(store, pn); walk.next();)
        walk.vertex().set_tag((walk.vertex().tag() & owner_marks) | pn);
    update_path_selected(store, pn);
    return pn;
}

JoinEnds join_ends(ObjectStore& store) {
    JoinEnds ends;
    store.for_each_vertex_record([&](int n, VertexRef v) {
        if (!(v.tag() & vertex_tag::picked)) return true;
        const int owner = v.owner();
        if (!point_path(store, owner)) return true;
        // A path of one vertex is taken as L, not F, since the test for a missing successor comes
        // first.
        if (v.next() == 0) {
            ends.last = n;
            ends.last_path = owner;
        } else if (store.get_path(path_field::first_vertex, owner) == n) {
            ends.first = n;
            ends.first_path = owner;
        }
        return !ends;
    });
    return ends;
}

bool close_path(ObjectStore& store, const JoinEnds& ends) {
    if (!ends || ends.first_path != ends.last_path) return false;
    if (!store.check_vertex_room()) return false;
    if (same_point(store, ends.first, ends.last)) return false;
    // insert_vertex_after copies the tag of L, so the marks have to go first or the closing vertex
    // would be picked.
    clear_picked(store, ends.first);
    clear_picked(store, ends.last);
    clear_selected(store, ends.last_path);
    const WorldPoint at{store.get_vertex(vertex_field::x, ends.first),
                        store.get_vertex(vertex_field::y, ends.first)};
    return insert_vertex_after(store, ends.last, at) != 0;
}

bool join_two_paths(ObjectStore& store, const JoinEnds& ends) {
    if (!ends || ends.first_path == ends.last_path) return false;
    clear_selected(store, ends.first_path);
    clear_selected(store, ends.last_path);
    clear_picked(store, ends.first);
    clear_picked(store, ends.last);
    // Without this the emptied path would still lead into the chain that now belongs to L's path.
    static_cast<void>(store.put_path(0, path_field::first_vertex, ends.first_path));
    // With 2, 5 ending in L = 5 and 8, 9 starting at F = 8, the chain becomes 2, 5, 8, 9, or 2, 5,
    // 9 when 5 and 8 lie on one point.
    static_cast<void>(store.put_vertex(ends.first, vertex_field::next, ends.last));
    const int from = ends.first_path, to = ends.last_path;
    store.for_each_vertex_record([&](int, VertexRef v) {
        if (v.owner() == from) v.set_tag((v.tag() & owner_marks) | to);
    });
    if (same_point(store, ends.first, ends.last)) {
        // L is linked past F before F is removed; join_ends gives an F that has a successor, so
        // the chain goes on after L.
        static_cast<void>(store.put_vertex(store.get_vertex(vertex_field::next, ends.first),
                                           vertex_field::next, ends.last));
        static_cast<void>(store.remove_vertex_run(ends.first, 1));
    }
    return true;
}

int reverse_paths(Editor& e) {
    if (!active_geometry_ready(e)) return 0;
    ObjectStore& store = e.store;
    for (int n = 1; n <= store.path_count; ++n) {
        const std::int32_t flags = store.get_path(path_field::flags, n);
        if (!(flags & path_flags::selected) || (flags & path_flags::text)) continue;
        // The points do not move, but a marker depends on whether its vertex has a successor, so
        // the markers at both ends change.
        erase_path(e, n);
        reverse_path(store, n);
        show_path(e, n);
    }
    return 0;
}

int cut_path(Editor& e) {
    if (e.selection.vertices != 1 || !active_geometry_ready(e)) return 0;
    ObjectStore& store = e.store;
    const int v = cut_vertex(store);
    if (v == 0) return 0;
    if (!store.check_vertex_room() || !store.check_path_room()) {
        e.keep_dialog_line = true;
        return 0;
    }
    const int owner = store.get_vertex(vertex_field::tag, v) & vertex_tag::owner_mask;
    erase_path(e, owner);
    const int cut = cut_path_at(store, v);
    if (cut != 0) show_path(e, cut);
    show_path(e, owner);
    return 0;
}

int join_paths(Editor& e) {
    if (e.selection.vertices != 2 || !active_geometry_ready(e)) return 0;
    ObjectStore& store = e.store;
    const JoinEnds ends = join_ends(store);
    if (!ends) return 0;
    if (ends.first_path == ends.last_path) {
        if (!store.check_vertex_room()) {
            e.keep_dialog_line = true;
            return 0;
        }
        if (same_point(store, ends.first, ends.last)) return 0;
        erase_path(e, ends.last_path);
        close_path(store, ends);
        show_path(e, ends.last_path);
        return 0;
    }
    erase_path(e, ends.first_path);
    erase_path(e, ends.last_path);
    join_two_paths(store, ends);
    // Shown before clean_up, which can move path numbers down and make last_path name a different
    // path.
    show_path(e, ends.last_path);
    store.clean_up(true);
    return 0;
}

}  // namespace zota::editor
