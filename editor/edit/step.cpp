/*
 * Asks for the two counts and a displacement, then repeats the selection by a chain of relative
 * copies. Since copy_selection leaves each new copy selected, step_array passes only the step from
 * the last place to the next, never an offset from the start.
 */
#include "editor/edit/step.h"

#include "editor/display/draw.h"
#include "editor/display/painter.h"
#include "editor/edit/moves.h"
#include "editor/edit/window_pick.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"
#include "editor/shell/status.h"

namespace zota::editor {

namespace {

constexpr int most_steps = 1024;
constexpr int count_chars = 4;

// Everything a copy may append to.
long records(const ObjectStore& s) {
    // Compared before and after a copy; an unchanged sum means that nothing was added.
    return static_cast<long>(s.box_count) + s.path_count + s.vertex_count + s.instance_count[0];
}

// "Nx ?" or "Ny ?": false on Esc.
bool ask_count(Editor& e, const char* prompt, int& count) {
    ask_on_dialog_line(e.dialog, prompt, attr::prompt, count_chars);
    if (e.dialog.answer.escaped) return false;
    // Only the upper end is limited: a zero or negative count passes through, and step_array
    // treats Nx below 1 as one column and makes no copies for Ny below 1.
    count = e.dialog.answer.answer_int > most_steps ? most_steps : e.dialog.answer.answer_int;
    return true;
}

}  // namespace

int step_array(Editor& e, int nx, int ny, std::int32_t dx, std::int32_t dy) {
    const long places = static_cast<long>(nx > 1 ? nx : 1) * (ny > 1 ? ny : 1);
    long done = 1;  // the selection itself stands at (0, 0)
    int copies = 0;
    reset_drawing_abort(e);
    // One copy; false when the command is to end after it.
    auto copy = [&](std::int32_t x, std::int32_t y) {
        const long before = records(e.store);
        copy_selection(e, x, y);
        ++copies;
        show_percentage(e.dialog, ++done, places);
        look_for_abort(e);
        return !space_abort_seen(e) && records(e.store) != before;
    };
    // For nx = 3, ny = 2 the steps are dx, dx, dy, -dx, -dx: five copies, the last one standing
    // directly above the original selection.
    std::int32_t d = dx;
    for (int row = 1; row <= ny; ++row) {
        for (int column = 2; column <= nx; ++column)
            if (!copy(d, 0)) return copies;
        if (row == ny) break;
        if (!copy(0, dy)) return copies;
        d = -d;
    }
    return copies;
}

int step_command(Editor& e) {
    int nx = 0, ny = 0;
    if (!ask_count(e, "Nx ?", nx) || !ask_count(e, "Ny ?", ny)) return 0;
    say_on_dialog_line(e.dialog, "Step Distances ?", attr::prompt);
    e.command.shown_name = "\x7fX,\x7fY";
    show_command_row(e);
    e.pointer.snap_points = true;
    PickOptions options;
    options.displacement = true;
    options.band = PickBand::line;
    WindowPick pick;
    if (!window_pick(e, options, pick)) return 0;
    say_on_dialog_line(e.dialog, "Stepping (SPACE=Abort) ...", attr::progress);
    step_array(e, nx, ny, pick.dx, pick.dy);
    return 0;
}

}  // namespace zota::editor
