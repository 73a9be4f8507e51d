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
        if (!loaded || !decode_map_file(bytes, *loaded)) return false;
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

void TileMapFiles::write(std::string_view name, const Map& map) {
    std::unique_ptr<Map>& held = written_[map_file_name(name)];
    if (!held) held = allocate_map();
    if (held) copy_map(*held, map);
}

bool TileMapFiles::read(std::string_view name, Map& map) {
    const auto found = written_.find(map_file_name(name));
    if (found == written_.end()) return shared_.read(name, map);
    copy_map(map, *found->second);
    return true;
}

void TileMapFiles::merge_into(MapFileStore& store) {
    for (const auto& [file, map] : written_) {
        // File names here are "ZOTADR" + name + ".MAP"; the store wants the name back.
        const std::string name = file.substr(6, file.size() - 10);
        store.write(name, *map);
    }
}

}  // namespace zota::drc
