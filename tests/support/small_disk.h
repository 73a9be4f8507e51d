#pragma once
// A small file system for the tests of full disks: a tmpfs mounted over the current (empty,
// scratch) folder, so that writes fail there as they do on a full disk. Mounting needs root;
// without it, or when the mount fails, mount() says why and the test skips itself. The mount
// is undone when the object goes, however the test ends:
//     SmallDisk disk;
//     if (!disk.mount(256)) GTEST_SKIP() << disk.reason();
#include <cstddef>
#include <string>

namespace zota::test {

class SmallDisk {
  public:
    SmallDisk() = default;
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Mounts a tmpfs of `kilobytes` over the current folder and moves into it. False, with
    // reason(), when that cannot be done here.
    bool mount(std::size_t kilobytes);
    const std::string& reason() const { return reason_; }
    // Fills the disk with the file FILLER.BIN until about `bytes` stay free (a page more or
    // less). False when it cannot.
    bool leave_free(std::size_t bytes);
    // Bytes free on the disk now.
    std::size_t free_bytes() const;
    // Makes the file system read-only (true) or writable again (false).
    bool set_read_only(bool read_only);

  private:
    std::string path_;
    std::string reason_;
};

}  // namespace zota::test
