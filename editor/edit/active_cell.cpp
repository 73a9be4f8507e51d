/*
 * Has the active cell's geometry restored and accepts it only if the resident cell then matches;
 * otherwise it warns, pauses and returns false.
 */
#include "editor/edit/active_cell.h"

#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"

namespace zota::editor {

bool active_geometry_ready(Editor& e) {
    if (e.files.restore_active_cell(e.active_cell) == 0 &&
        e.files.state.resident_cell == e.active_cell)
        return true;
    say_on_dialog_line(e.dialog, "Unable to Load File(s)!", attr::warning);
    pause_ticks(10);
    return false;
}

}  // namespace zota::editor
