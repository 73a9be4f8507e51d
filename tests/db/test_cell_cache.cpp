// Cell files kept in memory: loads through the copies give what the files give, a copy is used
// only while it is still the file, every write of this program refreshes its copy, parking
// writes only what changed, and a failed load never passes for the cell it meant to load.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "db/cell_cache.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/store.h"
#include "tests/db/cell_fixture.h"
#include "tests/support/golden.h"

using namespace zota;
using namespace zota::test;

namespace {

struct Fixture {
    ObjectStore store;
    CellDirectory directory;
    CellFiles files{store, directory};
};

std::string small_cell_bytes() {
    ObjectStore s;
    add_box(s, 1, -100, -50, 100, 50);
    add_path(s, 2, 10, {{0, 0}, {100, 0}, {100, 100}});
    add_text(s, 4, 20, 5, -30, 40, "HELLO WORLD");
    const std::vector<std::uint8_t> image = geometry_image(s);
    return std::string(image.begin(), image.end());
}

TEST(CellCache, LoadsFromCopiesGiveWhatTheFilesGive) {
    const std::string whole = small_cell_bytes();
    struct Case {
        const char* name;
        std::string bytes;
        bool exists;
    };
    const Case cases[] = {
        {"whole", whole, true},
        {"cut inside the vertices", whole.substr(0, whole.size() - 20), true},
        {"cut inside a box", whole.substr(0, 10), true},
        {"empty file", "", true},
        {"missing", "", false},
        {"no terminators", whole.substr(0, 18), true},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        if (c.exists) {
            ASSERT_TRUE(write_file("CELL.BP5", c.bytes));
        }
        ObjectStore plain;
        const int expected = read_geometry_reduced(plain, "", "CELL", false);
        Fixture f;
        for (int round = 0; round < 2; ++round) {
            f.store.start_cell();
            EXPECT_EQ(f.files.read_geometry("", "CELL", false), expected) << c.name;
            EXPECT_EQ(dump_geometry(f.store), dump_geometry(plain)) << c.name << " " << round;
        }
        EXPECT_EQ(f.files.cache.files_read, c.exists ? 1 : 0) << c.name;
    }
}

TEST(CellCache, WritesRefreshTheCopyAndOtherWritersAreNoticed) {
    ScratchDir dir;
    Fixture f;
    const int cell = f.directory.add_entry("CELL", 2);
    add_box(f.store, 1, 0, 0, 10, 10);
    add_instance(f.store, 0, 1, 5, 5);
    ASSERT_EQ(f.files.save_cell(cell, 2), 0);
    f.store.start_cell();
    ASSERT_EQ(f.files.load_geometry(cell), 0);
    ASSERT_EQ(f.files.load_instances(cell, 0), 0);
    EXPECT_EQ(f.files.cache.files_read, 0);  // the copies written are the copies read
    EXPECT_EQ(dump_geometry(f.store), "B1:1,0,0,10,10 ");
    EXPECT_EQ(f.store.instance_count[0], 1);

    // Another program replaces the file: its new bytes are read.
    Fixture other;
    EXPECT_NE(other.directory.add_entry("CELL", 2), 0);
    add_box(other.store, 3, 1, 2, 3, 4);
    ASSERT_EQ(other.files.save_geometry(1), 0);
    ASSERT_EQ(f.files.load_geometry(cell), 0);
    EXPECT_EQ(dump_geometry(f.store), "B1:3,1,2,3,4 ");
    EXPECT_EQ(f.files.cache.files_read, 1);
    ASSERT_EQ(f.files.load_geometry(cell), 0);
    EXPECT_EQ(f.files.cache.files_read, 1);

    // Removed or renamed away: the load fails as it would without copies.
    ASSERT_EQ(std::rename("CELL.BP5", "MOVED.BP5"), 0);
    EXPECT_NE(f.files.load_geometry(cell), 0);
    ASSERT_EQ(std::rename("MOVED.BP5", "CELL.BP5"), 0);
    EXPECT_EQ(f.files.load_geometry(cell), 0);
    EXPECT_EQ(std::remove("CELL.CL5"), 0);
    EXPECT_NE(f.files.load_instances(cell, 0), 0);
}

TEST(CellCache, CopiesLeaveRoomByDroppingTheLeastRecentlyUsed) {
    ScratchDir dir;
    CellFileCache cache;
    const std::string bytes(100, 'x');
    for (const char* name : {"A.BP5", "B.BP5", "C.BP5"})
        ASSERT_TRUE(write_file(name, bytes));
    cache.limit_bytes = 250;
    cache.fetch("A.BP5");
    cache.fetch("B.BP5");
    cache.fetch("A.BP5");
    cache.fetch("C.BP5");  // B goes
    EXPECT_EQ(cache.bytes_kept(), 200u);
    EXPECT_EQ(cache.fetch("A.BP5").status, CellFileCache::Status::hit);
    EXPECT_EQ(cache.fetch("B.BP5").status, CellFileCache::Status::read);
    ASSERT_TRUE(write_file("BIG.BP5", std::string(max_cached_file_bytes + 1, 'x')));
    EXPECT_EQ(cache.fetch("BIG.BP5").status, CellFileCache::Status::too_large);
    EXPECT_EQ(cache.fetch("NONE.BP5").status, CellFileCache::Status::missing);
}

TEST(CellCache, ParkingWritesOnlyAChangedActiveCell) {
    ScratchDir dir;
    Fixture f;
    const int active = f.directory.add_entry("ACTIVE", 2);
    add_box(f.store, 1, 0, 0, 10, 10);
    ASSERT_EQ(f.files.save_geometry(active), 0);
    f.store.start_cell();
    f.files.start_cell();
    ASSERT_EQ(f.files.load_geometry(active), 0);
    FileStamp before, after;
    ASSERT_TRUE(stamp_of("ACTIVE.BP5", before));
    EXPECT_EQ(f.files.park_active_cell(active), 0);
    ASSERT_TRUE(stamp_of("ACTIVE.BP5", after));
    EXPECT_EQ(after, before);  // the file already holds the geometry

    EXPECT_TRUE(f.store.put_box(20, box_field::right, 1));
    EXPECT_EQ(f.files.park_active_cell(active), 0);
    ASSERT_TRUE(stamp_of("ACTIVE.BP5", after));
    EXPECT_NE(after.inode, before.inode);
    ObjectStore plain;
    ASSERT_EQ(read_geometry_reduced(plain, "", "ACTIVE", false), 0);
    EXPECT_EQ(dump_geometry(plain), "B1:1,0,0,20,10 ");
}

// A load that failed part way has replaced some of the geometry: the store then holds no
// cell's geometry, so restoring the active cell reads it back instead of keeping the remains.
TEST(CellCache, AFailedLoadLeavesNoCellResident) {
    ScratchDir dir;
    Fixture f;
    const int active = f.directory.add_entry("ACTIVE", 2);
    const int big = f.directory.add_entry("BIG", 1);
    add_box(f.store, 1, 0, 0, 10, 10);
    ASSERT_EQ(f.files.save_geometry(active), 0);
    f.store.start_cell();
    for (int n = 0; n < 1000; ++n)
        add_box(f.store, 2, n, n, n + 1, n + 1);
    EXPECT_TRUE(f.directory.refresh_entry(big, f.store, 1));
    ASSERT_EQ(f.files.save_geometry(big), 0);
    f.store.start_cell();
    f.files.start_cell();
    ASSERT_EQ(f.files.load_geometry(active), 0);
    f.store.page_allowance = f.store.pages_held();  // BIG's second box page cannot be had
    EXPECT_NE(f.files.load_geometry(big), 0);
    EXPECT_EQ(f.files.state.resident_cell, 0);
    EXPECT_EQ(f.files.restore_active_cell(active), 0);
    EXPECT_EQ(dump_geometry(f.store), "B1:1,0,0,10,10 ");
}

}  // namespace
