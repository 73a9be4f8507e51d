/*
 * Removes the selected instances, boxes and paths of the active cell, optionally erasing them from
 * the screen first. delete_selection runs the sequence: geometry check, backup, the three
 * removals, then clean_up for the vertices and short paths that the path step leaves behind.
 * Erasing goes by record number, so it precedes the removal that renumbers the records.
 */
#include "editor/edit/delete.h"

#include "db/cell_directory.h"
#include "db/records.h"
#include "editor/edit/dss_backup.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/object_display.h"
#include "editor/edit/selectable.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

bool wholly_selected(std::int32_t box_flags) {
    return (box_flags & box_flags::edges) == box_flags::edges;
}

// Takes path n's picked vertices out of its chain; the vertices themselves stay for
// clean_up.
void unlink_picked_vertices(ObjectStore& store, int n) {
    PathRef path = store.path_ref(n);
    if (!path) return;
    VertexRef kept;  // the last vertex left in the chain
    for (VertexWalk walk(store, n); walk.next();) {
        const VertexRef v = walk.vertex();
        if (!(v.tag() & vertex_tag::picked)) {
            kept = v;
            // The picked vertex's own link is never changed. With A-B-C-D and B, C picked, A is
            // linked first to C and then to D.
            continue;
        }
        if (kept)
            kept.set_next(v.next());
        else
            path.set_first_vertex(v.next());
    }
}

}  // namespace

int delete_instances(Editor& e, bool erase) {
    if (e.active_rank < 2) return 0;
    ObjectStore& s = e.store;
    if (erase) {
        for (int n = s.instance_count[0]; n >= 1; --n)
            if (s.get_instance(0, instance_field::tag, n) & instance_tag::selected)
                erase_instance(e, n);
    }
    return s.remove_instances_if(
        0, [](int, InstanceRef i) { return (i.tag() & instance_tag::selected) != 0; });
}

int delete_boxes(Editor& e, bool erase, bool include_protected) {
    ObjectStore& s = e.store;
    // One test serves both passes, so the boxes erased are exactly the boxes removed.
    auto doomed = [&](std::int32_t flags) {
        return wholly_selected(flags) &&
               (include_protected || selectable_layer(e, layer_of(flags)));
    };
    if (erase) {
        for (int n = s.box_count; n >= 1; --n)
            if (doomed(s.get_box(box_field::flags, n))) erase_box(e, n);
    }
    return s.remove_boxes_if([&](int, BoxRef b) { return doomed(b.flags()); });
}

int delete_paths(Editor& e, bool erase, bool include_protected, bool whole) {
    ObjectStore& s = e.store;
    // Indexed by path number, which starts at 1; element 0 stays unused. Marking first and
    // removing in one call at the end keeps the numbers valid throughout the loop.
    std::vector<bool> removed(static_cast<std::size_t>(s.path_count) + 1, false);
    bool any_removed = false;
    for (int n = s.path_count; n >= 1; --n) {
        PathRef p = s.path_ref(n);
        if (!p) continue;
        const std::int32_t flags = p.flags();
        if (!(flags & path_flags::selected)) continue;
        if (!include_protected && !selectable_layer(e, layer_of(flags))) continue;
        if (erase) erase_path(e, n);
        // A text goes as a whole even when `whole` is false; other paths then lose only their
        // picked vertices.
        if (whole || (flags & path_flags::text)) {
            removed[static_cast<std::size_t>(n)] = true;
            any_removed = true;
            continue;
        }
        unlink_picked_vertices(s, n);
        // The path survives this step, so it must not stay marked as selected. It is shown again
        // only after the unlinking, in its new shape.
        p.set_flags(p.flags() & ~path_flags::selected);
        if (erase) show_path(e, n);
    }
    return any_removed ? s.remove_paths(removed) : 0;
}

void delete_selection(Editor& e) {
    if (!active_geometry_ready(e)) return;
    say_on_dialog_line(e.dialog, "Deleting ...", attr::progress);
    // Deleting without the backup would leave "UnDo" an older cell to restore.
    if (!write_dss_backup(e)) return;
    delete_instances(e, true);
    delete_boxes(e, true, false);
    delete_paths(e, true, false, false);
    // Runs last, since it collects what all three removals left, including paths now too short to
    // keep.
    e.store.clean_up(true);
}

int delete_command(Editor& e) {
    delete_selection(e);
    return 0;
}

}  // namespace zota::editor
