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
    save_active_cell(e);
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
    bool Editor::*made;  // null: always restorable
};
constexpr BackupChoice backup_choices[] = {
    {'C', BackupKind::cell, nullptr},
    {'S', BackupKind::sort, &Editor::sort_backup_made},
    {'D', BackupKind::dss, &Editor::dss_backup_made},
};

}  // namespace

bool save_active_cell(Editor& e) {
    if (e.active_cell == 0) return true;
    e.files.restore_active_cell(e.active_cell);
    e.store.clear_marks();
    bool ok = write_directory(e.directory, e.store, e.active_cell, e.active_rank);
    ok = e.files.save_cell(e.active_cell, e.active_rank) == 0 && ok;
    RankView& kept = e.constants.rank_view[e.active_rank - 1];
    keep_rank_view(e.view, kept);
    kept.grid_choice = static_cast<std::int16_t>(e.grid.grid_choice);
    kept.dot_grid_choice = static_cast<std::int16_t>(e.grid.dot_grid_choice);
    kept.draw_switch = e.grid.dot_grid_on ? 1 : 0;
    e.last_view_cx = e.view.view_cx;
    e.last_view_cy = e.view.view_cy;
    e.last_view_size = e.view.view_size;
    ok = write_constants_file(e) && ok;
    if (!ok && e.dialog.dialog_line_live) {
        bool was_shown = e.pointer.pointer_shown;
        hide_pointer(e);
        say_on_dialog_line(e.dialog, "File Error!", attr::warning);
        pause_ticks(10);
        if (was_shown) show_pointer(e);
    }
    return ok;
}

void restore_from_backup(Editor& e) {
    ask_on_dialog_line(e.dialog, "Restore Cell, Sort or Delete/Smash/Snap Backup ? (c,s or d)",
                       attr::prompt, 1);
    const BackupChoice* chosen = nullptr;
    for (const BackupChoice& c : backup_choices) {
        if (e.dialog.answer.answer_text != std::string(1, c.letter)) continue;
        if (c.made && !(e.*(c.made))) continue;
        chosen = &c;
    }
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
        e.files.load_geometry(e.active_cell);
        if (e.active_rank >= 2 && file_exists(instances_file_name("", e.active_name)))
            e.files.load_instances(e.active_cell, 0);
        redraw(e, whole_frame);
        return;
    }
    e.files.state.resident_cell = e.active_cell;
    save_active_cell(e);
    redraw(e, whole_frame);
}

void run_drawing_level(Editor& e) {
    install_world_mapper(e);
    for (;;) {
        if (e.current_command == code_sys || e.quit_now) {
            save_active_cell(e);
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
