// The drawing level: the loop over commands, saving the active cell and "UnDo".
#include "db/cell_files.h"
#include "db/named_file.h"
#include "editor/display/redraw.h"
#include "editor/shell/cell_menu.h"
#include "editor/shell/editor.h"
#include "editor/shell/environment.h"
#include "editor/shell/loops.h"
#include "editor/shell/status.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr unsigned whole_frame =
    frame::drawing_area | frame::menu_column | frame::status_rows | frame::status_fields;

// In any case of its name, as a read finds it: a file there in other letters is there.
bool file_exists(const std::string& path) {
    return named_file_exists(path);
}

// Leaves the drawing level after saving, with `next` to be opened at once by the cell level
// (empty: "Cell Name ?" is asked there).
void leave_for_cell(Editor& e, const std::string& next) {
    // A failed save was shown on the dialog line; the cell is left as its files hold it.
    static_cast<void>(save_active_cell(e));
    e.directory.remember_recent(e.active_name);
    e.open_next = next;
    e.open_at_once = true;
}

std::string first_selected_instance_cell(Editor& e) {
    std::string name;
    e.store.for_each_instance(0, [&](int, InstanceRef i) {
        if (!(i.tag() & instance_tag::selected)) return true;
        if (const CellEntry* c = e.directory.entry(i.cell())) name = c->name;
        return false;
    });
    return name;
}

struct BackupChoice {
    char letter;
    BackupKind kind;
    bool Editor::*made;
};
constexpr BackupChoice backup_choices[] = {
    {'C', BackupKind::cell, &Editor::cell_backup_made},
    {'S', BackupKind::sort, &Editor::sort_backup_made},
    {'D', BackupKind::dss, &Editor::dss_backup_made},
};

void warn_on_dialog_line(Editor& e, const char* text) {
    if (!e.dialog.dialog_line_live) return;
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    say_on_dialog_line(e.dialog, text, attr::warning);
    pause_ticks(10);
    if (was_shown) show_pointer(e);
}

}  // namespace

bool active_cell_in_store(Editor& e) {
    if (e.cell_lost) return false;
    if (e.files.restore_active_cell(e.active_cell) == 0) return true;
    warn_on_dialog_line(e, "Unable to Load File(s)!");
    e.cell_lost = true;
    e.cancelled = true;
    e.current_command = code_sys;
    return false;
}

bool save_active_cell(Editor& e) {
    if (e.active_cell == 0 || e.cell_lost) return true;
    RankView& kept = e.constants.rank_view[e.active_rank - 1];
    keep_rank_view(e.view, kept);
    kept.grid_choice = static_cast<std::int16_t>(e.grid.grid_choice);
    kept.dot_grid_choice = static_cast<std::int16_t>(e.grid.dot_grid_choice);
    kept.draw_switch = e.grid.dot_grid_on ? 1 : 0;
    e.last_view_cx = e.view.view_cx;
    e.last_view_cy = e.view.view_cy;
    e.last_view_size = e.view.view_size;
    // After drawing placed cells another cell's geometry may be in the store: it must be the
    // active cell's again before anything is written under the active cell's name.
    bool ok = e.files.restore_active_cell(e.active_cell) == 0;
    if (ok) {
        e.store.clear_marks();
        // The cell's files first, the directory that counts them after, all or none: a kill
        // or a full disk never leaves a directory entry that its files do not match.
        const CellEntry before = *e.directory.entry(e.active_cell);
        FileTransaction t;
        ok = e.directory.refresh_entry(e.active_cell, e.store, e.active_rank) &&
             e.files.save_cell(e.active_cell, e.active_rank, &t) == 0 &&
             t.replace(directory_file_name, format_directory(e.directory)) &&
             t.replace(constants_file_name, constants_text(e)) &&
             t.commit() != FileTransaction::Result::failed;
        if (ok) e.files.keep_saved_cell(e.active_cell, e.active_rank);
        if (!ok) *e.directory.entry(e.active_cell) = before;
    }
    if (!ok) warn_on_dialog_line(e, "File Error!");
    return ok;
}

void restore_from_backup(Editor& e) {
    ask_on_dialog_line(e.dialog, "Restore Cell, Sort or Delete/Smash/Snap Backup ? (c,s or d)",
                       attr::prompt, 1);
    const BackupChoice* chosen = nullptr;
    bool failed_backup = false;
    for (const BackupChoice& c : backup_choices) {
        if (e.dialog.answer.answer_text != std::string(1, c.letter)) continue;
        if (!(e.*(c.made))) {
            // The opening backup is always written, so its absence means the write failed:
            // the file left in its place is another cell's.
            failed_backup = c.kind == BackupKind::cell;
            continue;
        }
        chosen = &c;
    }
    if (failed_backup) warn_on_dialog_line(e, backup_failed_message);
    if (!chosen) {
        refresh_status(e, status::command_row);
        return;
    }
    say_on_dialog_line(e.dialog, "Restoring ...", attr::progress);
    std::string name = backup_name(chosen->kind);
    bool loaded = file_exists(geometry_file_name("", name)) &&
                  (e.active_rank < 2 || file_exists(instances_file_name("", name)));
    if (loaded) loaded = e.files.load_geometry_by_name(name) == 0;
    if (loaded && e.active_rank >= 2) loaded = e.files.load_instances_by_name(name) == 0;
    if (!loaded) {
        // A backup that cannot be read must not be saved over the cell: the cell comes back
        // as its files hold it.
        say_on_dialog_line(e.dialog, "Unable to Load File(s)!", attr::warning);
        pause_ticks(10);
        bool again = e.files.load_geometry(e.active_cell) == 0;
        if (again && e.active_rank >= 2 && file_exists(instances_file_name("", e.active_name)))
            again = e.files.load_instances(e.active_cell, 0) == 0;
        if (!again) {
            // What the store holds now is neither the backup nor the cell: saving it would
            // replace the cell's files, so the cell is left unsaved.
            e.cell_lost = true;
            e.current_command = code_sys;
            return;
        }
        redraw(e, whole_frame);
        return;
    }
    e.files.state.resident_cell = e.active_cell;
    // A failed save was shown on the dialog line; the store holds the backup all the same.
    static_cast<void>(save_active_cell(e));
    redraw(e, whole_frame);
}

void run_drawing_level(Editor& e) {
    install_world_mapper(e);
    for (;;) {
        if (e.current_command == code_sys || e.quit_now) {
            // Leaving the program, nobody sees the dialog line any more: the exit status says it.
            if (!save_active_cell(e) && e.quit_now) e.quit_save_failed = true;
            e.directory.remember_recent(e.active_name);
            return;
        }
        const int code = e.current_command;
        if (code == code_list) {
            e.command = CommandState{};
            e.command.code = code;
            int picked = list_cells(e);
            close_listing(e);
            if (const CellEntry* c = e.directory.entry(picked)) {
                leave_for_cell(e, c->name);
                return;
            }
            redraw(e, whole_frame);
        } else if (code == code_cell) {
            leave_for_cell(e, first_selected_instance_cell(e));
            return;
        } else if (code == code_undo) {
            e.command = CommandState{};
            e.command.code = code;
            restore_from_backup(e);
            if (e.cell_lost) continue;
        } else {
            run_top_level_command(e);
        }
        if (e.quit_now) continue;
        unsigned options = status::command_row;
        if (e.command.flags & count_selection) options |= status::recount;
        if (e.cancelled) {
            e.cancelled = false;
        } else {
            e.current_command = e.repeat_command;
        }
        reset_command_state(e);
        refresh_status(e, options);
    }
}

}  // namespace zota::editor
