#include "editor/edit/smash.h"

#include <cstdint>
#include <string>
#include <vector>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/records.h"
#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/display/redraw.h"
#include "editor/display/screen_layout.h"
#include "editor/edit/dss_backup.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/window_pick.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// Appends a path of flag word `flags` and width 0 through `count` points, its vertices linked
// in order, owned by it and not picked. Room is tested for the path and then for each vertex;
// on a refusal everything this call appended is taken back.
bool append_polygon(ObjectStore& s, std::uint16_t flags, const IntPoint* points, int count) {
    const int paths0 = s.path_count, vertices0 = s.vertex_count;
    auto take_back = [&] {
        s.path_count = paths0;
        s.vertex_count = vertices0;
        return false;
    };
    if (!s.check_path_room()) return false;
    const int path = paths0 + 1;
    Path p;
    p.flags = flags;
    p.width = 0;
    p.first_vertex = static_cast<std::uint16_t>(count > 0 ? vertices0 + 1 : 0);
    if (!s.put_path_record(p, path)) return false;
    s.path_count = path;
    for (int k = 0; k < count; ++k) {
        if (!s.check_vertex_room()) return take_back();
        const int n = s.vertex_count + 1;
        Vertex v;
        v.tag = static_cast<std::uint16_t>(path & vertex_tag::owner_mask);
        v.x = points[k].x;
        v.y = points[k].y;
        v.next = static_cast<std::uint16_t>(k + 1 < count ? n + 1 : 0);
        if (!s.put_vertex_record(v, n)) return take_back();
        s.vertex_count = n;
    }
    return true;
}

// A point of the placed cell where the instance (orientation o at (dx, dy)) puts it, in the
// moves' 32-bit arithmetic (a turned -2^31 wraps as the sum does).
IntPoint placed(int o, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
    const OrientedPoint<std::int64_t> p = orient_point<std::int64_t>(o, x, y);
    return {shifted(static_cast<std::int32_t>(static_cast<std::uint32_t>(p.x)), dx),
            shifted(static_cast<std::int32_t>(static_cast<std::uint32_t>(p.y)), dy)};
}

// True when the glyph polygons of text path n fit into the paths and vertices left.
bool room_for_glyphs(Editor& e, int n) {
    ObjectStore& s = e.store;
    long paths = 0, vertices = 0;
    // Counting never stops the walk, so its result says nothing here.
    (void)walk_text_glyphs(e, n, [&](const IntPoint*, int count) {
        ++paths;
        vertices += count;
        return true;
    });
    return s.path_count + paths <= s.path_capacity() &&
           s.vertex_count + vertices <= s.vertex_capacity();
}

// Texts, from the last path to the first. Each text converted whole is removed and the store
// cleaned up. The removals and the clean-up, which renumber every vertex, are put off while the
// next text fits without them: the converted texts all lie above the one in hand, and a
// clean-up keeps the order of what it keeps, so the records and the refusals are those of a
// removal and a clean-up after every text.
void smash_texts(Editor& e) {
    ObjectStore& s = e.store;
    std::vector<bool> converted;  // by path number, since the last clean-up
    bool pending = false;
    auto clean_up = [&] {
        s.remove_paths_if([&](int k, PathRef) {
            return static_cast<std::size_t>(k) < converted.size() &&
                   converted[static_cast<std::size_t>(k)];
        });
        s.clean_up(false);
        converted.clear();
        pending = false;
    };
    for (int n = s.path_count; n >= 1; --n) {
        // A clean-up may have taken away paths below the ones already seen.
        if (n > s.path_count) continue;
        std::int32_t flags = s.get_path(path_field::flags, n);
        if (!(flags & path_flags::selected) || !(flags & path_flags::text)) continue;
        if (pending && !room_for_glyphs(e, n)) {
            // The text is found again by the scratch mark, its alone, after the clean-up moved
            // it down (a text of a reference point alone goes with the clean-up).
            s.for_each_path([](int, PathRef p) {
                p.set_flags(p.flags() & ~std::int32_t{path_flags::transient});
            });
            // Path n was just read, so its page is held and the writes cannot fail.
            static_cast<void>(s.put_path(flags | path_flags::transient, path_field::flags, n));
            clean_up();
            while (n >= 1 && !(s.get_path(path_field::flags, n) & path_flags::transient))
                --n;
            if (n < 1) break;
            static_cast<void>(s.put_path(flags, path_field::flags, n));
        }
        if (!text_to_polygons(e, n)) continue;
        if (converted.size() <= static_cast<std::size_t>(n))
            converted.resize(static_cast<std::size_t>(n) + 1, false);
        converted[static_cast<std::size_t>(n)] = true;
        pending = true;
    }
    if (pending) clean_up();
}

// Wholly selected boxes, from the last to the first. A refused box leaves the store without
// room for any further polygon (the counts that refused do not fall while boxes are
// converted), so the boxes before it stay as well.
void smash_boxes(Editor& e) {
    ObjectStore& s = e.store;
    std::vector<bool> gone(static_cast<std::size_t>(s.box_count) + 1, false);
    bool any = false;
    for (int n = s.box_count; n >= 1; --n) {
        if ((s.get_box(box_field::flags, n) & box_flags::edges) != box_flags::edges) continue;
        if (!box_to_polygon(e, n)) break;
        gone[static_cast<std::size_t>(n)] = true;
        any = true;
    }
    if (any) s.remove_boxes_if([&](int n, BoxRef) { return gone[static_cast<std::size_t>(n)]; });
}

}  // namespace

