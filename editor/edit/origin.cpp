#include "editor/edit/origin.h"

#include "db/records.h"
#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/display/redraw.h"
#include "editor/display/screen_layout.h"
#include "editor/edit/active_cell.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// v - d in 32-bit arithmetic: the difference wraps instead of overflowing.
std::int32_t minus(std::int32_t v, std::int32_t d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(d));
}

}  // namespace

void move_origin(ObjectStore& store, int rank, std::int32_t x, std::int32_t y) {
    store.for_each_box([&](int, BoxRef b) {
        b.set_left(minus(b.left(), x));
        b.set_bottom(minus(b.bottom(), y));
        b.set_right(minus(b.right(), x));
        b.set_top(minus(b.top(), y));
    });
    store.for_each_vertex_record([&](int, VertexRef v) {
        if (v.tag() <= 0) return;  // characters of a text, or no owner
        v.set_x(minus(v.x(), x));
        v.set_y(minus(v.y(), y));
    });
    if (rank <= 1) return;
    store.for_each_instance(0, [&](int, InstanceRef i) {
        i.set_x(minus(i.x(), x));
        i.set_y(minus(i.y(), y));
    });
}

int origin_command(Editor& e) {
    e.pointer.snap_points = true;
    WorldPoint p;
    if (wait_for_point(e, " (Pt.)", p) != PointWait::point) return 0;
    if (!active_geometry_ready(e)) return 0;
    move_origin(e.store, e.active_rank, static_cast<std::int32_t>(p.x),
                static_cast<std::int32_t>(p.y));
    clear_outside_view_marks(e);
    redraw(e, frame::drawing_area);
    return 0;
}

}  // namespace zota::editor
