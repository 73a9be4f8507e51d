/*
 * Applies one operation to the instances of list 0: select, deselect, outline, move, copy, rotate
 * or flip. The commands at the end pick a window and describe the work in an InstanceWalk;
 * for_instances carries it out, sorting instances by mode, selection and window, and can fall back
 * on a search by cell name. Drawing a placed cell can take the active geometry out of the store
 * and back, so references are fetched anew after drawing and the geometry is checked again at the
 * end. Results count the instances acted on.
 */
#include "editor/edit/instances.h"

#include <vector>

#include "db/records.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/object_display.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// These modes look at unselected instances too; for the others an instance without the mark is
// passed over.
bool visits_all(InstanceMode mode) {
    return mode == InstanceMode::select || mode == InstanceMode::deselect ||
           mode == InstanceMode::move_in_window || mode == InstanceMode::outline_or_full;
}

// Narrower than visits_all: a window move that finds nothing simply ends without a question.
bool may_ask_name(InstanceMode mode) {
    return mode == InstanceMode::select || mode == InstanceMode::deselect ||
           mode == InstanceMode::outline_or_full;
}

// Moves an instance already erased and shows it at its new place.
void shift_instance(Editor& e, int k, std::int32_t dx, std::int32_t dy) {
    InstanceRef r = e.store.instance_ref(0, k);
    r.set_x(shifted(r.x(), dx));
    r.set_y(shifted(r.y(), dy));
    show_instance(e, k);
}

// The copy of a selected instance takes the selection: the source is deselected and shown,
// the copy appended selected and drawn. A full list refuses with "Cell Limit!" and the source
// stays as it was.
bool copy_instance(Editor& e, int k, std::int32_t dx, std::int32_t dy) {
    // Tested before the source is touched, so a refusal cannot leave it deselected without a copy.
    if (!e.store.check_instance_room(0)) return false;
    InstanceRef source = e.store.instance_ref(0, k);
    // Tag and position are copied out before show_instance, since the drawing may disturb the
    // store behind `source`.
    const std::int32_t tag = source.tag();
    const std::int32_t x = source.x(), y = source.y();
    source.set_tag(tag & ~instance_tag::selected);
    show_instance(e, k);
    // The raised count is also the number of the new record, which has to be counted before it is
    // filled in and shown.
    const int copy = ++e.store.instance_count[0];
    InstanceRef r = e.store.instance_ref(0, copy);
    r.set_tag(tag | instance_tag::selected);
    r.set_x(shifted(x, dx));
    r.set_y(shifted(y, dy));
    show_instance(e, copy);
    return true;
}

// The action of modes 0, 1 and 7 without any test (the cell-name search).
bool act_by_name(Editor& e, const InstanceWalk& walk, int k) {
    switch (walk.mode) {
        case InstanceMode::select:
            return select_instance(e, k);
        case InstanceMode::deselect:
            return deselect_instance(e, k);
        case InstanceMode::outline_or_full:
            return set_outline(e, k, walk.outline);
        default:
            return false;
    }
}

int walk_window(Editor& e, InstanceMode mode, bool outline) {
    InstanceWalk walk;
    walk.mode = mode;
    WindowPick pick;
    e.pointer.snap_points = false;
    if (!window_pick(e, PickOptions{}, pick)) return 0;
    // The window is copied only after a completed pick; a cancelled one changes no instance.
    walk.window = pick.window;
    walk.outline = outline;
    for_instances(e, walk);
    return 0;
}

}  // namespace

// Places the directory's extent of the cell at the instance's position and orientation. On false,
// for a bad number or a cell the directory lacks, `out` is left as it was.
bool instance_extent(Editor& e, int k, CellExtent& out) {
    if (k < 1 || k > e.store.instance_count[0]) return false;
    InstanceRef r = e.store.instance_ref(0, k);
    if (!r) return false;
    const CellEntry* c = e.directory.entry(r.cell());
    if (!c) return false;
    out = placed_extent(c->extent(), orientation_of(r.tag()), r.x(), r.y());
    return true;
}

