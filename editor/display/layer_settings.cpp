/*
 * Asks for the layers, widths, text size and object name that new objects take, and stores them in
 * the editor's constants. The commands prompt through pick_layer, ask_width or the dialog line,
 * keep the old value on a cancel, and refresh the status row either way. Both shared prompts
 * repeat until they get a usable answer or a cancel.
 */
#include "editor/display/layer_settings.h"

#include <cstdlib>
#include <string>

#include "db/records.h"
#include "db/text_font.h"
#include "editor/display/layer_table.h"
#include "editor/shell/editor.h"
#include "editor/shell/status.h"

namespace zota::editor {

namespace {

constexpr int layer_chars = 2;
constexpr int width_chars = 15;
constexpr int object_chars = 8;

// Zero passes, 1 and -1 are refused, and 2 and -2 are the smallest magnitudes accepted.
bool accepted_width(long w) {
    long magnitude = std::labs(w);
    return w == 0 || (magnitude >= min_width && magnitude <= max_width);
}

// The pointer to member names the setting to change. A result of 0 means nothing was picked and
// must not be stored as a layer.
int layer_command(Editor& e, std::int16_t Constants::*layer) {
    int picked = pick_layer(e, e.constants.*layer, "Path/Text Layer ?");
    if (picked != 0) e.constants.*layer = static_cast<std::int16_t>(picked);
    refresh_status(e, status::command_row);
    return 0;
}

}  // namespace

int pick_layer(Editor& e, int default_layer, const char* prompt) {
    // The table takes neither the default nor the prompt, so both go unused in this mode.
    if (e.constants.layer_table_mode) return pick_layer_from_table(e);
    const std::string offered = std::to_string(default_layer);
    for (;;) {
        ask_text_on_dialog_line(e.dialog, prompt, offered, layer_chars);
        const Answer& a = e.dialog.answer;
        if (a.escaped) return 0;
        if (!a.answer_text.empty() && a.answer_int >= 1 && a.answer_int <= 64) return a.answer_int;
    }
}

bool ask_width(Editor& e, long current, long& width) {
    const double u = e.constants.units_per_physical;
    // The default is shown as the single-precision number the width has in physical units.
    const double shown = static_cast<float>(static_cast<double>(current) / u);
    for (;;) {
        ask_number_on_dialog_line(e.dialog, "Path Width/Text Size ?", shown, width_chars);
        if (e.dialog.answer.escaped) return false;
        // The answer is in physical units: with 100 units to one, 2.5 becomes 250.
        long w = to_coordinate(e.dialog.answer.answer_real * u);
        if (accepted_width(w)) {
            width = w;
            return true;
        }
    }
}

int box_layer_command(Editor& e) {
    return layer_command(e, &Constants::box_layer);
}

int text_layer_command(Editor& e) {
    return layer_command(e, &Constants::text_layer);
}

int width_command(Editor& e) {
    long w = 0;
    if (ask_width(e, e.constants.path_width, w))
        e.constants.path_width = static_cast<std::int32_t>(w);
    refresh_status(e, status::command_row);
    return 0;
}

int text_size_command(Editor& e) {
    long w = 0;
    // ask_width lets through 0, negative values and widths too large for a text, so
    // round_text_size brings the answer into range before it is kept.
    if (ask_width(e, e.constants.text_size, w))
        e.constants.text_size = static_cast<std::int32_t>(round_text_size(w));
    refresh_status(e, status::command_row);
    return 0;
}

int object_command(Editor& e) {
    ask_text_on_dialog_line(e.dialog, "Object ?", e.constants.object_text, object_chars);
    // An empty answer is stored too; Esc alone keeps the old text.
    if (!e.dialog.answer.escaped) e.constants.object_text = e.dialog.answer.answer_text;
    refresh_status(e, status::command_row);
    return 0;
}

}  // namespace zota::editor
