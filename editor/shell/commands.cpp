/*
 * Maps drawing-menu command codes to handlers and drives the two ways a command starts: from the
 * top level, or from inside another command's wait for a point. Control loops between
 * wait_for_point, which turns keys and mouse presses into points or choices, and
 * choose_while_waiting, which either nests the chosen command or hands it over. The handover goes
 * through shared fields of Editor: current_command, next_by_key and next_answers are filled before
 * the wait ends, and run_top_level_command uses them up. The `cancelled` flag is what makes nested
 * waits unwind, so a handler must return once its wait reports a cancellation.
 */
#include "editor/shell/commands.h"

#include <cctype>

#include "editor/display/draw_commands.h"
#include "editor/display/grid.h"
#include "editor/display/layer_attributes.h"
#include "editor/display/layer_settings.h"
#include "editor/display/object_info.h"
#include "editor/display/redraw.h"
#include "editor/display/view_commands.h"
#include "editor/edit/add.h"
#include "editor/edit/arc.h"
#include "editor/edit/change.h"
#include "editor/edit/change_cell.h"
#include "editor/edit/delete.h"
#include "editor/edit/flip.h"
#include "editor/edit/hard_copy.h"
#include "editor/edit/instances.h"
#include "editor/edit/make.h"
#include "editor/edit/moves.h"
#include "editor/edit/origin.h"
#include "editor/edit/oversize.h"
#include "editor/edit/path_chain.h"
#include "editor/edit/rc_calculator.h"
#include "editor/edit/rotate.h"
#include "editor/edit/scale_paths.h"
#include "editor/edit/selection.h"
#include "editor/edit/settings.h"
#include "editor/edit/smash.h"
#include "editor/edit/snap.h"
#include "editor/edit/sort.h"
#include "editor/edit/step.h"
#include "editor/edit/text.h"
#include "editor/edit/undup.h"
#include "editor/shell/editor.h"
#include "editor/shell/keyboard.h"
#include "editor/shell/menus.h"
#include "editor/shell/outside.h"
#include "editor/shell/status.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

// The display switches toggled by single keys while a point is awaited.
struct SwitchKey {
    // Upper case, because wait_for_point folds letters to upper case before it compares them.
    char key;
    // Pointer to member, so one loop can flip whichever field of `e.constants` belongs to the key.
    std::int16_t Constants::*value;
};
// These letters are tested before the form's key bindings, so a binding on one of them is not
// reached while a point is awaited.
constexpr SwitchKey switch_keys[] = {
    {'C', &Constants::switch_c}, {'D', &Constants::switch_d}, {'I', &Constants::switch_i},
    {'N', &Constants::switch_n}, {'O', &Constants::switch_o}, {'R', &Constants::switch_r},
    {'T', &Constants::switch_t},
};

constexpr int alt_z = keys::extended(44);

// Gives show_help the signature of a CommandHandler; the 0 carries no meaning to the callers here.
int help_handler(Editor& e) {
    show_help(e);
    return 0;
}

