// The object store and the cell files at full capacity: loading and saving a cell of 32,760
// boxes, 16,368 paths and 65,472 vertices beside a plain copy, read and write of the same
// file, and walking every field of every record through the get operations, as the drawing
// loops do.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/store.h"

using namespace zota;

namespace {

using zota::bench::require;

// Fills a store to all three capacities with records that follow from their numbers alone, so each
// caller gets the same cell.
void fill_full_cell(ObjectStore& s) {
    s.start_cell();
    for (int n = 1; n <= box_capacity; ++n) {
        s.box_count = n;
        // Fields are flags, left, bottom, right, top: box 1 is (1, -1) to (11, 9). Each box is 10
        // x 10, one step further down the diagonal than the last.
        require(
            s.put_box_record({static_cast<std::uint16_t>(1 + n % 64), n, -n, n + 10, 10 - n}, n));
    }
    for (int p = 1; p <= path_capacity; ++p) {
        s.path_count = p;
        // Path p owns the four vertices from 4p - 3: path 1 has 1..4, path 2 has 5..8, and path
        // 16,368 ends at 65,472, which still fits the 16-bit link.
        require(s.put_path_record(
            {static_cast<std::uint16_t>(1 + p % 64), p % 9, static_cast<std::uint16_t>(4 * p - 3)},
            p));
        for (int k = 0; k < 4; ++k) {
            int v = 4 * p - 3 + k;
            s.vertex_count = v;
            // Each vertex carries its path's number as tag and links to the next one; the fourth
            // links to 0, which ends the chain. That works because vertices are numbered from 1.
            require(s.put_vertex_record({static_cast<std::uint16_t>(p), p, k,
                                         static_cast<std::uint16_t>(k < 3 ? v + 1 : 0)},
                                        v));
        }
    }
}

// A scratch folder holding FULL.BP5, made once per run. It lies on a memory file system when
// the machine has one (/dev/shm), where the flush to disk of a save costs nothing, so that a
// save is timed without its fsync against a plain write of the same bytes.
const std::string& full_cell_folder() {
    // The static's initialiser runs at the first call only, so whichever benchmark comes first
    // pays for building the file, outside its timed loop. The folder is left in place afterwards.
    static std::string folder = [] {
        // mkdtemp writes the chosen name into its argument, so the templates must be writable
        // arrays, and the result is copied into a string before they go out of scope. If neither
        // folder can be made, plain /tmp serves.
        char shm[] = "/dev/shm/zota_bench_store_XXXXXX";
        char tmp[] = "/tmp/zota_bench_store_XXXXXX";
        const char* made = mkdtemp(shm);
        if (!made) made = mkdtemp(tmp);
        const std::string name = made ? made : "/tmp";
        ObjectStore s;
        CellDirectory d;
        CellFiles files(s, d);
        fill_full_cell(s);
        // The prefix is joined to the name as it stands, so it needs its closing slash. 0 means
        // success.
        require(files.write_geometry(name + "/", "FULL") == 0);
        return name;
    }();
    return folder;
}

// Gives an empty string when the file cannot be opened.
std::string full_cell_bytes() {
    std::string bytes;
    std::FILE* f = std::fopen((full_cell_folder() + "/FULL.BP5").c_str(), "rb");
    if (!f) return bytes;
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.append(chunk, got);
    std::fclose(f);
    return bytes;
}

// The plain file operations a load and a save are measured against, on the same file.
bool copy_file(const std::string& from, const std::string& to) {
    std::error_code ec;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                                      ec);
}
// One fread of the whole buffer: the caller sizes it, and a file longer than that is cut off.
// Returns the bytes read, 0 if the file does not open.
std::size_t read_file(const std::string& path, std::vector<char>& into) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    const std::size_t got = std::fread(into.data(), 1, into.size(), f);
    std::fclose(f);
    return got;
}
bool write_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write; it
    // also flushes the last buffered bytes, and a failure there makes the result false. Nothing is
    // forced to disk.
    return std::fclose(f) == 0 && ok;
}

void BM_CopyFullCellFile(benchmark::State& state) {
    const std::string folder = full_cell_folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(copy_file(folder + "/FULL.BP5", folder + "/COPY.BP5"));
}
BENCHMARK(BM_CopyFullCellFile)->Unit(benchmark::kMillisecond);

