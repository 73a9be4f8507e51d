// The editor shell's costs that a user waits for: drawing the environment screen, the status
// rows after every command, saving a large active cell, and the drawing-level redraw of it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/bench_support.h"
#include "editor/display/redraw.h"
#include "editor/shell/editor.h"
#include "editor/shell/environment.h"
#include "editor/shell/loops.h"
#include "editor/shell/status.h"
#include "platform/screen.h"

namespace {

using zota::bench::require;

using namespace zota;
using namespace zota::editor;

// An editor on a headless 640 x 480 screen in a scratch drawing folder, with an open cell of
// `boxes` boxes on the 64 layers.
struct Bench {
    std::unique_ptr<Editor> e = std::make_unique<Editor>();
    explicit Bench(int boxes) {
        // The variable is in place before enter_video_mode runs below, so the mode is entered with
        // the headless choice already made.
        setenv("ZOTA_SCREEN", "headless", 1);
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / "zota_bench_editor";
        std::filesystem::create_directories(dir, ec);
        // The working folder belongs to the whole process and stays changed after the Bench is
        // gone; filesystem errors land in ec instead of being thrown.
        std::filesystem::current_path(dir, ec);
        require(enter_video_mode(e->video, e->geometry));
        // Both dialog limits are derived from the geometry handed to enter_video_mode, so they
        // have to be set after it: the dialog row is the row count, and the line ends one column
        // left of the menu.
        e->dialog.dialog_row = e->geometry.rows;
        e->dialog.line_right = e->geometry.menu_left - 1;
        for (int layer = 1; layer <= 64; ++layer)
            e->layer_colour[layer] = 7;
        int cell = e->directory.add_entry("BIG", 1);
        e->store.start_cell();
        for (int n = 1; n <= boxes; ++n) {
            Box b;
            // Layers cycle through 1..64 and are never 0: n = 63 gives 64, n = 64 gives 1.
            b.flags = static_cast<std::uint16_t>(1 + n % 64);
            // Boxes of 60 x 60 on a pitch of 80 leave gaps of 20, so none touch. n starts at 1, so
            // the first box stands at x = 80 and n = 200 opens the second row at x = 0, y = 80.
            b.left = (n % 200) * 80;
            b.bottom = (n / 200) * 80;
            b.right = b.left + 60;
            b.top = b.bottom + 60;
            require(e->store.put_box_record(b, ++e->store.box_count));
        }
        e->active_cell = cell;
        e->active_rank = 1;
        e->active_name = "BIG";
        e->files.state.resident_cell = cell;
        e->constants.view_text[0] = "-";
        rebuild_layer_sets(*e);
        // The centre suits 20,000 boxes: 200 columns of 80 make 16000 across, and the last row, n
        // / 200 = 100, ends at 8060.
        e->view.view_size = 16000;
        e->view.view_cx = 8000;
        e->view.view_cy = 4000;
    }
    // The body runs before the members are destroyed, so the screen closes while the editor still
    // exists.
    ~Bench() { screen::close_screen(); }
};

void BM_EnvironmentScreen(benchmark::State& state) {
    Bench b(0);
    // Undoes the constructor's choice of BIG, so the screen is drawn with no active cell number
    // set.
    b.e->active_cell = 0;
    for (auto _ : state)
        draw_environment_screen(*b.e);
}
BENCHMARK(BM_EnvironmentScreen)->Unit(benchmark::kMicrosecond);

void BM_StatusRows(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    b.e->dialog.dialog_line_live = true;
    for (auto _ : state)
        refresh_status(*b.e, status::recount | status::command_row);
}
BENCHMARK(BM_StatusRows)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_SaveActiveCell(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    for (auto _ : state)
        require(save_active_cell(*b.e));
    // Items are boxes, so the rates of the 1000 and the 32760 run compare per box.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveActiveCell)->Arg(1000)->Arg(32760)->Unit(benchmark::kMillisecond);

void BM_RedrawDrawingLevel(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    for (auto _ : state)
        redraw(*b.e, frame::drawing_area | frame::menu_column | frame::status_rows |
                         frame::status_fields);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RedrawDrawingLevel)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
