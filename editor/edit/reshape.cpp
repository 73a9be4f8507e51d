/*
 * Collects the numbers of selected boxes and paths into two lists, then erases or draws whatever
 * those lists hold. A caller fills the lists once, erases, changes the objects by number and shows
 * them, so the numbers must stay valid in between.
 */
#include "editor/edit/reshape.h"

#include "db/records.h"
#include "db/store.h"
#include "editor/edit/object_display.h"
#include "editor/shell/editor.h"

namespace zota::editor {

void add_selected_boxes(Editor& e, ReshapedObjects& objects, BoxChoice choice) {
    e.store.for_each_box([&](int n, BoxRef b) {
        const std::int32_t edges = b.flags() & box_flags::edges;
        // The conditional is evaluated as a whole: `whole` needs all four bits, so a box with
        // three picked edges is left out, while `any_edge` takes it.
        if (choice == BoxChoice::whole ? edges == box_flags::edges : edges != 0)
            objects.boxes.push_back(n);
    });
}

void add_selected_paths(Editor& e, ReshapedObjects& objects, PathChoice choice) {
    e.store.for_each_path([&](int n, PathRef p) {
        const std::int32_t flags = p.flags();
        if (!(flags & path_flags::selected)) return;
        const bool text = (flags & path_flags::text) != 0;
        if (choice == PathChoice::all || text == (choice == PathChoice::texts))
            objects.paths.push_back(n);
    });
}

void erase_objects(Editor& e, const ReshapedObjects& objects) {
    for (int n : objects.boxes)
        erase_box(e, n);
    for (int n : objects.paths)
        erase_path(e, n);
}

void show_objects(Editor& e, const ReshapedObjects& objects) {
    for (int n : objects.boxes)
        show_box(e, n);
    for (int n : objects.paths)
        show_path(e, n);
}

}  // namespace zota::editor
