/*
 * Puts a size-limited tmpfs over the current folder, then fills it or switches it to read-only so
 * that writes fail for real. A successful mount records its folder in path_, which the destructor
 * and set_read_only use to tell whether there is a mount to act on.
 */
#include "tests/support/small_disk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace zota::test {

SmallDisk::~SmallDisk() {
    if (path_.empty()) return;
    // Out of the mounted folder first, then the mount goes even if something still holds it
    // open, then back into the folder underneath, where the test's scratch folder stays.
    static_cast<void>(::chdir("/") == 0);
    ::umount2(path_.c_str(), MNT_DETACH);
    static_cast<void>(::chdir(path_.c_str()) == 0);
}

bool SmallDisk::mount(std::size_t kilobytes) {
    if (::geteuid() != 0) {
        reason_ = "mounting a small tmpfs needs root";
        return false;
    }
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    if (ec || here.empty()) {
        reason_ = "no current folder";
        return false;
    }
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    if (::mount("tmpfs", here.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
        return false;
    }
    // Set before the chdir, so the destructor still unmounts if entering fails.
    path_ = here;
    // The process still stands in the folder underneath the mount; only resolving the path again
    // reaches the tmpfs.
    if (::chdir(here.c_str()) != 0) {
        reason_ = "cannot enter the mounted tmpfs";
        return false;
    }
    return true;
}

std::size_t SmallDisk::free_bytes() const {
    struct statvfs s;
    if (::statvfs(".", &s) != 0) return 0;
    return static_cast<std::size_t>(s.f_bavail) * s.f_frsize;
}

bool SmallDisk::leave_free(std::size_t bytes) {
    const std::size_t now = free_bytes();
    if (now < bytes) return false;
    std::FILE* f = std::fopen("FILLER.BIN", "ab");
    if (!f) return false;
    // With 262144 bytes free and 10000 to leave, 252144 are written: 61 full blocks of 4096 and a
    // last one of 2288.
    std::size_t left = now - bytes;
    static const char zeros[4096] = {};
    bool ok = true;
    while (left > 0 && ok) {
        const std::size_t n = left < sizeof zeros ? left : sizeof zeros;
        ok = std::fwrite(zeros, 1, n, f) == n;
        left -= n;
    }
    // fclose comes first so the file is closed even after a failed write; it also flushes buffered
    // bytes, so a full disk may show only here.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

bool SmallDisk::set_read_only(bool read_only) {
    if (path_.empty()) return false;
    const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
    return ::mount("tmpfs", path_.c_str(), "tmpfs", flags, nullptr) == 0;
}

}  // namespace zota::test
