// The editor's drawings over the database's walk (db/cell_drawing.h): the full drawing with
// the selection marks, instances and objects alone for the editing commands, the abort check
// and the layer sequences.
#include "db/cell_drawing.h"
#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/display/grid.h"
#include "editor/display/markers.h"
#include "editor/display/painter.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"
#include "editor/shell/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

// The abort object calls a plain function with an untyped context; connect_drawing_abort stores
// the editor there, which makes this cast valid.
bool look_of_editor(void* context) {
    return look_for_abort(*static_cast<Editor*>(context));
}

// The flags are cleared before the walk begins, or an Esc seen by the previous drawing would stop
// this one at once.
void start_drawing(Editor& e) {
    hide_pointer(e);
    reset_drawing_abort(e);
}

// The selected edges of a box of the active cell as solid lines.
void box_edges(PixelPainter& p, BoxRef b, int colour) {
    const std::int32_t flags = b.flags();
    const IntPoint lb{b.left(), b.bottom()}, lt{b.left(), b.top()}, rb{b.right(), b.bottom()},
        rt{b.right(), b.top()};
    if (flags & box_flags::edge_left) p.segment(lb, lt, colour, solid_dash);
    if (flags & box_flags::edge_bottom) p.segment(lb, rb, colour, solid_dash);
    if (flags & box_flags::edge_right) p.segment(rb, rt, colour, solid_dash);
    if (flags & box_flags::edge_top) p.segment(lt, rt, colour, solid_dash);
}

// The full drawing, or one layer of it (only_layer 1..64), with the selection marks.
void draw_hierarchy(Editor& e, int only_layer) {
    start_drawing(e);
    EditorDrawing d(e);
    // When the walk reports failure, the message is shown and the selection marks below are left
    // out.
    if (!draw_active_cell(d.active, d.objects, e.drawing.abort, only_layer)) {
        say_on_dialog_line(e.dialog, "Unable to Load File(s)!", attr::warning);
        return;
    }
    ObjectStore& store = e.store;
    // The marks come after the contents so that they lie on top. Neither loop tests the layer, so
    // a drawing of one layer shows the marks of the others too.
    store.for_each_box([&](int, BoxRef b) {
        if (b.flags() & box_flags::edges) box_edges(d.painter, b, highlight_colour);
    });
    store.for_each_vertex_record([&](int, VertexRef v) {
        const std::int32_t tag = v.tag();
        if (!(tag & vertex_tag::picked) || (tag & vertex_tag::text_data) ||
            (tag & vertex_tag::owner_mask) == 0)
            return;
        // A vertex with a successor gets the diamond, the last one of its path the cross.
        draw_marker_at_world(e, v.next() != 0 ? marker::diamond : marker::cross, v.x(), v.y(),
                             highlight_colour);
    });
}

}  // namespace

// The context is the editor's own address, so it is set anew before each use rather than once.
void connect_drawing_abort(Editor& e) {
    e.drawing.abort.look = look_of_editor;
    e.drawing.abort.context = &e;
}

void reset_drawing_abort(Editor& e) {
    connect_drawing_abort(e);
    e.drawing.abort.reset();
    e.drawing.space_seen = false;
}

// Connects but does not reset: an abort once seen stays set through a long loop until
// reset_drawing_abort is called.
bool check_drawing_abort(Editor& e) {
    connect_drawing_abort(e);
    return e.drawing.abort.check();
}

// Takes at most one key a call. Esc or the right button asks for a stop, while a blank is only
// noted in space_seen and lets the drawing go on.
bool look_for_abort(Editor& e) {
    DrawingState& d = e.drawing;
    if (!screen::screen_is_open()) return false;
    bool stop = false;
    if (screen::key_available()) {
        // From the keyboard itself: the keys kept for the command loops stay where they are.
        const int c = screen::read_key();
        // An extended key arrives as 0 followed by a second code. Both are read here, or the
        // second would be taken for an ordinary key at the next look.
        const int key = c == 0 ? keys::extended(screen::read_key()) : c;
        if (key == keys::escape)
            stop = true;
        else if (key == keys::space)
            d.space_seen = true;
        else
            keep_typed_ahead(key);
    }
    if (screen::mouse_presses(1) > 0) stop = true;
    return stop;
}

bool drawing_aborted(const Editor& e) {
    return e.drawing.abort.aborted;
}

bool space_abort_seen(const Editor& e) {
    return e.drawing.space_seen;
}

void draw_all(Editor& e) {
    draw_hierarchy(e, 0);
}

void draw_instance(Editor& e, int k, DrawMode mode) {
    start_drawing(e);
    e.drawing.memory.index.cell = -1;
    EditorDrawing d(e);
    HierarchyDrawing walk(d.active, d.objects, e.drawing.abort, mode, 0);
    walk.root(k);
    if (!walk.finish()) say_on_dialog_line(e.dialog, "Unable to Load File(s)!", attr::warning);
}

