#include "db/cell_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "db/atomic_file.h"
#include "db/messages.h"
#include "db/named_file.h"

namespace zota {

namespace {

constexpr std::size_t read_chunk_bytes = 1 << 16;
constexpr std::uint8_t zeros[box_bytes] = {};

// Names reach the file system only when they cannot leave the folder.
bool usable_file_name(const std::string& name) {
    static constexpr char forbidden[] = "\"*+,./:;<=>?[\\]|";
    if (name.empty() || name.size() > static_cast<std::size_t>(cell_name_chars)) return false;
    for (char ch : name) {
        auto c = static_cast<signed char>(ch);
        if (c < 33 || c == 127 || std::strchr(forbidden, ch)) return false;
    }
    return true;
}

// The bytes of a cell file, a window at a time: from a file in chunks of read_chunk_bytes
// (or, for a stream that others go on reading, exactly what is asked for), or from bytes in
// memory. The readers scan whole runs of records in the window instead of asking for each.
class ByteSource {
  public:
    enum class Reading { chunks, exact };
    ByteSource(std::FILE* file, Reading reading)
        : file_(file), exact_(reading == Reading::exact), buffer_(new std::uint8_t[capacity()]) {
        data_ = buffer_.get();
    }
    ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Makes at least n bytes (n at most box_bytes) available at data(), unless the end
    // comes first; returns the bytes available.
    std::size_t fill(std::size_t n) {
        std::size_t left = size_ - at_;
        if (left >= n || !file_ || ended_) return left;
        std::uint8_t* buffer = buffer_.get();
        std::memmove(buffer, buffer + at_, left);
        at_ = 0;
        size_ = left;
        const std::size_t want = exact_ ? n - left : capacity() - left;
        const std::size_t got = std::fread(buffer + left, 1, want, file_);
        size_ += got;
        if (got < want) {
            ended_ = true;
            if (std::ferror(file_)) error_ = true;
        }
        return size_;
    }
    const std::uint8_t* data() const { return data_ + at_; }
    void consume(std::size_t n) { at_ += n; }
    bool error() const { return error_; }

