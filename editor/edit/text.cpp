/*
 * Creates, finds and edits texts, which are stored as paths whose vertex chain holds the reference
 * point and then the packed characters. add_text looks for a text at the picked point and offers
 * its characters, and on an accepted answer removes the old path and stores a new one rather than
 * changing it in place. store_text and text_characters are the writing and reading sides of the
 * same layout.
 */
#include "editor/edit/text.h"

#include "db/records.h"
#include "db/store.h"
#include "db/text_font.h"
#include "editor/display/draw.h"
#include "editor/edit/selectable.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// Appends a vertex owned by `path` with `next` 0 and links `previous` (0: none) to it.
int append_text_vertex(ObjectStore& store, int path, std::uint16_t mark, std::int32_t x,
                       std::int32_t y, int previous) {
    const int n = store.vertex_count + 1;
    Vertex v;
    v.tag = static_cast<std::uint16_t>((path & vertex_tag::owner_mask) | mark);
    v.x = x;
    v.y = y;
    v.next = 0;
    // The count is raised only after the record is written, so a failed write leaves the store's
    // count as it was; the 0 returned tells store_text to stop.
    if (!store.put_vertex_record(v, n)) return 0;
    store.vertex_count = n;
    // Vertex `previous` was stored just before this one: its page is held.
    if (previous != 0) static_cast<void>(store.put_vertex(n, vertex_field::next, previous));
    return n;
}

void erase_text(Editor& e, int path) {
    // Only the screen changes here; the record stays in the store, so Esc can draw the text again.
    draw_vertex_marks(e, path, 0);
    draw_path(e, path, DrawMode::erase);
}

}  // namespace

int find_text_at(Editor& e, WorldPoint at) {
    int found = 0;
    e.store.for_each_path([&](int n, PathRef p) {
        const std::int32_t flags = p.flags();
        if (!(flags & path_flags::text) || !selectable_layer(e, layer_of(flags))) return true;
        VertexRef first = e.store.vertex_ref(p.first_vertex());
        // A path without a usable first vertex has no reference point to compare and is passed
        // over; returning true goes on to the next path.
        if (p.first_vertex() == 0 || p.first_vertex() > e.store.vertex_count || !first) return true;
        if (first.x() != at.x || first.y() != at.y) return true;
        found = n;
        return false;
    });
    return found;
}

std::string text_characters(ObjectStore& store, int path) {
    std::string text;
    if (!(store.get_path(path_field::flags, path) & path_flags::text)) return text;
    VertexWalk walk(store, path);
    // The first vertex holds a position, not characters, so it is stepped over before the reading
    // begins.
    if (!walk.next()) return text;  // the reference point
    while (walk.next()) {
        VertexRef v = walk.vertex();
        if (!(v.tag() & vertex_tag::text_data)) continue;
        if (!unpack_text_chars(v.x(), v.y(), text)) break;
        if (static_cast<int>(text.size()) >= text_max_chars) break;
    }
    if (static_cast<int>(text.size()) > text_max_chars) text.resize(text_max_chars);
    return text;
}

int store_text(ObjectStore& store, std::uint16_t flags, std::int32_t size, WorldPoint at,
               std::string_view text) {
    if (text.empty()) return 0;
    if (!store.check_path_room() || !store.check_vertex_room()) return 0;
    const int path = store.path_count + 1;
    Path p;
    p.flags = flags;
    p.width = size;
    // This is the number append_text_vertex will give the reference vertex, so no other vertex may
    // be added in between.
    p.first_vertex = static_cast<std::uint16_t>(store.vertex_count + 1);
    if (!store.put_path_record(p, path)) return 0;
    store.path_count = path;
    int last = append_text_vertex(store, path, 0, static_cast<std::int32_t>(at.x),
                                  static_cast<std::int32_t>(at.y), 0);
    // Ten characters need two character vertices, three with the reference vertex. Each append
    // links the new vertex from `last`, and a 0 there ends the loop.
    const int characters = text_vertices_for(text.size());
    for (int k = 0; k < characters && last != 0; ++k) {
        if (!store.check_vertex_room()) break;
        std::int32_t x = 0, y = 0;
        pack_text_chars(text, k, x, y);
        last = append_text_vertex(store, path, vertex_tag::text_data, x, y, last);
    }
    return path;
}

int add_text(Editor& e) {
    e.pointer.snap_points = true;
    WorldPoint at;
    if (wait_for_point(e, " (Ref.Pt.)", at) != PointWait::point) return 0;
    std::int32_t size = static_cast<std::int32_t>(round_text_size(e.constants.text_size));
    auto flags = static_cast<std::uint16_t>((e.constants.text_layer & path_flags::layer_mask) |
                                            path_flags::text);
    std::string offered;
    const int old = find_text_at(e, at);
    if (old != 0) {
        // Size, flags and characters are read now because the old record is removed before the new
        // text is stored.
        size = e.store.get_path(path_field::width, old);
        // Layer, orientation and the bits kept as read; the marks belong to the old record.
        flags = static_cast<std::uint16_t>(e.store.get_path(path_field::flags, old) &
                                           ~path_flags::cleared_on_save);
        offered = text_characters(e.store, old);
        erase_text(e, old);
    }
    e.dialog.answer.keep_case = true;
    ask_on_dialog_line(e.dialog, "Text:", offered, attr::prompt, text_max_chars);
    // Nothing in the store has changed yet, so redrawing the old text is all that Esc has to undo.
    if (e.dialog.answer.escaped) {
        if (old != 0) {
            draw_path(e, old, DrawMode::normal);
            draw_vertex_marks(e, old, highlight_colour);
        }
        return 0;
    }
    if (old != 0) {
        static_cast<void>(e.store.remove_path(old));  // `old` is a path of the store
        e.store.clean_up(false);
    }
    const std::string text = e.dialog.answer.answer_text;
    if (text.empty()) return 0;
    const int n = store_text(e.store, flags, size, at, text);
    // A text cut short by a full store still has a number and is drawn below, so limit_hit is
    // tested as well as n to keep the dialog line.
    if (n == 0 || e.store.limit_hit) e.keep_dialog_line = true;
    if (n != 0) draw_path(e, n, DrawMode::normal);
    return 0;
}

}  // namespace zota::editor
