/*
 * Appends boxes, paths, texts and instances to a store by one pattern: ask for room, raise the
 * count, fill the record with that number, and put the count back if the store refuses it. Paths
 * and texts take two stages, a path record naming its first vertex and then the vertices, so
 * nothing else may append vertices in between. Numbers start at 1, which leaves 0 to mean refusal
 * and, in a vertex, the end of the chain. save_new_cell enters the finished contents in the
 * directory before writing them out.
 */
#include "db/cell_builder.h"

#include <algorithm>

#include "db/messages.h"

namespace zota {

namespace {

// Appends one vertex owned by `path`; `last` ends the chain. False when refused.
bool append_vertex(ObjectStore& store, int path, std::int32_t x, std::int32_t y, bool text_data,
                   bool last) {
    if (!store.check_vertex_room()) return false;
    // The count stays raised when the record is refused; callers put it back through undo_path.
    const int n = ++store.vertex_count;
    Vertex v;
    v.tag = static_cast<std::uint16_t>((path & vertex_tag::owner_mask) |
                                       (text_data ? vertex_tag::text_data : 0));
    v.x = x;
    v.y = y;
    // The link assumes the next vertex appended gets the next number: three points after vertex 10
    // become 11, 12 and 13, with next values 12, 13 and 0.
    v.next = static_cast<std::uint16_t>(last ? 0 : n + 1);
    return store.put_vertex_record(v, n);
}

// Appends the path record and reserves room for all its vertices up front, so that a path is
// either appended whole or not at all.
int begin_path(ObjectStore& store, std::uint16_t flags, std::int32_t width, int vertices) {
    // With 10 vertices used and a capacity of 12, a path of 3 is refused here, before any record
    // exists. A request for fewer than one vertex is refused without a message and leaves
    // limit_hit alone.
    if (vertices < 1 || store.vertex_count + vertices > store.vertex_capacity()) {
        if (vertices >= 1) {
            show_message(MessageStyle::error, "Vertex Limit!");
            store.limit_hit = true;
        }
        return 0;
    }
    if (!store.check_path_room()) return 0;
    const int n = ++store.path_count;
    Path p;
    p.flags = flags;
    p.width = width;
    // Points at a vertex that does not exist yet; vertex_count is only checked here, and
    // append_vertex raises it.
    p.first_vertex = static_cast<std::uint16_t>(store.vertex_count + 1);
    if (!store.put_path_record(p, n)) {
        --store.path_count;
        return 0;
    }
    return n;
}

// Takes back a path whose vertices could not all be appended.
int undo_path(ObjectStore& store, int path, int vertex_count_before) {
    // Lowering the count drops all the path's vertices at once. The 0 returned lets a caller pass
    // it on as its own refusal.
    store.vertex_count = vertex_count_before;
    if (store.path_count == path) --store.path_count;
    return 0;
}

}  // namespace

int append_box(ObjectStore& store, int layer, std::int32_t left, std::int32_t bottom,
               std::int32_t right, std::int32_t top) {
    if (!store.check_box_room()) return 0;
    const int n = ++store.box_count;
    Box b;
    // Masking keeps a layer number that is too large from setting other flag bits.
    b.flags = static_cast<std::uint16_t>(layer & box_flags::layer_mask);
    b.left = std::min(left, right);
    b.right = std::max(left, right);
    b.bottom = std::min(bottom, top);
    b.top = std::max(bottom, top);
    if (!store.put_box_record(b, n)) {
        --store.box_count;
        return 0;
    }
    return n;
}

int append_path(ObjectStore& store, int layer, std::int32_t width, const IntPoint* points,
                int count) {
    const int before = store.vertex_count;
    // A count of zero or less is refused in begin_path, so `points` is not read then.
    const int path =
        begin_path(store, static_cast<std::uint16_t>(layer & path_flags::layer_mask), width, count);
    if (path == 0) return 0;
    for (int k = 0; k < count; ++k)
        if (!append_vertex(store, path, points[k].x, points[k].y, false, k == count - 1))
            return undo_path(store, path, before);
    return path;
}

int append_text(ObjectStore& store, int layer, IntPoint at, std::string_view text,
                std::int32_t size, int orientation) {
    // The first vertex holds the position and the others the packed characters, hence 1 +
    // characters below. The size goes into the path's width field.
    const int characters = text_vertices_for(text.size());
    const int before = store.vertex_count;
    const auto flags =
        static_cast<std::uint16_t>((layer & path_flags::layer_mask) | path_flags::text |
                                   ((orientation & 7) << path_flags::orientation_shift));
    const int path = begin_path(store, flags, size, 1 + characters);
    if (path == 0) return 0;
    // With no character vertices the position vertex must end the chain itself.
    if (!append_vertex(store, path, at.x, at.y, false, characters == 0))
        return undo_path(store, path, before);
    for (int k = 0; k < characters; ++k) {
        std::int32_t x = 0, y = 0;
        pack_text_chars(text, k, x, y);
        if (!append_vertex(store, path, x, y, true, k == characters - 1))
            return undo_path(store, path, before);
    }
    return path;
}

int append_instance(ObjectStore& store, int list, int cell, std::int32_t x, std::int32_t y,
                    int orientation) {
    if (!store.check_instance_room(list)) return 0;
    // Each list has its own count, so an instance number means something only together with its
    // list.
    const int n = ++store.instance_count[static_cast<std::size_t>(list)];
    CellInstance instance;
    instance.tag = static_cast<std::uint16_t>(
        (cell & instance_tag::cell_mask) | ((orientation & 7) << instance_tag::orientation_shift));
    instance.x = x;
    instance.y = y;
    if (!store.put_instance_record(instance, list, n)) {
        --store.instance_count[static_cast<std::size_t>(list)];
        return 0;
    }
    return n;
}

int save_new_cell(CellFiles& files, std::string_view name, int rank) {
    // The entry comes first because refreshing and saving both need the cell's number.
    const int cell = files.directory().add_entry(name, rank);
    if (cell == 0) return 0;
    files.store().clear_marks();
    // A cell whose files could not be written must not stay in the directory.
    if (!files.directory().refresh_entry(cell, files.store(), rank) ||
        files.save_cell(cell, rank) != 0) {
        static_cast<void>(files.directory().remove_entry(cell));
        return 0;
    }
    return cell;
}

}  // namespace zota
