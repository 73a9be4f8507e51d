// The editing commands a user waits for on a full cell: "Sort" (its ordering alone and the
// whole command with the backup, the save and the redraw) and "uDup", on 32,760 boxes, 16,368
// paths and 65,472 vertices.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/bench_support.h"
#include "db/cell_builder.h"
#include "editor/display/redraw.h"
#include "editor/edit/sort.h"
#include "editor/edit/undup.h"
#include "editor/shell/editor.h"
#include "platform/screen.h"
#include "platform/script.h"

namespace {

using zota::bench::require;

using namespace zota;
using namespace zota::editor;

// An editor on a headless 640 x 480 screen in a scratch folder with a full active cell. The
// records are laid out against the tile order (the top right tile first), and with
// `duplicates` every other box and path is a copy of the one before it.
struct FullCell {
    std::unique_ptr<Editor> e = std::make_unique<Editor>();
    explicit FullCell(bool duplicates) {
        setenv("ZOTA_SCREEN", "headless", 1);
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / "zota_bench_edit";
        std::filesystem::create_directories(dir, ec);
        std::filesystem::current_path(dir, ec);
        // The SPACE test looks at the keyboard: a script that types nothing for a long while.
        if (std::FILE* f = std::fopen("bench_script.txt", "w")) {
            std::fputs("wait 1000000000\nkey Esc\n", f);
            std::fclose(f);
        }
        platform::set_script_path((dir / "bench_script.txt").string());
        require(enter_video_mode(e->video, e->geometry));
        e->dialog.dialog_row = e->geometry.rows;
        e->dialog.line_right = e->geometry.menu_left - 1;
        e->dialog.dialog_line_live = true;
        for (int layer = 1; layer <= 64; ++layer)
            e->layer_colour[layer] = 7;
        const int cell = e->directory.add_entry("FULL", 1);
        e->active_cell = cell;
        e->active_rank = 1;
        e->active_name = "FULL";
        e->files.state.resident_cell = cell;
        e->constants.view_text[0] = "-";
        rebuild_layer_sets(*e);
        e->view.view_size = 200000;
        fill(duplicates);
    }
    ~FullCell() { screen::close_screen(); }

    void fill(bool duplicates) {
        ObjectStore& s = e->store;
        s.start_cell();
        for (int n = 0; n < box_capacity; ++n) {
            const int k = duplicates ? n / 2 : n;
            const std::int32_t x = 100000 - (k % 181) * 550, y = 100000 - (k / 181) * 550;
            require(append_box(s, 1 + k % 64, x, y, x + 300, y + 300) != 0);
        }
        for (int n = 0; n < path_capacity; ++n) {
            const int k = duplicates ? n / 2 : n;
            const std::int32_t x = 100000 - (k % 128) * 780, y = 100000 - (k / 128) * 780;
            const IntPoint points[] = {{x, y}, {x + 200, y}, {x + 200, y + 200}, {x, y + 400}};
            require(append_path(s, 1 + k % 64, k % 3 == 0 ? 0 : 40, points, 4) != 0);
        }
    }
};

void BM_SortOrdering(benchmark::State& state) {
    FullCell c(false);
    for (auto _ : state) {
        state.PauseTiming();
        c.fill(false);
        state.ResumeTiming();
        wrap_cell_coordinates(c.e->store, 1);
        order_by_tiles(
            c.e->store, c.e->directory, 1, [] { return false; }, [](int) {});
    }
}
BENCHMARK(BM_SortOrdering)->Unit(benchmark::kMillisecond);

void BM_SortCommand(benchmark::State& state) {
    FullCell c(false);
    for (auto _ : state) {
        state.PauseTiming();
        c.fill(false);
        state.ResumeTiming();
        sort_cell(*c.e);
    }
}
BENCHMARK(BM_SortCommand)->Unit(benchmark::kMillisecond);

void BM_Undup(benchmark::State& state) {
    const bool duplicates = state.range(0) != 0;
    FullCell c(duplicates);
    for (auto _ : state) {
        state.PauseTiming();
        c.fill(duplicates);
        state.ResumeTiming();
        undup(*c.e);
    }
    state.counters["boxes_left"] = c.e->store.box_count;
    state.counters["paths_left"] = c.e->store.path_count;
}
BENCHMARK(BM_Undup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
