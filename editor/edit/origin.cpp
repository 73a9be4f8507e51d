/*
 * Rebases the active cell on a picked point: the handler waits for the point, checks that the
 * geometry is ready, has move_origin rewrite the stored coordinates and then redraws the drawing
 * area.
 */
#include "editor/edit/origin.h"

#include "db/records.h"
#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/display/redraw.h"
#include "editor/display/screen_layout.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/window_pick.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"

namespace zota::editor {

// Picking (100, 50) turns a box's left of 130 into 30 and its bottom of 40 into -10, and the
// picked point itself becomes (0, 0).
void move_origin(ObjectStore& store, int rank, std::int32_t x, std::int32_t y) {
    store.for_each_box([&](int, BoxRef b) {
        b.set_left(shifted(b.left(), -x));
        b.set_bottom(shifted(b.bottom(), -y));
        b.set_right(shifted(b.right(), -x));
        b.set_top(shifted(b.top(), -y));
    });
    store.for_each_vertex_record([&](int, VertexRef v) {
        if (v.tag() <= 0) return;  // characters of a text, or no owner
        v.set_x(shifted(v.x(), -x));
        v.set_y(shifted(v.y(), -y));
    });
    if (rank <= 1) return;
    store.for_each_instance(0, [&](int, InstanceRef i) {
        i.set_x(shifted(i.x(), -x));
        i.set_y(shifted(i.y(), -y));
    });
}

int origin_command(Editor& e) {
    e.pointer.snap_points = true;
    WorldPoint p;
    // An outcome other than a point leaves here, before a record is touched.
    if (wait_for_point(e, " (Pt.)", p) != PointWait::point) return 0;
    if (!active_geometry_ready(e)) return 0;
    move_origin(e.store, e.active_rank, static_cast<std::int32_t>(p.x),
                static_cast<std::int32_t>(p.y));
    clear_outside_view_marks(e);
    redraw(e, frame::drawing_area);
    return 0;
}

}  // namespace zota::editor
