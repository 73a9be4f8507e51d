/*
 * Keeps map files in memory behind a mutex: a file is loaded on its first read, and changed maps
 * reach the disk only in flush. A tile gathers its writes in a table of its own that has no lock,
 * so one thread at a time may use it. Merging then moves those maps into the store by swapping
 * pointers, and the maps they displace go to the pool for later tiles to fill.
 */
#include "drc/map_files.h"

#include "db/atomic_file.h"
#include "db/text_lines.h"

namespace zota::drc {

void MapFileStore::write(std::string_view name, const Map& map) {
    const std::string file = map_file_name(name);
    std::lock_guard<std::mutex> lock(mutex_);
    Entry& entry = entries_[file];
    if (!entry.map) entry.map = allocate_map();
    if (!entry.map) return;  // no memory for it: skipped, like a file that cannot be made
    copy_map(*entry.map, map);
    entry.dirty = true;
}

bool MapFileStore::read(std::string_view name, Map& map) {
    const std::string file = map_file_name(name);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = entries_.find(file);
    if (found == entries_.end()) {
        std::string bytes;
        // A file of any other length is not a map: it reads as missing.
        const TextFileStatus status = read_text_file(file, bytes);
        if (status != TextFileStatus::ok || bytes.size() != map_file_bytes) return false;
        std::unique_ptr<Map> loaded = allocate_map();
        // Decoding comes before the entry is made, so a failed load leaves nothing behind and the
        // next read tries the file again.
        if (!loaded || !decode_map_file(bytes, *loaded)) return false;
        // Held as not dirty, since it matches the disk and flush need not rewrite it.
        found = entries_.emplace(file, Entry{std::move(loaded), false}).first;
    }
    copy_map(map, *found->second.map);
    return true;
}

std::vector<std::string> MapFileStore::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> failed;
    for (auto& [file, entry] : entries_) {
        if (!entry.dirty) continue;
        if (!write_file_atomically(file, encode_map_file(*entry.map))) failed.push_back(file);
        entry.dirty = false;
    }
    return failed;
}

void MapFileStore::forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

void MapFileStore::adopt(const std::string& file, std::unique_ptr<Map>& map) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry& entry = entries_[file];
    // For a file not held yet the new entry's map is null, and that is what the caller gets back.
    std::swap(entry.map, map);
    entry.dirty = true;
}

std::unique_ptr<Map> MapPool::take() {
    {
        // The inner block releases the lock before the allocation below, so a slow allocation does
        // not hold up other threads.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_.empty()) {
            std::unique_ptr<Map> map = std::move(free_.back());
            free_.pop_back();
            return map;
        }
    }
    return allocate_map();
}

void MapPool::give(std::unique_ptr<Map> map) {
    if (!map) return;
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(map));
}

void TileMapFiles::write(std::string_view name, const Map& map) {
    std::unique_ptr<Map>& held = written_[map_file_name(name)];
    // A second write of the same name reuses the tile's map.
    if (!held) held = pool_ ? pool_->take() : allocate_map();
    if (held) copy_map(*held, map);
}

bool TileMapFiles::read(std::string_view name, Map& map) {
    const auto found = written_.find(map_file_name(name));
    if (found == written_.end()) return shared_.read(name, map);
    copy_map(map, *found->second);
    return true;
}

// If tiles 1 and 2 both wrote a name, merging 1 and then 2 leaves tile 2's map in the store.
void TileMapFiles::merge_into(MapFileStore& store) {
    for (auto& [file, map] : written_) {
        // Null if write got no memory; adopted, it would be marked dirty and flush would
        // dereference it.
        if (!map) continue;
        store.adopt(file, map);
        // After the swap this is the store's earlier map, or null, which give ignores; without a
        // pool, clear frees it.
        if (pool_) pool_->give(std::move(map));
    }
    written_.clear();
}

}  // namespace zota::drc
