/*
 * Repaints the chosen parts of the drawing screen with the pointer images removed, rebuilds the
 * layer sets of the active rank, and gives the platform screen its world-to-pixel mapping.
 */
#include "editor/display/redraw.h"

#include "editor/display/draw.h"
#include "editor/shell/editor.h"
#include "editor/shell/menus.h"
#include "editor/shell/status.h"
#include "platform/screen.h"

namespace zota::editor {

void rebuild_layer_sets(Editor& e) {
    e.view_layers = rank_layers(e.constants, e.form, e.active_rank, false);
    e.open_layers = rank_layers(e.constants, e.form, e.active_rank, true);
}

void redraw(Editor& e, unsigned frame_flags) {
    bool was_shown = e.pointer.pointer_shown;
    // Painting beneath the XOR images would leave traces when they are next removed.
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
    // The mapper holds a reference to e, so e must outlive it. It returns false for a point off
    // the screen.
    screen::set_world_mapper([&e](long wx, long wy, int& px, int& py) {
        ScreenPoint s = world_to_screen(e.view, wx, wy);
        px = s.x;
        py = s.y;
        return s.x >= 0 && s.y >= 0 && s.x <= e.geometry.last_x && s.y <= e.geometry.last_y;
    });
}

}  // namespace zota::editor
