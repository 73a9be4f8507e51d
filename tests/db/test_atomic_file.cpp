// Replacing files: the old file stays until a complete new one is renamed over it, and no
// temporary file is left behind, whether the replacement is committed, dropped, or cut short
// by the program ending through exit().
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/atomic_file.h"
#include "tests/support/golden.h"

namespace zota {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// The names in the current folder, sorted, as one line.
std::string folder_names() {
    std::string names;
    std::error_code ec;
    std::vector<std::string> list;
    for (const auto& entry : fs::directory_iterator(".", ec))
        list.push_back(entry.path().filename().string());
    std::sort(list.begin(), list.end());
    for (const std::string& n : list)
        names += (names.empty() ? "" : " ") + n;
    return names;
}

TEST(AtomicFile, OldFileStaysUntilCommitAndNoTemporaryIsLeft) {
    enum class End { commit, discard, destroyed, failed_write };
    struct Case {
        const char* name;
        End end;
        const char* expected;
    };
    const Case cases[] = {
        {"commit", End::commit, "new"},
        {"discard", End::discard, "old"},
        {"destroyed without commit", End::destroyed, "old"},
        {"commit after writing to nothing", End::failed_write, "old"},
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;
        ASSERT_TRUE(write_file("F.DBD", "old"));
        {
            AtomicFile file;
            if (c.end == End::failed_write) {
                // Never opened: nothing is written and nothing replaced.
                EXPECT_FALSE(file.write("new"));
                EXPECT_FALSE(file.commit());
            } else {
                ASSERT_TRUE(file.open("F.DBD")) << c.name;
                ASSERT_TRUE(file.write("new")) << c.name;
                EXPECT_EQ(read_file("F.DBD"), "old") << c.name;
            }
            if (c.end == End::commit) {
                EXPECT_TRUE(file.commit()) << c.name;
            }
            if (c.end == End::discard) file.discard();
        }
        EXPECT_EQ(read_file("F.DBD"), c.expected) << c.name;
        EXPECT_EQ(folder_names(), "F.DBD") << c.name;
    }
}

TEST(AtomicFile, OnlyOrdinaryFilesAreReplaced) {
    test::ScratchDir dir;
    fs::create_directory("FOLDER");
    for (const char* path : {"/dev/null", "FOLDER"}) {
        AtomicFile file;
        EXPECT_FALSE(file.open(path)) << path;
    }
    EXPECT_TRUE(write_file_atomically("NEW.SET", "x\n"));
    EXPECT_EQ(read_file("NEW.SET"), "x\n");
    EXPECT_EQ(folder_names(), "FOLDER NEW.SET");
}

// A program ended in the middle of its writes (as the no-exit guard of a script ends it)
// leaves its old files and no temporary ones. The file kept here is never destroyed, as one
// held deep in the program is not when exit() is called.
AtomicFile* never_destroyed = nullptr;

TEST(AtomicFileDeathTest, ExitDuringReplacementsLeavesOldFilesAndNoTemporary) {
    test::ScratchDir dir;
    ASSERT_TRUE(write_file("A.SUM", "old summary"));
    EXPECT_EXIT(
        {
            never_destroyed = new AtomicFile;
            AtomicFile copy;
            if (never_destroyed->open("A.SUM") && never_destroyed->write("half") &&
                copy.open("B.MAP"))
                std::exit(3);
            std::exit(1);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(read_file("A.SUM"), "old summary");
    EXPECT_EQ(folder_names(), "A.SUM");
}

// A child process that leaves through exit() does not take its parent's temporary files.
TEST(AtomicFile, ChildLeavingThroughExitKeepsTheParentsReplacement) {
    test::ScratchDir dir;
    AtomicFile file;
    ASSERT_TRUE(file.open("P.DBD"));
    ASSERT_TRUE(file.write("parent"));
    std::fflush(file.stream());  // else the child's exit writes the buffered bytes again
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(read_file("P.DBD"), "parent");
    EXPECT_EQ(folder_names(), "P.DBD");
}

}  // namespace
}  // namespace zota
