/*
 * Moves and copies boxes, path vertices and instances, and runs the picks that supply the
 * displacement. A command handler picks, then calls move_selection, copy_selection or move_region;
 * these pass instances to for_instances and handle paths and boxes here. Moves collect the
 * affected objects, erase them all, then change and show each, so that erasing works from the old
 * coordinates and flags. Copies append to the store and hand the selection from source to copy.
 * Window moves take two picks, region and displacement, and share the region with the redraw hook
 * through e.command.
 */
#include "editor/edit/moves.h"

#include <vector>

#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/display/pixels.h"
#include "editor/edit/instances.h"
#include "editor/edit/object_display.h"
#include "editor/edit/selection.h"
#include "editor/edit/snap.h"
#include "editor/shell/editor.h"
#include "editor/shell/status.h"

namespace zota::editor {

namespace {

constexpr int region_colour = 7;

// The snap branch is reached through move_vertex only, because shift_box_edges hands snap mode to
// snap_box before calling this. In the other modes a value of 100 with d = -30 becomes 70.
std::int32_t changed(std::int32_t v, std::int32_t d, const CoordinateMove& m) {
    return m.mode == EdgeMode::snap ? snap_to_multiple(v, m.distance) : shifted(v, d);
}

// Serves as the after_transparent hook, which is given nothing but the editor; that is why
// window_move stores the region in e.command before setting it.
void show_region_again(Editor& e) {
    draw_region_outline(e, e.command.region, region_colour);
}

const char* region_name(WindowMoveKind kind) {
    switch (kind) {
        case WindowMoveKind::window:
            return "win-";
        case WindowMoveKind::quick:
            return "qck-";
        default:
            return "cel-";
    }
}

// The edges of a box that a window move takes: "qMov" every edge that touches the region,
// "wMov" every edge lying wholly inside it.
std::uint16_t region_edges(WindowMoveKind kind, const EdgesInRange& in, const OutsideExtent& out) {
    std::uint16_t edges = 0;
    if (kind == WindowMoveKind::quick) {
        // A touching edge has its own coordinate in range, and the box's extent along that edge is
        // not outside the region. With a region of 0..10 both ways and a box of x 5..20, y 2..8,
        // the left, bottom and top edges are taken; the right one at 20 is not.
        if (in.left && !out.y) edges |= box_flags::edge_left;
        if (in.bottom && !out.x) edges |= box_flags::edge_bottom;
        if (in.right && !out.y) edges |= box_flags::edge_right;
        if (in.top && !out.x) edges |= box_flags::edge_top;
    } else {
        // Wholly inside needs both ends of the edge in range too. The same box gives only its left
        // edge, because bottom and top also need the right one; a move by dx = 3 then puts left at
        // 8 and leaves right at 20.
        if (in.left && in.bottom && in.top) edges |= box_flags::edge_left;
        if (in.left && in.right && in.bottom) edges |= box_flags::edge_bottom;
        if (in.right && in.bottom && in.top) edges |= box_flags::edge_right;
        if (in.left && in.right && in.top) edges |= box_flags::edge_top;
    }
    return edges;
}

// The edges of box n that move (box_flags edge bits).
std::int32_t box_edges_moving(ObjectStore& store, int n, const CoordinateMove& m) {
    // Snap mode shares the second branch with selected mode: in both, the stored selection bits
    // decide and m.edges is ignored.
    return m.mode == EdgeMode::flagged ? m.edges
                                       : store.get_box(box_field::flags, n) & box_flags::edges;
}

// The store side of move_box_edges: the moving edges changed, then normalise_box.
void shift_box_edges(ObjectStore& store, int n, const CoordinateMove& m) {
    if (m.mode == EdgeMode::snap) {
        snap_box(store, n, m.distance);
        return;
    }
    BoxRef b = store.box_ref(n);
    const std::int32_t edges = box_edges_moving(store, n, m);
    if (edges & box_flags::edge_left) b.set_left(changed(b.left(), m.dx, m));
    if (edges & box_flags::edge_bottom) b.set_bottom(changed(b.bottom(), m.dy, m));
    if (edges & box_flags::edge_right) b.set_right(changed(b.right(), m.dx, m));
    if (edges & box_flags::edge_top) b.set_top(changed(b.top(), m.dy, m));
    // A moved edge can pass the opposite one: left 10 moved by 15 against a right of 20 that stays
    // gives 25 and 20, which normalising puts back in order as 20 and 25. It has to follow all
    // four setters, since a half-moved box may be out of order.
    static_cast<void>(store.normalise_box(n));  // box n is in the store: b refers to it
}

// Moves of many objects erase all of them before drawing any at its new place, so that no
// erased old place cuts into a moved object drawn before it.
struct BoxMove {
    int n;
    // Kept apart from the selection bits in the store, since a window move takes edges that need
    // not be selected.
    std::uint16_t edges;
};
void move_boxes(Editor& e, const std::vector<BoxMove>& boxes, std::int32_t dx, std::int32_t dy) {
    for (const BoxMove& b : boxes)
        erase_box(e, b.n);
    for (const BoxMove& b : boxes) {
        // Flagged mode serves both callers: move_selection has copied the selection bits into
        // b.edges, move_region has worked the edges out from the region.
        CoordinateMove m{EdgeMode::flagged, dx, dy};
        m.edges = b.edges;
        shift_box_edges(e.store, b.n, m);
        show_box(e, b.n);
    }
}

// Paths whose vertices accepted by `moves` shift by (dx, dy), erased first and shown after.
template <class Moves>
void move_paths(Editor& e, const std::vector<int>& paths, std::int32_t dx, std::int32_t dy,
                Moves moves) {
    for (int n : paths)
        erase_path(e, n);
    const CoordinateMove m{EdgeMode::selected, dx, dy};
    for (int n : paths) {
        // Test and move share one visit, so a region test sees the vertex at its old position even
        // when the shift carries it out of the region.
        for_each_vertex(e.store, n, [&](int v, VertexRef r) {
            if (moves(r)) move_vertex(e, v, m);
        });
        show_path(e, n);
    }
}

// Vertices with a zero or negative tag do not count as points: their x and y are neither tested
// nor moved.
bool in_region(VertexRef r, const Window& region) {
    return r.tag() > 0 && region.contains(r.x(), r.y());
}

bool has_vertex_in(ObjectStore& store, int n, const Window& region) {
    bool any = false;
    for_each_vertex(store, n, [&](int, VertexRef r) {
        // Each visit overwrites the result, so the walk has to end at the first hit; otherwise a
        // later vertex outside the region would undo it.
        any = in_region(r, region);
        return !any;
    });
    return any;
}

bool picked_point(VertexRef r) {
    return r.tag() > 0 && (r.tag() & vertex_tag::picked);
}

// The displacement pick of "Mov" and "Cpy": placing points, a typed pair is the vector.
bool pick_displacement(Editor& e, WindowPick& pick) {
    e.pointer.snap_points = true;
    PickOptions options;
    options.displacement = true;
    return window_pick(e, options, pick);
}

}  // namespace

void move_box_edges(Editor& e, int n, const CoordinateMove& m) {
    // The number is checked before the flags are read. A box without a moving edge returns before
    // the erase, so it is not redrawn.
    if (n < 1 || n > e.store.box_count || box_edges_moving(e.store, n, m) == 0) return;
    erase_box(e, n);
    shift_box_edges(e.store, n, m);
    show_box(e, n);
}

// The caller erases the path before its first vertex changes, because erase_path draws from the
// stored coordinates.
void move_vertex(Editor& e, int v, const CoordinateMove& m) {
    VertexRef r = e.store.vertex_ref(v);
    if (!r || v > e.store.vertex_count) return;
    r.set_x(changed(r.x(), m.dx, m));
    r.set_y(changed(r.y(), m.dy, m));
}

void move_picked_vertices(Editor& e, int n, std::int32_t dx, std::int32_t dy) {
    if (n < 1 || n > e.store.path_count) return;
    move_paths(e, {n}, dx, dy, picked_point);
}

bool move_vertices_in_region(Editor& e, int n, const Window& region, std::int32_t dx,
                             std::int32_t dy) {
    if (n < 1 || n > e.store.path_count || !has_vertex_in(e.store, n, region)) return false;
    move_paths(e, {n}, dx, dy, [&](VertexRef r) { return in_region(r, region); });
    return true;
}

void move_selection(Editor& e, std::int32_t dx, std::int32_t dy) {
    InstanceWalk walk;
    walk.mode = InstanceMode::move_selected;
    walk.dx = dx;
    walk.dy = dy;
    // The walk ends with the active cell's geometry in the store, which the path and box lists
    // below are read from.
    for_instances(e, walk);
    ObjectStore& store = e.store;
    std::vector<int> paths;
    for (int n = 1; n <= store.path_count; ++n) {
        if (store.get_path(path_field::flags, n) & path_flags::selected) paths.push_back(n);
    }
    move_paths(e, paths, dx, dy, picked_point);
    std::vector<BoxMove> boxes;
    for (int n = 1; n <= store.box_count; ++n) {
        const std::int32_t edges = store.get_box(box_field::flags, n) & box_flags::edges;
        if (edges) boxes.push_back({n, static_cast<std::uint16_t>(edges)});
    }
    move_boxes(e, boxes, dx, dy);
}

bool copy_whole_box(Editor& e, int n, std::int32_t dx, std::int32_t dy) {
    ObjectStore& store = e.store;
    if (n < 1 || n > store.box_count) return false;
    // All four bits must be set: a box with only left and top selected is skipped and stays
    // selected.
    if ((store.get_box(box_field::flags, n) & box_flags::edges) != box_flags::edges) return false;
    if (!store.check_box_room()) return false;
    const int copy = ++store.box_count;
    BoxRef source = store.box_ref(n);
    BoxRef b = store.box_ref(copy);
    b.set_flags(source.flags() & ~box_flags::outside_view);
    b.set_left(shifted(source.left(), dx));
    b.set_bottom(shifted(source.bottom(), dy));
    b.set_right(shifted(source.right(), dx));
    b.set_top(shifted(source.top(), dy));
    // The source's marks go while its edge bits are still set, because unhighlight_box draws them
    // away only when it finds the bits.
    unhighlight_box(e, n);
    show_box(e, copy);
    // Taken again, so that clearing the bits does not rely on a reference obtained before the
    // drawing calls.
    source = store.box_ref(n);
    source.set_flags(source.flags() & ~box_flags::edges);
    return true;
}

bool copy_picked_vertices(Editor& e, int n, std::int32_t dx, std::int32_t dy) {
    ObjectStore& store = e.store;
    if (n < 1 || n > store.path_count) return false;
    if (!(store.get_path(path_field::flags, n) & path_flags::selected)) return false;
    // Room for the path and a first vertex is asked for before anything changes, so a refusal
    // leaves the source picked and its marks on the screen.
    if (!store.check_path_room() || !store.check_vertex_room()) return false;
    draw_vertex_marks(e, n, 0);
    const int copy = ++store.path_count;
    PathRef source = store.path_ref(n);
    PathRef p = store.path_ref(copy);
    // The copy is where the source is not: it is in view until a redraw says otherwise.
    p.set_flags(source.flags() & ~path_flags::outside_view);
    p.set_width(source.width());
    p.set_first_vertex(store.vertex_count + 1);
    source.set_flags(source.flags() & ~path_flags::selected);
    int last = 0;
    bool room = true;
    for_each_vertex(store, n, [&](int, VertexRef v) {
        const std::int32_t tag = v.tag();
        const bool data = (tag & vertex_tag::text_data) != 0;
        if (!(tag & vertex_tag::picked) && !data) return;
        // Once the vertices have run out they stay out: one refusal is shown.
        if (room) room = store.check_vertex_room();
        if (room) {
            const int c = ++store.vertex_count;
            VertexRef r = store.vertex_ref(c);
            // Only the picked and text bits are kept; the rest of the tag becomes the new path's
            // number.
            r.set_tag((tag & (vertex_tag::picked | vertex_tag::text_data)) | copy);
            r.set_x(data ? v.x() : shifted(v.x(), dx));
            r.set_y(data ? v.y() : shifted(v.y(), dy));
            // Links ahead to the number the next appended vertex will get. From a count of 40,
            // three vertices become 41, 42 and 43, and 43 points at 44 until put_vertex after the
            // loop sets its link to 0.
            r.set_next(c + 1);
            last = c;
        }
        // Done even when the room has run out: the source's selected flag is already cleared, so
        // no picked vertex may stay behind.
        v.set_tag(tag & ~vertex_tag::picked);
    });
    if (last == 0) {
        // A path marked selected without a picked vertex (a damaged file's marks) gives no
        // copy: a path without vertices must not point at the next vertex to be appended.
        --store.path_count;
        show_path(e, n);
        return false;
    }
    // The copy's last vertex was just appended: its page is held.
    static_cast<void>(store.put_vertex(0, vertex_field::next, last));
    show_path(e, n);
    show_path(e, copy);
    return true;
}

void copy_selection(Editor& e, std::int32_t dx, std::int32_t dy) {
    InstanceWalk walk;
    walk.mode = InstanceMode::copy_selected;
    walk.dx = dx;
    walk.dy = dy;
    for_instances(e, walk);
    ObjectStore& store = e.store;
    // The count is fixed before the loop because copies are themselves selected. With three paths,
    // a copy of path 2 becomes path 4, and a loop reading the live count would go on to copy 4
    // into 5.
    const int paths = store.path_count;
    for (int n = 1; n <= paths; ++n)
        copy_picked_vertices(e, n, dx, dy);
    const int boxes = store.box_count;
    for (int n = 1; n <= boxes; ++n)
        copy_whole_box(e, n, dx, dy);
}

void move_region(Editor& e, WindowMoveKind kind, const Window& region, std::int32_t dx,
                 std::int32_t dy) {
    if (kind != WindowMoveKind::quick) {
        InstanceWalk walk;
        walk.mode = InstanceMode::move_in_window;
        walk.window = region;
        walk.dx = dx;
        walk.dy = dy;
        for_instances(e, walk);
    }
    if (kind == WindowMoveKind::cells) return;
    ObjectStore& store = e.store;
    std::vector<BoxMove> boxes;
    for (int n = 1; n <= store.box_count; ++n) {
        BoxRef b = store.box_ref(n);
        if (!b) break;
        if (!selectable_layer(e, layer_of(b.flags()))) continue;
        const EdgesInRange in = edges_in_range(b, region);
        if (!in.any()) continue;
        const std::uint16_t edges = region_edges(kind, in, outside_extent(b, region));
        // An edge in range is not enough: a box whose left is in range but which lies wholly above
        // the region yields no edges and is left alone.
        if (edges != 0) boxes.push_back({n, edges});
    }
    move_boxes(e, boxes, dx, dy);
    std::vector<int> paths;
    for (int n = 1; n <= store.path_count; ++n) {
        if (selectable_layer(e, layer_of(store.get_path(path_field::flags, n))) &&
            has_vertex_in(store, n, region))
            paths.push_back(n);
    }
    move_paths(e, paths, dx, dy, [&](VertexRef r) { return in_region(r, region); });
}

void draw_region_outline(Editor& e, const Window& r, int colour) {
    const ScreenGeometry& g = e.geometry;
    const screen::ClipRect clip{g.area_left, g.area_top, g.area_right, g.area_bottom};
    // Corner a is the upper left and b the lower right, so the four lines need only these two
    // points.
    const ScreenPoint a = world_to_screen(e.view, r.x1, r.y2);
    const ScreenPoint b = world_to_screen(e.view, r.x2, r.y1);
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    draw_line(a.x, a.y, b.x, a.y, colour, 0xFF, clip);
    draw_line(a.x, a.y, a.x, b.y, colour, 0xFF, clip);
    draw_line(a.x, b.y, b.x, b.y, colour, 0xFF, clip);
    draw_line(b.x, a.y, b.x, b.y, colour, 0xFF, clip);
    if (was_shown) show_pointer(e);
}

void window_move(Editor& e, WindowMoveKind kind) {
    e.pointer.snap_points = false;
    e.command.shown_name = region_name(kind);
    show_command_row(e);
    WindowPick region;
    PickOptions region_options;
    region_options.region = true;
    if (!window_pick(e, region_options, region)) return;
    // Must be stored before the hook is set, since show_region_again reads it from here.
    e.command.region = region.window;
    draw_region_outline(e, region.window, region_colour);
    e.command.after_transparent = &show_region_again;
    e.command.shown_name = "-Mov";
    show_command_row(e);
    WindowPick move;
    const bool picked = pick_displacement(e, move);
    // The hook and the outline are both removed before the result is tested, so an abandoned pick
    // leaves neither behind.
    e.command.after_transparent = nullptr;
    draw_region_outline(e, region.window, 0);
    if (!picked) return;
    // With the flag cleared, "wMov" takes only instances wholly inside the region; "cMov" keeps
    // it, so touching can be enough.
    if (kind == WindowMoveKind::window) e.command.double_pick = false;
    move_region(e, kind, region.window, move.dx, move.dy);
}

int move_command(Editor& e) {
    WindowPick pick;
    if (pick_displacement(e, pick)) move_selection(e, pick.dx, pick.dy);
    return 0;
}

int copy_command(Editor& e) {
    WindowPick pick;
    if (pick_displacement(e, pick)) copy_selection(e, pick.dx, pick.dy);
    return 0;
}

int window_move_command(Editor& e) {
    window_move(e, WindowMoveKind::window);
    return 0;
}

int quick_move_command(Editor& e) {
    window_move(e, WindowMoveKind::quick);
    return 0;
}

int cell_move_command(Editor& e) {
    window_move(e, WindowMoveKind::cells);
    return 0;
}

}  // namespace zota::editor
