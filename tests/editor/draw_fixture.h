#pragma once
// An editor in the test process on a headless 640 x 480 screen, for the drawing tests: a
// scratch drawing folder, the suite's font, every layer in View, layer n in colour 1 + (n mod
// 15), and a view of one basic unit per pixel centred on the world origin, so that world point
// (x, y) is pixel (271 + x, 239 - y). Cells are built with the database's writers into the
// folder; the active cell is opened as the shell opens it (geometry and list 0 loaded).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "db/cell_builder.h"
#include "db/cell_files.h"
#include "db/text_font.h"
#include "editor/display/draw.h"
#include "editor/shell/editor.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/golden.h"

namespace zota::editor::test {

class DrawFixture {
  public:
    // `script` plays while the tests draw; by default it waits for ever, so that the
    // drawing's looks at the keyboard find nothing.
    explicit DrawFixture(const std::string& script = "wait 1000000000\n") {
        ::zota::test::write_file("draw_script.txt", script);
        platform::set_script_path("draw_script.txt");
        setenv("ZOTA_SCREEN", "headless", 1);
        e = std::make_unique<Editor>();
        EXPECT_TRUE(enter_video_mode(e->video, e->geometry));
        EXPECT_EQ(load_font(::zota::test::product_dir() + "/TFF.DBD", e->font), 1);
        e->dialog.dialog_row = e->geometry.rows;
        e->dialog.line_right = e->geometry.menu_left - 1;
        e->dialog.dialog_line_live = true;
        for (int layer = 1; layer <= 64; ++layer)
            e->layer_colour[static_cast<std::size_t>(layer)] =
                static_cast<std::uint8_t>(1 + layer % 15);
        e->view_layers = parse_layer_list("-");
        unit_view();
    }
    ~DrawFixture() {
        screen::close_screen();
        platform::set_script_path("");
    }
    DrawFixture(const DrawFixture&) = delete;
    DrawFixture& operator=(const DrawFixture&) = delete;

    // One basic unit a pixel: the drawing area is 525 pixels wide.
    void unit_view(double size = 525) {
        e->view.view_size = size;
        e->view.view_cx = e->view.view_cy = 0;
        normalise_view(e->view, e->geometry, e->constants.drawing_resolution);
    }

    // Saves the cell built in the store as `name` of `rank` (marks kept); returns its number.
    int save(const char* name, int rank) {
        const int cell = e->directory.add_entry(name, rank);
        EXPECT_TRUE(e->directory.refresh_entry(cell, e->store, rank));
        EXPECT_EQ(e->files.save_cell(cell, rank), 0);
        e->store.start_cell();
        return cell;
    }
    // Opens cell `cell` as the active cell, as the shell does.
    void open(int cell) {
        e->store.start_cell();
        e->files.start_cell();
        ASSERT_EQ(e->files.load_geometry(cell), 0);
        const int rank = e->directory.entry(cell)->rank();
        if (rank >= 2) {
            ASSERT_EQ(e->files.load_instances(cell, 0), 0);
        }
        e->active_cell = cell;
        e->active_rank = rank;
        e->active_name = e->directory.entry(cell)->name;
        e->store.active_rank = rank;
    }
    // Clears the drawing area and draws everything.
    void draw() {
        paint_screen_frame(e->geometry, frame::drawing_area);
        normalise_view(e->view, e->geometry, e->constants.drawing_resolution);
        draw_all(*e);
    }

    static int pixel(int x, int y) {
        const screen::Framebuffer& fb = screen::framebuffer;
        return fb.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(fb.width) +
                         static_cast<std::size_t>(x)];
    }
    // The pixel of world point (x, y) in the unit view.
    static int at(int x, int y) { return pixel(271 + x, 239 - y); }
    // Pixels of the drawing area that are not colour 0.
    int lit() const {
        int n = 0;
        const ScreenGeometry& g = e->geometry;
        for (int y = g.area_top; y <= g.area_bottom; ++y)
            for (int x = g.area_left; x <= g.area_right; ++x)
                n += pixel(x, y) != 0;
        return n;
    }

    std::unique_ptr<Editor> e;

  private:
    ::zota::test::ScratchDir dir_;
};

}  // namespace zota::editor::test