// Built on the first call and kept for the life of the program, so references to it stay valid.
// Each code has one row. Entries 15..31 are listed under menu 0 only, and handler_for folds the
// menu 1 codes onto them. Entries 55 and 56 of both menus (List, Cell, Sys, UnDo) have no row, so
// the lookup gives null for them unless a handler was installed.
const std::vector<HandlerBinding>& bindings() {
    static const std::vector<HandlerBinding> table = {
        {code_help, &help_handler},
        {command_code(1, 0), &help_handler},
        {command_code(1, 2), &dos_command},
        {command_code(1, 6), &form_command},
        {command_code(0, 8), &hard_copy_command},
        {command_code(1, 10), &resistance_command},
        {command_code(1, 12), &capacitance_command},
        // Information and layer attributes.
        {command_code(0, 3), &info_command},
        {command_code(0, 4), &show_command},
        {command_code(0, 5), &fill_command},
        {command_code(0, 6), &colour_command},
        {command_code(0, 7), &dash_command},
        {command_code(0, 13), &box_layer_command},
        {command_code(0, 14), &width_command},
        {command_code(1, 13), &text_layer_command},
        {command_code(1, 14), &text_size_command},
        // The view commands and "Obj" (entries 15..31 serve both menus).
        {command_code(0, 15), &save_window_command},
        {command_code(0, 16), &restore_window_command},
        {command_code(0, 17), &fit_command},
        {command_code(0, 18), &expand_command},
        {code_left_arrow, &pan_left_command},
        {code_right_arrow, &pan_right_command},
        {code_up_arrow, &pan_up_command},
        {code_down_arrow, &pan_down_command},
        {command_code(0, 23), &zoom_command},
        {command_code(0, 24), &centre_command},
        {command_code(0, 29), &view_layers_command},
        {command_code(0, 30), &open_layers_command},
        {command_code(0, 31), &object_command},
        // The drawing of the picture.
        {command_code(0, 1), &ascending_layers_command},
        {command_code(0, 2), &one_layer_command},
        {command_code(1, 1), &descending_layers_command},
        {code_draw, &draw_command},
        {command_code(0, 26), &grid_command},
        {command_code(0, 27), &working_grid_command},
        {command_code(0, 28), &dot_grid_command},
        // Creating objects.
        {code_text, &add_text},
        {command_code(1, 32), &add_text},
        {command_code(0, 33), &add_object},
        {command_code(1, 33), &add_object},
        {command_code(1, 52), &snap_selection},
        // Selection, moves and copies, the same in both menus where both have them.
        {command_code(0, 35), &get_command},
        {command_code(1, 35), &get_command},
        {command_code(0, 36), &put_command},
        {command_code(1, 36), &put_command},
        {command_code(0, 37), &full_get_command},
        {command_code(1, 37), &full_get_command},
        {command_code(0, 38), &full_put_command},
        {command_code(1, 38), &full_put_command},
        {command_code(0, 39), &text_get_command},
        {command_code(1, 39), &text_get_command},
        {command_code(0, 40), &text_put_command},
        {command_code(1, 40), &text_put_command},
        {command_code(0, 41), &cell_get_command},
        {command_code(1, 41), &cell_get_command},
        {command_code(0, 42), &cell_put_command},
        {command_code(1, 42), &cell_put_command},
        {command_code(0, 43), &put_all_command},
        {command_code(1, 43), &put_all_command},
        {command_code(0, 44), &window_get_command},
        {command_code(1, 44), &all_get_command},
        {command_code(0, 45), &quick_move_command},
        {command_code(1, 45), &quick_move_command},
        {command_code(0, 46), &window_move_command},
        {command_code(1, 46), &window_move_command},
        {command_code(0, 47), &move_command},
        {command_code(1, 47), &move_command},
        {command_code(0, 48), &cell_move_command},
        {command_code(0, 49), &copy_command},
        {command_code(0, 51), &path_begin_command},
        {command_code(0, 52), &path_end_command},
        {command_code(1, 3), &outline_command},
        {command_code(1, 4), &full_command},
        // Deleting, undup, sort, layer and width of the selection.
        {command_code(0, 9), &sort_command},
        {command_code(0, 11), &change_layer_command},
        {command_code(0, 12), &change_width_command},
        {command_code(0, 34), &delete_command},
        {command_code(1, 34), &delete_command},
        {command_code(1, 48), &undup_command},
        // Reshaping: rotate, flip, oversize, scale; the path chains.
        {command_code(1, 49), &rotate_selection},
        {command_code(1, 50), &flip_selection},
        {command_code(1, 51), &scale_paths},
        {command_code(1, 53), &oversize_selection},
        {command_code(1, 9), &add_arc},
        {command_code(0, 50), &reverse_paths},
        {command_code(0, 53), &cut_path},
        {command_code(0, 54), &join_paths},
        // Building cells.
        {command_code(0, 10), &change_cell_command},
        {command_code(1, 5), &settings_command},
        {command_code(1, 7), &make_command},
        {command_code(1, 8), &smash_command},
        {command_code(1, 11), &step_command},
        {command_code(1, 54), &origin_command},
    };
    return table;
}