bool box_to_polygon(Editor& e, int n) {
    ObjectStore& s = e.store;
    const Box b = s.box_record(n);
    const IntPoint corners[] = {
        {b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top},
        {b.left, b.top},    {b.left, b.bottom},
    };
    return append_polygon(s, static_cast<std::uint16_t>(b.flags & box_flags::layer_mask), corners,
                          5);
}

bool text_to_polygons(Editor& e, int n) {
    ObjectStore& s = e.store;
    const auto layer =
        static_cast<std::uint16_t>(s.get_path(path_field::flags, n) & path_flags::layer_mask);
    return walk_text_glyphs(e, n, [&](const IntPoint* points, int count) {
        return append_polygon(s, layer, points, count);
    });
}

bool smash_instance(Editor& e, int n) {
    ObjectStore& s = e.store;
    e.files.state.last_message.clear();
    const InstanceRef instance = s.instance_ref(0, n);
    if (!instance || n > s.instance_count[0]) return false;
    const std::int32_t tag = instance.tag();
    const std::int32_t x = instance.x(), y = instance.y();
    const int o = orientation_of(tag);
    const int cell = instance.cell();
    const CellEntry* entry = e.directory.entry(cell);
    if (!entry) return false;
    const int boxes0 = s.box_count, paths0 = s.path_count, vertices0 = s.vertex_count;
    const int instances0 = s.instance_count[0];
    // A read that failed part way must not leave half a cell behind beside the instance.
    auto take_back = [&] {
        s.box_count = boxes0;
        s.path_count = paths0;
        s.vertex_count = vertices0;
        s.instance_count[0] = instances0;
        return false;
    };
    if (e.files.append_geometry(cell) != 0) return take_back();
    if (entry->instance_total > 0 && e.files.append_instances(cell, 0) != 0) return take_back();

    for (int k = boxes0 + 1; k <= s.box_count; ++k) {
        BoxRef b = s.box_ref(k);
        if (!b) continue;
        const IntPoint low = placed(o, b.left(), b.bottom(), x, y);
        const IntPoint high = placed(o, b.right(), b.top(), x, y);
        b.set_left(low.x);
        b.set_bottom(low.y);
        b.set_right(high.x);
        b.set_top(high.y);
        static_cast<void>(s.normalise_box(k));  // k is within the count
    }
    for (int k = vertices0 + 1; k <= s.vertex_count; ++k) {
        VertexRef v = s.vertex_ref(k);
        if (!v || v.tag() <= 0) continue;  // a text's characters, or no owner
        const IntPoint p = placed(o, v.x(), v.y(), x, y);
        v.set_x(p.x);
        v.set_y(p.y);
    }
    for (int k = paths0 + 1; k <= s.path_count; ++k) {
        PathRef p = s.path_ref(k);
        if (!p || !(p.flags() & path_flags::text)) continue;
        p.set_flags(
            with_orientation(p.flags(), compose_orientations(o, orientation_of(p.flags()))));
    }
    for (int k = instances0 + 1; k <= s.instance_count[0]; ++k) {
        InstanceRef i = s.instance_ref(0, k);
        if (!i) continue;
        const IntPoint p = placed(o, i.x(), i.y(), x, y);
        i.set_x(p.x);
        i.set_y(p.y);
        i.set_tag(with_orientation(i.tag() & ~std::int32_t{instance_tag::selected},
                                   compose_orientations(o, orientation_of(i.tag()))));
    }
    return true;
}

void smash_selection(Editor& e) {
    if (!ask_yes_no_on_dialog_line(e.dialog, "Smashing ... Continue ? (y or n)")) return;
    if (!active_geometry_ready(e)) return;
    // Without its backup the smash could not be taken back: it is not made.
    if (!write_dss_backup(e)) return;
    ObjectStore& s = e.store;

    smash_texts(e);
    smash_boxes(e);

    for (int n = s.instance_count[0]; n >= 1; --n) {
        const std::int32_t tag = s.get_instance(0, instance_field::tag, n);
        if (!(tag & instance_tag::selected)) continue;
        if (smash_instance(e, n)) {
            s.remove_instances_if(0, [n](int k, InstanceRef) { return k == n; });
            continue;
        }
        std::string what = e.files.state.last_message;
        if (what.empty()) {
            const CellEntry* c = e.directory.entry(tag & instance_tag::cell_mask);
            what = c ? c->name : std::to_string(tag & instance_tag::cell_mask);
        }
        say_on_dialog_line(e.dialog, "Not Enough Memory to Smash " + what + "!", attr::warning);
        pause_ticks(10);
        e.keep_dialog_line = true;
    }

    s.for_each_path(
        [](int, PathRef p) { p.set_flags(p.flags() & ~std::int32_t{path_flags::selected}); });
    s.for_each_vertex_record(
        [](int, VertexRef v) { v.set_tag(v.tag() & ~std::int32_t{vertex_tag::picked}); });
    redraw(e, frame::drawing_area);
}

int smash_command(Editor& e) {
    smash_selection(e);
    return 0;
}

}  // namespace zota::editor
