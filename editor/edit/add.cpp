/*
 * Runs one "Add" by choosing between a vertex, an instance and a box, picking the points, storing
 * the record and drawing it. Records are numbered from 1, and 0 from a storing function means that
 * nothing was stored. Each such refusal ends in keep_refusal, so that the closing status refresh
 * does not wipe the message.
 */
#include "editor/edit/add.h"

#include "db/cell_directory.h"
#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/display/markers.h"
#include "editor/edit/path_end.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// Appends box flags `layer`, corners as picked, then ordered (normalise_box). Room was tested
// at the first corner; 0 only when the store cannot take the record after all.
int append_picked_box(ObjectStore& store, int layer, WorldPoint first, WorldPoint second) {
    const int n = store.box_count + 1;
    Box b;
    b.flags = static_cast<std::uint16_t>(layer & box_flags::layer_mask);
    b.left = static_cast<std::int32_t>(first.x);
    b.bottom = static_cast<std::int32_t>(first.y);
    b.right = static_cast<std::int32_t>(second.x);
    b.top = static_cast<std::int32_t>(second.y);
    // The count is raised only once the record is written, so a refusal leaves the store as it
    // was. The corners are ordered afterwards, on the stored box.
    if (n > store.box_capacity() || !store.put_box_record(b, n)) return 0;
    store.box_count = n;
    static_cast<void>(store.normalise_box(n));  // box n was just stored
    return n;
}

int append_placed_instance(ObjectStore& store, int cell, WorldPoint at) {
    const int n = store.instance_count[0] + 1;
    CellInstance i;
    // Only the cell bits are set; the rest of the tag stays zero, which places the instance at
    // orientation 0.
    i.tag = static_cast<std::uint16_t>(cell & instance_tag::cell_mask);
    i.x = static_cast<std::int32_t>(at.x);
    i.y = static_cast<std::int32_t>(at.y);
    if (n > store.instance_capacity() || !store.put_instance_record(i, 0, n)) return 0;
    store.instance_count[0] = n;
    return n;
}

// A refusal of the store stays readable: the status refresh ending the command leaves the
// dialog line alone once.
void keep_refusal(Editor& e) {
    e.keep_dialog_line = true;
}

}  // namespace

int add_object(Editor& e) {
    e.pointer.snap_points = true;
    // An unfinished path comes before the chosen kind, so a path once begun is continued even with
    // boxes or instances selected. Any kind other than 2 or 3 adds a box.
    if (find_path_end(e.store) || e.object_kind == 2)
        add_vertex(e);
    else if (e.object_kind == 3)
        place_instance(e);
    else
        add_box(e);
    return 0;
}

void add_box(Editor& e) {
    WorldPoint first, second;
    if (wait_for_point(e, " (Box Pt.1)", first) != PointWait::point) return;
    // Room is tested between the picks, so a full store is reported before the user goes on to the
    // second corner.
    if (!e.store.check_box_room()) {
        keep_refusal(e);
        return;
    }
    draw_marker_at_world(e, marker::plus, first.x, first.y, highlight_colour);
    set_rubber(e, Rubber::box, first);
    if (wait_for_point(e, " (Box Pt.2)", second) != PointWait::point) return;
    set_rubber(e, Rubber::none);
    const int n = append_picked_box(e.store, e.constants.box_layer, first, second);
    if (n == 0) {
        keep_refusal(e);
        return;
    }
    draw_box(e, n, DrawMode::normal);
}

void add_vertex(Editor& e) {
    const PathEnd end = find_path_end(e.store);
    if (end) {
        VertexRef v = e.store.vertex_ref(end.vertex);
        set_rubber(e, Rubber::line, {v.x(), v.y()});
        const int next = v.next();
        // A successor means that the new vertex goes between two others, so a second rubber line
        // shows the other segment it will make. At the last vertex of a path next is 0 and one
        // line is enough.
        if (next != 0 && next <= e.store.vertex_count) {
            VertexRef after = e.store.vertex_ref(next);
            if (after) set_second_rubber(e, {after.x(), after.y()});
        }
    }
    WorldPoint at;
    if (wait_for_point(e, " (Vertex)", at) != PointWait::point) return;
    set_rubber(e, Rubber::none);
    // Both ways give 0 on failure, so one test covers an extended path and a new one.
    const int stored = end ? insert_vertex_after(e, end.vertex, at) : start_path(e, at);
    if (stored == 0) keep_refusal(e);
}

void place_instance(Editor& e) {
    WorldPoint at;
    if (wait_for_point(e, " (Cell Pt.)", at) != PointWait::point) return;
    if (!e.store.check_instance_room(0)) {
        keep_refusal(e);
        return;
    }
    // Room and rank are both tested before the marker is drawn, so a refused instance leaves
    // neither a mark nor a record. The pause gives time to read the warning.
    if (!rank_allows(e.directory, e.active_rank, e.object_cell)) {
        say_on_dialog_line(e.dialog, "Wrong Rank!", attr::warning);
        pause_ticks(10);
        keep_refusal(e);
        return;
    }
    draw_marker_at_world(e, marker::plus, at.x, at.y, highlight_colour);
    const int n = append_placed_instance(e.store, e.object_cell, at);
    if (n == 0) {
        keep_refusal(e);
        return;
    }
    draw_instance(e, n, DrawMode::normal);
}

}  // namespace zota::editor
