// The text console's costs that programs feel: repainting every cell (the help viewer's page
// turns, the extractor's screens), teletype scrolling of a message window, the dumps taken by
// every headless shot, a full repaint on a real terminal, and the outside-program calls.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/bench_support.h"
#include "platform/console.h"
#include "platform/system.h"

namespace {

using zota::bench::require;

namespace console = zota::console;

// Repaints all 2000 cells with a changing character and colour, as a page turn does.
void repaint(int round) {
    for (int r = 1; r <= console::rows; ++r)
        for (int c = 1; c <= console::columns; ++c)
            console::put_cell(c, r, static_cast<std::uint8_t>(0xB0 + (r + c + round) % 4),
                              static_cast<std::uint8_t>((r + round) & 0x7F));
    console::present();
}

void BM_HeadlessRepaint(benchmark::State& state) {
    setenv("ZOTA_CONSOLE", "headless", 1);
    require(console::open_console());
    int round = 0;
    for (auto _ : state)
        repaint(++round);
    console::close_console();
    state.SetItemsProcessed(state.iterations() * console::rows * console::columns);
}
BENCHMARK(BM_HeadlessRepaint);

void BM_TeletypeScrollingWindow(benchmark::State& state) {
    setenv("ZOTA_CONSOLE", "headless", 1);
    require(console::open_console());
    console::set_window(3, 17, 78, 23);
    for (auto _ : state)
        console::printf("Node %d connected to %s\n", 4711, "VDD");
    console::close_console();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TeletypeScrollingWindow);

void BM_ShotDumps(benchmark::State& state) {
    setenv("ZOTA_CONSOLE", "headless", 1);
    require(console::open_console());
    repaint(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(console::text_dump());
        benchmark::DoNotOptimize(console::colour_dump());
    }
    console::close_console();
}
BENCHMARK(BM_ShotDumps);

// The terminal backend on a pseudo-terminal, its output read away by a thread: what a full
// repaint costs in curses and in bytes written.
void BM_TerminalRepaint(benchmark::State& state) {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::atomic<long> bytes{0};
    std::atomic<bool> done{false};
    std::thread drain([&] {
        char buffer[8192];
        while (!done) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes += n;
        }
    });
    const int saved_in = ::dup(0), saved_out = ::dup(1);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    setenv("ZOTA_CONSOLE", "terminal", 1);
    setenv("TERM", "xterm-256color", 1);
    const bool opened = console::open_console();
    int round = 0;
    const long before = bytes;
    for (auto _ : state) {
        if (!opened) break;
        repaint(++round);
    }
    const long written = bytes - before;
    console::close_console();
    ::dup2(saved_in, 0);
    ::dup2(saved_out, 1);
    ::close(saved_in);
    ::close(saved_out);
    done = true;
    ::close(slave);
    drain.join();
    ::close(master);
    if (!opened) {
        state.SkipWithError("the terminal console did not open");
        return;
    }
    state.counters["bytes_per_repaint"] =
        static_cast<double>(written) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TerminalRepaint)->Unit(benchmark::kMicrosecond);

void BM_HostCommandHelpLine(benchmark::State& state) {
    setenv("ZOTADRIVE", "/opt/zota drive", 1);
    const std::string line = "\\ZOTA5\\ZHI.EXE " + zota::sys::quote_argument("Add Box");
    for (auto _ : state)
        benchmark::DoNotOptimize(zota::sys::host_command(line));
}
BENCHMARK(BM_HostCommandHelpLine);

void BM_RunCommandTrue(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(zota::sys::run_command("true"));
}
BENCHMARK(BM_RunCommandTrue)->Unit(benchmark::kMicrosecond);

}  // namespace
