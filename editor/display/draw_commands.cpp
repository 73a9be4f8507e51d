#include "editor/display/draw_commands.h"

#include <string>

#include "editor/display/draw.h"
#include "editor/display/redraw.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"
#include "editor/shell/status.h"

namespace zota::editor {

int draw_command(Editor& e) {
    redraw(e, frame::drawing_area);
    return 0;
}

int ascending_layers_command(Editor& e) {
    draw_layer_sequence(e, LayerOrder::ascending);
    return 0;
}

int descending_layers_command(Editor& e) {
    draw_layer_sequence(e, LayerOrder::descending);
    return 0;
}

int one_layer_command(Editor& e) {
    Dialog& d = e.dialog;
    for (;;) {
        ask_text_on_dialog_line(d, "Layer ?", std::to_string(e.drawing.single_layer), 2);
        if (d.answer.escaped) {
            refresh_status(e, status::command_row);
            return 0;
        }
        const long layer = d.answer.answer_long;
        if (layer >= 1 && layer <= 64 && d.answer.answer_real == static_cast<double>(layer)) {
            e.drawing.single_layer = static_cast<int>(layer);
            break;
        }
    }
    refresh_status(e, status::command_row);
    draw_layer_sequence(e, LayerOrder::one_layer, e.drawing.single_layer);
    return 0;
}

}  // namespace zota::editor
