/*
 * Finds the end of the path being drawn and adds vertices to it, with the picked mark as the state
 * that passes from one call to the next: start_path picks its one vertex, find_path_end finds it,
 * and insert_vertex_after hands the mark on to the vertex it adds. The store-level calls edit
 * records, and the editor-level overloads of the same names wrap them in drawing.
 */
#include "editor/edit/path_end.h"

#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/shell/editor.h"

namespace zota::editor {

PathEnd find_path_end(ObjectStore& store) {
    PathEnd end;
    store.for_each_path([&](int n, PathRef p) {
        const std::int32_t flags = p.flags();
        if (!(flags & path_flags::selected) || flags <= 0 || p.first_vertex() == 0) return true;
        // Walks in chain order, so among several picked vertices the one nearest the path's start
        // wins, whatever its number.
        for (VertexWalk walk(store, n); walk.next();) {
            if (walk.vertex().tag() & vertex_tag::picked) {
                end.vertex = walk.number();
                end.path = n;
                return false;
            }
        }
        return true;
    });
    return end;
}

int start_path(ObjectStore& store, int layer, std::int32_t width, WorldPoint at) {
    if (!store.check_vertex_room() || !store.check_path_room()) return 0;
    // In a store of 4 paths and 20 vertices this makes path 5, starting at vertex 21, whose tag
    // holds owner 5 and the picked bit.
    const int path = store.path_count + 1;
    const int vertex = store.vertex_count + 1;
    Path p;
    p.flags = static_cast<std::uint16_t>((layer & path_flags::layer_mask) | path_flags::selected);
    p.width = width;
    p.first_vertex = static_cast<std::uint16_t>(vertex);
    Vertex v;
    v.tag = static_cast<std::uint16_t>((path & vertex_tag::owner_mask) | vertex_tag::picked);
    v.x = static_cast<std::int32_t>(at.x);
    v.y = static_cast<std::int32_t>(at.y);
    v.next = 0;
    // Both pages were reached by the room checks, so these puts succeed; the counts move only
    // once both records are in place.
    if (!store.put_path_record(p, path) || !store.put_vertex_record(v, vertex)) return 0;
    store.path_count = path;
    store.vertex_count = vertex;
    return path;
}

int insert_vertex_after(ObjectStore& store, int after, WorldPoint at) {
    if (after < 1 || after > store.vertex_count) return 0;
    if (!store.check_vertex_room()) return 0;
    VertexRef end = store.vertex_ref(after);
    if (!end) return 0;
    const int n = store.vertex_count + 1;
    Vertex v;
    // Copied while `after` still has its mark, which is how a picked end passes the mark on.
    v.tag = static_cast<std::uint16_t>(end.tag());
    v.x = static_cast<std::int32_t>(at.x);
    v.y = static_cast<std::int32_t>(at.y);
    v.next = static_cast<std::uint16_t>(end.next());
    if (!store.put_vertex_record(v, n)) return 0;
    store.vertex_count = n;
    // Inserting vertex 9 after 3 in the chain 3, 7 gives 3, 9, 7: 9 already links to 7, so no part
    // of the chain is lost when 3 is relinked.
    end.set_tag(end.tag() & ~vertex_tag::picked);
    end.set_next(n);
    return n;
}

int start_path(Editor& e, WorldPoint at) {
    const int path = start_path(e.store, e.constants.box_layer, e.constants.path_width, at);
    if (path != 0) draw_vertex_marks(e, path, highlight_colour);
    return path;
}

int insert_vertex_after(Editor& e, int after, WorldPoint at) {
    // Room is tested here as well, so that a refusal returns with nothing erased.
    if (after < 1 || after > e.store.vertex_count || !e.store.check_vertex_room()) return 0;
    const int path = e.store.get_vertex(vertex_field::tag, after) & vertex_tag::owner_mask;
    draw_vertex_marks(e, path, 0);
    draw_path(e, path, DrawMode::erase);
    const int n = insert_vertex_after(e.store, after, at);
    draw_path(e, path, DrawMode::normal);
    draw_vertex_marks(e, path, highlight_colour);
    return n;
}

}  // namespace zota::editor
