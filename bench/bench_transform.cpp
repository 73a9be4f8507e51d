// "OvSz" of everything on a cell at the store's capacity (32,760 boxes, 16,368 paths of four
// vertices: 65,472 vertices, half of them wires and half closed polygons offset along their
// outlines), headless at 640 x 480 with the whole cell in view, including the erasing and
// drawing of what changed. The distance alternates between growing and shrinking so that the
// cell stays the same from one run to the next. Target: well under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/bench_support.h"
#include "db/cell_builder.h"
#include "editor/display/redraw.h"
#include "editor/edit/oversize.h"
#include "editor/edit/rotate.h"
#include "editor/shell/editor.h"
#include "platform/screen.h"
#include "platform/script.h"

namespace {

using zota::bench::enter_headless_folder;
using zota::bench::need;

using namespace zota;
using namespace zota::editor;

constexpr int columns = 182;  // boxes in a row: 180 rows of 182 = 32,760

struct Bench {
    std::unique_ptr<Editor> e = std::make_unique<Editor>();

    Bench() {
        enter_headless_folder("zota_bench_transform");
        if (!enter_video_mode(e->video, e->geometry)) std::abort();
        ObjectStore& s = e->store;
        s.start_cell();
        for (int n = 0; n < box_capacity; ++n) {
            const std::int32_t x = (n % columns) * 100, y = (n / columns) * 100;
            need(append_box(s, 1 + n % 16, x, y, x + 60, y + 40));
        }
        for (int n = 0; n < path_capacity; ++n) {
            const std::int32_t x = (n % 128) * 140, y = 20000 + (n / 128) * 160;
            const IntPoint wire[] = {{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}};
            const IntPoint triangle[] = {{x, y}, {x + 100, y}, {x + 50, y + 90}, {x, y}};
            need(append_path(s, 17 + n % 8, n % 2 ? 10 : 0, n % 2 ? wire : triangle, 4));
        }
        const int cell = need(save_new_cell(e->files, "FULL", 1));
        need(write_directory(e->directory));
        e->files.start_cell();
        e->files.state.resident_cell = cell;
        e->active_cell = cell;
        e->active_rank = 1;
        e->active_name = "FULL";
        for (int layer = 1; layer <= 64; ++layer)
            e->layer_colour[static_cast<std::size_t>(layer)] =
                static_cast<std::uint8_t>(1 + layer % 15);
        e->constants.view_text[0] = "-";
        e->constants.open_text[0] = "-";
        rebuild_layer_sets(*e);
        e->view.view_cx = 9000;
        e->view.view_cy = 20250;
        e->view.view_size = 52000;
        redraw(*e, frame::drawing_area);
        // Everything selected: all edges of every box, every vertex of every path.
        s.for_each_box([](int, BoxRef b) { b.set_flags(b.flags() | box_flags::edges); });
        s.for_each_path([](int, PathRef p) { p.set_flags(p.flags() | path_flags::selected); });
        s.for_each_vertex_record([](int, VertexRef v) { v.set_tag(v.tag() | vertex_tag::picked); });
    }
    ~Bench() {
        screen::close_screen();
        platform::set_script_path("");
    }
};

void BM_OversizeAll(benchmark::State& state) {
    Bench b;
    bool grow = true;
    for (auto _ : state) {
        set_queued_words(b.e->dialog, {grow ? "0.5" : "-0.5"});
        oversize_selection(*b.e);
        grow = !grow;
    }
    state.counters["boxes"] = b.e->store.box_count;
    state.counters["paths"] = b.e->store.path_count;
}
BENCHMARK(BM_OversizeAll)->Unit(benchmark::kMillisecond);

// The same cell turned by quarter turns about its middle: every box, path and vertex.
void BM_RotateAllQuarter(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        set_queued_words(b.e->dialog, {"900", "2025", "90"});
        rotate_selection(*b.e);
    }
}
BENCHMARK(BM_RotateAllQuarter)->Unit(benchmark::kMillisecond);

}  // namespace
