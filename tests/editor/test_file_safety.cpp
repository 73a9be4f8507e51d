// Nothing lost and nothing reported falsely: the editor on full disks and damaged drawing
// directories. Full disks are small tmpfs mounts (the tests skip themselves without root).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "db/records.h"
#include "tests/editor/session.h"
#include "tests/support/small_disk.h"

namespace zota::editor::test {
namespace {

using ::zota::test::matches_golden;
using ::zota::test::read_file;
using ::zota::test::ScratchDir;
using ::zota::test::SmallDisk;
using ::zota::test::write_file;

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A rank-1 cell of `count` boxes in a row, each 10 wide.
CellSpec boxes_cell(const std::string& name, int count) {
    CellSpec c{name, 1, {}, {}, {}, false};
    c.boxes.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n)
        c.boxes.push_back(box(1 + n % 4, 20 * n, 0, 20 * n + 10, 10));
    return c;
}

// The names of the folder that look like temporary files of a replacement.
std::string temporaries() {
    std::string names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
        const std::string n = entry.path().filename().string();
        if (n.find(".tmp") != std::string::npos || n == "CELLS5.JNL") names += n + " ";
    }
    return names;
}

constexpr std::size_t little_room = 200 * 1024;   // free on the small disk
constexpr std::size_t disk_kilobytes = 2 * 1024;  // the whole small disk
const std::string directory_line_of_big = "BIG\n1 0 0 599990 10 30000 0 0 0\n";

// SMALL (one box) and BIG (30,000 boxes) on a disk with 200 KB free: BIG's files fit, but
// no second copy of them does.
bool small_and_big_on_a_full_disk(SmallDisk& disk) {
    write_form({"VMODE=VGA"});
    write_drawing({{"SMALL", 1, {box(2, 0, 0, 5, 5)}, {}, {}, false}, boxes_cell("BIG", 30000)});
    return disk.leave_free(little_room);
}

TEST(FileSafety, StartingInADrawingFolderRemovesTheLeftoversOfEndedProcesses) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {box(1, 0, 0, 10, 10)}, {}, {}, false}});
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string leftover = "CELLA.BP5.tmp" + std::to_string(gone) + ".Ab12Cd";
    ASSERT_TRUE(write_file(leftover, "half a cell"));
    // An import killed while it staged its cells.
    const std::string staging = ".xfrin.tmp" + std::to_string(gone) + ".x9Y8z7";
    ASSERT_TRUE(std::filesystem::create_directory(staging));
    ASSERT_TRUE(write_file(staging + "/CELLB.BP5", "a staged cell"));
    EXPECT_EQ(run_zota("").status, 0);
    EXPECT_FALSE(exists(leftover));
    EXPECT_FALSE(exists(staging));
    EXPECT_EQ(temporaries(), "");
}

TEST(FileSafety, UndoNeverRestoresAnotherCellsBackup) {
    ScratchDir dir;
    enter_long_folder();
    SmallDisk disk;
    if (!disk.mount(disk_kilobytes)) GTEST_SKIP() << disk.reason();
    ASSERT_TRUE(small_and_big_on_a_full_disk(disk));
    const std::string big = read_file("BIG.BP5");
    // SMALL is opened (its backup fits), left for BIG, whose backup does not fit; "UnDo" "c"
    // then finds no backup of BIG and restores nothing.
    const std::string script = drawing_menu(56) + "line BIG\nwait 400\n" + switch_menu() +
                               drawing_menu(56) + "line c\nwait 1\n" + "shot undo.png\n";
    ::zota::test::RunResult r = run_zota(script, "SMALL");

    EXPECT_EQ(geometry_text(read_file("CELLBKUP.BP5")), "B 2 0 0 5 5\n");
    EXPECT_EQ(read_file("BIG.BP5"), big);
    EXPECT_NE(read_file("CELLS5.DBD").find(directory_line_of_big), std::string::npos);
    EXPECT_TRUE(matches_golden("editor/backup_failed.png", read_file("undo.png")));
    // BIG could not be saved on the way out either (no room for its new file): told, status 1.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("\nFile Error!\n"), std::string::npos) << r.output;
    EXPECT_EQ(temporaries(), "");
}

TEST(FileSafety, AFailedSaveAtTheEndIsToldAndEndsWithStatusOne) {
    ScratchDir dir;
    SmallDisk disk;
    if (!disk.mount(disk_kilobytes)) GTEST_SKIP() << disk.reason();
    ASSERT_TRUE(small_and_big_on_a_full_disk(disk));
    const std::string big = read_file("BIG.BP5");
    // The script runs out at once: Ctrl+End saves BIG, which does not fit, while CELLS5.DBD
    // and CONSTS5.DBD, written at the exit, do.
    ::zota::test::RunResult r = run_zota("wait 2\n", "BIG");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("\nFile Error!\n"), std::string::npos) << r.output;
    EXPECT_EQ(read_file("BIG.BP5"), big);
    EXPECT_NE(read_file("CELLS5.DBD").find(directory_line_of_big), std::string::npos);
    EXPECT_EQ(temporaries(), "");
}

