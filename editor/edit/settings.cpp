/*
 * Asks for the editor's numeric settings one after another on the dialog line and writes each
 * accepted answer straight into the constants. ask_value puts a question and reports Esc; its
 * callers read the number from the dialog's shared answer, which the next question overwrites, so
 * a value must be stored before another is asked. edit_settings chains the questions and ends with
 * the two grid lists. settings_command then refreshes the copies the running editor works from and
 * replaces the dot grid.
 */
#include "editor/edit/settings.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "db/constants.h"
#include "editor/display/grid.h"
#include "editor/display/pointer.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

constexpr int min_resolution = 10;
constexpr float min_spacing_ratio = 0.5f, max_spacing_ratio = 2.0f;
constexpr int min_backup_minutes = 10;
constexpr double smallest_grid = 1, largest_grid = 4194304;  // basic units

// The member pointers let ask_grid_list serve both lists with the same code, reaching the fields
// through c.*q.count and c.*q.spacings.
struct GridQuestions {
    const char* count_prompt;
    const char* spacing_prompt;
    std::int16_t Constants::*count;
    std::array<std::int32_t, Constants::grids> Constants::*spacings;
};
// ask_grid_list picks the row by index, 0 for working and 1 for dot, so the order of the rows
// matters.
constexpr GridQuestions grid_questions[] = {
    {"No. of Working Grids ?", "Working Grid ?", &Constants::working_grid_count,
     &Constants::working_grids},
    {"No. of Dot Grids ?", "Dot Grid ?", &Constants::dot_grid_count, &Constants::dot_grids},
};

// Asks for a number with `current` offered; false on Esc.
bool ask_value(Editor& e, const char* prompt, double current, int width) {
    ask_number_on_dialog_line(e.dialog, prompt, current, width);
    return !e.dialog.answer.escaped;
}

// A real answer as a stored 32-bit real: within the finite range, so that CONSTS5.DBD, which
// holds only finite numbers, still reads back.
float stored_real(double value) {
    // NaN fails both comparisons below, so it is caught first. The clamps come before the cast
    // because converting a double outside float's range is undefined.
    if (std::isnan(value)) return 0;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

}  // namespace

bool ask_grid_list(Editor& e, GridList list) {
    const GridQuestions& q = grid_questions[list == GridList::working ? 0 : 1];
    Constants& c = e.constants;
    const Answer& a = e.dialog.answer;
    if (!ask_value(e, q.count_prompt, c.*q.count, 2)) return false;
    const int count =
        a.answer_int < 1 ? 1 : (a.answer_int > Constants::grids ? Constants::grids : a.answer_int);
    // Stored before the spacings are asked: Esc at the second of three spacings leaves the count
    // at 3, the first spacing new and the other two as they were.
    c.*q.count = static_cast<std::int16_t>(count);
    const double units = c.units_per_physical;
    for (int k = 0; k < count; ++k) {
        std::int32_t& spacing = (c.*q.spacings)[static_cast<std::size_t>(k)];
        for (;;) {
            if (!ask_value(e, q.spacing_prompt, spacing / units, 15)) return false;
            // The range is tested before truncation, so the cast fits and never yields 0: 2.5
            // basic units are stored as 2, while 0.9 is refused. NaN fails the test too and the
            // question is repeated.
            const double v = std::fabs(a.answer_real * units);
            if (v >= smallest_grid && v <= largest_grid) {
                spacing = static_cast<std::int32_t>(v);
                break;
            }
        }
    }
    return true;
}

bool edit_settings(Editor& e) {
    Constants& c = e.constants;
    const Answer& a = e.dialog.answer;
    if (!ask_value(e, "Drawing Resolution ?", c.drawing_resolution, 5)) return false;
    c.drawing_resolution =
        static_cast<std::int16_t>(a.answer_int < min_resolution ? min_resolution : a.answer_int);
    if (!ask_value(e, "Text Spacing Ratio ?", c.text_spacing_ratio, 15)) return false;
    c.text_spacing_ratio = stored_real(a.answer_real);
    // A NaN answer arrives here as 0 and is raised to 0.5; an answer of 3 comes down to 2.0.
    if (c.text_spacing_ratio < min_spacing_ratio) c.text_spacing_ratio = min_spacing_ratio;
    if (c.text_spacing_ratio > max_spacing_ratio) c.text_spacing_ratio = max_spacing_ratio;
    if (!ask_value(e, "Double Click Ticks ?", c.double_click_ticks, 5)) return false;
    c.double_click_ticks = static_cast<std::int16_t>(a.answer_int < 0 ? 0 : a.answer_int);
    if (!ask_value(e, "Position Report Ticks ?", c.position_report_ticks, 5)) return false;
    c.position_report_ticks = static_cast<std::int16_t>(std::abs(a.answer_int));
    if (!ask_value(e, "X Mickey Multiplier ?", c.x_mickey_multiplier, 4)) return false;
    c.x_mickey_multiplier = stored_real(a.answer_real);
    if (!ask_value(e, "Y Mickey Multiplier ?", c.y_mickey_multiplier, 4)) return false;
    c.y_mickey_multiplier = stored_real(a.answer_real);
    if (!ask_value(e, "Auto Backup Time ?", c.auto_backup_minutes, 5)) return false;
    c.auto_backup_minutes = static_cast<std::int16_t>(
        a.answer_int < min_backup_minutes ? min_backup_minutes : a.answer_int);
    return ask_grid_list(e, GridList::working) && ask_grid_list(e, GridList::dot);
}

int settings_command(Editor& e) {
    // A cancelled question ends the questions; what was answered before it is in force.
    (void)edit_settings(e);
    // Needed after a cancel as well, since earlier answers have already changed the constants.
    e.auto_backup_minutes = e.constants.auto_backup_minutes;
    e.pointer.x_multiplier = mickey_multiplier(e.constants.x_mickey_multiplier);
    e.pointer.y_multiplier = mickey_multiplier(e.constants.y_mickey_multiplier);
    replace_dot_grid(e);
    return 0;
}

}  // namespace zota::editor
