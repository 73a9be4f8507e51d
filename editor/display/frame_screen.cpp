/*
 * Lays a text frame over the drawing, can hold it until the user ends it, and afterwards repaints
 * what it hid. open_frame_screen sets listing_shown and close_frame_screen clears it, so the two
 * must be paired. Nothing under the frame is saved: closing redraws it from the editor's present
 * state.
 */
#include "editor/display/frame_screen.h"

#include "editor/display/pixels.h"
#include "editor/display/redraw.h"
#include "editor/shell/editor.h"
#include "editor/shell/keyboard.h"
#include "editor/shell/menus.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

void open_frame_screen(Editor& e, const std::string& title) {
    hide_pointer(e);
    e.pointer.listing_shown = true;
    forget_highlight(e);
    const CellScreen s = cell_screen(e.geometry);
    screen::clear_text_window(s.C, s.R, s.C + 79, s.R + 29, colour::dark_grey);
    // Text cells count from 1 and are 8 by 16 pixels: with C = R = 1 the box runs from 0, 0 to
    // 639, 479.
    draw_bevel_box(8 * (s.C - 1), 16 * (s.R - 1), 8 * (s.C + 79) - 1, 16 * (s.R + 29) - 1,
                   colour::black, BevelStyle::open_ends);
    say_at(e.dialog, s.C + 3, s.R + 1, 0, " " + title + " ", attr::make(0, 7));
}

void wait_end_of_listing(Editor& e) {
    // Presses counted earlier are read and dropped, or an old right click would end the listing at
    // once.
    screen::mouse_presses(0);
    screen::mouse_presses(1);
    show_pointer(e);
    for (;;) {
        track_pointer(e);
        int key = poll_key_code();
        if (key == keys::escape) break;
        screen::mouse_presses(0);
        if (screen::mouse_presses(1) > 0) {
            e.idle_since = screen::tick_count();
            break;
        }
        if (key == 0) idle_step();
    }
    hide_pointer(e);
}

unsigned frame_screen_parts(int screen_width) {
    if (screen_width <= 640)
        return frame::drawing_area | frame::menu_column | frame::status_rows | frame::status_fields;
    if (screen_width <= 800) return frame::drawing_area | frame::menu_column | frame::status_fields;
    return frame::drawing_area | frame::status_fields;
}

void close_frame_screen(Editor& e) {
    hide_pointer(e);
    e.pointer.listing_shown = false;
    redraw(e, frame_screen_parts(e.geometry.width));
}

}  // namespace zota::editor