bool instance_in_view(const Editor& e, const CellExtent& p) {
    // Overlap is enough and a shared border counts: with the view from 0 to 100, an instance
    // spanning 100 to 120 is still in view.
    const ViewState& v = e.view;
    return p.right >= v.world_left && p.left <= v.world_right && p.top >= v.world_bottom &&
           p.bottom <= v.world_top;
}

bool instance_window_test(const Editor& e, const CellExtent& p, const Window& w, bool double_pick) {
    // A match by cell name overrides the window altogether.
    if (e.command.name_match) return true;
    // A double pick asks only for overlap, a single one for full containment. With a window from 0
    // to 10 both ways, an instance 8 to 14 wide and 2 to 5 high passes the first and fails the
    // second.
    if (double_pick) return !(p.right < w.x1 || p.left > w.x2 || p.top < w.y1 || p.bottom > w.y2);
    return p.left >= w.x1 && p.right <= w.x2 && p.bottom >= w.y1 && p.top <= w.y2;
}

bool select_instance(Editor& e, int k) {
    InstanceRef r = e.store.instance_ref(0, k);
    // False for an instance already selected, so callers count real changes only.
    if (!r || (r.tag() & instance_tag::selected)) return false;
    r.set_tag(r.tag() | instance_tag::selected);
    show_instance(e, k);
    return true;
}

bool deselect_instance(Editor& e, int k) {
    InstanceRef r = e.store.instance_ref(0, k);
    if (!r || !(r.tag() & instance_tag::selected)) return false;
    r.set_tag(r.tag() & ~instance_tag::selected);
    show_instance(e, k);
    return true;
}

bool set_outline(Editor& e, int k, bool outline) {
    InstanceRef r = e.store.instance_ref(0, k);
    // Nothing is redrawn when the instance already has the wanted form.
    if (!r || ((r.tag() & instance_tag::outline_only) != 0) == outline) return false;
    // Erased while the tag still tells how it is drawn; afterwards the reference is fetched again
    // because erasing may have disturbed the store.
    erase_instance(e, k);
    r = e.store.instance_ref(0, k);
    r.set_tag(outline ? r.tag() | instance_tag::outline_only
                      : r.tag() & ~instance_tag::outline_only);
    show_instance(e, k);
    return true;
}

