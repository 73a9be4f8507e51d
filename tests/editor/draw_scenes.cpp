// The drawing goldens' session: writes the scene drawing (tests/editor/scene_drawing.h) into
// the current folder for the screen size MODE (VGA, SVGA or XVGA), starts the editor and opens
// TOP the way zota does, then draws two scenes with full redraws and saves each picture:
// fit.png (TOP fitted), then with the C, T, I and N switches on wires.png (WIRES close up) and
// close.png (the close view).
//
//   draw_scenes MODE            headless
//   draw_scenes --window MODE   in a window: after each scene the window is read back and
//                               compared with the framebuffer through the palette; prints
//                               "SCENE: N pixels differ" and exits 1 when any pixel differs
// Exit 2 when the editor cannot start or open TOP.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/display/redraw.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "editor/shell/message_sink.h"
#include "editor/shell/startup.h"
#include "platform/png_writer.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/editor/scene_drawing.h"

namespace {

using namespace zota;
using namespace zota::editor;

constexpr unsigned all_frame =
    frame::drawing_area | frame::menu_column | frame::status_rows | frame::status_fields;

long differing_pixels() {
    std::vector<std::uint8_t> shown;
    if (!screen::capture_shown(shown)) return -1;
    const screen::Framebuffer& fb = screen::framebuffer;
    long wrong = 0;
    for (std::size_t i = 0; i < fb.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (shown[i * 3 + static_cast<std::size_t>(c)] !=
                platform::palette_to_8bit(fb.palette[fb.pixels[i]][c])) {
                ++wrong;
                break;
            }
    return wrong;
}

bool scene(Editor& e, const char* name, bool window) {
    redraw(e, all_frame);
    bool ok = screen::save_png(std::string(name) + ".png");
    if (window) {
        const long wrong = differing_pixels();
        std::printf("%s: %ld pixels differ\n", name, wrong);
        ok = ok && wrong == 0;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool window = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    if (argc != (window ? 3 : 2)) {
        std::fprintf(stderr, "usage: draw_scenes [--window] VGA|SVGA|XVGA\n");
        return 2;
    }
    test::write_scene_drawing(argv[window ? 2 : 1], ZOTA_PRODUCT_DIR "/TFF.DBD");
    if (!window) {
        // A script that waits for ever: the drawing's looks at the keyboard find no key.
        setenv("ZOTA_SCREEN", "headless", 1);
        std::FILE* f = std::fopen("wait.txt", "w");
        if (!f) return 2;
        std::fputs("wait 1000000000\n", f);
        std::fclose(f);
        platform::set_script_path("wait.txt");
    }
    auto editor = std::make_unique<Editor>();
    Editor& e = *editor;
    DialogSink sink(e);
    ScopedMessageSink installed(&sink);
    if (!start_editor(e) || !open_cell(e, test::scene_cell)) return 2;

    const CellEntry* top = e.directory.entry(e.active_cell);
    const double width = static_cast<double>(top->right) - top->left;
    const double height = static_cast<double>(top->top) - top->bottom;
    e.view.view_cx = (static_cast<double>(top->left) + top->right) * 0.5;
    e.view.view_cy = (static_cast<double>(top->bottom) + top->top) * 0.5;
    e.view.view_size = std::max(width, height / e.view.aspect) * 1.0499999523162842;
    bool ok = scene(e, "fit", window);

    e.constants.switch_c = e.constants.switch_t = e.constants.switch_i = e.constants.switch_n = 1;
    e.view.view_cx = test::wires_view.centre_x;
    e.view.view_cy = test::wires_view.centre_y;
    e.view.view_size = test::wires_view.size;
    ok = scene(e, "wires", window) && ok;
    e.view.view_cx = test::close_view.centre_x;
    e.view.view_cy = test::close_view.centre_y;
    e.view.view_size = test::close_view.size;
    ok = scene(e, "close", window) && ok;
    screen::close_screen();
    return ok ? 0 : 1;
}
