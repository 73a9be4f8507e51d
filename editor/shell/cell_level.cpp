// The cell level, opening cells and the exit.
#include <cstdio>

#include "db/cell_files.h"
#include "db/named_file.h"
#include "db/text_lines.h"
#include "editor/display/redraw.h"
#include "editor/shell/cell_menu.h"
#include "editor/shell/editor.h"
#include "editor/shell/environment.h"
#include "editor/shell/keyboard.h"
#include "editor/shell/loops.h"
#include "editor/shell/menus.h"
#include "editor/shell/outside.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr int new_rank_width = 2;

enum class CellAction { poll, restart, quit };

// In any case of its name, as a read finds it: a file there in other letters is there.
bool file_exists(const std::string& path) {
    return named_file_exists(path);
}

// "Creating Cell ... New Cell Rank ?": asked again, one line higher each time, while the
// answer is above 15 or below 0. 0, an empty answer or Esc gives up (0). At the cell level the
// question may climb out of the dialog area up to the row under the top band (the screen is
// drawn again once the cell is open or given up); on the one-row dialog line it stays there.
int ask_new_rank(Editor& e) {
    Dialog& d = e.dialog;
    const bool one_row = d.dialog_area_first == d.dialog_area_last;
    const int highest = one_row ? d.dialog_area_first : cell_screen(e.geometry).top_band() + 1;
    int row = d.text_row;
    for (;;) {
        d.text_row = row;
        d.column = d.text_left;
        ask_next_line(d, "Creating Cell ... New Cell Rank ?", "", attr::prompt, new_rank_width);
        if (d.answer.escaped || d.answer.answer_text.empty()) return 0;
        int rank = d.answer.answer_int;
        if (rank >= 0 && rank <= max_rank) return rank;
        row = std::max(row - 1, highest);
    }
}

// Writes the empty files of a new cell, both or neither: a .BP5 of three empty sections and,
// for rank 2 or more, a .CL5 with no instances (the store is empty after start_cell).
bool write_new_cell_files(Editor& e, int cell, int rank) {
    FileTransaction t;
    if (e.files.save_geometry(cell, &t) != 0) return false;
    if (rank >= 2 && e.files.save_instances(cell, &t) != 0) return false;
    return t.commit() == FileTransaction::Result::done;
}

// The view kept for the rank comes back, with its grids and layer sets; saved window 0
// receives it.
void take_rank_view(Editor& e, int rank) {
    const RankView& kept = e.constants.rank_view[rank - 1];
    restore_rank_view(e.view, kept);
    e.grid.grid_choice = kept.grid_choice;
    e.grid.dot_grid_choice = kept.dot_grid_choice;
    e.grid.dot_grid_on = kept.draw_switch != 0;
    rebuild_layer_sets(e);
    normalise_view(e.view, e.geometry, e.constants.drawing_resolution);
    e.constants.saved_windows[0] = {e.view.view_size, e.view.view_cx, e.view.view_cy};
}

// Entry 0 "Cell": the name to open next, or the answer of "Cell Name ?".
bool open_named_or_asked(Editor& e) {
    std::string name = e.open_next;
    e.open_next.clear();
    if (name.empty()) {
        ask_next_line(e.dialog, "Cell Name ?", "", attr::prompt, cell_name_chars);
        if (e.dialog.answer.escaped) return false;
        name = e.dialog.answer.answer_name;
    }
    return open_cell(e, name);
}

CellAction run_cell_entry(Editor& e, int entry) {
    hide_pointer(e);
    clear_dialog_area(e.dialog);
    if (entry == cell_entry_cell) {
        if (open_named_or_asked(e)) run_drawing_level(e);
        return CellAction::restart;
    }
    if (entry == cell_entry_list) {
        int picked = list_cells(e);
        close_listing(e);
        if (const CellEntry* c = e.directory.entry(picked)) {
            std::string name = c->name;
            if (open_cell(e, name)) run_drawing_level(e);
        }
        return CellAction::restart;
    }
    if (entry == cell_entry_quit) return CellAction::quit;
    CellHandler handler = cell_handler(entry);
    int result = handler ? handler(e) : cell_poll;
    if (result == cell_redraw) return CellAction::restart;
    if (result == cell_clear) clear_dialog_area(e.dialog);
    return CellAction::poll;
}