void BM_ReadFullCellFile(benchmark::State& state) {
    const std::string path = full_cell_folder() + "/FULL.BP5";
    // One byte more than the file, so that the single fread runs into the end of the file and the
    // buffer is never empty.
    std::vector<char> buffer(full_cell_bytes().size() + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(read_file(path, buffer));
}
BENCHMARK(BM_ReadFullCellFile)->Unit(benchmark::kMillisecond);

void BM_WriteFullCellFile(benchmark::State& state) {
    const std::string path = full_cell_folder() + "/WRITTEN.BP5";
    // Read before the loop, so that only the write is timed.
    const std::string bytes = full_cell_bytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(write_file(path, bytes));
}
BENCHMARK(BM_WriteFullCellFile)->Unit(benchmark::kMillisecond);

void BM_LoadFullCell(benchmark::State& state) {
    const std::string prefix = full_cell_folder() + "/";
    ObjectStore s;
    CellDirectory d;
    CellFiles files(s, d);
    for (auto _ : state) {
        int result = files.read_geometry(prefix, "FULL", false);
        benchmark::DoNotOptimize(result);
    }
    // Looks at the store once, after the loop, so it is the last load that is checked.
    if (s.vertex_count != vertex_capacity) state.SkipWithError("short load");
    // 32,760 + 16,368 + 65,472 = 114,600 records per load.
    state.SetItemsProcessed(state.iterations() * (box_capacity + path_capacity + vertex_capacity));
}
BENCHMARK(BM_LoadFullCell)->Unit(benchmark::kMillisecond);

void BM_LoadFullCellExtractor(benchmark::State& state) {
    const std::string folder = full_cell_folder();
    ObjectStore s(StoreLayout::extractor);
    for (auto _ : state) {
        // Takes the folder without a closing slash, unlike the prefix that read_geometry gets.
        int result = read_geometry_reduced(s, folder, "FULL", true);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_LoadFullCellExtractor)->Unit(benchmark::kMillisecond);

// A save is an atomic replacement: a temporary file, the records, the flush (free on a memory
// file system) and the rename.
void BM_SaveFullCell(benchmark::State& state) {
    const std::string prefix = full_cell_folder() + "/";
    ObjectStore s;
    CellDirectory d;
    CellFiles files(s, d);
    fill_full_cell(s);
    for (auto _ : state) {
        // Saves under its own name, so FULL.BP5 stays as it was made for the load benchmarks.
        int result = files.write_geometry(prefix, "SAVED");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SaveFullCell)->Unit(benchmark::kMillisecond);

// The five side by side, each round timing one of each, with the ratios as counters: load
// over copy and over read, save over write.
void BM_LoadAndSaveBesideFileOperations(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string folder = full_cell_folder();
    const std::string bytes = full_cell_bytes();
    std::vector<char> buffer(bytes.size() + 1);
    ObjectStore s;
    CellDirectory d;
    CellFiles files(s, d);
    double copy = 0, read = 0, write = 0, load = 0, save = 0;
    // Adds the seconds one step takes to the total it is given, so each of the five keeps its own
    // sum over the rounds.
    auto timed = [](double& total, auto&& step) {
        const auto start = Clock::now();
        step();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    };
    // Running all five in each round spreads a slow spell of the machine over them alike, which
    // keeps the ratios steadier than separate runs would.
    for (auto _ : state) {
        timed(copy, [&] { copy_file(folder + "/FULL.BP5", folder + "/COPY.BP5"); });
        timed(read, [&] { read_file(folder + "/FULL.BP5", buffer); });
        timed(write, [&] { write_file(folder + "/WRITTEN.BP5", bytes); });
        timed(load, [&] { require(files.read_geometry(folder + "/", "FULL", false) == 0); });
        // Saves what the load just before it put into the store. The store starts empty here, so
        // the save has to follow the load.
        timed(save, [&] { require(files.write_geometry(folder + "/", "SAVED") == 0); });
    }
    const double n = static_cast<double>(state.iterations());
    // Mean milliseconds per round: a total of 0.5 s over 100 rounds gives 5.
    state.counters["copy_ms"] = 1000 * copy / n;
    state.counters["read_ms"] = 1000 * read / n;
    state.counters["write_ms"] = 1000 * write / n;
    state.counters["load_ms"] = 1000 * load / n;
    state.counters["save_ms"] = 1000 * save / n;
    // The totals cover the same number of rounds, so they divide directly.
    state.counters["load/copy"] = load / copy;
    state.counters["load/read"] = load / read;
    state.counters["save/write"] = save / write;
}
BENCHMARK(BM_LoadAndSaveBesideFileOperations)->Unit(benchmark::kMillisecond);

// Every field of every record through get: 5 x 32,760 + 3 x 16,368 + 4 x 65,472 gets.
void field_walk(benchmark::State& state, ObjectStore& s) {
    // The filling happens here, so a caller has to set up the store's memory mode before it hands
    // the store over.
    fill_full_cell(s);
    for (auto _ : state) {
        std::int64_t sum = 0;
        // Goes record by record with the fields innermost; field 0 is the flags and the numbers
        // start at 1.
        for (int n = 1; n <= s.box_count; ++n)
            for (int f = 0; f <= 4; ++f)
                sum += s.get_box(f, n);
        for (int n = 1; n <= s.path_count; ++n)
            for (int f = 0; f <= 2; ++f)
                sum += s.get_path(f, n);
        for (int n = 1; n <= s.vertex_count; ++n)
            for (int f = 0; f <= 3; ++f)
                sum += s.get_vertex(f, n);
        // Using the sum keeps the compiler from dropping the gets.
        benchmark::DoNotOptimize(sum);
    }
    // 163,800 + 49,104 + 261,888 = 474,792 gets per iteration.
    state.SetItemsProcessed(state.iterations() *
                            (5 * box_capacity + 3 * path_capacity + 4 * vertex_capacity));
}

void BM_FieldWalk(benchmark::State& state) {
    ObjectStore s;
    field_walk(state, s);
}
BENCHMARK(BM_FieldWalk)->Unit(benchmark::kMillisecond);

void BM_FieldWalkVirtualHeap(benchmark::State& state) {
    ObjectStore s;
    // Survey and mode are both settled while the store is still empty; field_walk then fills it
    // under that choice.
    s.set_survey({524288, 0, 0, 0, 0, 1 << 20});
    std::string mode = "DISK";
    s.choose_memory_mode(mode);
    field_walk(state, s);
}
BENCHMARK(BM_FieldWalkVirtualHeap)->Unit(benchmark::kMillisecond);

// The same walk through the record views.
void BM_RecordViews(benchmark::State& state) {
    ObjectStore s;
    fill_full_cell(s);
    for (auto _ : state) {
        std::int64_t sum = 0;
        s.for_each_box(
            [&](int, BoxRef b) { sum += b.flags() + b.left() + b.bottom() + b.right() + b.top(); });
        s.for_each_path([&](int, PathRef p) { sum += p.flags() + p.width() + p.first_vertex(); });
        s.for_each_vertex_record(
            [&](int, VertexRef v) { sum += v.tag() + v.x() + v.y() + v.next(); });
        benchmark::DoNotOptimize(sum);
    }
    // The same item count as in field_walk, so the two rates compare field for field.
    state.SetItemsProcessed(state.iterations() *
                            (5 * box_capacity + 3 * path_capacity + 4 * vertex_capacity));
}
BENCHMARK(BM_RecordViews)->Unit(benchmark::kMillisecond);

void BM_CellExtentFullCell(benchmark::State& state) {
    ObjectStore s;
    // Stays empty: the filled cell has only boxes and paths and places no other cell.
    CellDirectory d;
    fill_full_cell(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(cell_extent(s, d, 1));
}
BENCHMARK(BM_CellExtentFullCell)->Unit(benchmark::kMillisecond);

void BM_CleanUpFullCell(benchmark::State& state) {
    ObjectStore s;
    for (auto _ : state) {
        state.PauseTiming();
        // Filled anew for each iteration, with the clock stopped, because clean_up changes the
        // store and a second run on the result would have different work to do.
        fill_full_cell(s);
        // Sets the first vertex of paths 1, 3, 5 .. to 0. That leaves 8,184 paths without a chain
        // and 32,736 vertices that no path leads to, spread evenly among the live ones.
        for (int p = 1; p <= s.path_count; p += 2)
            require(s.put_path(0, path_field::first_vertex, p));
        state.ResumeTiming();
        s.clean_up(false);
    }
}
BENCHMARK(BM_CleanUpFullCell)->Unit(benchmark::kMillisecond);

}  // namespace
