#pragma once
// The map files of a run. MAP writes one per tile, PUSH and DSP read them back; written to
// disk tile by tile they would cost a file replacement per operator and tile. So the run keeps
// them in memory and writes each file that changed, in its exact 51,200-byte form, when a
// check ends, when the run ends in any way, and before any outside program runs (the hardcopy,
// the shell): whenever something outside the run could look, the folder holds what writing
// every tile would have left. A file not yet written in this run is read from the folder.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "drc/interpreter.h"

namespace zota::drc {

class MapFileStore : public MapFiles {
  public:
    void write(std::string_view name, const Map& map) override;
    [[nodiscard]] bool read(std::string_view name, Map& map) override;
    // Writes every changed map to its file, atomically. Returns the names of the files that
    // could not be written (their old content stays; the next flush does not try them again
    // unless the run writes them again).
    [[nodiscard]] std::vector<std::string> flush();
    // Forgets what is held (after flush): the next read goes to the folder again.
    void forget();
    // Takes `map` as the map of file `file` (a name as map_file_name makes it); `map` gets the
    // one held before, or null.
    void adopt(const std::string& file, std::unique_ptr<Map>& map);

  private:
    struct Entry {
        std::unique_ptr<Map> map;
        bool dirty = false;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;  // by file name
};

// Maps passed round between the tiles of a run on several threads, so that tiles neither
// allocate nor free them: in a busy run that would cost a system call and a round of
// interrupts of the other threads now and then, on the thread that takes the tiles in order.
class MapPool {
  public:
    // A map of any content, or a new one; null when memory cannot be had.
    std::unique_ptr<Map> take();
    void give(std::unique_ptr<Map> map);

  private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Map>> free_;
};

// The map files as one tile of a check run on several threads sees them: what the tile writes
// stays with it until the run takes the tile's results in tile order (merge_into); reads of
// names the tile has not written go to the shared store (the checks run this way never do).
class TileMapFiles : public MapFiles {
  public:
    // Maps come from `pool` when given (and go back to it from the store), else from the heap.
    explicit TileMapFiles(MapFileStore& shared, MapPool* pool = nullptr)
        : shared_(shared), pool_(pool) {}
    void write(std::string_view name, const Map& map) override;
    [[nodiscard]] bool read(std::string_view name, Map& map) override;
    // Hands every map written by the tile to `store`, in the order of their names (the maps
    // themselves: the store's earlier maps go to the pool).
    void merge_into(MapFileStore& store);
    void clear() { written_.clear(); }

  private:
    MapFileStore& shared_;
    MapPool* pool_;
    std::map<std::string, std::unique_ptr<Map>> written_;
};

}  // namespace zota::drc