// Only hides the pointer and does not reset the abort flags, so the result of the last full
// drawing can still be asked for afterwards.
void draw_instance_outline(Editor& e, int k, DrawMode mode, bool clear_hatch) {
    hide_pointer(e);
    EditorDrawing d(e);
    HierarchyDrawing walk(d.active, d.objects, e.drawing.abort, mode, 0);
    walk.root_outline(k, clear_hatch);
}

void draw_box(Editor& e, int n, DrawMode mode) {
    hide_pointer(e);
    EditorDrawing d(e);
    // The mode has to be set before the object is drawn, since it decides the colours.
    d.set_mode(mode);
    d.objects.box(n);
}

void draw_path(Editor& e, int n, DrawMode mode) {
    hide_pointer(e);
    EditorDrawing d(e);
    d.set_mode(mode);
    d.objects.path(n);
}

void draw_box_edges(Editor& e, int n, int colour) {
    BoxRef b = e.store.box_ref(n);
    // A number without a box, or one past box_count, draws nothing.
    if (!b || n > e.store.box_count) return;
    hide_pointer(e);
    PixelPainter p(e);
    box_edges(p, b, colour);
}

void draw_vertex_marks(Editor& e, int path, int colour) {
    if (path < 1 || path > e.store.path_count) return;
    hide_pointer(e);
    // The walk follows the vertices of this path alone, so the owner test of the full drawing is
    // not needed here.
    for (VertexWalk walk(e.store, path); walk.next();) {
        VertexRef v = walk.vertex();
        if (!(v.tag() & vertex_tag::picked) || (v.tag() & vertex_tag::text_data)) continue;
        draw_marker_at_world(e, v.next() != 0 ? marker::diamond : marker::cross, v.x(), v.y(),
                             colour);
    }
}

void draw_marker(Editor& e, int id, int x, int y, int colour) {
    const screen::ClipRect area = drawing_clip(e);
    // In an area from 0 to 639 a marker is drawn for x from 3 to 636; nearer the edge it is left
    // out whole, not clipped.
    if (x < area.x1 + 3 || x > area.x2 - 3 || y < area.y1 + 3 || y > area.y2 - 3) return;
    draw_marker_at(id, x, y, colour);
}

void draw_marker_at_world(Editor& e, int id, long x, long y, int colour) {
    const ScreenPoint s = world_to_screen(e.view, x, y);
    draw_marker(e, id, s.x, s.y, colour);
}

void clear_outside_view_marks(Editor& e) {
    // Only the one bit is taken out of the flags; the selection bits beside it survive.
    e.store.for_each_box(
        [](int, BoxRef b) { b.set_flags(b.flags() & ~std::int32_t{box_flags::outside_view}); });
    e.store.for_each_path(
        [](int, PathRef p) { p.set_flags(p.flags() & ~std::int32_t{path_flags::outside_view}); });
}

void draw_drawing_area(Editor& e) {
    draw_all(e);
    // The origin marker and the grid follow even when the drawing was aborted, and come last so
    // that the objects do not cover them.
    if (e.constants.switch_r) draw_marker_at_world(e, marker::origin, 0, 0, highlight_colour);
    e.drawing.grid_on_screen = 0;  // the area was painted anew
    if (e.grid.dot_grid_on) show_dot_grid(e);
}

void draw_layer_sequence(Editor& e, LayerOrder order, int layer) {
    hide_pointer(e);
    if (e.drawing.whole_screen)
        clear_screen(e.geometry);
    else
        paint_screen_frame(e.geometry, frame::drawing_area);
    e.drawing.grid_on_screen = 0;
    if (order == LayerOrder::one_layer) {
        // The test also keeps out the default 0, which draw_hierarchy would take as the full
        // drawing. An invalid number leaves the area cleared.
        if (layer >= 1 && layer <= 64) draw_hierarchy(e, layer);
    } else {
        for (int k = 1; k <= 64; ++k) {
            // Descending turns k = 1 into layer 64 and k = 64 into layer 1.
            const int l = order == LayerOrder::ascending ? k : 65 - k;
            if (!e.view_layers.has(l)) continue;
            draw_hierarchy(e, l);
            // This must be looked at before the next layer, because each draw_hierarchy clears the
            // flag as it starts; otherwise Esc would end one layer and not the sequence.
            if (e.drawing.abort.aborted) break;
        }
    }
    if (e.constants.switch_r) draw_marker_at_world(e, marker::origin, 0, 0, highlight_colour);
    if (e.grid.dot_grid_on) show_dot_grid(e);
}

// Paints nothing itself, so the pointer is not hidden and the abort flags are left alone.
bool walk_text_glyphs(Editor& e, int n, const GlyphPolygonSink& polygon) {
    EditorDrawing d(e);
    return d.objects.text_glyphs(n, polygon);
}

}  // namespace zota::editor
