#pragma once
// Copies of cell files kept in memory, so that drawing a hierarchy, which loads the files of
// every placed cell again and again into the one set of geometry pages, reads each file from
// the disk at most once. A copy is used only while it is still the file: the file's device,
// inode, size and modification and change times must be those it had when it was read (or
// written by this program), so a file replaced, renamed, removed or rewritten by anyone is
// read again. Outside programs that may rewrite a file within one tick of the file system's
// clock, in place and at the same size, are the one case a stamp cannot see; callers that
// run them clear the cache afterwards.
//
// Loading from a copy gives exactly what loading from the file gives: the readers take the
// same bytes through the same rules. Files too large to be cell files of any store (past
// max_cached_file_bytes) are never kept; they are read from the disk each time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zota {

class ObjectStore;

// What identifies one state of a file on the disk.
struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = -1;
    std::int64_t modified_ns = 0, changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of `path` now; false when it cannot be had (no such file).
[[nodiscard]] bool stamp_of(const std::string& path, FileStamp& stamp);

// The bytes of the largest file kept: a .BP5 of full capacity is about 1.5 MB.
inline constexpr std::size_t max_cached_file_bytes = 4u << 20;

class CellFileCache {
  public:
    enum class Status {
        hit,       // bytes from memory
        read,      // bytes read from the disk now (and kept)
        failed,    // reading failed part way: the bytes read before the failure (not kept)
        missing,   // the file cannot be opened
        too_large  // not kept: read the file itself
    };
    struct Bytes {
        Status status = Status::missing;
        const std::uint8_t* data = nullptr;  // valid until the next call on the cache
        std::size_t size = 0;
    };

    // The bytes of the file `name` finds (db/named_file.h: the name as given, else its one
    // spelling in another case) as it holds them now. A name that finds several files or no
    // ordinary file gives too_large, so that the file's own reader refuses it with its reason.
    Bytes fetch(const std::string& name);
    // After this program replaced `path` with exactly `bytes`: keeps them as its copy.
    void keep_written(const std::string& path, std::vector<std::uint8_t> bytes);
    // True when the copy of `path` is still the file and holds exactly these bytes.
    bool holds(const std::string& path, const std::vector<std::uint8_t>& bytes);
    void forget(const std::string& path);
    void clear();

    // The most bytes kept in all; the copies used longest ago go first.
    std::size_t limit_bytes = 256u << 20;
    std::size_t bytes_kept() const { return total_; }
    // Files read from the disk by fetch, and fetches answered from memory.
    long files_read = 0;
    long hits = 0;

  private:
    struct Entry {
        std::vector<std::uint8_t> bytes;
        FileStamp stamp;
        std::uint64_t used = 0;
    };
    Entry* current(const std::string& path);
    void keep(const std::string& path, std::vector<std::uint8_t> bytes, const FileStamp& stamp);
    void make_room(std::size_t bytes);

    std::unordered_map<std::string, Entry> entries_;
    std::size_t total_ = 0;
    std::uint64_t clock_ = 0;
    std::vector<std::uint8_t> scratch_;  // a failed or uncached read's bytes
};

// The bytes write_geometry writes for the store's geometry, and write_instances for list
// `list` (the editor's record layout): the records, each section ended by its zero record.
// Empty when a page cannot be had.
std::vector<std::uint8_t> geometry_image(ObjectStore& store);
std::vector<std::uint8_t> instances_image(ObjectStore& store, int list);

}  // namespace zota