CellAction poll_cell_level(Editor& e) {
    screen::mouse_presses(0);
    screen::mouse_presses(1);
    show_pointer(e);
    for (;;) {
        track_pointer(e);
        refresh_clock(e);
        int key = poll_key_code();
        if (key == keys::extended(keys::f1)) {
            show_help(e);
            return CellAction::restart;
        }
        if (key == keys::extended(keys::ctrl_end)) {
            e.quit_now = true;
            return CellAction::quit;
        }
        int left = screen::mouse_presses(0), right = screen::mouse_presses(1);
        (void)left;
        if (right > 0) {
            int entry = command_at_pointer(e, e.pointer.pointer_x, e.pointer.pointer_y);
            if (entry >= 0) {
                CellAction action = run_cell_entry(e, entry);
                if (action != CellAction::poll) return action;
                show_pointer(e);
                continue;
            }
        }
        if (key == 0 && right == 0) idle_step();
    }
}

}  // namespace

bool open_cell(Editor& e, const std::string& raw_name) {
    std::string name = ascii_upper(raw_name);
    e.store.start_cell();
    e.files.start_cell();
    e.cell_backup_made = false;
    e.sort_backup_made = false;
    e.dss_backup_made = false;
    e.cell_lost = false;
    if (!is_valid_cell_name(name, 0)) return false;
    int rank = 0;
    bool pool = false;
    int cell = e.directory.find_cell(name, &rank, &pool);
    if (cell != 0 && pool) {
        e.load_error = true;
        return false;
    }
    if (cell != 0) {
        if (rank < 1 || rank > max_rank) {
            e.rank_error = true;
            return false;
        }
    } else {
        // A new cell must still fit the directory (the rule counts the cells).
        if (!e.directory.is_valid_cell_name(name)) return false;
        rank = ask_new_rank(e);
        if (rank == 0) return false;
        cell = e.directory.add_entry(name, rank);
        if (cell == 0) return false;
        if (!write_new_cell_files(e, cell, rank)) {
            static_cast<void>(e.directory.remove_entry(cell));
            e.load_error = true;
            return false;
        }
    }
    if (e.files.load_geometry(cell) != 0) {
        e.load_error = true;
        e.store.start_cell();
        return false;
    }
    // A cell of rank 2 or more without a .CL5 (one raised from rank 1) opens with no
    // instances; one whose .CL5 cannot be read is not opened, so that saving it cannot
    // replace the instances with an empty list.
    if (rank >= 2 && file_exists(instances_file_name("", name)) &&
        e.files.load_instances(cell, 0) != 0) {
        e.load_error = true;
        e.store.start_cell();
        return false;
    }
    e.cell_backup_made = write_backup(e.files, BackupKind::cell) == 0;

    e.active_cell = cell;
    e.active_rank = rank;
    e.active_name = name;
    e.store.active_rank = rank;
    e.last_cell_name = name;
    e.selection = SelectedCounts{};
    take_rank_view(e, rank);
    e.directory.forget_recent(name);
    e.menu_page = 0;
    e.idle_since = screen::tick_count();
    redraw(e, frame::drawing_area | frame::menu_column | frame::status_rows | frame::status_fields);
    if (!e.cell_backup_made) {
        say_on_dialog_line(e.dialog, backup_failed_message, attr::warning);
        pause_ticks(10);
    }
    e.current_command = e.repeat_command;
    return true;
}

std::string constants_text(Editor& e) {
    std::string letters;
    for (int layer = 1; layer <= Constants::layers; ++layer)
        letters.push_back(letter_for_colour(e.layer_colour[layer]));
    e.constants.colour_letters = letters;
    return format_constants(e.constants);
}

bool write_constants_file(Editor& e) {
    return write_file_atomically(constants_file_name, constants_text(e));
}

bool exit_editor(Editor& e) {
    hide_pointer(e);
    bool ok = write_directory(e.directory);
    ok = write_constants_file(e) && ok;
    screen::close_screen();
    e.store.reset_store();
    return ok;
}

int run_cell_level(Editor& e) {
    for (;;) {
        hide_pointer(e);
        e.store.start_cell();
        e.active_cell = 0;
        e.active_rank = 0;
        e.active_name.clear();
        e.command = CommandState{};
        e.coordinates = CoordinateEntry{};
        e.pointer.rubber_shape = Rubber::none;
        forget_highlight(e);
        if (e.quit_now) break;
        bool at_once = e.open_at_once;
        e.open_at_once = false;
        if (at_once) {
            // The drawing screen is still up: a question goes to its dialog line.
            use_dialog_line(e);
            if (open_named_or_asked(e)) run_drawing_level(e);
            continue;
        }
        draw_environment_screen(e);
        if (e.rank_error) {
            clear_dialog_area(e.dialog);
            say(e.dialog, "Rank Error!", attr::warning);
            e.rank_error = false;
        }
        if (e.load_error) {
            clear_dialog_area(e.dialog);
            say(e.dialog, "Unable to Load File(s)!", attr::warning);
            e.load_error = false;
        }
        if (poll_cell_level(e) == CellAction::quit) break;
    }
    return exit_editor(e) ? 0 : 1;
}

}  // namespace zota::editor
