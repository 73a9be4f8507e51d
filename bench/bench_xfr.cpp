// The interchange converters on a hierarchy of 10^6 boxes: 40 leaf cells of 25,000 boxes each,
// placed by 4 cells of 10, placed by one top cell. xfrout writes it as GDSII (64 MB) and xfrin
// reads that file into an empty drawing, each run as the program a user starts. Beside them,
// in the same run, KLayout reads and writes the same file; its figures are the time of its
// read and its write alone, measured inside its script, so its start-up (about two seconds)
// is not counted against it. Each also gives the processor time it took ("cpu_ms", user and
// system), the fairer figure on a machine that other work keeps busy.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "platform/system.h"

namespace {

using zota::bench::require;

using namespace zota;
namespace fs = std::filesystem;

constexpr int leaves = 40;
constexpr int boxes_per_leaf = 25000;

// Made once; never destroyed, so that the removal at exit still has its name.
const std::string& folder() {
    static const std::string& f = *[] {
        auto* path = new std::string(fs::temp_directory_path().string() + "/zota_bench_xfr_" +
                                     std::to_string(::getpid()));
        fs::create_directories(*path + "/drawing");
        const std::string here = fs::current_path().string();
        fs::current_path(*path + "/drawing");
        ObjectStore store;
        CellDirectory directory;
        CellFiles files(store, directory);
        for (int leaf = 0; leaf < leaves; ++leaf) {
            store.start_cell();
            for (int k = 0; k < boxes_per_leaf; ++k) {
                const int x = (k % 250) * 40, y = (k / 250) * 40 + (leaf % 7);
                require(append_box(store, 1 + k % 4, x, y, x + 20 + k % 11, y + 25) != 0);
            }
            require(save_new_cell(files, "L" + std::to_string(leaf), 1) != 0);
        }
        for (int mid = 0; mid < 4; ++mid) {
            store.start_cell();
            for (int k = 0; k < 10; ++k)
                require(append_instance(store, 0, mid * 10 + k + 1, k * 11000, 0, k % 8) != 0);
            require(save_new_cell(files, "M" + std::to_string(mid), 2) != 0);
        }
        store.start_cell();
        for (int mid = 0; mid < 4; ++mid)
            require(append_instance(store, 0, leaves + mid + 1, 0, mid * 12000, 0) != 0);
        require(save_new_cell(files, "TOP", 3) != 0);
        require(write_directory(directory));
        Constants constants;
        require(write_constants(constants) == 1);
        fs::current_path(here);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(folder(), ec);
        });
        return path;
    }();
    return f;
}

std::string program(const char* name) {
    return sys::product_dir() + "/" + name;
}

// Processor time, user and system, of the children waited for so far, in milliseconds.
double children_cpu_ms() {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void BM_XfroutGds(benchmark::State& state) {
    const std::string line =
        "cd " + folder() + "/drawing && " + program("xfrout") + " . ../out.gds >/dev/null";
    const double cpu = children_cpu_ms();
    for (auto _ : state)
        if (std::system(line.c_str()) != 0) state.SkipWithError("xfrout failed");
    state.counters["boxes"] = leaves * boxes_per_leaf;
    state.counters["cpu_ms"] = (children_cpu_ms() - cpu) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_XfroutGds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_XfrinGds(benchmark::State& state) {
    const std::string target = folder() + "/imported";
    const std::string line =
        "cd " + target + " && " + program("xfrin") + " ../out.gds . >/dev/null";
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directories(target);
        fs::copy_file(folder() + "/drawing/CONSTS5.DBD", target + "/CONSTS5.DBD");
        state.ResumeTiming();
        const double before = children_cpu_ms();
        if (std::system(line.c_str()) != 0)
            state.SkipWithError("xfrin failed (run XfroutGds first)");
        cpu += children_cpu_ms() - before;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_XfrinGds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// KLayout's own read and write of out.gds, timed inside KLayout.
void klayout(benchmark::State& state, bool write) {
    if (std::system("command -v klayout >/dev/null 2>&1") != 0) {
        state.SkipWithError("KLayout is not installed");
        return;
    }
    const std::string script = folder() + "/time.py";
    if (std::FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs(
            "import pya, time\n"
            "ly = pya.Layout()\n"
            "t0, c0 = time.perf_counter(), time.process_time()\n"
            "ly.read(fn)\n"
            "t1, c1 = time.perf_counter(), time.process_time()\n"
            "ly.write(out)\n"
            "t2, c2 = time.perf_counter(), time.process_time()\n"
            "print('%.6f %.6f %.6f %.6f' % (t1 - t0, t2 - t1, c1 - c0, c2 - c1))\n",
            f);
        std::fclose(f);
    }
    const std::string line = "klayout -b -r " + script + " -rd fn=" + folder() +
                             "/out.gds -rd out=" + folder() + "/klayout.gds 2>/dev/null";
    double cpu = 0;
    for (auto _ : state) {
        std::FILE* p = ::popen(line.c_str(), "r");
        double read = 0, wrote = 0, read_cpu = 0, write_cpu = 0;
        if (!p || std::fscanf(p, "%lf %lf %lf %lf", &read, &wrote, &read_cpu, &write_cpu) != 4) {
            if (p) ::pclose(p);
            state.SkipWithError("KLayout did not read out.gds (run XfroutGds first)");
            return;
        }
        ::pclose(p);
        state.SetIterationTime(write ? wrote : read);
        cpu += 1e3 * (write ? write_cpu : read_cpu);
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

void BM_KLayoutReadGds(benchmark::State& state) {
    klayout(state, false);
}
BENCHMARK(BM_KLayoutReadGds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_KLayoutWriteGds(benchmark::State& state) {
    klayout(state, true);
}
BENCHMARK(BM_KLayoutWriteGds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
