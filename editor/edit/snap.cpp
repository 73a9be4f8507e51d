/*
 * Moves the marked parts of the active cell's objects onto multiples of a distance the user gives.
 * snap_selection asks for the distance, has the backup written, then goes through boxes, paths and
 * instances, erasing each selected object, snapping its record and drawing it again. snap_box,
 * snap_path and snap_instance change only the store and share the rounding of snap_to_multiple.
 */
#include "editor/edit/snap.h"

#include <cstdlib>

#include "db/records.h"
#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/edit/dss_backup.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

constexpr int distance_chars = 15;

struct EdgeCoordinate {
    std::uint16_t bit;
    int field;
};
constexpr EdgeCoordinate edge_coordinates[] = {
    {box_flags::edge_left, box_field::left},
    {box_flags::edge_bottom, box_field::bottom},
    {box_flags::edge_right, box_field::right},
    {box_flags::edge_top, box_field::top},
};

}  // namespace

// Rounds the magnitude to the nearest multiple, halves away from zero, and restores the sign: at
// distance 5, 7 gives 5 and -8 gives -10; at distance 10, 5 gives 10. The 64-bit arithmetic keeps
// the doubling and the magnitude of -2^31 from overflowing.
std::int32_t snap_to_multiple(std::int32_t v, std::int32_t distance) {
    const std::int64_t d = distance < 1 ? 1 : distance;
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(v));
    std::int64_t snapped = (2 * magnitude + d) / (2 * d) * d;
    // A result past the limit steps back one multiple; if that is still too large, the limit
    // itself is used, multiple or not.
    if (snapped > coordinate_limit) snapped -= d;
    if (snapped > coordinate_limit) snapped = coordinate_limit;
    return static_cast<std::int32_t>(v < 0 ? -snapped : snapped);
}

bool snap_box(ObjectStore& store, int n, std::int32_t distance) {
    const std::int32_t flags = store.get_box(box_field::flags, n);
    if (!(flags & box_flags::edges)) return false;
    for (const EdgeCoordinate& c : edge_coordinates)
        if (flags & c.bit)
            // Box n was just read: its page is held, so neither write can fail.
            static_cast<void>(
                store.put_box(snap_to_multiple(store.get_box(c.field, n), distance), c.field, n));
    // A snapped edge can pass an unmarked one: with left 6 marked, right 8 unmarked and distance
    // 10, left becomes 10, so the edges need ordering again.
    static_cast<void>(store.normalise_box(n));
    return true;
}

bool snap_path(ObjectStore& store, int n, std::int32_t distance) {
    if (!(store.get_path(path_field::flags, n) & path_flags::selected)) return false;
    for (VertexWalk walk(store, n); walk.next();) {
        VertexRef v = walk.vertex();
        // A tag of 0 or less marks a text's characters or a vertex without an owner, whose x and y
        // must not be rounded as coordinates.
        if (!(v.tag() & vertex_tag::picked) || v.tag() <= 0) continue;
        v.set_x(snap_to_multiple(v.x(), distance));
        v.set_y(snap_to_multiple(v.y(), distance));
    }
    return true;
}

bool snap_instance(ObjectStore& store, int n, std::int32_t distance) {
    InstanceRef i = store.instance_ref(0, n);
    // The count is tested as well, so that a record left beyond the end of the list is not moved.
    if (!i || n > store.instance_count[0] || !(i.tag() & instance_tag::selected)) return false;
    i.set_x(snap_to_multiple(i.x(), distance));
    i.set_y(snap_to_multiple(i.y(), distance));
    return true;
}

int snap_selection(Editor& e) {
    const double u = e.constants.units_per_physical;
    ask_number_on_dialog_line(e.dialog, "Snap to Nearest ?", 1.0 / u, distance_chars);
    if (e.dialog.answer.escaped) return 0;
    // Without its backup the snap could not be taken back: it is not made.
    if (!write_dss_backup(e)) return 0;
    std::int32_t distance = to_coordinate(e.dialog.answer.answer_real * u);
    // Zero and negative answers become one basic unit, which leaves coordinates within the limit
    // where they are.
    if (distance < 1) distance = 1;

    ObjectStore& store = e.store;
    for (int n = 1; n <= store.box_count; ++n) {
        if (!(store.get_box(box_field::flags, n) & box_flags::edges)) continue;
        // Marks and box are wiped before the snap because drawing works from the stored record;
        // afterwards the old position would be lost.
        draw_box_edges(e, n, 0);
        draw_box(e, n, DrawMode::erase);
        snap_box(store, n, distance);
        draw_box(e, n, DrawMode::normal);
        draw_box_edges(e, n, highlight_colour);
    }
    for (int n = 1; n <= store.path_count; ++n) {
        if (!(store.get_path(path_field::flags, n) & path_flags::selected)) continue;
        draw_vertex_marks(e, n, 0);
        draw_path(e, n, DrawMode::erase);
        snap_path(store, n, distance);
        draw_path(e, n, DrawMode::normal);
        draw_vertex_marks(e, n, highlight_colour);
    }
    for (int n = 1; n <= store.instance_count[0]; ++n) {
        if (!(store.get_instance(0, instance_field::tag, n) & instance_tag::selected)) continue;
        draw_instance(e, n, DrawMode::erase);
        snap_instance(store, n, distance);
        draw_instance(e, n, DrawMode::normal);
    }
    return 0;
}

}  // namespace zota::editor
