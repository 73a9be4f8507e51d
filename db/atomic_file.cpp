#include "db/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "db/named_file.h"

namespace zota {

namespace {

// The temporary files of replacements under way. A program that ends through exit() in the
// middle of one (a script guard, a fatal message) has its temporary files removed on the way
// out, so none is left beside the old file. Each name keeps the process that made it: a
// child that leaves through exit() must not remove its parent's files.
struct Pending {
    std::mutex mutex;
    struct Entry {
        std::string name;
        pid_t owner;
    };
    std::vector<Entry> entries;
};

// Never destroyed: files may still be pending while static objects are destroyed at exit.
Pending& pending() {
    static Pending* const p = new Pending;
    return *p;
}

void remove_pending_at_exit() {
    Pending& p = pending();
    // Another thread may be between its own open and commit; it holds the lock only for a
    // moment, and an exit must never hang on it.
    for (int tries = 0; !p.mutex.try_lock(); ++tries) {
        if (tries == 1000) return;
        std::this_thread::yield();
    }
    const pid_t self = ::getpid();
    for (const Pending::Entry& e : p.entries)
        if (e.owner == self) ::unlink(e.name.c_str());
    p.entries.clear();
    p.mutex.unlock();
}

void add_pending(const std::string& name) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(remove_pending_at_exit); });
    Pending& p = pending();
    const std::lock_guard<std::mutex> lock(p.mutex);
    p.entries.push_back({name, ::getpid()});
}

void drop_pending(const std::string& name) {
    Pending& p = pending();
    const std::lock_guard<std::mutex> lock(p.mutex);
    const auto e = std::find_if(p.entries.begin(), p.entries.end(),
                                [&](const Pending::Entry& x) { return x.name == name; });
    if (e != p.entries.end()) p.entries.erase(e);
}

}  // namespace

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(const std::string& path) {
    discard();
    // Only ordinary files are replaced: renaming over a device (/dev/null, a printer) or a
    // pipe would put a plain file in its place, which as root breaks the whole machine.
    // A name that a read finds in another case is that file: it is replaced, not joined by a
    // second spelling.
    const std::string target = name_to_replace(path);
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return false;
    target_ = target;
    // The temporary file must live in the target's folder so that the rename cannot cross
    // file systems.
    std::string pattern = target + ".tmpXXXXXX";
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
    add_pending(temporary_);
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
    drop_pending(temporary_);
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
        drop_pending(temporary_);
        temporary_.clear();
    }
}

bool write_file_atomically(const std::string& path, const std::string& bytes) {
    AtomicFile file;
    return file.open(path) && file.write(bytes) && file.commit();
}

}  // namespace zota
