/*
 * Keeps whole files in memory under their on-disk spelling and hands a copy out only while a new
 * stat of the file gives the stamp stored with it. fetch answers from a copy or reads the file and
 * keeps it, while keep_written takes bytes that have just been written. total_ must equal the
 * summed sizes of the entries, so every insertion and removal adjusts it, and clock_ numbers the
 * uses so that make_room can drop the least recently used. The two image functions at the end turn
 * a store's records into file bytes.
 */
#include "db/cell_cache.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "db/named_file.h"
#include "db/store.h"

namespace zota {

namespace {

FileStamp stamp_from(const struct stat& st) {
    FileStamp s;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::int64_t>(st.st_size);
    // The cast comes before the multiplication so that the product is formed in 64 bits; 2 s and 5
    // ns give 2000000005.
    s.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// Appends records 1..count of a kind as their file bytes, then a zero record.
bool append_section(std::vector<std::uint8_t>& out, ObjectStore& store, PageKind kind, int list,
                    int count, std::size_t file_bytes) {
    // A record without an address stops the copy with `out` partly filled, so the callers clear
    // it.
    for (int n = 1; n <= count; ++n) {
        const std::uint8_t* p = store.record_address(kind, n, list);
        if (!p) return false;
        out.insert(out.end(), p, p + file_bytes);
    }
    // Written for a count of 0 too, so a section is never empty.
    out.insert(out.end(), file_bytes, 0);
    return true;
}

// The file a name stands for on the disk: copies are kept under the spelling a read finds, so
// a name typed or stored in another case shares one copy with the file's own.
std::string on_disk(const std::string& path) {
    // A missing or ambiguous name comes back as given, which still lets forget look up a file that
    // is gone.
    const FoundName found = find_named_file(path);
    return found.match == NameMatch::other_case ? found.path : path;
}

}  // namespace

bool stamp_of(const std::string& path, FileStamp& stamp) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    stamp = stamp_from(st);
    return true;
}

// Finds a copy and checks it against the disk. A stale one, or one whose file can no longer be
// examined, is erased here and its size taken off total_; a good one is marked as just used.
CellFileCache::Entry* CellFileCache::current(const std::string& path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) return nullptr;
    FileStamp now;
    if (!stamp_of(path, now) || !(now == it->second.stamp)) {
        total_ -= it->second.bytes.size();
        entries_.erase(it);
        return nullptr;
    }
    it->second.used = ++clock_;
    return &it->second;
}

// The data returned is not a copy: it points into a cache entry or into scratch_, so it must be
// used before a later call drops that entry or refills scratch_.
CellFileCache::Bytes CellFileCache::fetch(const std::string& name) {
    Bytes out;
    const FoundName found = find_named_file(name);
    if (found.match == NameMatch::missing) return out;
    // Several spellings, or no ordinary file: the file's own reader refuses it with its reason.
    if (found.match == NameMatch::ambiguous) {
        out.status = Status::too_large;
        return out;
    }
    const std::string& path = found.path;
    if (Entry* e = current(path)) {
        ++hits;
        out.status = Status::hit;
        out.data = e->bytes.data();
        out.size = e->bytes.size();
        return out;
    }
    NamedOpen opened = NamedOpen::ok;
    std::FILE* f = open_found_file(found, opened);
    if (!f) {
        // Other failures to open leave the status as Bytes sets it initially.
        if (opened == NamedOpen::refused) out.status = Status::too_large;
        return out;
    }
    // Examining the open stream rather than the name ties the stamp to the file actually read,
    // even if another is renamed over it meanwhile.
    struct stat st;
    // The stamp is taken before reading: a file changed while it is read no longer matches
    // it afterwards, so the copy is dropped at its next use.
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > max_cached_file_bytes) {
        std::fclose(f);
        out.status = Status::too_large;
        return out;
    }
    const FileStamp stamp = stamp_from(st);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    bool error = std::ferror(f) != 0;
    // A file that grew after the stamp was taken is not what the stamp names.
    bool longer = !error && got == bytes.size() && std::fgetc(f) != EOF;
    if (std::fclose(f) != 0) error = true;
    ++files_read;
    bytes.resize(got);
    // For a stamped size of 100, reading 80 bytes hands those 80 over through scratch_, as failed
    // after a read error and otherwise as too_large. A 101st byte gives too_large with no data.
    // Neither result enters the cache.
    if (error || got != static_cast<std::size_t>(st.st_size) || longer) {
        if (longer) {
            out.status = Status::too_large;
            return out;
        }
        scratch_ = std::move(bytes);
        out.status = error ? Status::failed : Status::too_large;
        out.data = scratch_.data();
        out.size = scratch_.size();
        return out;
    }
    keep(path, std::move(bytes), stamp);
    // keep makes room before it inserts, so the new entry cannot have been evicted and this lookup
    // finds it.
    Entry& e = entries_[path];
    out.status = Status::read;
    out.data = e.bytes.data();
    out.size = e.bytes.size();
    return out;
}

