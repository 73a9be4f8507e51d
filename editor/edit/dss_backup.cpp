/*
 * Writes the active cell's backup and turns a failure into a message and a false result;
 * dss_backup_made is set only after write_backup has returned 0.
 */
#include "editor/edit/dss_backup.h"

#include "db/cell_directory.h"
#include "editor/edit/edit_support.h"
#include "editor/shell/editor.h"

namespace zota::editor {

bool write_dss_backup(Editor& e) {
    if (!active_geometry_ready(e)) return false;
    if (write_backup(e.files, BackupKind::dss) != 0) {
        say_on_dialog_line(e.dialog, "File Error!", attr::warning);
        pause_ticks(10);
        e.keep_dialog_line = true;
        return false;
    }
    e.dss_backup_made = true;
    return true;
}

}  // namespace zota::editor
