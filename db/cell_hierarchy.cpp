// The walk over the hierarchy: instances to any depth with their contents, and the active
// cell drawn whole.
#include <algorithm>

#include "db/cell_drawing.h"

namespace zota {

namespace {

std::int64_t magnitude(std::int64_t v) {
    return v < 0 ? -v : v;
}

WorldRect rect(const HierarchyLevel& l) {
    return {l.extent.left, l.extent.bottom, l.extent.right, l.extent.top};
}

}  // namespace

// Instances count from 1, and a number without a record or past the list's count is ignored. The
// selected bit stays in selected_ for the whole walk below, so nested cells share the highlight of
// their top-level instance.
void HierarchyDrawing::root(int n) {
    ObjectStore& store = objects_.store();
    InstanceRef r = store.instance_ref(0, n);
    if (!r || n > store.instance_count[0]) return;
    selected_ = (r.tag() & instance_tag::selected) != 0;
    instance(0, decode_instance(r.bytes()));
}

// Draws the frame alone, without the rank and window tests of instance(). place() has to run first
// because it fills levels_[0].
void HierarchyDrawing::root_outline(int n, bool clear_hatch) {
    ObjectStore& store = objects_.store();
    InstanceRef r = store.instance_ref(0, n);
    if (!r || n > store.instance_count[0]) return;
    selected_ = (r.tag() & instance_tag::selected) != 0;
    place(0, decode_instance(r.bytes()));
    const HierarchyLevel& level = levels_[0];
    // outline() hatches only a selected instance, so an old hatch has to be painted over in the
    // background colour first.
    if (clear_hatch && level.outline_only)
        objects_.rectangle(rect(level), background_colour, solid_dash, fill_bytes(hatch_fill));
    outline(0, level.outline_only ? 0 : 1, !too_small(level));
}

// Brings the active cell's geometry back if the walk left another cell's resident. A load that
// reports 0 is not enough: the active cell must also be resident afterwards.
bool HierarchyDrawing::finish() {
    CellFiles& files = *active_.files;
    if (files.state.resident_cell == active_.cell) return true;
    objects_.memory().index.cell = -1;
    const int failed = active_.park == ParkRule::reload ? files.load_geometry(active_.cell)
                                                        : files.restore_active_cell(active_.cell);
    return failed == 0 && files.state.resident_cell == active_.cell;
}

// Both sides must be within twice the detail limit: with a limit of 5, a 10 by 8 cell is too small
// and an 11 by 2 cell is not. A cell missing from the directory counts as too small, so instance()
// stops before its contents.
bool HierarchyDrawing::too_small(const HierarchyLevel& l) const {
    const CellEntry* c = active_.files->directory().entry(l.cell);
    if (!c) return true;
    const std::int64_t twice = 2 * std::int64_t{objects_.detail_limit()};
    return magnitude(std::int64_t{c->right} - c->left) <= twice &&
           magnitude(std::int64_t{c->top} - c->bottom) <= twice;
}

// Below depth 0 this builds on level k - 1, which must already be placed. A cell missing from the
// directory gets rank 0 and a default extent.
void HierarchyDrawing::place(int k, const CellInstance& inst) {
    HierarchyLevel& level = levels_[static_cast<std::size_t>(k)];
    level.cell = inst.tag & instance_tag::cell_mask;
    level.orientation = orientation_of(inst.tag);
    level.outline_only = (inst.tag & instance_tag::outline_only) != 0;
    const CellEntry* c = active_.files->directory().entry(level.cell);
    level.rank = c ? c->rank() : 0;
    if (k == 0) {
        level.offset_x = level.origin_x = inst.x;
        level.offset_y = level.origin_y = inst.y;
        level.total_orientation = level.orientation;
    } else {
        const HierarchyLevel& parent = levels_[static_cast<std::size_t>(k - 1)];
        // The offset is in the parent's coordinates, so it is turned before it is added: a parent
        // origin of (100, 50) and a turned offset of (0, 10) give (100, 60).
        const OrientedPoint<std::int64_t> turned =
            orient_point<std::int64_t>(parent.total_orientation, inst.x, inst.y);
        level.offset_x = turned.x;
        level.offset_y = turned.y;
        level.origin_x = parent.origin_x + turned.x;
        level.origin_y = parent.origin_y + turned.y;
        level.total_orientation = compose_orientations(parent.total_orientation, level.orientation);
    }
    const CellExtent x = c ? c->extent() : CellExtent{};
    const Placement where{level.total_orientation, level.origin_x, level.origin_y};
    std::int64_t x1, y1, x2, y2;
    where.apply(x.left, x.bottom, x1, y1);
    where.apply(x.right, x.top, x2, y2);
    // The 64-bit sums can leave the 32-bit range, so 3,000,000,000 is held at 2,147,483,647
    // instead of wrapping.
    const auto limit = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // Turning can swap the two corners, so each side is picked again by minimum and maximum.
    level.extent = {limit(std::min(x1, x2)), limit(std::min(y1, y2)), limit(std::max(x1, x2)),
                    limit(std::max(y1, y2))};
}

// Erase is tested first, so a selected instance is still drawn in the background colour when
// erasing.
int HierarchyDrawing::outline_colour_now() const {
    if (mode_ == DrawMode::erase) return background_colour;
    return mode_ == DrawMode::highlight || selected_ ? highlight_colour : outline_colour;
}

int HierarchyDrawing::contents_colour() const {
    if (mode_ == DrawMode::erase) return background_colour;
    return mode_ == DrawMode::highlight || selected_ ? highlight_colour : -1;
}

// Callers pass dash 0 for an outline-only instance, 1 for an ordinary frame and 2 where the
// drawing was aborted or the contents could not be loaded.
void HierarchyDrawing::outline(int k, int dash, bool named) {
    const HierarchyLevel& level = levels_[static_cast<std::size_t>(k)];
    const int colour = outline_colour_now();
    const bool hatch = k == 0 && selected_ && level.outline_only;
    objects_.rectangle(rect(level), colour, dash_byte(dash),
                       hatch ? fill_bytes(hatch_fill) : nullptr);
    if (named && objects_.style().constants->switch_n) {
        if (const CellEntry* c = active_.files->directory().entry(level.cell))
            objects_.instance_name(c->name.c_str(), rect(level), colour);
    }
}

bool HierarchyDrawing::parked() {
    // The active cell's geometry is put away once, before the first placed cell's is loaded
    // over it.
    if (!parked_) {
        parked_ = true;
        // A failed save is remembered and not retried, so contents() keeps from loading over
        // geometry that was not put away.
        park_failed_ =
            active_.park == ParkRule::save && active_.files->park_active_cell(active_.cell) != 0;
    }
    return !park_failed_;
}

void HierarchyDrawing::instance(int k, const CellInstance& inst) {
    place(k, inst);
    const HierarchyLevel& level = levels_[static_cast<std::size_t>(k)];
    // Depth 0 lets a placed cell of rank 0 (one the directory lacks) through.
    const int parent_rank = k == 0 ? active_.rank : levels_[static_cast<std::size_t>(k - 1)].rank;
    // A cell must rank below its holder: a rank 3 parent takes rank 2 but not 3. This also ends
    // the recursion if cells contain each other.
    const bool wrong =
        k == 0 ? level.rank != 0 && level.rank >= parent_rank : level.rank >= parent_rank;
    if (wrong) {
        objects_.painter().wrong_rank(
            level.cell, k == 0 ? active_.cell : levels_[static_cast<std::size_t>(k - 1)].cell);
        return;
    }
    if (!objects_.meets_window(rect(level))) return;
    const bool small = too_small(level);
    const bool aborted = abort_.aborted;
    if (!one_layer()) {
        // After an abort the remaining instances still get a nameless frame here, while a
        // one-layer drawing leaves them out.
        if (aborted || level.outline_only || small) {
            outline(k, aborted ? 2 : level.outline_only ? 0 : 1, !aborted && !small);
            return;
        }
        if (k == 0 && objects_.style().constants->switch_i) outline(k, 1, true);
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

void HierarchyDrawing::contents(int k) {
    const HierarchyLevel& level = levels_[static_cast<std::size_t>(k)];
    const int cell = level.cell;
    CellFiles& files = *active_.files;
    ObjectStore& store = objects_.store();
    // level_cell names the cell whose instances each list holds, so placing the same cell twice in
    // a row needs no second load.
    if (level.rank > 1) {
        const int list = k + 1;
        if (list >= instance_lists || (store.level_cell[static_cast<std::size_t>(list)] != cell &&
                                       files.load_instances_cached(cell, list) != 0)) {
            objects_.painter().not_drawn(cell);
            outline(k, 2, true);
            return;
        }
        // The list of this depth stays as it is while deeper ones are loaded.
        store.for_each_instance(list, [&](int, InstanceRef r) {
            abort_.check();
            instance(list, decode_instance(r.bytes()));
        });
    }
    // Own geometry comes after the nested cells, since loading theirs replaces what is resident.
    // parked() is asked first so that the active cell is put away before the load.
    if (files.state.resident_cell != cell) {
        objects_.memory().index.cell = -1;
        if (!parked() || files.load_geometry_cached(cell) != 0) {
            objects_.painter().not_drawn(cell);
            outline(k, 2, true);
            return;
        }
    }
    // The placement is that of this depth again: deeper ones changed the levels above.
    const HierarchyLevel& here = levels_[static_cast<std::size_t>(k)];
    objects_.placement = {here.total_orientation, here.origin_x, here.origin_y};
    objects_.forced_colour = contents_colour();
    objects_.marking = false;
    objects_.even_hidden = one_layer();
    objects_.layers(cell, only_layer_, abort_);
}

bool draw_active_cell(const ActiveCell& active, ObjectDrawing& objects, DrawingAbort& abort,
                      int only_layer) {
    ObjectStore& store = objects.store();
    // List 0 holds the active cell's own instances and is kept; the deeper lists are forgotten so
    // that the walk loads them afresh.
    for (int k = 1; k < instance_lists; ++k)
        store.level_cell[static_cast<std::size_t>(k)] = 0;
    objects.memory().index.cell = -1;
    {
        HierarchyDrawing walk(active, objects, abort, DrawMode::normal, only_layer);
        const int count = store.instance_count[0];
        for (int n = 1; n <= count; ++n) {
            abort.check();
            walk.root(n);
        }
        // With all layers drawn, an abort ends only the walk and the active cell's own layers
        // still follow. In a one-layer drawing the abort stays in force.
        if (only_layer == 0) abort.aborted = false;
        if (!walk.finish()) return false;
    }
    // contents() leaves the placement, colour and flags of the last nested cell behind, so they
    // are set again for the active cell.
    objects.placement = {};
    objects.forced_colour = -1;
    objects.marking = true;
    objects.even_hidden = only_layer != 0;
    objects.layers(-1, only_layer, abort);
    objects.marking = false;
    objects.memory().index.cell = -1;
    return true;
}

}  // namespace zota