int for_instances(Editor& e, const InstanceWalk& walk) {
    if (e.active_rank <= 1) return 0;
    int found = 0;
    const bool double_pick = e.command.double_pick;
    // Fixed before the loops start. Copies are appended selected, so a loop that followed the
    // growing count would copy the copies as well.
    const int count = e.store.instance_count[0];
    // Moved, turned or mirrored instances may land on each other's old places: all are erased
    // before the first one is shown at its new place. The window move finds its instances
    // first, since they are tested where they stand.
    const bool reshaping =
        (walk.mode == InstanceMode::rotate_selected || walk.mode == InstanceMode::flip_selected) &&
        walk.action;
    if (reshaping || walk.mode == InstanceMode::move_selected) {
        for (int k = 1; k <= count; ++k) {
            if (e.store.get_instance(0, instance_field::tag, k) & instance_tag::selected)
                erase_instance(e, k);
        }
    }
    std::vector<int> in_region;
    if (walk.mode == InstanceMode::move_in_window) {
        for (int k = 1; k <= count; ++k) {
            const std::int32_t tag = e.store.get_instance(0, instance_field::tag, k);
            CellExtent placed;
            if (!instance_extent(e, k, placed)) continue;
            const bool touching =
                double_pick && (!(tag & instance_tag::outline_only) || e.command.ctrl_in_pick);
            if (instance_window_test(e, placed, walk.window, touching)) in_region.push_back(k);
        }
        // All are erased before the first is shifted, so that erasing one cannot damage another
        // already shown at its new place.
        for (int k : in_region)
            erase_instance(e, k);
        for (int k : in_region)
            shift_instance(e, k, walk.dx, walk.dy);
        found = static_cast<int>(in_region.size());
    }
    for (int k = 1; k <= count; ++k) {
        InstanceRef r = e.store.instance_ref(0, k);
        if (!r) break;
        const std::int32_t tag = r.tag();
        const bool selected = (tag & instance_tag::selected) != 0;
        if (!visits_all(walk.mode) && !selected) continue;
        // Leaves at the first instance; `found` already holds the number moved.
        if (walk.mode == InstanceMode::move_in_window) break;  // moved above
        switch (walk.mode) {
            case InstanceMode::move_selected:
                shift_instance(e, k, walk.dx, walk.dy);
                ++found;
                continue;
            case InstanceMode::copy_selected:
                // A refused copy is not counted, and the loop goes on to the next selected
                // instance.
                if (copy_instance(e, k, walk.dx, walk.dy)) ++found;
                continue;
            case InstanceMode::rotate_selected:
            case InstanceMode::flip_selected:
                if (!walk.action) continue;
                // The action changes the record alone; the old picture went in the first loop and
                // the new one is drawn here.
                walk.action(e, k);
                show_instance(e, k);
                ++found;
                continue;
            default:
                break;
        }
        CellExtent placed;
        if (!instance_extent(e, k, placed)) continue;
        const bool in_view =
            walk.mode == InstanceMode::move_in_window || instance_in_view(e, placed);
        // An outline-only instance is taken by touching only with Ctrl held during the pick.
        const bool touching =
            double_pick && (!(tag & instance_tag::outline_only) || e.command.ctrl_in_pick);
        const bool passes = instance_window_test(e, placed, walk.window, touching);
        switch (walk.mode) {
            case InstanceMode::select:
                // Selecting needs the instance in view as well as in the window. The order
                // matters: select_instance changes the tag, so it runs only after both tests have
                // passed.
                if (in_view && passes && select_instance(e, k)) ++found;
                break;
            case InstanceMode::deselect:
                if (in_view && passes && deselect_instance(e, k)) ++found;
                break;
            case InstanceMode::outline_or_full:
                // No view test here, so an instance passing the window test changes form even when
                // it lies off the screen.
                if (passes && set_outline(e, k, walk.outline)) ++found;
                break;
            default:
                break;
        }
    }
    // The question comes only when the window gave nothing, the walk allows it and the mode can
    // act on a name.
    if (found == 0 && walk.ask_name && may_ask_name(walk.mode)) found = find_cells_by_name(e, walk);
    // Without the active cell's geometry back no command may go on (it is left unsaved).
    if (!active_geometry_ready(e)) return 0;
    return found;
}

int find_cells_by_name(Editor& e, const InstanceWalk& walk) {
    hide_pointer(e);
    ask_on_dialog_line(e.dialog, "No Cell Found ... Cell Name ?", attr::prompt, 8);
    const Answer& a = e.dialog.answer;
    if (a.escaped || a.answer_name.empty()) return 0;
    int rank = 0;
    const int cell = e.directory.find_cell(a.answer_name, &rank);
    // A cell of equal or higher rank cannot be placed in the active cell, so there is nothing to
    // search for.
    if (cell == 0 || rank >= e.active_rank) return 0;
    int changed = 0;
    const int count = e.store.instance_count[0];
    for (int k = 1; k <= count; ++k) {
        InstanceRef r = e.store.instance_ref(0, k);
        if (!r) break;
        if (r.cell() != cell) continue;
        // From here on instance_window_test accepts any extent.
        e.command.name_match = true;
        // An instance already in the wanted state returns false, so the result can be lower than
        // the number of matches.
        if (act_by_name(e, walk, k)) ++changed;
    }
    return changed;
}

int cell_get_command(Editor& e) {
    // The outline argument has no effect in this mode; only outline_or_full reads it.
    return walk_window(e, InstanceMode::select, true);
}

int cell_put_command(Editor& e) {
    return walk_window(e, InstanceMode::deselect, true);
}

int outline_command(Editor& e) {
    return walk_window(e, InstanceMode::outline_or_full, true);
}

int full_command(Editor& e) {
    // Shares its mode with outline_command; false clears the outline-only mark where true sets it.
    return walk_window(e, InstanceMode::outline_or_full, false);
}

}  // namespace zota::editor
