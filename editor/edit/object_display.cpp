/*
 * Shows and erases single boxes, paths and instances together with their selection marks. Each
 * function reads the object's flags from the store to decide what to draw, so a caller has to
 * erase before it changes flags or coordinates and show afterwards.
 */
#include "editor/edit/object_display.h"

#include "db/records.h"
#include "editor/display/draw.h"
#include "editor/display/markers.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

constexpr int mark_colour = 15;

bool has_edges(Editor& e, int n) {
    return (e.store.get_box(box_field::flags, n) & box_flags::edges) != 0;
}

}  // namespace

void show_box(Editor& e, int n) {
    draw_box(e, n, DrawMode::normal);
    if (has_edges(e, n)) draw_box_edges(e, n, mark_colour);
}

void erase_box(Editor& e, int n) {
    if (has_edges(e, n)) draw_box_edges(e, n, 0);
    draw_box(e, n, DrawMode::erase);
}

// Drawing the marks in colour 0 can wipe the box's own edges, so the box is drawn again. The edge
// bits stay set; the caller clears them.
void unhighlight_box(Editor& e, int n) {
    if (has_edges(e, n)) draw_box_edges(e, n, 0);
    draw_box(e, n, DrawMode::normal);
}

void show_path(Editor& e, int n) {
    draw_path(e, n, DrawMode::normal);
    if (e.store.get_path(path_field::flags, n) & path_flags::selected)
        draw_vertex_marks(e, n, mark_colour);
}

void erase_path(Editor& e, int n) {
    if (e.store.get_path(path_field::flags, n) & path_flags::selected) draw_vertex_marks(e, n, 0);
    draw_path(e, n, DrawMode::erase);
}

void erase_vertex_marker(Editor& e, int v) {
    VertexRef r = e.store.vertex_ref(v);
    if (!r || v > e.store.vertex_count) return;
    if (!(r.tag() & vertex_tag::picked) || (r.tag() & vertex_tag::text_data)) return;
    // The last vertex of a chain, whose next is 0, carries a cross and the others a diamond.
    draw_marker_at_world(e, r.next() != 0 ? marker::diamond : marker::cross, r.x(), r.y(), 0);
}

void show_instance(Editor& e, int k) {
    if (e.store.get_instance(0, instance_field::tag, k) & instance_tag::outline_only)
        draw_instance_outline(e, k, DrawMode::normal, true);
    else
        draw_instance(e, k, DrawMode::normal);
}

void erase_instance(Editor& e, int k) {
    // The bit must be as it was when the instance was shown, or the wrong form is erased.
    if (e.store.get_instance(0, instance_field::tag, k) & instance_tag::outline_only)
        draw_instance_outline(e, k, DrawMode::erase, true);
    else
        draw_instance(e, k, DrawMode::erase);
}

}  // namespace zota::editor