// Scales a number in physical units to drawing units before it becomes a coordinate: with 100
// units per physical unit, an answer of 2.5 is passed on as 250.
long coordinate_of(const Editor& e, const std::string& text) {
    return to_coordinate(answer_number(text) * e.constants.units_per_physical);
}

// Ends the wait with a cancellation of the whole waiting command (not only of a transparent
// one): `next` becomes the command that runs next.
PointWait cancel_waiting(Editor& e, int next) {
    // Stays set while nested calls return: choose_while_waiting reports false when it sees the
    // flag, which ends the wait one level further out as well.
    e.cancelled = true;
    e.current_command = next;
    return PointWait::cancelled;
}

// Returns true when the key was used up by the coordinate being typed. While an entry is active,
// digits, '-', '.' and 'E' therefore do not reach the switches or key bindings, but other keys
// such as X, Y, Tab or Esc keep their usual effect.
bool edit_coordinate(Editor& e, int key) {
    CoordinateEntry& c = e.coordinates;
    if (!c.active) return false;
    std::string& text = c.typing_y ? c.y_text : c.x_text;
    if (key == keys::backspace) {
        // Backspace on an empty text changes nothing but still counts as used.
        if (!text.empty()) text.pop_back();
    } else if ((key >= '0' && key <= '9') || key == '-' || key == '.' || key == 'E' || key == 'e') {
        // A character beyond the twentieth is dropped, yet the key still counts as used, so it
        // cannot start a command by accident.
        if (text.size() < 20) text.push_back(static_cast<char>(key == 'e' ? 'E' : key));
    } else {
        return false;
    }
    refresh_status(e, status::dialog_only);
    return true;
}

}  // namespace

// Makes the table, which is local to this source, reachable from outside without copying it.
const std::vector<HandlerBinding>& built_in_handlers() {
    return bindings();
}

// Searches from the most specific binding to the least: an override of the exact code, an override
// of the shared menu 0 code, then the built-in table. For example, Fit in menu 1 is 1 * 256 + 17 =
// 273 and its shared code is 17. An override on 17 serves both menus, while one on 273 changes
// menu 1 alone.
CommandHandler handler_for(const Editor& e, int code) {
    for (const HandlerBinding& b : e.handler_overrides)
        if (b.code == code) return b.handler;
    // Outside entries 15..31 of menu 1 this equals `code`, and the second search then simply finds
    // nothing new.
    int shared = (menu_of(code) == 1 && entry_of(code) >= 15 && entry_of(code) <= 31)
                     ? entry_of(code)
                     : code;
    for (const HandlerBinding& b : e.handler_overrides)
        if (b.code == shared) return b.handler;
    for (const HandlerBinding& b : bindings())
        if (b.code == code || b.code == shared) return b.handler;
    return nullptr;
}

// Replaces in place so that a code has one override; handler_for takes the first match, so an
// appended duplicate would have no effect. A null handler also counts as an override and hides the
// built-in one.
void install_handler(Editor& e, int code, CommandHandler handler) {
    for (HandlerBinding& b : e.handler_overrides) {
        if (b.code == code) {
            b.handler = handler;
            return;
        }
    }
    e.handler_overrides.push_back({code, handler});
}

// Leaves `cancelled`, `current_command` and the pending answers alone, since those tell what runs
// next rather than belonging to the command that ended.
void reset_command_state(Editor& e) {
    e.command.prompt_suffix.clear();
    e.command.points.clear();
    e.command.after_transparent = nullptr;
    hide_pointer(e);
    e.pointer.rubber_shape = Rubber::none;
    e.pointer.second_anchor_on = false;
    e.pointer.snap_inverted = false;
    e.pointer.snap_points = true;
    e.coordinates = CoordinateEntry{};
    e.store.limit_hit = false;
}

