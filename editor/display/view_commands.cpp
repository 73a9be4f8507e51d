/*
 * Changes the view by rewriting its width and centre, and the layer sets by rewriting the active
 * rank's entry in the constants. A view change goes through three steps in a fixed order: the old
 * window goes to slot 0, the new values are set, and redraw_changed_view shows them. Picks and
 * questions come before the first step, so giving up leaves both the view and slot 0 as they were.
 * The layer commands touch neither the view nor the saved windows.
 */
#include "editor/display/view_commands.h"

#include <string>

#include "db/cell_directory.h"
#include "editor/display/draw.h"
#include "editor/display/layer_table.h"
#include "editor/display/redraw.h"
#include "editor/shell/editor.h"
#include "editor/shell/keyboard.h"
#include "editor/shell/loops.h"
#include "editor/shell/status.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr int layer_list_chars = 40;

// Only width and centre make up a saved window; the scale and the world edges are derived from
// them and are not kept.
SavedWindow current_window(const ViewState& v) {
    return {v.view_size, v.view_cx, v.view_cy};
}

void take_window(ViewState& v, const SavedWindow& w) {
    v.view_size = w.view_size;
    v.view_cx = w.view_cx;
    v.view_cy = w.view_cy;
}

// Moves the centre by `right` and `up` half windows.
int pan(Editor& e, int right, int up) {
    save_view(e, 0);
    e.view.view_cx += right * 0.5 * e.view.view_size;
    // view_size is the width, so the aspect turns it into the height. With a width of 16000 and an
    // aspect of 413/525, a step right is 8000 units and a step up about 6293.
    e.view.view_cy += up * 0.5 * e.view.view_size * e.view.aspect;
    redraw_changed_view(e);
    return 0;
}

// The window number answered by a key (a binding's next answer stands for the key): '0'..'9'
// as allowed, or Esc. The right button counts as 0 when `right_is_zero`. The prompt stays on
// the dialog line until the caller redraws it.
int ask_window_number(Editor& e, const char* prompt, char lowest, bool right_is_zero) {
    e.dialog.answer.prompt = prompt;
    std::string word;
    // Waiting answers are used up until one fits; those that do not fit are dropped. Only the
    // first character counts, so "12" answers 1.
    while (take_word(e.dialog, word)) {
        if (!word.empty() && word[0] >= lowest && word[0] <= '9') return word[0];
    }
    say_on_dialog_line(e.dialog, prompt, attr::prompt);
    // The counts are read and thrown away, so that a press made before the prompt is not taken for
    // an answer.
    screen::mouse_presses(0);
    screen::mouse_presses(1);
    show_pointer(e);
    int answer = keys::escape;
    for (;;) {
        track_pointer(e);
        int key = poll_key_code();
        if (key == keys::escape) break;
        if (key >= lowest && key <= '9') {
            answer = key;
            break;
        }
        // The left button's count is read and ignored: it is no answer here. A right press
        // restarts the idle time even where it does not count as 0.
        screen::mouse_presses(0);
        int right = screen::mouse_presses(1);
        if (right > 0) e.idle_since = screen::tick_count();
        if (right > 0 && right_is_zero) {
            answer = '0';
            break;
        }
        if (key == 0 && right == 0) idle_step();
    }
    hide_pointer(e);
    return answer;
}

int rank_index(const Editor& e) {
    // Ranks count from 1 and the arrays from 0, so rank 3 uses entry 2. A rank out of range falls
    // back to entry 0, which keeps the index valid.
    return e.active_rank >= 1 && e.active_rank <= Constants::ranks ? e.active_rank - 1 : 0;
}

int layer_set_command(Editor& e, bool view) {
    const int r = rank_index(e);
    if (e.constants.layer_table_mode) {
        // The reference makes the assignment below write straight into the constants, for the
        // active rank and the chosen set only.
        std::int32_t& mask = view ? e.constants.view_menu_mask[r] : e.constants.open_menu_mask[r];
        mask = static_cast<std::int32_t>(choose_table_entries(
            e, view ? TableUse::view : TableUse::open, static_cast<std::uint32_t>(mask)));
    } else {
        std::string& text = view ? e.constants.view_text[r] : e.constants.open_text[r];
        ask_text_on_dialog_line(e.dialog, view ? "View ?" : "Open ?", text, layer_list_chars);
        // After Esc the old list stays, and the rebuild below simply works from it again.
        if (!e.dialog.answer.escaped) text = e.dialog.answer.answer_text;
    }
    rebuild_layer_sets(e);
    refresh_status(e, status::command_row);
    return 0;
}

}  // namespace