// Call this once the file is complete on the disk, since the stamp is taken now. If the size there
// differs from the bytes given, or the file is too big to cache, any older copy is dropped
// instead.
void CellFileCache::keep_written(const std::string& name, std::vector<std::uint8_t> bytes) {
    const std::string path = on_disk(name);
    FileStamp stamp;
    if (bytes.size() > max_cached_file_bytes || !stamp_of(path, stamp) ||
        stamp.size != static_cast<std::int64_t>(bytes.size())) {
        forget(path);
        return;
    }
    keep(path, std::move(bytes), stamp);
}

// Compares with the cached copy without reading the file, so false can also mean that no current
// copy exists. A current copy counts as used, whatever the comparison gives.
bool CellFileCache::holds(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    Entry* e = current(on_disk(name));
    return e && e->bytes == bytes;
}

void CellFileCache::forget(const std::string& name) {
    // The spelling given is tried first, which spares a search of the disk when the key is already
    // resolved, as it is from keep.
    auto it = entries_.find(name);
    if (it == entries_.end()) it = entries_.find(on_disk(name));
    if (it == entries_.end()) return;
    total_ -= it->second.bytes.size();
    entries_.erase(it);
}

void CellFileCache::clear() {
    entries_.clear();
    total_ = 0;
}

void CellFileCache::keep(const std::string& path, std::vector<std::uint8_t> bytes,
                         const FileStamp& stamp) {
    // Removing the old copy first takes its size off total_; otherwise a replaced file would be
    // counted twice.
    forget(path);
    make_room(bytes.size());
    total_ += bytes.size();
    Entry& e = entries_[path];
    e.bytes = std::move(bytes);
    e.stamp = stamp;
    e.used = ++clock_;
}

void CellFileCache::make_room(std::size_t bytes) {
    // With a limit of 100, 90 held and 30 coming, the oldest entries go until at most 70 remain.
    // An empty cache ends the loop even when the new bytes alone exceed the limit.
    while (!entries_.empty() && total_ + bytes > limit_bytes) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        total_ -= oldest->second.bytes.size();
        entries_.erase(oldest);
    }
}

std::vector<std::uint8_t> geometry_image(ObjectStore& store) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(store.box_count) * box_bytes +
                static_cast<std::size_t>(store.path_count) * path_bytes +
                static_cast<std::size_t>(store.vertex_count) * vertex_bytes + 38);
    // Boxes, paths and vertices follow in this order, each section closed by its zero record. An
    // empty result therefore means failure, not an empty cell.
    if (!append_section(out, store, PageKind::box, 0, store.box_count, box_bytes) ||
        !append_section(out, store, PageKind::path, 0, store.path_count, path_bytes) ||
        !append_section(out, store, PageKind::vertex, 0, store.vertex_count, vertex_bytes))
        out.clear();
    return out;
}

// An invalid list gives an empty result, whereas a valid list without instances gives one zero
// record.
std::vector<std::uint8_t> instances_image(ObjectStore& store, int list) {
    std::vector<std::uint8_t> out;
    if (!store.valid_list(list)) return out;
    const int count = store.instance_count[static_cast<std::size_t>(list)];
    if (!append_section(out, store, PageKind::instance, list, count, instance_bytes)) out.clear();
    return out;
}

}  // namespace zota