void run_top_level_command(Editor& e) {
    int code = e.current_command;
    // Read from the editor's own flag words, not the fixed table, so changes made by the form file
    // count.
    std::uint16_t flags = e.menu_flags.of(code);
    bool by_key = e.next_by_key;
    // The mark and the answers serve one command; left set, they would make the next menu choice
    // look like a key choice.
    e.next_by_key = false;
    e.command = CommandState{};
    e.command.code = code;
    e.command.flags = flags;
    // With its built-in flags 0x02ab, Get is exclusive and repeating and has class 2.
    e.command.command_class = command_class(flags);
    e.command.chosen_by_key = by_key;
    if (by_key)
        set_queued_words(e.dialog, std::move(e.next_answers));
    else
        clear_queued_words(e.dialog);
    // Needed on both paths: the menu path leaves the answers untouched, and a moved-from vector
    // has no guaranteed content.
    e.next_answers.clear();
    // A command started by key leaves the repeated command as it was, so Esc afterwards goes back
    // to the one last picked from the menu.
    if ((flags & repeating) && !by_key) e.repeat_command = code;
    // Must follow the update of repeat_command. Comparing entries rather than codes makes Text
    // count from either menu, 32 or 288.
    e.text_mode = entry_of(e.repeat_command) == entry_of(code_text);
    show_command_row(e);
    if (CommandHandler handler = handler_for(e, code))
        handler(e);
    else
        wait_for_next_choice(e);
}

// The nested case keeps its saved state in local variables, so a transparent command that itself
// waits for a point can have another one nested inside it.
bool choose_while_waiting(Editor& e, int code, bool by_key, std::vector<std::string> answers) {
    std::uint16_t flags = e.menu_flags.of(code);
    // Noted while `e.command` still describes the waiting command. Help is exclusive, so by the
    // time it runs that state has been replaced.
    if (code == code_help) e.help_command = e.command.code;
    if (!is_transparent(flags)) {
        // Stored for run_top_level_command, which runs the new command after the waiting handlers
        // have returned.
        e.next_by_key = by_key;
        e.next_answers = std::move(answers);
        cancel_waiting(e, code);
        return false;
    }
    // The waiting command's state, put back when the transparent command is done.
    CommandState saved = e.command;
    // The pointer's settings live outside CommandState during a wait, so they are copied in here
    // and written back by hand below.
    saved.rubber = e.pointer.rubber_shape;
    saved.second_anchor_on = e.pointer.second_anchor_on;
    saved.snap_points = e.pointer.snap_points;
    saved.snap_inverted = e.pointer.snap_inverted;
    saved.anchor_world = e.pointer.anchor_world;
    saved.second_anchor_world = e.pointer.second_anchor_world;
    // Both the words and the position are kept, because the nested command replaces the queue and
    // the waiting command may still have answers left in it.
    std::vector<std::string> saved_words = e.dialog.queued_words;
    std::size_t saved_next = e.dialog.next_word;
    CoordinateEntry saved_coordinates = e.coordinates;

    hide_pointer(e);
    e.command = CommandState{};
    e.command.code = code;
    e.command.flags = flags;
    e.command.command_class = command_class(flags);
    e.command.chosen_by_key = by_key;
    // Makes Esc end just the nested command: wait_for_point then returns without setting
    // `cancelled`, and the outer wait goes on.
    e.command.inside = true;
    if (by_key)
        set_queued_words(e.dialog, std::move(answers));
    else
        clear_queued_words(e.dialog);
    e.pointer.rubber_shape = Rubber::none;
    e.pointer.second_anchor_on = false;
    e.pointer.snap_points = true;
    e.pointer.snap_inverted = false;
    e.coordinates = CoordinateEntry{};
    show_command_row(e);
    ++e.depth;
    // Unlike at the top level, a command without a handler does not wait here; control returns
    // straight to the interrupted command.
    if (CommandHandler handler = handler_for(e, code)) handler(e);
    --e.depth;

    hide_pointer(e);
    // Brings back the points collected so far, the flags and the prompt in one step, whatever the
    // nested handler did to them.
    e.command = saved;
    e.pointer.rubber_shape = saved.rubber;
    e.pointer.second_anchor_on = saved.second_anchor_on;
    e.pointer.snap_points = saved.snap_points;
    e.pointer.snap_inverted = saved.snap_inverted;
    e.pointer.anchor_world = saved.anchor_world;
    e.pointer.second_anchor_world = saved.second_anchor_world;
    // The view may have changed: the rubber band starts from the saved points' new places.
    e.pointer.anchor = anchor_screen_point(e, saved.anchor_world);
    e.pointer.second_anchor = anchor_screen_point(e, saved.second_anchor_world);
    e.dialog.queued_words = std::move(saved_words);
    e.dialog.next_word = saved_next;
    e.coordinates = saved_coordinates;
    // Called last, so the hook sees the waiting command's own state; skipped on cancellation,
    // since that command is about to end.
    if (e.command.after_transparent && !e.cancelled) e.command.after_transparent(e);
    show_command_row(e);
    return !e.cancelled;
}

