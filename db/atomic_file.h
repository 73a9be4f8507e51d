#pragma once
// Every file the suite writes goes through here: the bytes go to a temporary file in the same
// folder, and only a complete, flushed file is renamed over the old one. A crash, a full disk
// or a failed write therefore leaves the previous file as it was. A program that ends through
// exit() while replacements are under way leaves no temporary file behind: they are removed
// at exit, and the old files stay.
#include <cstdio>
#include <string>

namespace zota {

class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();  // discards the temporary file unless commit() succeeded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts a replacement of `path` (binary, so "\n" stays one byte; write "\r\n" where a
    // file needs CR LF). When `path` is not on the disk as given but a read finds it in another
    // case (db/named_file.h name_to_replace), that file is the one replaced. False when the
    // temporary file cannot be created, or when the file exists and is not an ordinary file (a
    // device, a pipe, a folder), which is never replaced.
    bool open(const std::string& path);
    // The stream to write to; null before a successful open().
    std::FILE* stream() const { return file_; }
    bool write(const void* data, std::size_t size);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes, closes and renames over the target. False when any write, the flush, the close
    // or the rename failed; the old file is then untouched and the temporary file removed.
    bool commit();
    // Drops the replacement; the old file stays.
    void discard();

  private:
    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
};

// Replaces `path` with exactly `bytes`, atomically. False on any failure.
bool write_file_atomically(const std::string& path, const std::string& bytes);

}  // namespace zota
