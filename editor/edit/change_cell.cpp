/*
 * Makes the selected instances place another cell by replacing the cell number in their tags. The
 * command checks the rank, asks for a name, looks it up and refuses a wrong one before
 * change_instance_cell touches the store; a full redraw then replaces the old pictures.
 */
#include "editor/edit/change_cell.h"

#include "db/cell_directory.h"
#include "db/records.h"
#include "db/store.h"
#include "editor/display/redraw.h"
#include "editor/display/screen_layout.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// An error that ends the command stays readable before the screen changes.
void refuse(Editor& e, const char* message) {
    say_on_dialog_line(e.dialog, message, attr::warning);
    pause_ticks(10);
    e.keep_dialog_line = true;
}

}  // namespace

int change_instance_cell(ObjectStore& store, int cell) {
    int changed = 0;
    store.for_each_instance(0, [&](int, InstanceRef i) {
        const std::int32_t tag = i.tag();
        if (!(tag & instance_tag::selected)) return;
        // Masking `cell` keeps a number over 1023 from spilling into the orientation and mark bits
        // above bit 9.
        i.set_tag((tag & ~std::int32_t{instance_tag::cell_mask | instance_tag::selected}) |
                  (cell & instance_tag::cell_mask));
        ++changed;
    });
    return changed;
}

int change_cell_command(Editor& e) {
    if (e.active_rank <= 1) return 0;
    ask_on_dialog_line(e.dialog, "New Cell ?", attr::prompt, cell_name_chars);
    if (e.dialog.answer.escaped) return 0;
    int rank = 0;
    const int cell = e.directory.find_cell(e.dialog.answer.answer_name, &rank);
    if (cell == 0) {
        refuse(e, "No Object!");
        return 0;
    }
    // Placed cells must rank strictly lower, which also keeps a cell from containing itself,
    // directly or through others.
    if (rank >= e.active_rank) {
        refuse(e, "Wrong Rank!");
        return 0;
    }
    change_instance_cell(e.store, cell);
    redraw(e, frame::drawing_area);
    return 0;
}

}  // namespace zota::editor