void save_view(Editor& e, int slot) {
    // A slot out of range is ignored without a message, so nothing is written outside the array.
    if (slot < 0 || slot >= Constants::windows) return;
    e.constants.saved_windows[static_cast<std::size_t>(slot)] = current_window(e.view);
}

void redraw_changed_view(Editor& e) {
    clear_outside_view_marks(e);
    redraw(e, frame::drawing_area);
}

int fit_command(Editor& e) {
    // Without the active cell in the store there is no extent to fit, and the command ends before
    // slot 0 is overwritten.
    if (!active_cell_in_store(e)) return 0;
    CellExtent x = cell_extent(e.store, e.directory, e.active_rank);
    save_view(e, 0);
    fit_view(e.view, x.left, x.bottom, x.right, x.top);
    redraw_changed_view(e);
    return 0;
}

int zoom_command(Editor& e) {
    e.pointer.snap_points = false;
    WorldPoint first, second;
    if (wait_for_point(e, "", first) == PointWait::cancelled) return 0;
    set_rubber(e, Rubber::box, first);
    PointWait got = wait_for_point(e, "", second);
    // The rubber box is removed before the result is tested, so a cancelled second pick leaves
    // none behind.
    set_rubber(e, Rubber::none);
    if (got == PointWait::cancelled) return 0;
    // Saving waits until both picks are made. A view command run during a pick may have changed
    // the window, and slot 0 must take the one in force now.
    save_view(e, 0);
    fit_view(e.view, first.x, first.y, second.x, second.y);
    redraw_changed_view(e);
    return 0;
}

int centre_command(Editor& e) {
    e.pointer.snap_points = false;
    WorldPoint p;
    if (wait_for_point(e, " (Pt.)", p) == PointWait::cancelled) return 0;
    // Alt or A may have made the click snap: the centre is the point under the pointer.
    if (e.pointer.point_clicked) p = e.pointer.free_point;
    save_view(e, 0);
    e.view.view_cx = static_cast<double>(p.x);
    e.view.view_cy = static_cast<double>(p.y);
    redraw_changed_view(e);
    return 0;
}

int expand_command(Editor& e) {
    save_view(e, 0);
    // Only the width changes, from 16000 to 32000 for instance; the centre stays. Saving after
    // this line would put the widened window into slot 0.
    e.view.view_size *= 2.0;
    redraw_changed_view(e);
    return 0;
}

int pan_left_command(Editor& e) {
    return pan(e, -1, 0);
}
int pan_right_command(Editor& e) {
    return pan(e, 1, 0);
}
int pan_up_command(Editor& e) {
    return pan(e, 0, 1);
}
int pan_down_command(Editor& e) {
    return pan(e, 0, -1);
}

int save_window_command(Editor& e) {
    // Slot 0 is not offered, as it holds the window to go back to. The answer is a character, so
    // '0' is subtracted to get the slot.
    int key = ask_window_number(e, "Save Window No.? (1-9)", '1', false);
    if (key >= '1' && key <= '9') save_view(e, key - '0');
    refresh_status(e, status::dialog_only);
    return 0;
}

int restore_window_command(Editor& e) {
    int key = ask_window_number(e, "Restore Window No.? (0-9)", '0', true);
    if (key == keys::escape) {
        refresh_status(e, status::dialog_only);
        return 0;
    }
    SavedWindow& slot0 = e.constants.saved_windows[0];
    if (key == '0') {
        // The view is copied before it is overwritten, which makes this an exchange: with A shown
        // and B in slot 0, the first 0 shows B and the second shows A again.
        SavedWindow previous = current_window(e.view);
        take_window(e.view, slot0);
        slot0 = previous;
    } else {
        // The numbered window is only read, so it can be restored any number of times; the view it
        // replaces goes to slot 0.
        save_view(e, 0);
        take_window(e.view, e.constants.saved_windows[static_cast<std::size_t>(key - '0')]);
    }
    redraw_changed_view(e);
    refresh_status(e, status::dialog_only);
    return 0;
}

int view_layers_command(Editor& e) {
    return layer_set_command(e, true);
}
int open_layers_command(Editor& e) {
    return layer_set_command(e, false);
}

}  // namespace zota::editor
