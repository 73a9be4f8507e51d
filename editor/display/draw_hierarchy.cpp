// The walk over the hierarchy: instances to any depth with their contents, the active cell's
// own objects, the selection marks, the abort check and the layer sequences.
//
// The store has one set of geometry pages. Each placed cell's geometry is loaded into it in
// turn (skipped while that cell is resident), after the active cell's has been parked; its
// instances go to the list of its depth (skipped while that list holds them). The active
// cell's geometry is restored before its own objects are drawn.
#include <algorithm>
#include <cstdlib>

#include "db/cell_files.h"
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

// The keyboard and the right button are looked at once every so many abort checks: often
// enough that Esc stops a large drawing at once, rarely enough that a scripted run's clock,
// which moves on at every look that finds no key, is not run on by a drawing.
constexpr int checks_between_looks = 256;
constexpr int wrong_rank_pause_ticks = 10;

std::int64_t magnitude(std::int64_t v) {
    return v < 0 ? -v : v;
}

void start_drawing(Editor& e) {
    hide_pointer(e);
    reset_drawing_abort(e);
}

// One drawing of instances: the full drawing, a one-layer pass, or an instance alone.
class Walk {
  public:
    Walk(Editor& e, DrawMode mode, int only_layer)
        : e_(e), painter_(e), mode_(mode), only_layer_(only_layer) {}

    // Instance n of list 0 at depth 0.
    void root(int n) {
        InstanceRef r = e_.store.instance_ref(0, n);
        if (!r || n > e_.store.instance_count[0]) return;
        selected_ = (r.tag() & instance_tag::selected) != 0;
        instance(0, decode_instance(r.bytes()));
    }

    // Outline of the depth-0 instance n alone (the editing commands' outline).
    void root_outline(int n, bool clear_hatch) {
        InstanceRef r = e_.store.instance_ref(0, n);
        if (!r || n > e_.store.instance_count[0]) return;
        selected_ = (r.tag() & instance_tag::selected) != 0;
        place(0, decode_instance(r.bytes()));
        const HierarchyLevel& level = e_.drawing.levels[0];
        if (clear_hatch && level.outline_only)
            painter_.world_rectangle(rect(level), 0, solid_dash, fill_bytes(hatch_fill));
        outline(0, level.outline_only ? 0 : 1, !too_small(level));
    }

    // After the walk: the active cell's geometry back in the store. False when it cannot be
    // had again.
    bool finish() {
        if (e_.files.state.resident_cell == e_.active_cell) return true;
        e_.drawing.index.cell = -1;
        return e_.files.restore_active_cell(e_.active_cell) == 0 &&
               e_.files.state.resident_cell == e_.active_cell;
    }

  private:
    bool one_layer() const { return only_layer_ != 0; }

    static WorldRect rect(const HierarchyLevel& l) {
        return {l.extent.left, l.extent.bottom, l.extent.right, l.extent.top};
    }

    bool too_small(const HierarchyLevel& l) const {
        const CellEntry* c = e_.directory.entry(l.cell);
        if (!c) return true;
        const std::int64_t twice = 2 * std::int64_t{painter_.detail_limit()};
        return magnitude(std::int64_t{c->right} - c->left) <= twice &&
               magnitude(std::int64_t{c->top} - c->bottom) <= twice;
    }

