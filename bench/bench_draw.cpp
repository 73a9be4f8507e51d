// Full redraws of the drawing area, headless at 1024 x 768, of hierarchies three levels deep:
// a top cell placing an array of middle cells, each an array of leaf cells of about three
// hundred objects (boxes, wires, polygons and texts). Arg 0 is the number of boxes (10^4, 10^5,
// 10^6), arg 1 the view (0 fitted, 1 zoomed in to a tenth of the width, 2 a window of the same
// size, about three by two leaf cells, whatever the hierarchy), arg 2 filling (0 off, 1 on).
// Target: about 12 ms for the 10^6-box hierarchy fitted, and a close zoom that costs what it
// shows, not what the cell holds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/bench_support.h"
#include "db/cell_builder.h"
#include "db/text_font.h"
#include "editor/display/draw.h"
#include "editor/display/redraw.h"
#include "editor/shell/editor.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "platform/system.h"

namespace {

using zota::bench::enter_headless_folder;
using zota::bench::require;

using namespace zota;
using namespace zota::editor;

constexpr std::int32_t leaf_size = 2000;
constexpr std::int32_t leaf_pitch = 2100;

// Leaf cell: 250 boxes (most of them small, a few rails), 20 wires, 10 polygons, 5 texts.
void make_leaf(ObjectStore& store) {
    for (int n = 0; n < 240; ++n) {
        const std::int32_t x = (n % 16) * 120, y = (n / 16) * 120;
        require(append_box(store, 1 + n % 6, x, y, x + 30 + (n % 3) * 20, y + 40) != 0);
    }
    for (int n = 0; n < 10; ++n)
        require(append_box(store, 7 + n % 3, 0, n * 200, leaf_size, n * 200 + 90) != 0);
    for (int n = 0; n < 20; ++n) {
        const std::int32_t x = 50 + n * 95;
        const IntPoint points[] = {{x, 100}, {x, 900}, {x + 60, 1000}, {x + 60, 1900}};
        require(append_path(store, 10 + n % 2, 20, points, 4) != 0);
    }
    for (int n = 0; n < 10; ++n) {
        const std::int32_t x = 100 + n * 180, y = 1500;
        const IntPoint points[] = {{x, y}, {x + 120, y}, {x + 160, y + 90}, {x, y + 120}, {x, y}};
        require(append_path(store, 12, 0, points, 5) != 0);
    }
    for (int n = 0; n < 5; ++n)
        require(append_text(store, 13, {100 + n * 380, 1800}, "AB12", 60, 0) != 0);
}

struct Hierarchy {
    int mid_columns, mid_rows, top_columns, top_rows;
};

Hierarchy hierarchy_for(long boxes) {
    if (boxes <= 10000) return {2, 2, 5, 2};   // 40 leaves
    if (boxes <= 100000) return {4, 4, 5, 5};  // 400 leaves
    return {8, 8, 8, 8};                       // 4096 leaves
}

// An editor on a headless 1024 x 768 screen with the top cell of a hierarchy open.
struct Bench {
    std::unique_ptr<Editor> e = std::make_unique<Editor>();
    CellExtent top_extent;

    Bench(long boxes, int view, bool filled) {
        enter_headless_folder("zota_bench_draw");
        VideoOptions video;
        video.mode = 2;
        if (!enter_video_mode(video, e->geometry)) std::abort();
        if (load_font(sys::product_dir() + "/TFF.DBD", e->font) != 1) e->font.bytes.fill(255);

        const Hierarchy h = hierarchy_for(boxes);
        ObjectStore& store = e->store;
        store.start_cell();
        make_leaf(store);
        const int leaf = save_new_cell(e->files, "LEAF", 1);
        store.start_cell();
        for (int r = 0; r < h.mid_rows; ++r)
            for (int c = 0; c < h.mid_columns; ++c)
                require(append_instance(store, 0, leaf, c * leaf_pitch, r * leaf_pitch,
                                        (r + c) % 8) != 0);
        require(append_box(store, 14, -100, -100, h.mid_columns * leaf_pitch, 0) != 0);
        const int mid = save_new_cell(e->files, "MID", 2);
        store.start_cell();
        const std::int32_t mid_pitch = h.mid_columns * leaf_pitch + 300;
        for (int r = 0; r < h.top_rows; ++r)
            for (int c = 0; c < h.top_columns; ++c)
                require(append_instance(store, 0, mid, c * mid_pitch, r * mid_pitch, 0) != 0);
        const int top = save_new_cell(e->files, "TOP", 3);
        require(write_directory(e->directory));

        e->files.start_cell();
        store.start_cell();
        require(e->files.load_geometry(top) == 0);
        require(e->files.load_instances(top, 0) == 0);
        e->active_cell = top;
        e->active_rank = 3;
        e->active_name = "TOP";
        store.active_rank = 3;
        for (int layer = 1; layer <= 64; ++layer) {
            e->layer_colour[static_cast<std::size_t>(layer)] =
                static_cast<std::uint8_t>(colour_for_letter("roygcbmw"[(layer - 1) % 8]));
            e->constants.fill_pattern[static_cast<std::size_t>(layer - 1)] =
                static_cast<std::int16_t>(1 + (layer - 1) % 13);
            e->constants.dash_pattern[static_cast<std::size_t>(layer - 1)] =
                static_cast<std::int16_t>((layer - 1) % 7);
        }
        e->drawing.fill_enabled = filled;
        e->constants.view_text[2] = "-";
        rebuild_layer_sets(*e);

        top_extent = e->directory.entry(top)->extent();
        normalise_view(e->view, e->geometry, e->constants.drawing_resolution);
        const double width = top_extent.right - top_extent.left;
        const double height = top_extent.top - top_extent.bottom;
        e->view.view_cx = (top_extent.left + top_extent.right) * 0.5;
        e->view.view_cy = (top_extent.bottom + top_extent.top) * 0.5;
        e->view.view_size = std::max(width, height / e->view.aspect) * 1.0499999523162842;
        if (view == 1) e->view.view_size /= 10;
        if (view == 2) e->view.view_size = 3 * leaf_pitch;
        redraw(*e, frame::drawing_area);  // the first drawing reads every file once
    }
    ~Bench() {
        screen::close_screen();
        platform::set_script_path("");
    }
};

void BM_Redraw(benchmark::State& state) {
    Bench b(state.range(0), static_cast<int>(state.range(1)), state.range(2) != 0);
    const long read_before = b.e->files.cache.files_read;
    for (auto _ : state)
        redraw(*b.e, frame::drawing_area);
    state.counters["files_read"] = static_cast<double>(b.e->files.cache.files_read - read_before);
    static const char* const views[] = {"fitted", "tenth", "window"};
    state.SetLabel(views[state.range(1)]);
}
BENCHMARK(BM_Redraw)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