  private:
    std::size_t capacity() const { return exact_ ? box_bytes : read_chunk_bytes; }
    std::FILE* file_ = nullptr;
    bool exact_ = false;
    bool ended_ = false;
    bool error_ = false;
    std::unique_ptr<std::uint8_t[]> buffer_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
};

// Reads one section of `file_bytes` records: `take(records, k)` receives runs of k records
// in file order (as the bytes lie in the window) until `limit` have been taken and returns
// false to stop the section. Further records are read over up to the section's end, so that
// the next section starts at its own first record; a record cut short by the end of the
// file is dropped and ends the section. False when `take` refused.
template <std::size_t file_bytes, class Take>
bool read_records(ByteSource& in, int limit, Take take) {
    static_assert(file_bytes <= box_bytes, "a record fits in any window");
    std::size_t room = limit > 0 ? static_cast<std::size_t>(limit) : 0;
    for (;;) {
        const std::size_t available = in.fill(file_bytes);
        if (available < file_bytes) {
            in.consume(available);
            return true;
        }
        const std::uint8_t* at = in.data();
        const std::size_t whole = available / file_bytes;
        std::size_t records = 0;
        while (records < whole && load_u16(at + records * file_bytes) != 0)
            ++records;
        const std::size_t kept = std::min(records, room);
        if (kept > 0 && !take(at, kept)) return false;
        room -= kept;
        if (records < whole) {
            in.consume((records + 1) * file_bytes);
            return true;
        }
        in.consume(records * file_bytes);
    }
}

// Reads one section of a kind into the store after its first `count` records, up to the
// kind's capacity, page run by page run. False when a page could not be had; `count` then
// holds the records read so far.
template <std::size_t file_bytes>
bool read_section(ObjectStore& store, PageKind kind, int list, int& count, ByteSource& in) {
    const auto size = static_cast<std::size_t>(store.record_bytes(kind));
    const int per_page = store.records_per_page(kind);
    return read_records<file_bytes>(
        in, store.capacity(kind) - count, [&](const std::uint8_t* records, std::size_t k) {
            while (k > 0) {
                std::uint8_t* to = store.record_address(kind, count + 1, list);
                if (!to) return false;
                const std::size_t run =
                    std::min(k, static_cast<std::size_t>(per_page - count % per_page));
                if (size == file_bytes) {
                    std::memcpy(to, records, run * file_bytes);
                } else {
                    for (std::size_t r = 0; r < run; ++r) {
                        std::memcpy(to + r * size, records + r * file_bytes, file_bytes);
                        std::memset(to + r * size + file_bytes, 0, size - file_bytes);
                    }
                }
                records += run * file_bytes;
                count += static_cast<int>(run);
                k -= run;
            }
            return true;
        });
}

int read_instances_from(ObjectStore& store, ByteSource& in, int list, int keep) {
    if (!store.valid_list(list)) return 1;
    auto at = static_cast<std::size_t>(list);
    if (keep < 0) keep = 0;
    if (keep > store.instance_count[at]) keep = store.instance_count[at];
    if (keep == 0) {
        for (int k = list; k < instance_lists; ++k)
            store.level_cell[static_cast<std::size_t>(k)] = 0;
        store.reset_high_page(PageKind::instance, list);
    }
    int count = keep;
    bool pages = read_section<instance_bytes>(store, PageKind::instance, list, count, in);
    store.instance_count[at] = count;
    return pages && !in.error() ? 0 : 1;
}

// Moves the links of the records appended after (paths0, vertices0) into the merged
// numbering: file numbers are 1-based within the file.
void relink_appended(ObjectStore& store, int paths0, int vertices0) {
    for (int n = paths0 + 1; n <= store.path_count; ++n) {
        PathRef p = store.path_ref(n);
        if (p && p.first_vertex() != 0) p.set_first_vertex(p.first_vertex() + vertices0);
    }
    for (int n = vertices0 + 1; n <= store.vertex_count; ++n) {
        VertexRef v = store.vertex_ref(n);
        if (!v) continue;
        std::int32_t tag = static_cast<std::uint16_t>(v.tag());
        v.set_tag((tag & ~vertex_tag::owner_mask) |
                  ((v.owner() + paths0) & vertex_tag::owner_mask));
        if (v.next() != 0) v.set_next(v.next() + vertices0);
    }
}

int read_geometry_from(ObjectStore& store, ByteSource& in, bool append) {
    const int boxes0 = append ? store.box_count : 0;
    const int paths0 = append ? store.path_count : 0;
    const int vertices0 = append ? store.vertex_count : 0;
    if (!append) {
        store.reset_high_page(PageKind::box);
        store.reset_high_page(PageKind::path);
        store.reset_high_page(PageKind::vertex);
    }
    int boxes = boxes0, paths = paths0, vertices = vertices0;
    bool pages = read_section<box_bytes>(store, PageKind::box, 0, boxes, in);
    store.box_count = boxes;
    if (pages) pages = read_section<path_bytes>(store, PageKind::path, 0, paths, in);
    store.path_count = paths;
    if (pages) pages = read_section<vertex_bytes>(store, PageKind::vertex, 0, vertices, in);
    store.vertex_count = vertices;
    if (append) relink_appended(store, paths0, vertices0);
    store.repair_chains();
    return pages && !in.error() ? 0 : 1;
}

// The reader keeps its own window, so the stream needs none: each chunk goes straight from
// the system into the window.
std::FILE* open_for_reading(const std::string& path) {
    NamedOpen opened = NamedOpen::ok;
    std::FILE* f = open_named_file(path, opened);
    if (f) std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

// A read through the cache: from the bytes it gave, or from the file itself when it keeps no
// copy of it; a read that failed part way loads what was read and fails, as the file would.
template <class FromBytes, class FromFile>
int read_through_cache(const CellFileCache::Bytes& b, FromBytes from_bytes, FromFile from_file) {
    switch (b.status) {
        case CellFileCache::Status::hit:
        case CellFileCache::Status::read:
            return from_bytes();
        case CellFileCache::Status::failed:
            from_bytes();
            return 1;
        case CellFileCache::Status::missing:
            return 1;
        case CellFileCache::Status::too_large:
            break;
    }
    return from_file();
}

int read_instances_file(ObjectStore& store, const std::string& path, int list, int keep) {
    std::FILE* f = open_for_reading(path);
    if (!f) return 1;
    ByteSource in(f, ByteSource::Reading::chunks);
    int result = read_instances_from(store, in, list, keep);
    if (std::fclose(f) != 0) result = 1;
    return result;
}

int read_geometry_file(ObjectStore& store, const std::string& path, bool append) {
    std::FILE* f = open_for_reading(path);
    if (!f) return 1;
    ByteSource in(f, ByteSource::Reading::chunks);
    int result = read_geometry_from(store, in, append);
    if (std::fclose(f) != 0) result = 1;
    return result;
}

// A cell file goes out in chunks of read_chunk_bytes, not a system call per page run.
bool open_for_writing(AtomicFile& out, const std::string& path) {
    if (!out.open(path)) return false;
    std::setvbuf(out.stream(), nullptr, _IOFBF, read_chunk_bytes);
    return true;
}

// Writes records 1..count of a kind as their file bytes, then the zero terminator of
// `terminator` bytes. Runs within one page go out in one write when the records are the
// file bytes themselves.

bool write_section(AtomicFile& out, ObjectStore& store, PageKind kind, int list, int count,
                   int file_bytes, int terminator) {
    const int size = store.record_bytes(kind);
    const int per_page = store.records_per_page(kind);
    for (int n = 1; n <= count;) {
        const std::uint8_t* p = store.record_address(kind, n, list);
        if (!p) return false;
        int run = per_page - (n - 1) % per_page;
        if (run > count - n + 1) run = count - n + 1;
        if (size == file_bytes) {
            if (!out.write(p, static_cast<std::size_t>(run * size))) return false;
        } else {
            for (int k = 0; k < run; ++k)
                if (!out.write(p + k * size, static_cast<std::size_t>(file_bytes))) return false;
        }
        n += run;
    }
    return out.write(zeros, static_cast<std::size_t>(terminator));
}

}  // namespace

// ---- Names ------------------------------------------------------------------------------

std::string geometry_file_name(const std::string& prefix, const std::string& name) {
    return prefix + name + ".BP5";
}

std::string instances_file_name(const std::string& prefix, const std::string& name) {
    return prefix + name + ".CL5";
}

std::string folder_prefix(const std::string& folder) {
    if (folder.empty()) return folder;
    std::string prefix = folder;
    if (prefix.back() == '\\') prefix.back() = '/';
    if (prefix.back() != '/') prefix += '/';
    return prefix;
}

// ---- Reduced readers and readers on bytes -----------------------------------------------

int read_instances_reduced(ObjectStore& store, const std::string& name, int list) {
    if (!usable_file_name(name)) return 1;
    return read_instances_file(store, instances_file_name("", name), list, 0);
}

int read_geometry_reduced(ObjectStore& store, const std::string& pool_prefix,
                          const std::string& name, bool from_pool) {
    if (!usable_file_name(name)) return 1;
    return read_geometry_file(
        store, geometry_file_name(from_pool ? folder_prefix(pool_prefix) : "", name), false);
}

int read_instances_bytes(ObjectStore& store, const std::uint8_t* data, std::size_t size, int list,
                         int keep) {
    ByteSource in(data, size);
    return read_instances_from(store, in, list, keep);
}

int read_geometry_bytes(ObjectStore& store, const std::uint8_t* data, std::size_t size,
                        bool append) {
    ByteSource in(data, size);
    return read_geometry_from(store, in, append);
}

// ---- CellFiles: set-up ------------------------------------------------------------------

void CellFiles::set_pool_folder(const std::string& folder) {
    state.pool_prefix = folder_prefix(folder);
}

bool CellFiles::set_ram_disk(const std::string& folder) {
    state.ram_disk_on = false;
    state.ram_disk_prefix.clear();
    if (folder.empty()) return false;
    std::error_code ec;
    // A folder that cannot be compared (missing) still counts as a RAM disk: its first
    // copy fails and the program falls back to the drawing folder with the message.
    if (std::filesystem::equivalent(folder, ".", ec) && !ec) return false;
    state.ram_disk_prefix = folder_prefix(folder);
    state.ram_disk_on = true;
    return true;
}

void CellFiles::start_cell() {
    state.resident_cell = 0;
    state.ram_disk_lost = false;
    state.ram_write_failed = false;
    state.geometry_failed = false;
    state.instances_failed = false;
}

std::string CellFiles::geometry_prefix(const CellEntry& entry) const {
    if (!entry.pool()) return "";
    // A cached pool cell is read from its RAM disk copy; the drawing folder has none.
    return entry.bp5_cached() ? state.ram_disk_prefix : state.pool_prefix;
}

// ---- CellFiles: readers -----------------------------------------------------------------

int CellFiles::read_instances(const std::string& prefix, const std::string& name, int list,
                              int keep) {
    int result = 1;
    if (usable_file_name(name)) {
        const std::string path = instances_file_name(prefix, name);
        const CellFileCache::Bytes b = cache.fetch(path);
        result = read_through_cache(
            b, [&] { return read_instances_bytes(store_, b.data, b.size, list, keep); },
            [&] { return read_instances_file(store_, path, list, keep); });
    }
    state.instances_failed = result != 0;
    return result;
}

int CellFiles::read_instances_checked(int cell, int list, int keep, bool cached) {
    const CellEntry* entry = directory_.entry(cell);
    if (!entry || !store_.valid_list(list)) {
        state.instances_failed = true;
        return 1;
    }
    if (entry->instance_total < 0 || entry->instance_total + keep > store_.instance_capacity()) {
        state.last_message = entry->name + " Cells";
        return 1;
    }
    if (cached && state.ram_disk_on && entry->cl5_cached()) {
        int result = read_instances(state.ram_disk_prefix, entry->name, list, keep);
        if (result == 0 && keep == 0) store_.level_cell[static_cast<std::size_t>(list)] = cell;
        return result;
    }
    int result = read_instances("", entry->name, list, keep);
    if (result != 0) return result;
    if (keep == 0) store_.level_cell[static_cast<std::size_t>(list)] = cell;
    // A copy that fails only turns the cache off for the cell (cache_instances says so).
    if (cached && state.ram_disk_on) static_cast<void>(cache_instances(cell, list));
    return 0;
}

int CellFiles::load_instances(int cell, int list) {
    return read_instances_checked(cell, list, 0, false);
}

int CellFiles::append_instances(int cell, int list) {
    int keep = store_.valid_list(list) ? store_.instance_count[static_cast<std::size_t>(list)] : 0;
    return read_instances_checked(cell, list, keep, false);
}

int CellFiles::load_instances_cached(int cell, int list) {
    return read_instances_checked(cell, list, 0, true);
}

int CellFiles::load_instances_by_name(const std::string& name) {
    return read_instances("", name, 0, 0);
}

int CellFiles::read_geometry(const std::string& prefix, const std::string& name, bool from_pool,
                             bool append) {
    int result = 1;
    if (usable_file_name(name)) {
        const std::string path = geometry_file_name(from_pool ? state.pool_prefix : prefix, name);
        const CellFileCache::Bytes b = cache.fetch(path);
        result = read_through_cache(
            b, [&] { return read_geometry_bytes(store_, b.data, b.size, append); },
            [&] { return read_geometry_file(store_, path, append); });
    }
    state.geometry_failed = result != 0;
    return result;
}

int CellFiles::read_geometry_checked(int cell, bool append, bool cached) {
    const CellEntry* entry = directory_.entry(cell);
    if (!entry) {
        state.geometry_failed = true;
        return 1;
    }
    const int boxes0 = append ? store_.box_count : 0;
    const int paths0 = append ? store_.path_count : 0;
    const int vertices0 = append ? store_.vertex_count : 0;
    bool refused = false;
    // A negative count is no count a file can have: it is refused like one too large.
    if (entry->box_total < 0 || entry->box_total + boxes0 > store_.box_capacity()) {
        state.last_message = entry->name + " Boxes";
        refused = true;
    }
    if (entry->path_total < 0 || entry->path_total + paths0 > store_.path_capacity()) {
        state.last_message = entry->name + " Paths";
        refused = true;
    }
    if (entry->vertex_total + vertices0 > store_.vertex_capacity()) {
        state.last_message = entry->name + " Vertices";
        refused = true;
    }
    if (refused) return 1;

    int result;
    if (cached && state.ram_disk_on && entry->bp5_cached()) {
        result = read_geometry(state.ram_disk_prefix, entry->name, false, append);
    } else {
        bool from_pool = entry->pool() && !entry->bp5_cached();
        result = read_geometry(geometry_prefix(*entry), entry->name, from_pool, append);
        if (result == 0 && cached && state.ram_disk_on && !append)
            static_cast<void>(cache_geometry(cell));
    }
    // A plain load that failed may have replaced part of the geometry: the store then holds
    // no cell's geometry as its files have it.
    if (!append) state.resident_cell = result == 0 ? cell : 0;
    return result;
}

int CellFiles::load_geometry(int cell) {
    return read_geometry_checked(cell, false, false);
}
int CellFiles::append_geometry(int cell) {
    return read_geometry_checked(cell, true, false);
}
int CellFiles::load_geometry_cached(int cell) {
    return read_geometry_checked(cell, false, true);
}

int CellFiles::load_geometry_by_name(const std::string& name, int as_cell) {
    int result = read_geometry("", name, false, false);
    state.resident_cell = as_cell;
    return result;
}

// ---- CellFiles: writers -----------------------------------------------------------------

int CellFiles::write_instances(const std::string& prefix, const std::string& name, int list,
                               FileTransaction* into) {
    if (!usable_file_name(name) || !store_.valid_list(list)) return 1;
    AtomicFile out;
    const std::string path = instances_file_name(prefix, name);
    if (!open_for_writing(out, path)) return 1;
    cache.forget(path);
    if (!write_section(out, store_, PageKind::instance, list,
                       store_.instance_count[static_cast<std::size_t>(list)], instance_bytes,
                       instance_bytes))
        return 1;
    // In a transaction the file is read from the disk again once the transaction put it there.
    if (into) return into->adopt(out) ? 0 : 1;
    if (!out.commit()) return 1;
    cache.keep_written(path, instances_image(store_, list));
    return 0;
}

int CellFiles::write_geometry(const std::string& prefix, const std::string& name,
                              FileTransaction* into) {
    if (!usable_file_name(name)) return 1;
    AtomicFile out;
    if (!open_for_writing(out, geometry_file_name(prefix, name))) return 1;
    bool ok =
        write_section(out, store_, PageKind::box, 0, store_.box_count, box_bytes, box_bytes) &&
        write_section(out, store_, PageKind::path, 0, store_.path_count, path_bytes, path_bytes) &&
        write_section(out, store_, PageKind::vertex, 0, store_.vertex_count, vertex_bytes,
                      vertex_bytes);
    const std::string path = geometry_file_name(prefix, name);
    cache.forget(path);
    if (!ok) return 1;
    if (into) return into->adopt(out) ? 0 : 1;
    if (!out.commit()) return 1;
    cache.keep_written(path, geometry_image(store_));
    return 0;
}

int CellFiles::save_instances(int cell, FileTransaction* into) {
    const CellEntry* e = directory_.entry(cell);
    return e ? write_instances("", e->name, 0, into) : 1;
}

int CellFiles::save_instances_by_name(const std::string& name) {
    return write_instances("", name, 0);
}

int CellFiles::save_geometry(int cell, FileTransaction* into) {
    const CellEntry* e = directory_.entry(cell);
    return e ? write_geometry("", e->name, into) : 1;
}

int CellFiles::save_geometry_by_name(const std::string& name) {
    return write_geometry("", name);
}

namespace {

// After a RAM disk copy: the cached flag follows the result, and a failed copy leaves no
// file behind that a later read could take for current.
void settle_ram_copy(LoaderState& state, CellFileCache& cache, CellEntry& entry, std::uint16_t flag,
                     int result, const std::string& path) {
    state.ram_write_failed = result != 0;
    entry.set_flag(flag, result == 0);
    if (result == 0) return;
    if (!state.quiet_ram_errors) show_message(MessageStyle::warning, ram_disk_message);
    std::remove(path.c_str());
    cache.forget(path);
}

}  // namespace

int CellFiles::cache_instances(int cell, int list) {
    CellEntry* e = directory_.entry(cell);
    if (!e || !state.ram_disk_on) return 1;
    int result = write_instances(state.ram_disk_prefix, e->name, list);
    settle_ram_copy(state, cache, *e, rank_bits::cl5_cached, result,
                    instances_file_name(state.ram_disk_prefix, e->name));
    return result;
}

int CellFiles::cache_geometry(int cell) {
    CellEntry* e = directory_.entry(cell);
    if (!e || !state.ram_disk_on) return 1;
    int result = write_geometry(state.ram_disk_prefix, e->name);
    settle_ram_copy(state, cache, *e, rank_bits::bp5_cached, result,
                    geometry_file_name(state.ram_disk_prefix, e->name));
    return result;
}

int CellFiles::write_selected_instances(const std::string& prefix, const std::string& name) {
    if (!usable_file_name(name)) return 1;
    AtomicFile out;
    if (!out.open(instances_file_name(prefix, name))) return 1;
    cache.forget(instances_file_name(prefix, name));
    bool ok = true;
    int visited = store_.for_each_instance(0, [&](int, InstanceRef i) {
        if (!(i.tag() & instance_tag::selected)) return true;
        std::uint8_t record[instance_bytes];
        std::memcpy(record, i.bytes(), instance_bytes);
        store_u16(record, static_cast<std::uint32_t>(i.tag() & ~instance_tag::selected));
        ok = out.write(record, instance_bytes);
        return ok;
    });
    ok = ok && visited == store_.instance_count[0];
    // Three zero words end the list: the reader stops at the zero tag.
    ok = ok && out.write(zeros, 6);
    return ok && out.commit() ? 0 : 1;
}

int CellFiles::write_selected_geometry(const std::string& prefix, const std::string& name) {
    if (!usable_file_name(name)) return 1;
    AtomicFile out;
    if (!out.open(geometry_file_name(prefix, name))) return 1;
    cache.forget(geometry_file_name(prefix, name));
    bool ok = true;
    int visited = store_.for_each_box([&](int, BoxRef b) {
        if (!(b.flags() & box_flags::edges)) return true;
        std::uint8_t record[box_bytes];
        std::memcpy(record, b.bytes(), box_bytes);
        store_u16(record, static_cast<std::uint32_t>(b.flags() & ~box_flags::edges));
        ok = out.write(record, box_bytes);
        return ok;
    });
    ok = ok && visited == store_.box_count && out.write(zeros, box_bytes);

    // The written chains, counted with the same bounded walk that writes them, and cut where
    // the whole would pass the vertex capacity (only corrupt chains get there).
    std::vector<int> selected, lengths;
    int numbered = 0;
    for (int n = 1; ok && n <= store_.path_count; ++n) {
        if (!(store_.get_path(path_field::flags, n) & path_flags::selected)) continue;
        int length = std::min(store_.count_vertices(n), vertex_capacity - numbered);
        selected.push_back(n);
        lengths.push_back(length);
        std::uint8_t record[path_bytes];
        PathRef p = store_.path_ref(n);
        if (!p) {
            ok = false;
            break;
        }
        std::memcpy(record, p.bytes(), path_bytes);
        store_u16(record, static_cast<std::uint32_t>(p.flags() & ~path_flags::selected));
        store_u16(record + 6, length > 0 ? static_cast<std::uint32_t>(numbered + 1) : 0u);
        numbered += length;
        ok = out.write(record, path_bytes);
    }
    ok = ok && out.write(zeros, path_bytes);

    int number = 0;
    for (std::size_t k = 0; ok && k < selected.size(); ++k) {
        const int owner = static_cast<int>(k) + 1;
        int left = lengths[k];
        for (VertexWalk walk(store_, selected[k]); ok && left > 0 && walk.next(); --left) {
            ++number;
            VertexRef v = walk.vertex();
            std::uint8_t record[vertex_bytes];
            store_u16(record,
                      static_cast<std::uint32_t>((v.tag() & vertex_tag::text_data) | owner));
            store_i32(record + 2, v.x());
            store_i32(record + 6, v.y());
            store_u16(record + 10, left > 1 ? static_cast<std::uint32_t>(number + 1) : 0u);
            ok = out.write(record, vertex_bytes);
        }
    }
    ok = ok && out.write(zeros, vertex_bytes);
    return ok && out.commit() ? 0 : 1;
}

// ---- CellFiles: the active cell ---------------------------------------------------------

int CellFiles::save_cell(int cell, int rank, FileTransaction* into) {
    const CellEntry* entry = directory_.entry(cell);
    if (!entry) return 1;
    FileTransaction own;
    FileTransaction& t = into ? *into : own;
    state.quiet_ram_errors = true;
    int result = 0;
    if (rank < 2) {
        if (entry->instance_total == 0 && entry->rank() == 1 && usable_file_name(entry->name)) {
            const std::string stale = instances_file_name("", entry->name);
            cache.forget(stale);
            if (!t.remove(stale)) result = 1;
        }
    } else {
        result |= save_instances(cell, &t);
        // RAM disk copies that fail fall back to the drawing folder's files quietly.
        if (state.ram_disk_on) static_cast<void>(cache_instances(cell, 0));
    }
    result |= save_geometry(cell, &t);
    if (state.ram_disk_on) static_cast<void>(cache_geometry(cell));
    state.quiet_ram_errors = false;
    if (result != 0) {
        t.discard();
        return result;
    }
    if (into) return 0;
    if (own.commit() == FileTransaction::Result::failed) return 1;
    keep_saved_cell(cell, rank);
    return 0;
}

void CellFiles::keep_saved_cell(int cell, int rank) {
    const CellEntry* entry = directory_.entry(cell);
    if (!entry || !usable_file_name(entry->name)) return;
    if (rank >= 2)
        cache.keep_written(instances_file_name("", entry->name), instances_image(store_, 0));
    cache.keep_written(geometry_file_name("", entry->name), geometry_image(store_));
}

int CellFiles::park_active_cell(int active_cell) {
    if (active_cell == 0 || state.resident_cell != active_cell) return 0;
    const CellEntry* entry = directory_.entry(active_cell);
    if (!entry) return 1;
    // A file that already holds exactly the geometry in the store needs no writing: the
    // restore reads back the same bytes.
    const bool ram = state.ram_disk_on && !state.ram_disk_lost;
    if ((!ram || entry->bp5_cached()) &&
        cache.holds(geometry_file_name(ram ? state.ram_disk_prefix : "", entry->name),
                    geometry_image(store_)))
        return 0;
    if (ram) {
        if (cache_geometry(active_cell) == 0) return 0;
        state.ram_disk_lost = true;  // cache_geometry cleared bp5_cached
    }
    return save_geometry(active_cell);
}

int CellFiles::restore_active_cell(int active_cell) {
    if (active_cell == 0 || state.resident_cell == active_cell) return 0;
    return state.ram_disk_lost ? load_geometry(active_cell) : load_geometry_cached(active_cell);
}

bool read_geometry_records(std::FILE* file, const GeometryLimits& limits,
                           const std::function<void(PageKind, const std::uint8_t*)>& take) {
    // The caller may go on reading the stream after the geometry: nothing past it is read.
    ByteSource in(file, ByteSource::Reading::exact);
    const auto hand_over = [&](PageKind kind, std::size_t file_bytes) {
        return [&take, kind, file_bytes](const std::uint8_t* records, std::size_t k) {
            for (std::size_t r = 0; r < k; ++r)
                take(kind, records + r * file_bytes);
            return true;
        };
    };
    read_records<box_bytes>(in, limits.boxes, hand_over(PageKind::box, box_bytes));
    if (!in.error())
        read_records<path_bytes>(in, limits.paths, hand_over(PageKind::path, path_bytes));
    if (!in.error())
        read_records<vertex_bytes>(in, limits.vertices, hand_over(PageKind::vertex, vertex_bytes));
    return !in.error();
}

}  // namespace zota
