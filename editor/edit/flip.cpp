/*
 * Mirrors the selection about a horizontal or vertical axis taken from two picked points.
 * flip_axis reduces the points to a direction and a sum, and the flip functions change records
 * only, replacing a coordinate v by sum - v. flip_selection surrounds them with the screen work:
 * boxes and paths are collected and erased, instances are flipped through for_instances, then the
 * collected objects are flipped and shown.
 */
#include "editor/edit/flip.h"

#include <cstdlib>

#include "db/records.h"
#include "db/store.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/instances.h"
#include "editor/edit/reshape.h"
#include "editor/edit/window_pick.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// The orientations of a mirror in y (about a horizontal axis) and in x (a vertical one).
constexpr int mirror_y = 4;
constexpr int mirror_x = 6;

}  // namespace

std::int32_t FlipAxis::mirrored(std::int32_t v) const {
    // The subtraction is done in 64 bits and may leave the 32-bit range, so the result is clamped
    // instead of wrapping round.
    return saturate_i32(sum - v);
}

FlipAxis flip_axis(IntPoint p1, IntPoint p2) {
    // Widened before subtracting, because two 32-bit coordinates can lie further apart than 32
    // bits hold. Points (0,10) and (100,20) give dx 100 and dy 10, hence a horizontal axis with
    // sum 30, and y 12 goes to 18.
    const std::int64_t dx = std::llabs(std::int64_t{p2.x} - p1.x);
    const std::int64_t dy = std::llabs(std::int64_t{p2.y} - p1.y);
    FlipAxis axis;
    axis.horizontal = dx >= dy;
    axis.sum = axis.horizontal ? std::int64_t{p1.y} + p2.y : std::int64_t{p1.x} + p2.x;
    return axis;
}

int flipped_orientation(int o, const FlipAxis& axis) {
    return compose_orientations(axis.horizontal ? mirror_y : mirror_x, o);
}

bool flip_box(ObjectStore& store, int n, const FlipAxis& axis) {
    BoxRef b = n >= 1 && n <= store.box_count ? store.box_ref(n) : BoxRef();
    if (!b) return false;
    if (axis.horizontal) {
        // Mirroring swaps the two edges, so the old bottom is kept before it is overwritten. With
        // sum 30, bottom 10 and top 14 become 16 and 20.
        const std::int32_t bottom = b.bottom();
        b.set_bottom(axis.mirrored(b.top()));
        b.set_top(axis.mirrored(bottom));
    } else {
        const std::int32_t left = b.left();
        b.set_left(axis.mirrored(b.right()));
        b.set_right(axis.mirrored(left));
    }
    // n was checked above, so the box is there to normalise.
    static_cast<void>(store.normalise_box(n));
    return true;
}

bool flip_path(ObjectStore& store, int n, const FlipAxis& axis) {
    // The number is tested before the store is asked for the record; a bad one gives an empty
    // reference and the result false.
    PathRef p = n >= 1 && n <= store.path_count ? store.path_ref(n) : PathRef();
    if (!p) return false;
    const bool text = (p.flags() & path_flags::text) != 0;
    for (VertexWalk walk(store, n); walk.next();) {
        const VertexRef v = walk.vertex();
        if (axis.horizontal)
            v.set_y(axis.mirrored(v.y()));
        else
            v.set_x(axis.mirrored(v.x()));
        if (text) break;  // the characters follow the reference point
    }
    if (text)
        p.set_flags(
            with_orientation(p.flags(), flipped_orientation(orientation_of(p.flags()), axis)));
    return true;
}

bool flip_instance(ObjectStore& store, int k, const FlipAxis& axis) {
    InstanceRef i =
        k >= 1 && k <= store.instance_count[0] ? store.instance_ref(0, k) : InstanceRef();
    if (!i) return false;
    if (axis.horizontal)
        i.set_y(axis.mirrored(i.y()));
    else
        i.set_x(axis.mirrored(i.x()));
    // Moving the reference point alone would leave the cell's contents unmirrored, so the
    // orientation changes with it.
    i.set_tag(with_orientation(i.tag(), flipped_orientation(orientation_of(i.tag()), axis)));
    return true;
}

int flip_selection(Editor& e) {
    e.pointer.snap_points = true;
    PickOptions options;
    options.band = PickBand::line;
    WindowPick pick;
    if (!window_pick(e, options, pick) || !active_geometry_ready(e)) return 0;
    const FlipAxis axis =
        flip_axis({pick.window.x1, pick.window.y1}, {pick.window.x2, pick.window.y2});

    ReshapedObjects flipped;
    add_selected_boxes(e, flipped, BoxChoice::whole);
    add_selected_paths(e, flipped, PathChoice::all);
    erase_objects(e, flipped);
    InstanceWalk walk;
    // for_instances does the erasing and showing around this action, which therefore only rewrites
    // the record.
    walk.mode = InstanceMode::flip_selected;
    walk.action = [axis](Editor& ed, int k) { flip_instance(ed.store, k, axis); };
    // Drawing the placed cells takes the active cell's geometry out of the store and back.
    if (for_instances(e, walk) != 0 && !active_geometry_ready(e)) return 0;
    for (int n : flipped.boxes)
        flip_box(e.store, n, axis);
    for (int n : flipped.paths)
        flip_path(e.store, n, axis);
    show_objects(e, flipped);
    return 0;
}

}  // namespace zota::editor
