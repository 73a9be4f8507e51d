/*
 * Connects menu commands to the drawing calls: each handler starts one kind of drawing and returns
 * 0, whether or not anything was drawn.
 */
#include "editor/display/draw_commands.h"

#include <string>

#include "editor/display/draw.h"
#include "editor/display/layer_settings.h"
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
    const int layer = pick_layer(e, e.drawing.single_layer, "Layer ?");
    // Layer 0 means none was picked: the picture and the remembered layer stay as they were, and
    // only the command row is restored.
    if (layer == 0) {
        refresh_status(e, status::command_row);
        return 0;
    }
    e.drawing.single_layer = layer;
    refresh_status(e, status::command_row);
    draw_layer_sequence(e, LayerOrder::one_layer, e.drawing.single_layer);
    return 0;
}

}  // namespace zota::editor
