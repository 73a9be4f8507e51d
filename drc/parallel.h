#pragma once
// The tiles of one check on several threads. Only checks whose tiles are independent
// (tiles_independent) run this way: each worker has its own registers and keeps the map files
// its tile writes to itself, and the calling thread takes the finished tiles strictly in tile
// order, so the summary, the messages and the map files left behind are byte for byte what a
// run in order gives. Workers run at most a bounded number of tiles ahead of the one being
// taken, so memory stays small however many tiles a check has.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drc/interpreter.h"
#include "drc/map_files.h"

namespace zota::drc {

// What a tile reported, in the order it happened.
struct TileEvent {
    enum class Kind : std::uint8_t { flag, syntax_error };
    Kind kind = Kind::flag;
    std::string line;  // the operator line of a syntax error
};

struct TileOutcome {
    long index = 0;  // 0-based position in the tile order
    TileWindow window;
    std::vector<TileEvent> events;
    TileEnd end = TileEnd::done;
    FatalError fatal = FatalError::none;
    std::unique_ptr<TileMapFiles> files;  // the maps the tile wrote
    // The registers as the check's last tile left them (only on that tile), so that a later
    // check starts from what a run in order would leave.
    std::unique_ptr<Registers> registers;
};

struct ParallelJob {
    const std::vector<std::string>* operators = nullptr;
    Hierarchy* hierarchy = nullptr;
    MapFileStore* maps = nullptr;
    int cell = 0;
    const CheckQuantities* q = nullptr;
    TileArea area;
    TileWindow first;  // a valid first tile (wl <= ar, wb <= at)
    int threads = 1;
};

enum class TilesEnd { done, aborted, stopped };

// Runs every tile from `job.first` on. `emit` receives each finished tile in order on the
// calling thread and returns false to stop the run there (a fatal error). `poll_abort` is
// called on the calling thread while it waits; when it says stop, the result is aborted and
// `resume` is the window of the first tile not handed to `emit`.
TilesEnd run_tiles_parallel(const ParallelJob& job, const std::function<bool()>& poll_abort,
                            const std::function<bool(TileOutcome&)>& emit, TileWindow& resume);

// The number of worker threads: ZOTADRC_THREADS when it holds a number from 1 up, else the
// machine's cores (at least 1).
int default_thread_count();

}  // namespace zota::drc
