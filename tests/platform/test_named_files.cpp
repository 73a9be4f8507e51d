// Named files found in any case of their name, as every program opens them once it has
// installed the platform's finder: the name as given first, then the one file of its folder
// equal to it ignoring case, an error naming several; and files that are not ordinary files
// refused without waiting on them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "db/atomic_file.h"
#include "db/named_file.h"
#include "db/text_lines.h"
#include "platform/named_files.h"
#include "tests/support/golden.h"

namespace {

using zota::test::read_file;
using zota::test::ScratchDir;
using zota::test::write_file;

// The platform's finder for the test's lifetime, the database's default after.
class InstalledFinder {
  public:
    InstalledFinder() { zota::sys::install_name_finder(); }
    ~InstalledFinder() { zota::set_name_finder(nullptr); }
};

TEST(NamedFiles, FoundByTheirNameElseByTheOneNameEqualIgnoringCase) {
    ScratchDir dir;
    write_file("SPACING.CHK", "");
    write_file("Twice.chk", "");
    write_file("TWICE.CHK", "");
    write_file("exact.txt", "");
    write_file("EXACT.TXT", "");
    std::filesystem::create_directories("Sub");
    write_file("Sub/INV.BP5", "");
    struct Case {
        const char* name;
        zota::NameMatch match;
        const char* path;
    };
    const Case cases[] = {
        {"SPACING.CHK", zota::NameMatch::exact, "SPACING.CHK"},
        {"spacing.CHK", zota::NameMatch::other_case, "SPACING.CHK"},
        {"exact.txt", zota::NameMatch::exact, "exact.txt"},  // as given wins over the others
        {"Exact.Txt", zota::NameMatch::ambiguous, "Exact.Txt"},
        {"twice.CHK", zota::NameMatch::ambiguous, "twice.CHK"},
        {"Sub/inv.bp5", zota::NameMatch::other_case, "Sub/INV.BP5"},
        {"sub/INV.BP5", zota::NameMatch::missing, "sub/INV.BP5"},  // folders as given
        {"./spacing.chk", zota::NameMatch::other_case, "./SPACING.CHK"},
        {"SPACING", zota::NameMatch::missing, "SPACING"},
        {"", zota::NameMatch::missing, ""},
    };
    for (const Case& c : cases) {
        const zota::FoundName found = zota::sys::find_named_file(c.name);
        EXPECT_EQ(found.match, c.match) << c.name;
        EXPECT_EQ(found.path, c.path) << c.name;
    }
    EXPECT_EQ(zota::sys::find_named_file("twice.CHK").problem,
              "twice.CHK matches several files ignoring case: TWICE.CHK, Twice.chk");
}

TEST(NamedFiles, TheDatabaseReadsAndReplacesThroughTheInstalledFinder) {
    ScratchDir dir;
    write_file("CONSTS5.DBD", "one");
    std::string bytes;
    // Without the finder a name is only itself.
    EXPECT_EQ(zota::read_text_file("consts5.dbd", bytes), zota::TextFileStatus::missing);
    InstalledFinder finder;
    ASSERT_EQ(zota::read_text_file("consts5.dbd", bytes), zota::TextFileStatus::ok);
    EXPECT_EQ(bytes, "one");
    EXPECT_TRUE(zota::named_file_exists("Consts5.Dbd"));
    // A replacement goes to the file a read finds: no second spelling appears.
    ASSERT_TRUE(zota::write_file_atomically("consts5.dbd", "two"));
    EXPECT_EQ(read_file("CONSTS5.DBD"), "two");
    EXPECT_FALSE(std::filesystem::exists("consts5.dbd"));
    // Several spellings: refused with the message naming them, never taken for missing.
    write_file("Consts5.dbd", "three");
    EXPECT_EQ(zota::read_text_file("consts5.DBD", bytes), zota::TextFileStatus::unreadable);
    EXPECT_EQ(zota::last_named_file_problem(),
              "consts5.DBD matches several files ignoring case: CONSTS5.DBD, Consts5.dbd");
    EXPECT_EQ(zota::read_text_file("CONSTS5.DBD", bytes), zota::TextFileStatus::ok);
    EXPECT_EQ(zota::last_named_file_problem(), "");
}

TEST(NamedFiles, APipeOrAFolderInPlaceOfAFileIsRefusedWithoutWaiting) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo("FORM.DBD", 0600), 0);
    std::filesystem::create_directories("CELLS5.DBD");
    InstalledFinder finder;
    for (const char* name : {"FORM.DBD", "form.dbd", "CELLS5.DBD"}) {
        zota::NamedOpen status = zota::NamedOpen::ok;
        std::string problem;
        std::FILE* file = zota::open_named_file(name, status, problem);
        EXPECT_EQ(file, nullptr) << name;
        if (file) std::fclose(file);
        EXPECT_EQ(status, zota::NamedOpen::refused) << name;
        EXPECT_NE(problem.find("is not an ordinary file"), std::string::npos) << problem;
    }
    zota::NamedOpen status = zota::NamedOpen::ok;
    EXPECT_EQ(zota::open_named_file("NONE.DBD", status), nullptr);
    EXPECT_EQ(status, zota::NamedOpen::missing);
}

}  // namespace