TEST(FileSafety, CopyToANewCellThatDoesNotFitLeavesNoEntry) {
    ScratchDir dir;
    SmallDisk disk;
    if (!disk.mount(disk_kilobytes)) GTEST_SKIP() << disk.reason();
    ASSERT_TRUE(small_and_big_on_a_full_disk(disk));
    const std::string directory = read_file("CELLS5.DBD");
    ::zota::test::RunResult r = run_zota(cell_menu(4) + "line BIG\nline COPIED\nline 1\nwait 2\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(exists("COPIED.BP5"));
    EXPECT_EQ(read_file("CELLS5.DBD"), directory);
    EXPECT_EQ(temporaries(), "");
}

TEST(FileSafety, ResizeOfAllCellsChangesAllOrNone) {
    ScratchDir dir;
    enter_long_folder();
    SmallDisk disk;
    if (!disk.mount(disk_kilobytes)) GTEST_SKIP() << disk.reason();
    ASSERT_TRUE(small_and_big_on_a_full_disk(disk));
    const std::string small = read_file("SMALL.BP5"), big = read_file("BIG.BP5");
    const std::string directory = read_file("CELLS5.DBD");
    // SMALL is scaled first and would fit; BIG does not: nothing may change, and the dialog
    // says so instead of "Done!".
    ::zota::test::RunResult r =
        run_zota(cell_menu(11) + "line *\nline 2\nline y\nwait 2\nshot resize.png\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("SMALL.BP5"), small);
    EXPECT_EQ(read_file("BIG.BP5"), big);
    EXPECT_EQ(read_file("CELLS5.DBD"), directory);
    EXPECT_TRUE(matches_golden("editor/resize_file_error.png", read_file("resize.png")));
    EXPECT_EQ(temporaries(), "");
}

// The bytes of a .BP5 of `boxes` boxes and nothing else, and of a .CL5 of `instances`
// instances of cell 1: more than the store holds, which no editor could have written.
std::string raw_geometry(int boxes) {
    std::string bytes;
    for (int n = 0; n < boxes; ++n) {
        std::uint8_t r[box_bytes] = {};
        store_u16(r, 1);
        store_i32(r + 2, n);
        store_i32(r + 10, n + 1);
        store_i32(r + 14, 1);
        bytes.append(reinterpret_cast<const char*>(r), box_bytes);
    }
    return bytes + std::string(box_bytes + path_bytes + vertex_bytes, '\0');
}
std::string raw_instances(int instances) {
    std::string bytes;
    for (int n = 0; n < instances; ++n) {
        std::uint8_t r[instance_bytes] = {};
        store_u16(r, 1);
        store_i32(r + 2, n);
        bytes.append(reinterpret_cast<const char*>(r), instance_bytes);
    }
    return bytes + std::string(instance_bytes, '\0');
}

TEST(FileSafety, CellsBeyondTheStoresCapacityAreRefusedAndLeftAsTheyAre) {
    struct Case {
        const char* name;
        int boxes, instances;
    };
    const Case cases[] = {
        {"32,765 boxes", 32765, 0},
        {"32,770 boxes", 32770, 0},
        {"70,000 boxes", 70000, 0},
        {"33,000 instances", 0, 33000},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("FileSafety.capacity.") + c.name);
        write_form({"VMODE=VGA"});
        const int rank = c.instances > 0 ? 2 : 1;
        ASSERT_TRUE(write_file("LEAF.BP5", raw_geometry(1)));
        ASSERT_TRUE(write_file("BIG.BP5", raw_geometry(c.boxes)));
        if (c.instances > 0) {
            ASSERT_TRUE(write_file("BIG.CL5", raw_instances(c.instances)));
        }
        const std::string directory = "2\nLEAF\n1 0 0 1 1 1 0 0 0\nBIG\n" + std::to_string(rank) +
                                      " 0 0 9 9 " + std::to_string(c.boxes) + " 0 0 " +
                                      std::to_string(c.instances) + "\n\n";
        ASSERT_TRUE(write_file("CELLS5.DBD", directory));
        const std::string bp5 = read_file("BIG.BP5"), cl5 = read_file("BIG.CL5");
        ::zota::test::RunResult r = run_zota("wait 2\n", "BIG");
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.output;
        // Not opened: no backup of it, its files as they were.
        EXPECT_FALSE(exists("CELLBKUP.BP5")) << c.name;
        EXPECT_EQ(read_file("BIG.BP5"), bp5) << c.name;
        EXPECT_EQ(read_file("BIG.CL5"), cl5) << c.name;
    }
}

TEST(FileSafety, ADamagedDirectoryStopsTheEditorAndStaysAsItIs) {
    const std::string whole =
        "3\nCELLA\n1 0 0 5 5 1 0 0 0\nCELLB\n1 0 0 5 5 1 0 0 0\n"
        "CELLC\n1 0 0 5 5 1 0 0 0\n\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut to 30 bytes", whole.substr(0, 30)},
        {"last entry cut", whole.substr(0, whole.size() - 6)},
        {"count lowered", "2" + whole.substr(1)},
        {"count raised", "4" + whole.substr(1)},
        {"a field that is no number", "3\nCELLA\n1 0 0 5 x 1 0 0 0\n" + whole.substr(26)},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("FileSafety.damaged.") + c.name);
        write_form({"VMODE=VGA"});
        ASSERT_TRUE(write_file("CELLS5.DBD", c.bytes));
        ::zota::test::RunResult r = run_zota(cell_menu(0) + "line CELLA\nwait 2\n");
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find("\nCELLS5.DBD file is Incorrect!\n"), std::string::npos)
            << c.name << ": " << r.output;
        EXPECT_EQ(read_file("CELLS5.DBD"), c.bytes) << c.name;
    }
    // The whole file opens as before.
    ScratchDir dir("FileSafety.damaged.none");
    write_form({"VMODE=VGA"});
    ASSERT_TRUE(write_file("CELLS5.DBD", whole));
    EXPECT_EQ(run_zota("wait 2\n").status, 0);
}

}  // namespace
}  // namespace zota::editor::test