// Each round of the loop looks at the backup clock, then the keyboard and mouse, then acts on at
// most one choice or point. Returning `point` leaves a trace of its source: point_clicked for the
// mouse, point_typed for keyboard coordinates, neither for queued answers.
PointWait wait_for_point(Editor& e, const std::string& suffix, WorldPoint& out) {
    // A single leftover word is not taken as half a point; it stays queued and the user is asked.
    if (words_left(e.dialog) >= 2) {
        std::string x, y;
        take_word(e.dialog, x);
        take_word(e.dialog, y);
        out = {coordinate_of(e, x), coordinate_of(e, y)};
        e.pointer.point_clicked = false;
        e.pointer.point_typed = false;
        return PointWait::point;
    }
    e.command.prompt_suffix = suffix;
    show_command_row(e);
    // The results are discarded so that presses made before the prompt appeared are not taken as a
    // point or a choice.
    screen::mouse_presses(0);
    screen::mouse_presses(1);
    show_pointer(e);
    int left = 0, right = 0;  // button presses read and not yet acted on
    for (;;) {
        long now = screen::tick_count();
        // With 10 minutes set, the backup comes due once more than 10910 ticks have passed since
        // idle_since.
        if (now - e.idle_since > static_cast<long>(e.auto_backup_minutes) * ticks_per_minute) {
            // The automatic backup: the sort that writes SORTBKUP runs next. The idle clock
            // restarts now, so the backup is due again only after another quiet spell.
            e.idle_since = now;
            hide_pointer(e);
            // Sort is not a repeating command, so repeat_command survives the backup and Esc can
            // return to it.
            return cancel_waiting(e, code_sort);
        }
        // Comes before the buttons are read, as the hit tests below use the pointer position held
        // in `e.pointer`.
        track_pointer(e);
        int key = poll_key_code();
        // A right press in the drawing area switches the drawing menus as soon as it is read,
        // before the clock or the keyboard is looked at again: whatever comes next (a script's
        // next event, a shot) finds the other menu on the screen.
        const int pressed_left = screen::mouse_presses(0), pressed_right = screen::mouse_presses(1);
        left += pressed_left;
        right += pressed_right;
        if (pressed_left + pressed_right > 0) e.idle_since = now;
        // A right press on a menu entry is a choice and is left for the test further down; this
        // branch takes presses over the drawing only.
        if (right > 0 && command_at_pointer(e, e.pointer.pointer_x, e.pointer.pointer_y) < 0 &&
            pointer_in_drawing(e)) {
            e.menu_page ^= 1;
            forget_highlight(e);
            paint_menu(e);
            // Used up here, or the same press would be tested again as a menu choice in this
            // round.
            right = 0;
        }
        int chosen = -1;
        bool by_key = false;
        std::vector<std::string> answers;
        if (key != 0) {
            if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
            // Skipping the rest of the round keeps `left` and `right`, so a press read together
            // with this key is acted on in the next round.
            if (edit_coordinate(e, key)) continue;
            if (key == keys::enter && e.coordinates.active) {
                // Supplies the axis left empty. If X was typed as 5 and Y not at all, the point
                // gets 5 physical units in x and the pointer's y, while typed_pair records 0 for
                // y.
                WorldPoint here = current_point(e);
                const CoordinateEntry& c = e.coordinates;
                WorldPoint typed{c.x_text.empty() ? 0 : coordinate_of(e, c.x_text),
                                 c.y_text.empty() ? 0 : coordinate_of(e, c.y_text)};
                out.x = c.x_text.empty() ? here.x : typed.x;
                out.y = c.y_text.empty() ? here.y : typed.y;
                // `c` refers to this same object, so its texts must not be read after this line.
                e.coordinates = CoordinateEntry{};
                refresh_status(e, status::dialog_only);
                hide_pointer(e);
                e.pointer.point_clicked = false;
                e.pointer.point_typed = true;
                e.pointer.typed_pair = typed;
                return PointWait::point;
            }
            if (key == keys::tab) {
                hide_pointer(e);
                e.pointer.crosshair_cursor = !e.pointer.crosshair_cursor;
                show_pointer(e);
            } else if (key == keys::ctrl_enter) {
                e.constants.layer_table_mode = e.constants.layer_table_mode ? 0 : 1;
                hide_pointer(e);
                // Done between the mode change and the redraw, so that the picture is drawn from
                // layer sets that match the new mode.
                rebuild_layer_sets(e);
                redraw(e, frame::drawing_area);
                refresh_status(e, status::command_row);
                show_pointer(e);
            } else if (key == keys::escape) {
                hide_pointer(e);
                // At the top level Esc goes back to the repeated command; inside a transparent
                // command nothing is cancelled beyond that command.
                if (!e.command.inside) cancel_waiting(e, e.repeat_command);
                refresh_status(e, status::command_row);
                return PointWait::cancelled;
            } else if (key == keys::space) {
                report_distance(e);
            } else if (key == 'Z' || key == alt_z) {
                set_reference_point(e);
            } else if (key == 'A') {
                e.pointer.snap_inverted = !e.pointer.snap_inverted;
            } else if (key == 'X' || key == 'Y') {
                e.coordinates.active = true;
                // Pressing the other letter switches the axis and keeps the text already typed, so
                // both can be filled before Enter.
                e.coordinates.typing_y = key == 'Y';
                refresh_status(e, status::dialog_only);
            } else if (key == keys::extended(keys::ctrl_end)) {
                e.quit_now = true;
                hide_pointer(e);
                // Needed besides quit_now, because nested waits unwind on this flag.
                e.cancelled = true;
                return PointWait::cancelled;
            } else {
                bool toggled = false;
                for (const SwitchKey& s : switch_keys) {
                    if (s.key != key) continue;
                    e.constants.*(s.value) = e.constants.*(s.value) ? 0 : 1;
                    refresh_status(e, status::command_row);
                    toggled = true;
                }
                KeyChoice choice;
                if (!toggled && command_for_key(e.form.fkey_texts, key, choice)) {
                    chosen = choice.code;
                    by_key = true;
                    answers = std::move(choice.answers);
                }
            }
        }
        // A command chosen by key wins over a right press read in the same round.
        if (chosen < 0 && right > 0) {
            int code = command_at_pointer(e, e.pointer.pointer_x, e.pointer.pointer_y);
            if (code >= 0) chosen = code;
        }
        right = 0;
        if (chosen >= 0) {
            // A left press that came with the choice is dropped, so it does not become a point for
            // the waiting command afterwards.
            left = 0;
            if (!choose_while_waiting(e, chosen, by_key, std::move(answers))) {
                hide_pointer(e);
                return PointWait::cancelled;
            }
            e.command.prompt_suffix = suffix;
            show_command_row(e);
            // choose_while_waiting returns with the pointer hidden, so it has to be shown again
            // before the wait goes on.
            show_pointer(e);
            continue;
        }
        if (left > 0 && pointer_in_drawing(e)) {
            out = current_point(e);
            e.pointer.point_clicked = true;
            e.pointer.point_typed = false;
            hide_pointer(e);
            return PointWait::point;
        }
        // Forgets a press made outside the drawing; kept, it would turn into a point as soon as
        // the pointer moved back in.
        left = 0;
        // Runs only in a round without input, so waiting keys and presses are worked off without a
        // pause.
        if (key == 0 && pressed_left + pressed_right == 0) idle_step();
    }
}

// Each point merely starts another wait. The loop ends on a cancellation, by which time the next
// command has normally been put in current_command.
void wait_for_next_choice(Editor& e) {
    WorldPoint ignored;
    while (wait_for_point(e, "", ignored) == PointWait::point) {
    }
}

}  // namespace zota::editor
