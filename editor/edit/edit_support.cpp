#include "editor/edit/edit_support.h"

#include "editor/display/draw.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"

namespace zota::editor {

bool active_geometry_ready(Editor& e) {
    // The shell's check shows "Unable to Load File(s)!" and leaves the cell unsaved when it
    // cannot be had, so that no later save takes another cell's records for it.
    return active_cell_in_store(e) && e.files.state.resident_cell == e.active_cell;
}

void Progress::show(long done) {
    if (total_ <= 0) return;
    if (done > total_) done = total_;
    const long tenths = done * 1000 / total_;
    if (tenths == shown_) return;
    shown_ = tenths;
    show_percentage(e_.dialog, done, total_);
}

void start_space_abort(Editor& e) {
    reset_drawing_abort(e);
}

bool space_abort(Editor& e) {
    check_drawing_abort(e);
    return space_abort_seen(e);
}

}  // namespace zota::editor
