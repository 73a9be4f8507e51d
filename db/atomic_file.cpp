#include "db/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace zota {

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(const std::string& path) {
    discard();
    // Only ordinary files are replaced: renaming over a device (/dev/null, a printer) or a
    // pipe would put a plain file in its place, which as root breaks the whole machine.
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return false;
    target_ = path;
    // The temporary file must live in the target's folder so that the rename cannot cross
    // file systems.
    std::string pattern = path + ".tmpXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    // mkstemp creates the file with mode 0600; cell files are ordinary user files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return false;
    }
    temporary_ = pattern;
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (!file_) return false;
    return size == 0 || std::fwrite(data, 1, size, file_) == size;
}

bool AtomicFile::commit() {
    if (!file_) return false;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    ok = ok && ::fsync(::fileno(file_)) == 0;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    ok = ok && std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) ::unlink(temporary_.c_str());
    temporary_.clear();
    return ok;
}

void AtomicFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool write_file_atomically(const std::string& path, const std::string& bytes) {
    AtomicFile file;
    return file.open(path) && file.write(bytes) && file.commit();
}

}  // namespace zota
