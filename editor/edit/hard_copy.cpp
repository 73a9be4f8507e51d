/*
 * Draws the active cell alone on the whole screen and hands the picture to the configured program.
 * The command line gives the screen size and the fraction to fill; the view is enlarged to suit,
 * the cell drawn and then released, and a key decides whether the program runs and with a title.
 * Geometry, view and the dialog line's state are altered for the picture, so the editor's geometry
 * and view are copied first and put back on every way out after that point.
 */
#include "editor/edit/hard_copy.h"

#include <cmath>
#include <string>

#include "editor/display/draw.h"
#include "editor/display/redraw.h"
#include "editor/shell/editor.h"
#include "editor/shell/environment.h"
#include "editor/shell/keyboard.h"
#include "editor/shell/outside.h"
#include "platform/hardcopy.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace zota::editor {

namespace {

constexpr const char* picture_name = "ZOTA.PNG";
constexpr int title_colour = 10;

// The geometry of a screen size whose drawing area is the whole screen.
ScreenGeometry whole_screen_geometry(int mode) {
    // Works on a copy, so the shared table keeps the editor's normal drawing area.
    ScreenGeometry g = screen_geometries[mode];
    g.area_left = 0;
    g.area_top = 0;
    g.area_right = g.last_x;
    g.area_bottom = g.last_y;
    return g;
}

enum class HardCopyKey { title, no_title, none };

// Blocks until one of the three keys comes; other keys are ignored.
HardCopyKey wait_for_hard_copy_key() {
    for (;;) {
        switch (read_key_code()) {
            case keys::enter:
                return HardCopyKey::title;
            case keys::ctrl_enter:
                return HardCopyKey::no_title;
            case keys::escape:
                return HardCopyKey::none;
            default:
                break;
        }
    }
}

void write_title(const Editor& e) {
    const sys::DateTime now = sys::now();
    const std::string title = e.active_name + "    " + date_text(now.year, now.month, now.day) +
                              "    " + time_text(now.hour, now.minute, now.second);
    screen::draw_text_cells(1, e.geometry.rows, title.c_str(), static_cast<int>(title.size()),
                            title_colour, 0);
    screen::present();
}

}  // namespace

HardCopyLayout hard_copy_layout(std::string_view command) {
    HardCopyLayout layout;
    const std::size_t svga = command.rfind(" S"), xvga = command.rfind(" X");
    if (svga != std::string_view::npos) layout.mode = 1;
    // The later marker wins: in "PLOT S X" both are found, X stands further right, and the mode is
    // 2.
    if (xvga != std::string_view::npos && (svga == std::string_view::npos || xvga > svga))
        layout.mode = 2;
    const std::size_t point = command.find('.');
    if (point != std::string_view::npos) {
        const double f = answer_number(command.substr(point));
        layout.fraction = f > 0 && f < 1 ? f : 0.99;
    }
    return layout;
}

void enlarge_for_hard_copy(ViewState& view, double fraction) {
    // The size is enlarged first because the shift is measured on the new size. Size 95 with
    // fraction 0.95 becomes 100, g is 2.5, and the centre moves right by 2.5 and up by 1.675.
    view.view_size /= fraction;
    const double g = std::fabs(0.5 * (1 - fraction) * view.view_size);
    view.view_cx += g;
    view.view_cy += 0.67 * g;
}

int hard_copy_command(Editor& e) {
    const std::string command = e.form.hardcopy_command;
    if (command.empty()) return 0;
    const HardCopyLayout layout = hard_copy_layout(command);
    // Both are taken before anything is changed, since the mode switch and the enlargement
    // overwrite them.
    const ScreenGeometry editor_geometry = e.geometry;
    const ViewState kept_view = e.view;

    hide_pointer(e);
    // Nothing may write over the picture: the dialog line is not live until the redraw.
    e.dialog.dialog_line_live = false;
    int mode = layout.mode;
    const ScreenGeometry& wanted = screen_geometries[mode];
    // The size the editor runs at is always to be had.
    if (!screen::change_screen_size(wanted.width, wanted.height)) mode = e.video.mode;
    // Built from the mode really in force, which may be the fallback, so that the drawing fits the
    // actual screen.
    e.geometry = whole_screen_geometry(mode);
    e.drawing.whole_screen = true;
    clear_screen(e.geometry);
    enlarge_for_hard_copy(e.view, layout.fraction);
    normalise_view(e.view, e.geometry, e.constants.drawing_resolution);
    const bool ctrl = (screen::shift_state() & keys::ctrl) != 0;
    draw_layer_sequence(e, ctrl ? LayerOrder::descending : LayerOrder::ascending);
    screen::present();

    // The cell is saved with the editor's own view, not the enlarged one of the picture.
    e.view = kept_view;
    // The drawing must be finished by now, because releasing the cell frees the store it was drawn
    // from. The picture itself stays on the screen.
    const bool released = release_active_cell(e);
    const HardCopyKey key = wait_for_hard_copy_key();
    if (key != HardCopyKey::none) {
        // Written before the program starts, so that the title is part of the picture it receives.
        if (key == HardCopyKey::title) write_title(e);
        // What the program made of the picture is its own affair: its result is not examined.
        static_cast<void>(sys::run_hardcopy(product_command(command), picture_name));
    }

    // Reached with Esc too, so the editor's screen returns whether or not the program ran.
    e.drawing.whole_screen = false;
    e.geometry = editor_geometry;
    screen::change_screen_size(e.geometry.width, e.geometry.height);
    resume_editor_screen(e);
    // Takes the result of the release, so the reload knows how the cell was left.
    return_to_active_cell(e, released);
    return 0;
}

}  // namespace zota::editor
