/*
 * Draws the dot grid and switches or steps its spacing. Drawing is XOR, so the same routine shows
 * and removes the dots, and grid_on_screen remembers which spacing has to be drawn again to erase
 * them. The commands change the grid settings first, then take the old dots away and show the new
 * ones, in that order. The working grid has no dots of its own and just refreshes the status row.
 */
#include "editor/display/grid.h"

#include <vector>

#include "db/records.h"
#include "editor/display/painter.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"
#include "editor/shell/menus.h"
#include "editor/shell/status.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr int grid_colour = 7 + 128;  // XOR
constexpr long largest_dot_grid = 2097152;

long rounded(double v) {
    return round_half_away(v);
}

// The next number of a list of `count`, or, from a function key that carries a value, number
// 0 with the spacing typed.
void step_grid(Editor& e, int& choice, long& typed, int count, const char* prompt) {
    Dialog& d = e.dialog;
    if (e.command.chosen_by_key && words_left(d) > 0) {
        const double units = e.constants.units_per_physical;
        ask_text_on_dialog_line(d, prompt, number_default(static_cast<double>(typed) / units), 12);
        // Esc leaves both the typed spacing and the choice as they were.
        if (d.answer.escaped) return;
        typed = to_coordinate(d.answer.answer_real * units);
        choice = 0;
        return;
    }
    // With a count of 4 the choice runs 1, 2, 3, 4, 1; the typed spacing's number 0 also steps to
    // 1.
    choice = choice >= count || choice < 1 ? 1 : choice + 1;
}

}  // namespace

void draw_dot_grid(Editor& e, long g) {
    const ViewState& v = e.view;
    const int width = e.geometry.area_right - e.geometry.area_left;
    // The spacing in pixels decides: with a view_size of 1000 on 500 pixels, g = 8 gives exactly
    // 4.0 and draws nothing, while g = 9 gives 4.5 and draws.
    if (g <= 0 || !(static_cast<double>(g) / v.view_size * width > 4.0)) return;
    const screen::ClipRect clip = drawing_clip(e);
    const double gd = static_cast<double>(g);
    // The start is the nearest multiple of g, which may lie outside the window: a left edge of 130
    // with g = 100 starts at 100, and the clip test below drops that column.
    const long x0 = rounded(static_cast<double>(rounded(v.world_left / gd)) * gd);
    const long y0 = rounded(static_cast<double>(rounded(v.world_top / gd)) * gd);
    std::vector<int> columns;
    for (long x = x0; x < v.world_right && x < coordinate_limit - g; x += g) {
        const long column =
            v.screen_cx + rounded((static_cast<double>(x) - v.view_cx_int) * v.scale);
        if (column > clip.x1 && column < clip.x2) columns.push_back(static_cast<int>(column));
    }
    for (long y = y0; y > v.world_bottom && y > -coordinate_limit; y -= g) {
        const long row = v.screen_cy - rounded((static_cast<double>(y) - v.view_cy_int) * v.scale);
        if (row <= clip.y1 || row >= clip.y2) continue;
        for (int column : columns)
            screen::put_pixel(column, static_cast<int>(row), grid_colour, clip);
    }
}

void show_dot_grid(Editor& e) {
    hide_pointer(e);
    const long g = dot_grid(e);
    draw_dot_grid(e, g);
    // Stored even if the dots were too dense to draw; removal then meets the same test and draws
    // nothing either.
    e.drawing.grid_on_screen = g;
}

void remove_dot_grid(Editor& e) {
    if (e.drawing.grid_on_screen == 0) return;
    hide_pointer(e);
    // This erases the dots only while the view and clip are those they were drawn with.
    draw_dot_grid(e, e.drawing.grid_on_screen);
    e.drawing.grid_on_screen = 0;
}

int grid_command(Editor& e) {
    e.grid.dot_grid_on = !e.grid.dot_grid_on;
    if (e.grid.dot_grid_on) {
        remove_dot_grid(e);
        show_dot_grid(e);
    } else {
        remove_dot_grid(e);
    }
    forget_highlight(e);
    paint_menu(e);
    return 0;
}

int working_grid_command(Editor& e) {
    step_grid(e, e.grid.grid_choice, e.grid.typed_working_grid, e.constants.working_grid_count,
              "Working Grid ?");
    refresh_status(e, status::command_row);
    return 0;
}

int dot_grid_command(Editor& e) {
    step_grid(e, e.grid.dot_grid_choice, e.grid.typed_dot_grid, e.constants.dot_grid_count,
              "Dot Grid ?");
    replace_dot_grid(e);
    refresh_status(e, status::command_row);
    return 0;
}

void replace_dot_grid(Editor& e) {
    // A spacing outside the range leaves the old dots standing, with grid_on_screen still naming
    // them.
    const long g = dot_grid(e);
    // The grid on the screen is compared by its spacing: a new typed spacing keeps number 0
    // but must still replace the old dots.
    if (e.grid.dot_grid_on && g != e.drawing.grid_on_screen && g >= 1 && g <= largest_dot_grid) {
        remove_dot_grid(e);
        show_dot_grid(e);
    }
}

}  // namespace zota::editor
