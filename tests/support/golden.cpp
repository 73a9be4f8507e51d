/*
 * Keeps test output comparable and apart: byte-for-byte checks against stored files, one working
 * folder per test, and shell commands run with their output captured. The current directory is
 * shared by the whole process, so while a ScratchDir lives, relative paths given to read_file,
 * write_file and run resolve inside its folder. The golden paths are built from the source and
 * build roots fixed at compile time instead.
 */
#include "tests/support/golden.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zota::test {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string product_dir() {
    return ZOTA_PRODUCT_DIR;
}
std::string source_dir() {
    return ZOTA_SOURCE_DIR;
}
std::string binary_dir() {
    return ZOTA_BINARY_DIR;
}

::testing::AssertionResult matches_golden(const std::string& name, const std::string& actual) {
    const std::string golden = source_dir() + "/tests/golden/" + name;
    const char* bless = std::getenv("ZOTA_BLESS");
    if (bless && std::string(bless) == "1") {
        if (!write_file(golden, actual))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    std::error_code ec;
    // Existence is asked separately because read_file returns an empty string for a missing file
    // too; without this, empty output would match a golden file that is not there.
    const bool exists = fs::exists(golden, ec);
    const std::string expected = read_file(golden);
    if (exists && expected == actual) return ::testing::AssertionSuccess();
    const std::string written = binary_dir() + "/golden-actual/" + name;
    write_file(written, actual);
    if (!exists)
        return ::testing::AssertionFailure() << "no golden file " << golden << "; actual bytes in "
                                             << written << " (run with ZOTA_BLESS=1 to accept)";
    // Finds the first differing byte. When one side is a prefix of the other, this is the shorter
    // length: "abc" against "abcd" reports byte 3.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return ::testing::AssertionFailure() << "differs from golden " << golden << " at byte " << at
                                         << " (expected " << expected.size() << " bytes, got "
                                         << actual.size() << "); actual bytes in " << written;
}

static std::string test_name() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "no-test";
    return std::string(info->test_suite_name()) + "." + info->name();
}

ScratchDir::ScratchDir() : ScratchDir(test_name()) {}

ScratchDir::ScratchDir(const std::string& name) {
    std::string clean;
    // Names of parameterised tests contain slashes, which would nest folders: "Suite/Case.Name/0"
    // becomes "Suite_Case.Name_0".
    for (char c : name)
        clean += (c == '/' ? '_' : c);
    path_ = binary_dir() + "/scratch/" + clean;
    std::error_code ec;
    fs::remove_all(path_, ec);
    fs::create_directories(path_, ec);
    // Recorded before the move below, since the destructor returns to this path.
    previous_ = fs::current_path(ec).string();
    fs::current_path(path_, ec);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

RunResult run(const std::string& command_line) {
    RunResult result;
    // The parentheses make the redirection cover every command in the line, as in "a; b". A
    // command's own "2> err.txt" still takes precedence for that command.
    const std::string full = "( " + command_line + " ) 2>&1";
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    // Reached only after reading to the end of the output, so the child cannot stall on a full
    // pipe while being waited for. A shell killed by signal 9 gives 137.
    const int raw = pclose(pipe);
    if (WIFEXITED(raw))
        result.status = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw))
        result.status = 128 + WTERMSIG(raw);
    return result;
}

}  // namespace zota::test