    // Fills in depth k from an instance.
    void place(int k, const CellInstance& inst) {
        HierarchyLevel& level = e_.drawing.levels[static_cast<std::size_t>(k)];
        level.cell = inst.tag & instance_tag::cell_mask;
        level.orientation = orientation_of(inst.tag);
        level.outline_only = (inst.tag & instance_tag::outline_only) != 0;
        const CellEntry* c = e_.directory.entry(level.cell);
        level.rank = c ? c->rank() : 0;
        if (k == 0) {
            level.offset_x = level.origin_x = inst.x;
            level.offset_y = level.origin_y = inst.y;
            level.total_orientation = level.orientation;
        } else {
            const HierarchyLevel& parent = e_.drawing.levels[static_cast<std::size_t>(k - 1)];
            const OrientedPoint<std::int64_t> turned =
                orient_point<std::int64_t>(parent.total_orientation, inst.x, inst.y);
            level.offset_x = turned.x;
            level.offset_y = turned.y;
            level.origin_x = parent.origin_x + turned.x;
            level.origin_y = parent.origin_y + turned.y;
            level.total_orientation =
                compose_orientations(parent.total_orientation, level.orientation);
        }
        const CellExtent x = c ? c->extent() : CellExtent{};
        const Placement where{level.total_orientation, level.origin_x, level.origin_y};
        std::int64_t x1, y1, x2, y2;
        where.apply(x.left, x.bottom, x1, y1);
        where.apply(x.right, x.top, x2, y2);
        const auto limit = [](std::int64_t v) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
        };
        level.extent = {limit(std::min(x1, x2)), limit(std::min(y1, y2)), limit(std::max(x1, x2)),
                        limit(std::max(y1, y2))};
    }

    int outline_colour_now() const {
        if (mode_ == DrawMode::erase) return 0;
        return mode_ == DrawMode::highlight || selected_ ? highlight_colour : outline_colour;
    }
    int contents_colour() const {
        if (mode_ == DrawMode::erase) return 0;
        return mode_ == DrawMode::highlight || selected_ ? highlight_colour : -1;
    }

    void outline(int k, int dash, bool named) {
        const HierarchyLevel& level = e_.drawing.levels[static_cast<std::size_t>(k)];
        const int colour = outline_colour_now();
        const bool hatch = k == 0 && selected_ && level.outline_only;
        painter_.world_rectangle(rect(level), colour, dash_byte(dash),
                                 hatch ? fill_bytes(hatch_fill) : nullptr);
        if (named && e_.constants.switch_n) {
            if (const CellEntry* c = e_.directory.entry(level.cell))
                painter_.instance_name(c->name.c_str(), rect(level), colour);
        }
    }

    void wrong_rank() {
        say_on_dialog_line(e_.dialog, "Wrong Rank!", attr::warning);
        pause_ticks(wrong_rank_pause_ticks);
    }

    // The active cell's geometry is written away once, before the first placed cell's is
    // loaded over it.
    bool parked() {
        if (!parked_) {
            parked_ = true;
            park_failed_ = e_.files.park_active_cell(e_.active_cell) != 0;
        }
        return !park_failed_;
    }

    void instance(int k, const CellInstance& inst) {
        place(k, inst);
        const HierarchyLevel& level = e_.drawing.levels[static_cast<std::size_t>(k)];
        const int parent_rank =
            k == 0 ? e_.active_rank : e_.drawing.levels[static_cast<std::size_t>(k - 1)].rank;
        const bool wrong =
            k == 0 ? level.rank != 0 && level.rank >= parent_rank : level.rank >= parent_rank;
        if (wrong) {
            wrong_rank();
            return;
        }
        if (!painter_.meets_window(rect(level))) return;
        const bool small = too_small(level);
        const bool aborted = e_.drawing.aborted;
        if (!one_layer()) {
            if (aborted || level.outline_only || small) {
                outline(k, aborted ? 2 : level.outline_only ? 0 : 1, !aborted && !small);
                return;
            }
            if (k == 0 && e_.constants.switch_i) outline(k, 1, true);
        } else {
            if (aborted) return;
            if (level.outline_only) {
                outline(k, 0, !small);
                return;
            }
            if (small) return;
        }
        contents(k);
    }

    void contents(int k) {
        const HierarchyLevel& level = e_.drawing.levels[static_cast<std::size_t>(k)];
        const int cell = level.cell;
        ObjectStore& store = e_.store;
        if (level.rank > 1) {
            const int list = k + 1;
            if (list >= instance_lists) {
                outline(k, 2, true);
                return;
            }
            if (store.level_cell[static_cast<std::size_t>(list)] != cell &&
                e_.files.load_instances_cached(cell, list) != 0) {
                outline(k, 2, true);
                return;
            }
            // The list of this depth stays as it is while deeper ones are loaded.
            store.for_each_instance(list, [&](int, InstanceRef r) {
                check_drawing_abort(e_);
                instance(list, decode_instance(r.bytes()));
            });
        }
        if (e_.files.state.resident_cell != cell) {
            e_.drawing.index.cell = -1;
            if (!parked() || e_.files.load_geometry_cached(cell) != 0) {
                outline(k, 2, true);
                return;
            }
        }
        // The placement is that of this depth again: deeper ones changed the levels above.
        const HierarchyLevel& here = e_.drawing.levels[static_cast<std::size_t>(k)];
        painter_.placement = {here.total_orientation, here.origin_x, here.origin_y};
        painter_.forced_colour = contents_colour();
        painter_.marking = false;
        painter_.even_hidden = one_layer();
        painter_.layers(cell, only_layer_);
    }

    Editor& e_;
    Painter painter_;
    DrawMode mode_;
    int only_layer_;
    bool selected_ = false;
    bool parked_ = false;
    bool park_failed_ = false;
};

// The full drawing, or one layer of it (only_layer 1..64).
void draw_hierarchy(Editor& e, int only_layer) {
    start_drawing(e);
    ObjectStore& store = e.store;
    for (int k = 1; k < instance_lists; ++k)
        store.level_cell[static_cast<std::size_t>(k)] = 0;
    e.drawing.index.cell = -1;
    Walk walk(e, DrawMode::normal, only_layer);
    const int count = store.instance_count[0];
    for (int n = 1; n <= count; ++n) {
        check_drawing_abort(e);
        walk.root(n);
    }
    if (only_layer == 0) e.drawing.aborted = false;
    if (!walk.finish()) {
        say_on_dialog_line(e.dialog, "Unable to Load File(s)!", attr::warning);
        return;
    }
    Painter own(e);
    own.marking = true;
    own.even_hidden = only_layer != 0;
    own.layers(-1, only_layer);
    e.drawing.index.cell = -1;

    store.for_each_box([&](int, BoxRef b) {
        if (b.flags() & box_flags::edges) own.box_edges(b, highlight_colour);
    });
    store.for_each_vertex_record([&](int, VertexRef v) {
        const std::int32_t tag = v.tag();
        if (!(tag & vertex_tag::picked) || (tag & vertex_tag::text_data) ||
            (tag & vertex_tag::owner_mask) == 0)
            return;
        draw_marker_at_world(e, v.next() != 0 ? marker::diamond : marker::cross, v.x(), v.y(),
                             highlight_colour);
    });
}

}  // namespace

