// "Smsh" on cells at the store's capacity, headless at 640 x 480, each run the whole command
// as the user waits for it: the DSSBKUP backup, the conversions and the redraw. Arg 0 is the
// scene:
//   0  one selected instance of a full cell (32,760 boxes, 16,368 wires, 65,472 vertices),
//      mirrored and turned, flattened into an empty cell, which is then full;
//   1  every other box of 32,760 wholly selected: 13,094 of them, from the last, turned into
//      polygons (the vertices are full then), the others refused;
//   2  100 selected texts of 8 characters beside 10,000 wires, turned into their glyphs;
//   3  a full cell with every box and path selected: nothing fits, everything stays.
// Target: each well under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "db/cell_builder.h"
#include "db/cell_cache.h"
#include "db/cell_files.h"
#include "db/messages.h"
#include "db/text_font.h"
#include "editor/display/redraw.h"
#include "editor/edit/smash.h"
#include "editor/shell/editor.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "platform/system.h"

namespace {

using zota::bench::enter_headless_folder;
using zota::bench::need;

using namespace zota;
using namespace zota::editor;

// A full cell: boxes on a grid and wires of four vertices.
void fill_full(ObjectStore& s) {
    for (int n = 0; n < box_capacity; ++n) {
        const std::int32_t x = (n % 200) * 100, y = (n / 200) * 100;
        need(append_box(s, 1 + n % 8, x, y, x + 60, y + 60));
    }
    for (int n = 0; n < path_capacity; ++n) {
        const std::int32_t x = (n % 128) * 150, y = (n / 128) * 150;
        const IntPoint points[] = {{x, y}, {x + 50, y}, {x + 50, y + 50}, {x + 90, y + 50}};
        need(append_path(s, 9 + n % 4, 10, points, 4));
    }
}

void select_all(ObjectStore& s, bool boxes, bool paths) {
    if (boxes) s.for_each_box([](int, BoxRef b) { b.set_flags(b.flags() | box_flags::edges); });
    if (!paths) return;
    s.for_each_path([](int, PathRef p) { p.set_flags(p.flags() | path_flags::selected); });
    s.for_each_vertex_record([](int, VertexRef v) { v.set_tag(v.tag() | vertex_tag::picked); });
}

// An editor on a headless screen in a scratch drawing folder with TOP open; `image` and
// `instances` keep TOP's records as they are before each smash.
struct Bench {
    std::unique_ptr<Editor> e = std::make_unique<Editor>();
    std::vector<std::uint8_t> image, instances;
    // The store's refusals go to the silent default sink: thousands of them would otherwise
    // each paint the dialog line.
    ScopedMessageSink installed{nullptr};

    explicit Bench(int scene) {
        enter_headless_folder("zota_bench_cells");
        if (!enter_video_mode(e->video, e->geometry)) std::abort();
        if (load_font(sys::product_dir() + "/TFF.DBD", e->font) != 1) e->font.bytes.fill(255);
        e->dialog.dialog_row = e->geometry.rows;
        e->dialog.line_right = e->geometry.menu_left - 1;
        e->dialog.dialog_line_live = true;
        for (int layer = 1; layer <= 64; ++layer)
            e->layer_colour[static_cast<std::size_t>(layer)] = static_cast<std::uint8_t>(7);

        ObjectStore& s = e->store;
        int rank = 1;
        s.start_cell();
        if (scene == 0) {
            fill_full(s);
            const int full = need(save_new_cell(e->files, "FULL", 1));
            s.start_cell();
            need(append_instance(s, 0, full, 1000, 1000, 5));
            need(s.put_instance(full | instance_tag::selected | (5 << 11), 0, instance_field::tag,
                                1));
            rank = 2;
        } else if (scene == 1) {
            for (int n = 0; n < box_capacity; ++n) {
                const std::int32_t x = (n % 200) * 100, y = (n / 200) * 100;
                need(append_box(s, 1 + n % 8, x, y, x + 60, y + 60));
                if (n % 2 == 0)
                    need(s.put_box(s.get_box(box_field::flags, s.box_count) | box_flags::edges,
                                   box_field::flags, s.box_count));
            }
        } else if (scene == 2) {
            for (int n = 0; n < 10000; ++n) {
                const std::int32_t x = (n % 100) * 200, y = (n / 100) * 200;
                const IntPoint points[] = {{x, y}, {x + 50, y}, {x + 50, y + 50}, {x + 90, y}};
                need(append_path(s, 9, 10, points, 4));
            }
            for (int n = 0; n < 100; ++n) {
                const int t = need(
                    append_text(s, 2, {(n % 10) * 2000, (n / 10) * 2000}, "ABCDEFGH", 150, n % 8));
                need(s.put_path(s.get_path(path_field::flags, t) | path_flags::selected,
                                path_field::flags, t));
            }
        } else {
            fill_full(s);
            select_all(s, true, true);
        }
        const int top = need(e->directory.add_entry("TOP", rank));
        e->active_cell = top;
        e->active_rank = rank;
        e->active_name = "TOP";
        s.active_rank = rank;
        e->files.state.resident_cell = top;
        e->constants.view_text[static_cast<std::size_t>(rank - 1)] = "-";
        rebuild_layer_sets(*e);
        e->view.view_size = 21000;
        e->view.view_cx = 10000;
        e->view.view_cy = 8000;
        image = geometry_image(s);
        instances = instances_image(s, 0);
        redraw(*e, frame::drawing_area);
    }
    ~Bench() { screen::close_screen(); }

    void put_back() {
        ObjectStore& s = e->store;
        s.start_cell();
        s.active_rank = e->active_rank;
        if (read_geometry_bytes(s, image.data(), image.size(), false) != 0 ||
            read_instances_bytes(s, instances.data(), instances.size(), 0, 0) != 0)
            std::abort();
        e->files.state.resident_cell = e->active_cell;
    }
};

void BM_Smash(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        b.put_back();
        set_queued_words(b.e->dialog, {"y"});
        state.ResumeTiming();
        smash_selection(*b.e);
    }
    ObjectStore& s = b.e->store;
    state.counters["boxes"] = s.box_count;
    state.counters["paths"] = s.path_count;
    state.counters["vertices"] = s.vertex_count;
}
BENCHMARK(BM_Smash)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
