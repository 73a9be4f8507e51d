#pragma once
// Helpers shared by the test programs: golden files, scratch folders and running the built
// programs of the install tree.
#include <gtest/gtest.h>

#include <string>

namespace zota::test {

// The bytes of a file, or an empty string when it cannot be read.
std::string read_file(const std::string& path);
// Writes bytes to a file, creating its folder; false on failure.
bool write_file(const std::string& path, const std::string& bytes);

// Compares bytes with tests/golden/NAME. On a mismatch the actual bytes are written to
// <build>/golden-actual/NAME and both paths are printed. With ZOTA_BLESS=1 in the
// environment the golden file is (re)written instead and the comparison passes.
::testing::AssertionResult matches_golden(const std::string& name, const std::string& actual);

// A fresh empty folder under <build>/scratch named for the running test (removed and made
// again at construction); the process's current directory is moved into it and moved back
// on destruction.
class ScratchDir {
  public:
    ScratchDir();
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    // Full path of a file inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
    std::string previous_;
};

struct RunResult {
    int status = -1;     // exit status, or 128 + signal number
    std::string output;  // standard output and standard error together
};
// Runs a shell command line and waits for it.
RunResult run(const std::string& command_line);

// Folders of the build: the install tree with the programs, the source tree.
std::string product_dir();
std::string source_dir();
std::string binary_dir();

}  // namespace zota::test