void reset_drawing_abort(Editor& e) {
    e.drawing.aborted = false;
    e.drawing.space_seen = false;
    e.drawing.polls_left = checks_between_looks;
}

bool check_drawing_abort(Editor& e) {
    return abort_check(e, e.drawing);
}

bool look_for_abort(Editor& e) {
    DrawingState& d = e.drawing;
    d.polls_left = checks_between_looks;
    if (!screen::screen_is_open()) return d.aborted;
    if (screen::key_available()) {
        // From the keyboard itself: the keys kept for the command loops stay where they are.
        const int c = screen::read_key();
        const int key = c == 0 ? keys::extended(screen::read_key()) : c;
        if (key == keys::escape)
            d.aborted = true;
        else if (key == keys::space)
            d.space_seen = true;
        else
            keep_typed_ahead(key);
    }
    if (screen::mouse_presses(1) > 0) d.aborted = true;
    return d.aborted;
}

bool drawing_aborted(const Editor& e) {
    return e.drawing.aborted;
}

bool space_abort_seen(const Editor& e) {
    return e.drawing.space_seen;
}

void draw_all(Editor& e) {
    draw_hierarchy(e, 0);
}

void draw_instance(Editor& e, int k, DrawMode mode) {
    start_drawing(e);
    e.drawing.index.cell = -1;
    Walk walk(e, mode, 0);
    walk.root(k);
    if (!walk.finish()) say_on_dialog_line(e.dialog, "Unable to Load File(s)!", attr::warning);
}

void draw_instance_outline(Editor& e, int k, DrawMode mode, bool clear_hatch) {
    hide_pointer(e);
    Walk walk(e, mode, 0);
    walk.root_outline(k, clear_hatch);
}

void draw_box(Editor& e, int n, DrawMode mode) {
    hide_pointer(e);
    Painter p(e);
    p.forced_colour = mode == DrawMode::erase       ? 0
                      : mode == DrawMode::highlight ? highlight_colour
                                                    : -1;
    p.box(n);
}

void draw_path(Editor& e, int n, DrawMode mode) {
    hide_pointer(e);
    Painter p(e);
    p.forced_colour = mode == DrawMode::erase       ? 0
                      : mode == DrawMode::highlight ? highlight_colour
                                                    : -1;
    p.path(n);
}

void draw_box_edges(Editor& e, int n, int colour) {
    BoxRef b = e.store.box_ref(n);
    if (!b || n > e.store.box_count) return;
    hide_pointer(e);
    Painter p(e);
    p.box_edges(b, colour);
}

void draw_vertex_marks(Editor& e, int path, int colour) {
    if (path < 1 || path > e.store.path_count) return;
    hide_pointer(e);
    for (VertexWalk walk(e.store, path); walk.next();) {
        VertexRef v = walk.vertex();
        if (!(v.tag() & vertex_tag::picked) || (v.tag() & vertex_tag::text_data)) continue;
        draw_marker_at_world(e, v.next() != 0 ? marker::diamond : marker::cross, v.x(), v.y(),
                             colour);
    }
}

void draw_marker(Editor& e, int id, int x, int y, int colour) {
    const screen::ClipRect area = drawing_clip(e);
    if (x < area.x1 + 3 || x > area.x2 - 3 || y < area.y1 + 3 || y > area.y2 - 3) return;
    draw_marker_at(id, x, y, colour);
}

void draw_marker_at_world(Editor& e, int id, long x, long y, int colour) {
    const ScreenPoint s = world_to_screen(e.view, x, y);
    draw_marker(e, id, s.x, s.y, colour);
}

void clear_outside_view_marks(Editor& e) {
    e.store.for_each_box(
        [](int, BoxRef b) { b.set_flags(b.flags() & ~std::int32_t{box_flags::outside_view}); });
    e.store.for_each_path(
        [](int, PathRef p) { p.set_flags(p.flags() & ~std::int32_t{path_flags::outside_view}); });
}

void draw_drawing_area(Editor& e) {
    draw_all(e);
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
        if (layer >= 1 && layer <= 64) draw_hierarchy(e, layer);
    } else {
        for (int k = 1; k <= 64; ++k) {
            const int l = order == LayerOrder::ascending ? k : 65 - k;
            if (!e.view_layers.has(l)) continue;
            draw_hierarchy(e, l);
            if (e.drawing.aborted) break;
        }
    }
    if (e.constants.switch_r) draw_marker_at_world(e, marker::origin, 0, 0, highlight_colour);
    if (e.grid.dot_grid_on) show_dot_grid(e);
}

}  // namespace zota::editor
