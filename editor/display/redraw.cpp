#include "editor/display/redraw.h"

#include "editor/display/draw.h"
#include "editor/shell/editor.h"
#include "editor/shell/menus.h"
#include "editor/shell/status.h"
#include "platform/screen.h"

namespace zota::editor {

void rebuild_layer_sets(Editor& e) {
    int r = e.active_rank >= 1 && e.active_rank <= 15 ? e.active_rank - 1 : 0;
    if (e.constants.layer_table_mode) {
        std::int16_t numbers[FormSettings::layer_table_capacity] = {};
        for (int k = 0; k < e.form.layer_count && k < FormSettings::layer_table_capacity; ++k)
            numbers[k] = e.form.layer_table[k].layer_number;
        e.view_layers =
            layers_of_menu_mask(e.constants.view_menu_mask[r], numbers, e.form.layer_count);
        e.open_layers =
            layers_of_menu_mask(e.constants.open_menu_mask[r], numbers, e.form.layer_count);
    } else {
        e.view_layers = parse_layer_list(e.constants.view_text[r]);
        e.open_layers = parse_layer_list(e.constants.open_text[r]);
    }
}

void redraw(Editor& e, unsigned frame_flags) {
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    normalise_view(e.view, e.geometry, e.constants.drawing_resolution);
    paint_screen_frame(e.geometry, frame_flags);
    if (frame_flags & frame::status_rows) forget_position_report(e);
    if (frame_flags & frame::menu_column) {
        forget_highlight(e);
        paint_menu(e);
    }
    e.dialog.dialog_line_live = true;
    if (frame_flags & frame::drawing_area) draw_drawing_area(e);
    if (frame_flags & frame::status_fields) refresh_status(e, status::command_row);
    if (was_shown) show_pointer(e);
}

void install_world_mapper(Editor& e) {
    screen::set_world_mapper([&e](long wx, long wy, int& px, int& py) {
        ScreenPoint s = world_to_screen(e.view, wx, wy);
        px = s.x;
        py = s.y;
        return s.x >= 0 && s.y >= 0 && s.x <= e.geometry.last_x && s.y <= e.geometry.last_y;
    });
}

}  // namespace zota::editor
