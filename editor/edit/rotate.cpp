/*
 * Turns the selected objects about one picked point. The handler reads the centre and the angle,
 * lists and erases the objects, changes their stored coordinates by number and draws the list
 * again. Whether the angle is a quarter turn is decided once and settles which kinds of object
 * take part. Paths that are not texts go through sine and cosine even at quarter turns.
 */
#include "editor/edit/rotate.h"

#include <cmath>

#include "db/records.h"
#include "db/store.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/instances.h"
#include "editor/edit/reshape.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

constexpr int angle_chars = 15;
constexpr float largest_angle = 3600;
constexpr double radians_per_degree = 0.0174532924;

bool is_text(std::int32_t flags) {
    return (flags & path_flags::text) != 0;
}

}  // namespace

bool normalise_rotation(float& angle) {
    // Written as a negated `<=` so that NaN, which fails the comparison, is refused too.
    if (angle == 0 || !(std::fabs(angle) <= largest_angle)) return false;
    // 450 becomes 90 and -90 becomes 270. The limit checked above keeps either loop to ten passes
    // at most.
    while (angle > 360)
        angle -= 360;
    while (angle < 0)
        angle += 360;
    return true;
}

int quarter_turns(float angle) {
    // The negated range test also turns NaN away before the conversion to int, which would be
    // undefined for it.
    if (!(angle >= 0 && angle <= 360)) return 0;
    const int whole = static_cast<int>(angle);
    return whole == 90 ? 1 : whole == 180 ? 2 : whole == 270 ? 3 : 0;
}

int rotate_quarter(IntPoint& p, IntPoint c, int q) {
    // The difference of two 32-bit coordinates may not fit in 32 bits, so offsets are kept in 64
    // and limited only at the end.
    const std::int64_t dx = std::int64_t{p.x} - c.x;
    const std::int64_t dy = std::int64_t{p.y} - c.y;
    std::int64_t rx = dx, ry = dy;
    // Only the low two bits count: q = 4 turns nothing and q = -1 acts as 3.
    switch (q & 3) {
        case 1:
            // With c = (10, 10) and p = (13, 10), the offset (3, 0) becomes (0, 3) and p ends at
            // (10, 13).
            rx = -dy;
            ry = dx;
            break;
        case 2:
            rx = -dx;
            ry = -dy;
            break;
        case 3:
            rx = dy;
            ry = -dx;
            break;
        default:
            break;
    }
    p = {saturate_i32(c.x + rx), saturate_i32(c.y + ry)};
    return q;
}

bool rotate_box_quarter(ObjectStore& store, int n, IntPoint c, int q) {
    BoxRef b = n >= 1 && n <= store.box_count ? store.box_ref(n) : BoxRef();
    if (!b) return false;
    IntPoint low{b.left(), b.bottom()}, high{b.right(), b.top()};
    rotate_quarter(low, c, q);
    rotate_quarter(high, c, q);
    // The turned corners may be out of order: (0, 0) and (4, 2) turned once about the origin give
    // (0, 0) and (-2, 4), so left exceeds right until the box is normalised.
    b.set_left(low.x);
    b.set_bottom(low.y);
    b.set_right(high.x);
    b.set_top(high.y);
    // n was checked above, so the box is there to normalise.
    static_cast<void>(store.normalise_box(n));
    return true;
}

bool rotate_text_quarter(ObjectStore& store, int n, IntPoint c, int q) {
    PathRef p = n >= 1 && n <= store.path_count ? store.path_ref(n) : PathRef();
    if (!p || !is_text(p.flags())) return false;
    VertexWalk walk(store, n);
    // Only the first vertex is turned; later ones keep their values.
    if (walk.next()) {
        IntPoint at{walk.vertex().x(), walk.vertex().y()};
        rotate_quarter(at, c, q);
        walk.vertex().set_x(at.x);
        walk.vertex().set_y(at.y);
    }
    p.set_flags(with_orientation(p.flags(), rotate_orientation(orientation_of(p.flags()), q)));
    return true;
}

bool rotate_instance_quarter(ObjectStore& store, int k, IntPoint c, int q) {
    InstanceRef i =
        k >= 1 && k <= store.instance_count[0] ? store.instance_ref(0, k) : InstanceRef();
    if (!i) return false;
    IntPoint at{i.x(), i.y()};
    rotate_quarter(at, c, q);
    i.set_x(at.x);
    i.set_y(at.y);
    i.set_tag(with_orientation(i.tag(), rotate_orientation(orientation_of(i.tag()), q)));
    return true;
}

bool rotate_path(ObjectStore& store, int n, IntPoint c, float degrees) {
    if (n < 1 || n > store.path_count) return false;
    const double t = degrees * radians_per_degree;
    const double cs = std::cos(t), sn = std::sin(t);
    for (VertexWalk walk(store, n); walk.next();) {
        const VertexRef v = walk.vertex();
        // Both offsets are read before either coordinate is written, because each new coordinate
        // depends on both old ones.
        const double dx = static_cast<double>(v.x()) - c.x;
        const double dy = static_cast<double>(v.y()) - c.y;
        v.set_x(saturate_i32(std::int64_t{c.x} + to_coordinate(dx * cs - dy * sn)));
        v.set_y(saturate_i32(std::int64_t{c.y} + to_coordinate(dx * sn + dy * cs)));
    }
    return true;
}

int rotate_selection(Editor& e) {
    e.pointer.snap_points = true;
    WorldPoint picked;
    if (wait_for_point(e, " (Rot.Pt.)", picked) != PointWait::point) return 0;
    ask_number_on_dialog_line(e.dialog, "Rotation in Degrees ?", e.rotation_angle, angle_chars);
    if (e.dialog.answer.escaped) return 0;
    // Kept as typed, while a copy is checked and normalised: after 450 the next prompt offers 450,
    // not 90.
    e.rotation_angle = static_cast<float>(e.dialog.answer.answer_real);
    float angle = e.rotation_angle;
    if (!normalise_rotation(angle) || !active_geometry_ready(e)) return 0;
    const IntPoint c{static_cast<std::int32_t>(picked.x), static_cast<std::int32_t>(picked.y)};

    ObjectStore& store = e.store;
    const int q = quarter_turns(angle);
    ReshapedObjects turned;
    if (q != 0) {
        add_selected_boxes(e, turned, BoxChoice::whole);
        add_selected_paths(e, turned, PathChoice::all);
    } else {
        add_selected_paths(e, turned, PathChoice::non_texts);
    }
    erase_objects(e, turned);
    if (q != 0) {
        InstanceWalk walk;
        walk.mode = InstanceMode::rotate_selected;
        walk.action = [c, q](Editor& ed, int k) { rotate_instance_quarter(ed.store, k, c, q); };
        // Drawing the placed cells takes the active cell's geometry out of the store and back.
        if (for_instances(e, walk) != 0 && !active_geometry_ready(e)) return 0;
        for (int n : turned.boxes)
            rotate_box_quarter(store, n, c, q);
    }
    for (int n : turned.paths) {
        // Texts are listed only when q is not 0, so this branch always has a real quarter turn to
        // apply.
        if (is_text(store.get_path(path_field::flags, n)))
            rotate_text_quarter(store, n, c, q);
        else
            rotate_path(store, n, c, angle);
    }
    show_objects(e, turned);
    return 0;
}

}  // namespace zota::editor
