// Selection, "Mov" and "Cpy" of everything on a cell at the store's capacity (32,760 boxes,
// 16,368 wires of four vertices: 65,472 vertices), headless at 640 x 480 with the whole cell
// in view, each including the drawing of what changed. "Cpy" starts from half the cell
// selected and fills the store. Target: each well under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/bench_support.h"
#include "db/cell_builder.h"
#include "editor/display/redraw.h"
#include "editor/edit/moves.h"
#include "editor/edit/selection.h"
#include "editor/shell/editor.h"
#include "platform/screen.h"
#include "platform/script.h"

namespace {

using zota::bench::enter_headless_folder;
using zota::bench::require;

using namespace zota;
using namespace zota::editor;

constexpr int columns = 182;  // boxes in a row: 180 rows of 182 = 32,760

// A full or half-full cell, saved, made active and drawn once, so that the timed edits start from
// a complete picture. The benchmarks drive it through mark_all and clear_all.
struct Bench {
    std::unique_ptr<Editor> e = std::make_unique<Editor>();

    // `half`: only half the boxes and wires, for the copy to fill the store.
    explicit Bench(bool half) {
        enter_headless_folder("zota_bench_select");
        if (!enter_video_mode(e->video, e->geometry)) std::abort();
        ObjectStore& s = e->store;
        s.start_cell();
        // Half means 16,380 boxes and 8,184 wires (32,736 vertices), so one copy of everything
        // lands exactly on the capacities.
        const int boxes = half ? box_capacity / 2 : box_capacity;
        const int wires = half ? path_capacity / 2 : path_capacity;
        for (int n = 0; n < boxes; ++n) {
            // Box 181 ends the first row at x = 18100 and box 182 starts the next at x = 0, y =
            // 100. The last of the 180 rows tops out at 17940, below the wires.
            const std::int32_t x = (n % columns) * 100, y = (n / columns) * 100;
            require(append_box(s, 1 + n % 16, x, y, x + 60, y + 40) != 0);
        }
        for (int n = 0; n < wires; ++n) {
            // Wires stand 128 to a row on a pitch of 140 x 160, from y = 20000 up; the last row of
            // a full cell starts at 40320. They use layers 17..24, apart from the boxes' 1..16.
            const std::int32_t x = (n % 128) * 140, y = 20000 + (n / 128) * 160;
            const IntPoint points[] = {{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}};
            require(append_path(s, 17 + n % 8, 10, points, 4) != 0);
        }
        const int cell = save_new_cell(e->files, "FULL", 1);
        require(write_directory(e->directory));
        e->files.start_cell();
        // Assigned after files.start_cell(), so that whatever that call leaves in the state, the
        // resident cell is the entry just saved.
        e->files.state.resident_cell = cell;
        e->active_cell = cell;
        e->active_rank = 1;
        e->active_name = "FULL";
        // Colours stay within 1..15: layer 14 gets 15 and layer 15 gets 1, so no layer is given
        // colour 0.
        for (int layer = 1; layer <= 64; ++layer)
            e->layer_colour[static_cast<std::size_t>(layer)] =
                static_cast<std::uint8_t>(1 + layer % 15);
        e->constants.view_text[0] = "-";
        e->constants.open_text[0] = "-";
        rebuild_layer_sets(*e);
        // Close to the middle of the full cell, which spans 0..18160 in x and 0..40420 in y.
        e->view.view_cx = 9000;
        e->view.view_cy = 20250;
        e->view.view_size = 52000;
        redraw(*e, frame::drawing_area);
        e->command.command_class = command_classes::get;
    }
    ~Bench() {
        screen::close_screen();
        platform::set_script_path("");
    }
    // Leaves command_class at full_get; a caller that wants a plain window selection has to set it
    // back to get.
    void mark_all() {
        e->command.command_class = command_classes::full_get;
        select_window(*e, everything, true);
    }
    // Strips the selection bits straight from the records and keeps their other bits. Nothing is
    // redrawn, so the screen goes on showing the earlier state.
    void clear_all() {
        e->store.for_each_box([](int, BoxRef b) { b.set_flags(b.flags() & ~box_flags::edges); });
        e->store.for_each_path(
            [](int, PathRef p) { p.set_flags(p.flags() & ~path_flags::selected); });
        e->store.for_each_vertex_record(
            [](int, VertexRef v) { v.set_tag(v.tag() & ~vertex_tag::picked); });
    }
    // Wider than the cell on each side, so shapes shifted by the moves of 10 or the copies of 20
    // still lie inside.
    static constexpr Window everything{-1000, -1000, 40000, 60000};
};

void BM_WindowSelectAll(benchmark::State& state) {
    Bench b(false);
    for (auto _ : state) {
        // Without the reset, each iteration after the first would select what is selected already.
        // It runs with the clock stopped.
        state.PauseTiming();
        b.clear_all();
        b.e->command.command_class = command_classes::get;
        state.ResumeTiming();
        select_window(*b.e, Bench::everything, false);
    }
    state.counters["boxes"] = b.e->store.count_selected().boxes;
}
BENCHMARK(BM_WindowSelectAll)->Unit(benchmark::kMillisecond);

void BM_MoveAll(benchmark::State& state) {
    Bench b(false);
    b.mark_all();
    // The shift alternates between +10 and -10, so the cell is back in place after each pair of
    // moves and does not drift out of view, however many iterations run.
    std::int32_t d = 10;
    for (auto _ : state) {
        move_selection(*b.e, d, d);
        d = -d;
    }
}
BENCHMARK(BM_MoveAll)->Unit(benchmark::kMillisecond);

void BM_CopyAllToFull(benchmark::State& state) {
    Bench b(true);
    // The half-full counts. Putting them back before each copy gives up the records added since,
    // so the copy has room again; otherwise the second iteration would start with a full store.
    const int boxes = b.e->store.box_count, paths = b.e->store.path_count,
              vertices = b.e->store.vertex_count;
    for (auto _ : state) {
        state.PauseTiming();
        b.e->store.box_count = boxes;
        b.e->store.path_count = paths;
        b.e->store.vertex_count = vertices;
        // Takes the previous copies off the picture too, so each timed copy draws onto the same
        // screen.
        redraw(*b.e, frame::drawing_area);
        b.mark_all();
        state.ResumeTiming();
        copy_selection(*b.e, 20, 20);
    }
    state.counters["boxes"] = b.e->store.box_count;
    state.counters["vertices"] = b.e->store.vertex_count;
}
BENCHMARK(BM_CopyAllToFull)->Unit(benchmark::kMillisecond);

}  // namespace
