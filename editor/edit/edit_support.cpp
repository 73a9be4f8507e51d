#include "editor/edit/edit_support.h"

#include "db/records.h"
#include "editor/display/draw.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"

namespace zota::editor {

bool active_geometry_ready(Editor& e) {
    if (e.files.restore_active_cell(e.active_cell) == 0 &&
        e.files.state.resident_cell == e.active_cell)
        return true;
    say_on_dialog_line(e.dialog, "Unable to Load File(s)!", attr::warning);
    pause_ticks(10);
    return false;
}

void erase_box(Editor& e, int n) {
    draw_box_edges(e, n, 0);
    draw_box(e, n, DrawMode::erase);
}

void show_box(Editor& e, int n) {
    draw_box(e, n, DrawMode::normal);
    draw_box_edges(e, n, highlight_colour);
}

void erase_path(Editor& e, int n) {
    draw_vertex_marks(e, n, 0);
    draw_path(e, n, DrawMode::erase);
}

void show_path(Editor& e, int n) {
    draw_path(e, n, DrawMode::normal);
    draw_vertex_marks(e, n, highlight_colour);
}

void erase_instance(Editor& e, int n) {
    draw_instance(e, n, DrawMode::erase);
}

void clear_selection_marks(Editor& e) {
    ObjectStore& s = e.store;
    s.for_each_box([](int, BoxRef b) {
        if (b.flags() & box_flags::edges) b.set_flags(b.flags() & ~box_flags::edges);
    });
    s.for_each_path([](int, PathRef p) {
        if (p.flags() & path_flags::selected) p.set_flags(p.flags() & ~path_flags::selected);
    });
    s.for_each_vertex_record([](int, VertexRef v) {
        if (v.tag() & vertex_tag::picked) v.set_tag(v.tag() & ~vertex_tag::picked);
    });
    s.for_each_instance(0, [](int, InstanceRef i) {
        if (i.tag() & instance_tag::selected) i.set_tag(i.tag() & ~instance_tag::selected);
    });
}

void Progress::show(long done) {
    if (total_ <= 0) return;
    if (done > total_) done = total_;
    const long tenths = done * 1000 / total_;
    if (tenths == shown_) return;
    shown_ = tenths;
    show_percentage(e_.dialog, done, total_);
}

void start_space_abort(Editor& e) {
    reset_drawing_abort(e);
}

bool space_abort(Editor& e) {
    check_drawing_abort(e);
    return space_abort_seen(e);
}

}  // namespace zota::editor
