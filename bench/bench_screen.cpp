// Drawing throughput of the pixel screen, headless (the same framebuffer code a window uses):
// a large redraw makes hundreds of thousands of these calls.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

#include <cstdlib>

#include "platform/screen.h"

namespace screen = zota::screen;

namespace {

// The first benchmark to run opens the screen and none closes it, so the later ones find it open,
// skip open_screen and draw over whatever pixels are left. The environment is set first, ahead of
// any opening.
bool open_headless() {
    setenv("ZOTA_SCREEN", "headless", 1);
    unsetenv("ZOTA_SCRIPT");
    return screen::screen_is_open() || screen::open_screen(1024, 768);
}

void put_pixels(benchmark::State& state) {
    if (!open_headless()) {
        state.SkipWithError("no screen");
        return;
    }
    // The clip is inset by 8 columns at each side and 16 rows at top and bottom of 1024 x 768, so
    // the walk hits points on both sides of the clip test.
    const screen::ClipRect clip{8, 16, 1015, 751};
    const int colour = static_cast<int>(state.range(0));
    int x = 0, y = 0;
    for (auto _ : state) {
        screen::put_pixel(x, y, colour, clip);
        // 7 is odd, so x passes through all 1024 columns before it repeats; the mask works because
        // 1024 is a power of two. 768 is not, hence the remainder for y, which visits 256 rows (0,
        // 3 .. 765).
        x = (x + 7) & 1023;
        y = (y + 3) % 768;
    }
    benchmark::DoNotOptimize(screen::framebuffer.pixels.data());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(put_pixels)->Arg(12)->Arg(128 + 12)->ArgName("colour");

// Spans of a given length, solid or masked, replacing or XOR, walking down the screen.
void draw_spans(benchmark::State& state) {
    if (!open_headless()) {
        state.SkipWithError("no screen");
        return;
    }
    const screen::ClipRect clip{8, 16, 1015, 751};
    const int length = static_cast<int>(state.range(0));
    const int colour = static_cast<int>(state.range(1));
    const auto mask = static_cast<std::uint8_t>(state.range(2));
    int y = 0, x = 0;
    for (auto _ : state) {
        // The end column is inclusive: length 100 at x = 0 covers 0..99. As x stays within 0..255,
        // even a span of 700 ends at 954 at most, short of the right clip edge.
        screen::draw_span(x, x + length - 1, y, colour, mask, clip);
        y = (y + 1) % 768;
        x = (x + 13) & 255;
    }
    benchmark::DoNotOptimize(screen::framebuffer.pixels.data());
    state.SetItemsProcessed(state.iterations());
    // Bytes count the requested length at one per pixel, including the parts that the clip cuts
    // off.
    state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(draw_spans)
    ->ArgNames({"length", "colour", "mask"})
    ->Args({8, 12, 0xFF})
    ->Args({100, 12, 0xFF})
    ->Args({100, 128 + 12, 0xFF})
    ->Args({100, 12, 0xAA})
    ->Args({100, 128 + 12, 0xAA})
    ->Args({700, 12, 0xFF})
    ->Args({700, 128 + 12, 0x55});

// A whole 80-column row of text cells.
void text_row(benchmark::State& state) {
    if (!open_headless()) {
        state.SkipWithError("no screen");
        return;
    }
    char text[128];
    // Only the printable codes 32..126 occur; after 95 characters the pattern starts again. The
    // array has no terminating zero, so its length goes along in the call.
    for (int i = 0; i < 128; ++i)
        text[i] = static_cast<char>(32 + i % 95);
    int row = 1;
    for (auto _ : state) {
        screen::draw_text_cells(1, row, text, 128, 15, 1);
        // Rows run 1..48 and wrap: 48 % 48 + 1 is 1 again.
        row = row % 48 + 1;
    }
    state.SetItemsProcessed(state.iterations() * 128);
}
BENCHMARK(text_row);

// A shot of the whole 1024 x 768 screen.
void png_shot(benchmark::State& state) {
    if (!open_headless()) {
        state.SkipWithError("no screen");
        return;
    }
    for (int y = 0; y < 768; ++y)
        screen::draw_span(0, 1023, y, y % 16, 0xF0, screen::whole_screen());
    const std::string path = "bench_screen_shot.png";
    for (auto _ : state)
        benchmark::DoNotOptimize(screen::save_png(path));
    // Each iteration writes to the same name, so one removal at the end is enough.
    std::remove(path.c_str());
}
BENCHMARK(png_shot)->Unit(benchmark::kMillisecond);

}  // namespace
