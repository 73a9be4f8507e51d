/*
 * Checks how geometry (.BP5) and instance lists (.CL5) travel between a store and disk, byte for
 * byte. Tests fill a store with the add_ helpers, save it through CellFiles, then load the file
 * into a second store or look at its bytes; dump_geometry() and dump_instances() turn a store into
 * text for comparison. Later tests cover capacity checks, pool and RAM-disk folders, selected
 * objects, merging, and parking the active cell. CellFiles works on the store and directory it is
 * given and keeps notes such as the resident cell and the last message in its state. An int result
 * of 0 means success.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/messages.h"
#include "db/store.h"
#include "tests/db/cell_fixture.h"
#include "tests/support/golden.h"

using namespace zota;
using namespace zota::test;

namespace {

// A cell with a bit of everything: boxes, a wire, a polygon, a text of 11 characters.
void build_small_cell(ObjectStore& s) {
    // The vertices come to ten: three for the wire, four for the polygon and three for the text,
    // which is stored as a path too. The tests on cut files and limits depend on 2 boxes, 3 paths
    // and 10 vertices.
    add_box(s, 1, -100, -50, 100, 50);
    add_box(s, 64 | box_flags::bit7, 8388608, -8388608, 8388608, 8388608);
    add_path(s, 2, 10, {{0, 0}, {100, 0}, {100, 100}});
    add_path(s, 3, 0, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    add_text(s, 4, 20, 5, -30, 40, "HELLO WORLD");
    add_instance(s, 0, 2 | (3 << instance_tag::orientation_shift), 500, -500);
    add_instance(s, 0, 3 | instance_tag::outline_only, -7, 7);
}

// Member order matters: files is built from store and directory, so both must be declared before
// it.
struct Fixture {
    ObjectStore store;
    CellDirectory directory;
    CellFiles files{store, directory};
};

std::string bytes_of(const std::string& path) {
    return read_file(path);
}

// A section ends with one all-zero record of its own size. An empty geometry file is therefore 18
// (box) + 8 (path) + 12 (vertex) = 38 bytes, and an empty instance file is a single record of 10.
TEST(CellFiles, EmptyCellIs38ZeroBytes) {
    ScratchDir dir;
    Fixture f;
    ASSERT_EQ(f.files.save_geometry_by_name("EMPTY"), 0);
    ASSERT_EQ(f.files.save_instances_by_name("EMPTY"), 0);
    EXPECT_EQ(bytes_of("EMPTY.BP5"), std::string(38, '\0'));
    EXPECT_EQ(bytes_of("EMPTY.CL5"), std::string(10, '\0'));
    f.store.box_count = 0;
    add_path(f.store, 1, 0, {{1, 2}, {3, 4}});
    ASSERT_EQ(f.files.save_geometry_by_name("NOBOXES"), 0);
    // Without boxes the file starts with the closing box record. After it come one path (8) and
    // its end (8), then two vertices (24) and their end (12).
    EXPECT_EQ(bytes_of("NOBOXES.BP5").substr(0, 18), std::string(18, '\0'));
    EXPECT_EQ(bytes_of("NOBOXES.BP5").size(), 18u + 8 + 8 + 24 + 12);
}

TEST(CellFiles, SmallCellRoundTripsByteForByte) {
    ScratchDir dir;
    Fixture f;
    build_small_cell(f.store);
    ASSERT_EQ(f.files.save_geometry_by_name("SMALL"), 0);
    ASSERT_EQ(f.files.save_instances_by_name("SMALL"), 0);
    const std::string bp5 = bytes_of("SMALL.BP5"), cl5 = bytes_of("SMALL.CL5");
    // The golden files pin the format itself; a round trip alone would also pass if writer and
    // reader changed in the same way.
    EXPECT_TRUE(matches_golden("db/SMALL.BP5", bp5));
    EXPECT_TRUE(matches_golden("db/SMALL.CL5", cl5));

    // The stored fixtures load and write back identical bytes.
    ASSERT_TRUE(write_file("COPY.BP5", read_file(source_dir() + "/tests/golden/db/SMALL.BP5")));
    ASSERT_TRUE(write_file("COPY.CL5", read_file(source_dir() + "/tests/golden/db/SMALL.CL5")));
    Fixture g;
    ASSERT_EQ(g.files.load_geometry_by_name("COPY"), 0);
    ASSERT_EQ(g.files.load_instances_by_name("COPY"), 0);
    EXPECT_EQ(dump_geometry(g.store), dump_geometry(f.store));
    EXPECT_EQ(dump_instances(g.store, 0), dump_instances(f.store, 0));
    ASSERT_EQ(g.files.save_geometry_by_name("AGAIN"), 0);
    ASSERT_EQ(g.files.save_instances_by_name("AGAIN"), 0);
    EXPECT_EQ(bytes_of("AGAIN.BP5"), bytes_of("COPY.BP5"));
    EXPECT_EQ(bytes_of("AGAIN.CL5"), bytes_of("COPY.CL5"));
}

// Only whole records count, and a missing closing record or section is no error. The box and path
// sections take 86 bytes, so a length of 86 + 65 gives five vertices of 12 bytes and drops the 5
// bytes left over.
TEST(CellFiles, CutShortFilesKeepWhatCameBeforeTheCut) {
    ObjectStore source;
    build_small_cell(source);
    ScratchDir dir;
    CellDirectory d;
    CellFiles files(source, d);
    ASSERT_EQ(files.save_geometry_by_name("SMALL"), 0);
    const std::string bp5 = bytes_of("SMALL.BP5");
    // Layout: 2 boxes (36) + 18, 3 paths (24) + 8, 10 vertices (120) + 12.
    struct Case {
        std::size_t length;
        int boxes, paths, vertices;
    };
    const Case cases[] = {
        {0, 0, 0, 0},       {17, 0, 0, 0},        {18, 1, 0, 0},          {36, 2, 0, 0},
        {54, 2, 0, 0},      {62, 2, 1, 0},        {86, 2, 3, 0},          {86 + 12, 2, 3, 1},
        {86 + 65, 2, 3, 5}, {86 + 120, 2, 3, 10}, {bp5.size(), 2, 3, 10},
    };
    ASSERT_EQ(bp5.size(), 218u);
    for (const Case& c : cases) {
        ObjectStore s;
        int result = read_geometry_bytes(s, reinterpret_cast<const std::uint8_t*>(bp5.data()),
                                         c.length, false);
        EXPECT_EQ(result, 0) << c.length;
        EXPECT_EQ(s.box_count, c.boxes) << c.length;
        EXPECT_EQ(s.path_count, c.paths) << c.length;
        EXPECT_EQ(s.vertex_count, c.vertices) << c.length;
    }
    // A file cut inside the vertex section, read from disk, succeeds too.
    ASSERT_TRUE(write_file("CUT.BP5", bp5.substr(0, 86 + 30)));
    Fixture g;
    EXPECT_EQ(g.files.load_geometry_by_name("CUT"), 0);
    EXPECT_EQ(g.store.vertex_count, 2);
    EXPECT_FALSE(g.files.state.geometry_failed);
}

// A reader with its own limits gets the first records of each section as the file holds
// them, and the records past a limit never shift the sections after it.
TEST(CellFiles, RecordsReadWithLimitsKeepEachSectionInItsPlace) {
    ObjectStore source;
    build_small_cell(source);
    ScratchDir dir;
    CellDirectory d;
    CellFiles files(source, d);
    ASSERT_EQ(files.save_geometry_by_name("SMALL"), 0);
    std::string bp5 = bytes_of("SMALL.BP5");
    // File offsets of each section's records: 2 boxes, 3 paths, 10 vertices.
    const std::size_t paths_at = 3 * box_bytes, vertices_at = paths_at + 4 * path_bytes;
    struct Case {
        GeometryLimits limits;
        std::size_t length;
        const char* kept;  // per record: b, p or v
    };
    const Case cases[] = {
        {{0, 0, 0}, bp5.size(), ""},
        {{1, 2, 3}, bp5.size(), "bppvvv"},
        {{9, 9, 99}, bp5.size(), "bbpppvvvvvvvvvv"},
        {{1, 1, 99}, vertices_at + 2 * vertex_bytes + 5, "bpvv"},  // cut in the third vertex
    };
    for (const Case& c : cases) {
        std::FILE* file = fmemopen(bp5.data(), c.length, "rb");
        ASSERT_NE(file, nullptr);
        std::string kept;
        bool same = true;
        int n[3] = {0, 0, 0};
        const bool ok =
            read_geometry_records(file, c.limits, [&](PageKind kind, const std::uint8_t* record) {
                const int k = kind == PageKind::box ? 0 : kind == PageKind::path ? 1 : 2;
                const std::size_t size[3] = {box_bytes, path_bytes, vertex_bytes};
                // Section starts include the closing records: 3 x 18 = 54 for the paths and 54 + 4
                // x 8 = 86 for the vertices. With a limit of one box, the first path must still
                // come from offset 54, not from 18.
                const std::size_t at[3] = {0, paths_at, vertices_at};
                kept += "bpv"[k];
                same =
                    same && bp5.compare(at[k] + size[k] * static_cast<std::size_t>(n[k]++), size[k],
                                        reinterpret_cast<const char*>(record), size[k]) == 0;
            });
        std::fclose(file);
        EXPECT_TRUE(ok) << c.kept;
        EXPECT_EQ(kept, c.kept);
        EXPECT_TRUE(same) << c.kept << ": the records are the file's own";
    }
}

// 32,760 boxes, 16,368 paths of four vertices each (65,472 vertices), 16,380 instances.
void build_full_cell(ObjectStore& s) {
    // Values are derived from n so that a record can be recognised after loading: box n has its
    // left side at n, and the vertices of path n have x = n.
    for (int n = 1; n <= box_capacity; ++n)
        add_box(s, 1 + n % 64, n, -n, n + 10, 10 - n);
    for (int n = 1; n <= path_capacity; ++n)
        add_path(s, 1 + n % 64, n % 7, {{n, 0}, {n, 1}, {n, 2}, {n, 3}});
    for (int n = 1; n <= instance_capacity; ++n)
        add_instance(s, 0, 1 + n % 1000, n, -n);
}

TEST(CellFiles, FullCellSavesAndLoadsWithEverySectionIntact) {
    ScratchDir dir;
    Fixture f;
    build_full_cell(f.store);
    ASSERT_EQ(f.store.vertex_count, vertex_capacity);
    ASSERT_EQ(f.files.save_geometry_by_name("FULL"), 0);
    ASSERT_EQ(f.files.save_instances_by_name("FULL"), 0);
    Fixture g;
    ASSERT_EQ(g.files.load_geometry_by_name("FULL"), 0);
    ASSERT_EQ(g.files.load_instances_by_name("FULL"), 0);
    EXPECT_EQ(g.store.box_count, box_capacity);
    EXPECT_EQ(g.store.path_count, path_capacity);
    EXPECT_EQ(g.store.vertex_count, vertex_capacity);
    EXPECT_EQ(g.store.instance_count[0], instance_capacity);
    // The last vertex belongs to the last path, so its x is 16,368. That path starts at vertex
    // 65,472 - 3 = 65,469, which is more than a signed 16-bit number holds.
    EXPECT_EQ(g.store.get_vertex(vertex_field::x, vertex_capacity), path_capacity);
    EXPECT_EQ(g.store.get_path(path_field::first_vertex, path_capacity), vertex_capacity - 3);
    ASSERT_EQ(g.files.save_geometry_by_name("FULL2"), 0);
    // Each file is about 1.5 million bytes long; comparing inside EXPECT_TRUE keeps a failure from
    // printing the contents.
    EXPECT_TRUE(bytes_of("FULL.BP5") == bytes_of("FULL2.BP5"));
}

TEST(CellFiles, ExtractorStopsAtItsLimitsAndStartsWorkFieldsAtZero) {
    ScratchDir dir;
    Fixture f;
    build_full_cell(f.store);
    ASSERT_EQ(f.files.save_geometry_by_name("FULL"), 0);
    ObjectStore x(StoreLayout::extractor);
    // Work fields left over from an earlier cell must not survive the next load.
    for (int n = 1; n <= 100; ++n)
        EXPECT_TRUE(x.put_box(n, box_field::node, n) && x.put_path_area(1.5f, n));
    // Boxes past the extractor's limit must be passed over. If reading went on to the paths right
    // after the last box taken, path 1 would be made of box bytes and its width would not be 1 % 7
    // = 1.
    ASSERT_EQ(read_geometry_reduced(x, "", "FULL", false), 0);
    EXPECT_EQ(x.box_count, extractor_box_capacity);
    EXPECT_EQ(x.path_count, path_capacity);  // under the extractor's 17,550
    EXPECT_EQ(x.vertex_count, vertex_capacity);
    // Both fields were given non-zero values for records 1 to 100 before the load, so the zeros
    // here come from the load clearing them.
    EXPECT_EQ(x.get_box(box_field::node, 50), 0);
    EXPECT_EQ(x.get_path_area(50), 0.0f);
    EXPECT_EQ(x.get_box(box_field::left, extractor_box_capacity), extractor_box_capacity);
    EXPECT_EQ(x.get_path(path_field::width, 1), 1);  // paths start where their section starts
}

TEST(CellFiles, CapacityTestsRefuseWithoutReading) {
    ScratchDir dir;
    Fixture f;
    int cell = f.directory.add_entry("BIG", 2);
    CellEntry& e = *f.directory.entry(cell);
    // The check goes by this total and not by the file, which is empty: 500 instances held +
    // 16,000 announced = 16,500, more than the 16,380 a list takes. List 1 holds nothing, so there
    // 16,000 fits.
    e.instance_total = 16000;
    ASSERT_EQ(f.files.save_instances(cell), 0);  // empty but present files
    ASSERT_EQ(f.files.save_geometry(cell), 0);
    for (int n = 0; n < 500; ++n)
        add_instance(f.store, 0, 1, n, n);
    EXPECT_NE(f.files.append_instances(cell, 0), 0);
    EXPECT_EQ(f.files.state.last_message, "BIG Cells");
    EXPECT_EQ(f.store.instance_count[0], 500);
    EXPECT_EQ(f.files.append_instances(cell, 1), 0);  // an empty list has room

    struct Case {
        int boxes, paths, vertices;
        const char* message;
    };
    const Case cases[] = {
        {32761, 0, 0, "BIG Boxes"},
        {0, 16369, 0, "BIG Paths"},
        {0, 0, 65473, "BIG Vertices"},
        {32760, 16368, 65472, ""},
    };
    for (const Case& c : cases) {
        e.box_total = static_cast<std::int16_t>(c.boxes);
        e.path_total = static_cast<std::int16_t>(c.paths);
        e.vertex_total = static_cast<std::uint16_t>(c.vertices);
        f.files.state.last_message.clear();
        if (c.boxes > 32760)
            e.box_total = 32760, f.store.box_count = 1;  // the 16-bit count cannot say 32,761
        // Append adds the entry's total to what the store holds, 1 + 32,760 = 32,761 boxes, one
        // too many. The other cases load: two have a total one over the limit, and the last sits
        // exactly on all three limits and is accepted.
        int result = c.boxes > 32760 ? f.files.append_geometry(cell) : f.files.load_geometry(cell);
        EXPECT_EQ(f.files.state.last_message, c.message);
        EXPECT_EQ(result != 0, *c.message != '\0') << c.message;
        f.store.box_count = 0;
    }
}

// The pool file holds one box and the RAM-disk file two, so box_count tells which one was read.
// The pool flag alone leads to pool/; once the cached bit is set as well, the RAM disk comes
// first.
TEST(CellFiles, PoolCellsReadFromThePoolUnlessCached) {
    ScratchDir dir;
    ASSERT_EQ(mkdir("pool", 0755), 0);
    ASSERT_EQ(mkdir("ram", 0755), 0);
    Fixture f;
    add_box(f.store, 1, 0, 0, 1, 1);
    ASSERT_EQ(f.files.write_geometry("pool/", "LIB"), 0);
    f.store.box_count = 0;
    add_box(f.store, 2, 0, 0, 2, 2);
    add_box(f.store, 2, 0, 0, 2, 2);
    ASSERT_EQ(f.files.write_geometry("ram/", "LIB"), 0);

    int cell = f.directory.add_entry("LIB", 1);
    f.directory.entry(cell)->set_flag(rank_bits::pool, true);
    f.files.set_pool_folder("pool");  // the separator is added
    EXPECT_EQ(f.files.state.pool_prefix, "pool/");
    ASSERT_EQ(f.files.load_geometry(cell), 0);
    EXPECT_EQ(f.store.box_count, 1);
    EXPECT_EQ(f.files.state.resident_cell, cell);
    EXPECT_TRUE(f.files.set_ram_disk("ram"));
    f.directory.entry(cell)->set_flag(rank_bits::bp5_cached, true);
    ASSERT_EQ(f.files.load_geometry(cell), 0);
    EXPECT_EQ(f.store.box_count, 2);
    // Reads by folder and name, so the cell's cached bit plays no part and the pool file is found
    // again. A prefix ending in a backslash names the same folder as one ending in a slash.
    ASSERT_EQ(read_geometry_reduced(f.store, "pool\\", "LIB", true), 0);
    EXPECT_EQ(f.store.box_count, 1);
}

// A rank-1 cell has no instance list to store, so save_cell deletes a .CL5 under its name, and
// finding none is not an error. At rank 2 the list is written: one record of 10 bytes and the
// closing 10.
TEST(CellFiles, SavingARankOneCellRemovesAStaleCL5) {
    ScratchDir dir;
    Fixture f;
    int cell = f.directory.add_entry("LEAF", 1);
    ASSERT_TRUE(write_file("LEAF.CL5", std::string(10, '\0')));
    ASSERT_EQ(f.files.save_cell(cell, 1), 0);
    struct stat st;
    EXPECT_NE(stat("LEAF.CL5", &st), 0);
    EXPECT_EQ(bytes_of("LEAF.BP5"), std::string(38, '\0'));
    EXPECT_EQ(f.files.save_cell(cell, 1), 0);  // nothing to remove is fine
    int parent = f.directory.add_entry("TOP", 2);
    add_instance(f.store, 0, cell, 1, 2);
    ASSERT_EQ(f.files.save_cell(parent, 2), 0);
    EXPECT_EQ(bytes_of("TOP.CL5").size(), 20u);
}

TEST(CellFiles, SelectedObjectsGetTheirOwnNumbering) {
    ScratchDir dir;
    Fixture f;
    add_box(f.store, 1, 0, 0, 1, 1);
    add_box(f.store, 2 | box_flags::edge_left | box_flags::outside_view | box_flags::bit7, 0, 0, 2,
            2);
    add_path(f.store, 5, 0, {{9, 9}, {9, 8}});
    add_path(f.store, 6 | path_flags::selected, 4, {{1, 1}, {2, 2}, {3, 3}});
    add_path(f.store, 7, 0, {{8, 8}, {7, 7}});
    add_path(f.store, 8 | path_flags::selected, 0, {{4, 4}, {5, 5}});
    // Vertex 4 is the middle one of the second path, which owns vertices 3 to 5. The picked mark
    // must not reach the file: the vertex comes back as V2 with a plain 1, the new number of its
    // path.
    EXPECT_TRUE(f.store.put_vertex(f.store.get_vertex(0, 4) | vertex_tag::picked, 0, 4));
    add_instance(f.store, 0, 1, 10, 10);
    add_instance(f.store, 0, 2 | instance_tag::selected | instance_tag::outline_only, 20, 20);
    ASSERT_EQ(f.files.write_selected_geometry("", "PART"), 0);
    ASSERT_EQ(f.files.write_selected_instances("", "PART"), 0);

    const std::string cl5 = bytes_of("PART.CL5");
    EXPECT_EQ(cl5.size(), 16u);  // one record and three zero words
    EXPECT_EQ(cl5.substr(10), std::string(6, '\0'));
    Fixture g;
    ASSERT_EQ(g.files.load_geometry_by_name("PART"), 0);
    ASSERT_EQ(g.files.load_instances_by_name("PART"), 0);
    EXPECT_EQ(dump_instances(g.store, 0), "I1:4002,20,20 ");
    // In the dump a path shows its tag, width and first vertex; a vertex shows its path, x, y and
    // the next vertex, 0 at the end. Paths 2 and 4 become 1 and 2, so their first vertices 3 and 8
    // become 1 and 4, and the links follow.
    EXPECT_EQ(dump_geometry(g.store),
              "B1:4082,0,0,2,2 P1:6,4,1 P2:8,0,4 "
              "V1:1,1,1,2 V2:1,2,2,3 V3:1,3,3,0 V4:2,4,4,5 V5:2,5,5,0 ");
}

TEST(CellFiles, AppendingMovesLinksIntoTheMergedNumbering) {
    ScratchDir dir;
    Fixture f;
    add_path(f.store, 1, 0, {{0, 0}, {1, 1}});
    // A path without vertices has 0 as its first vertex. Merging must leave that 0 alone, since it
    // means none, and not move it to 3.
    add_path(f.store, 2, 0, {});
    ASSERT_EQ(f.files.save_geometry_by_name("PART"), 0);
    int cell = f.directory.add_entry("PART", 1);
    f.store.start_cell();
    add_box(f.store, 3, 0, 0, 1, 1);
    add_path(f.store, 4, 0, {{5, 5}, {6, 6}, {7, 7}});
    ASSERT_EQ(f.files.append_geometry(cell), 0);
    // The store now mixes two cells and matches neither file, so no cell counts as resident.
    EXPECT_EQ(f.files.state.resident_cell, 0);
    // The store already held one path and three vertices, so appended path numbers move by 1 and
    // vertex numbers by 3. The link from vertex 1 to 2 becomes 4 to 5, while the closing 0 stays
    // 0.
    EXPECT_EQ(dump_geometry(f.store),
              "B1:3,0,0,1,1 P1:4,0,1 P2:1,0,4 P3:2,0,0 "
              "V1:1,5,5,2 V2:1,6,6,3 V3:1,7,7,0 V4:2,0,0,5 V5:2,1,1,0 ");
}

TEST(CellFiles, RamDiskCacheCopiesAndFallsBackToTheDrawingFolder) {
    ScratchDir dir;
    RecordingSink sink;
    ScopedMessageSink installed(&sink);
    Fixture f;
    add_box(f.store, 1, 0, 0, 1, 1);
    add_instance(f.store, 0, 1, 0, 0);
    int cell = f.directory.add_entry("CELLA", 2);
    ASSERT_EQ(f.files.save_geometry(cell), 0);
    ASSERT_EQ(f.files.save_instances(cell), 0);

    // The RAM disk may not be the drawing folder itself, however it is spelled, and an empty name
    // means that there is none.
    EXPECT_FALSE(f.files.set_ram_disk("."));
    EXPECT_FALSE(f.files.set_ram_disk(dir.path()));
    EXPECT_FALSE(f.files.set_ram_disk(""));

    // Missing folder: the load works from the drawing folder; the copy fails once, loudly.
    ASSERT_TRUE(f.files.set_ram_disk("gone"));
    f.store.start_cell();
    ASSERT_EQ(f.files.load_geometry_cached(cell), 0);
    EXPECT_EQ(f.store.box_count, 1);
    EXPECT_TRUE(f.files.state.ram_write_failed);
    EXPECT_FALSE(f.directory.entry(cell)->bp5_cached());
    EXPECT_EQ(sink.texts(), ram_disk_message);
    sink.clear();
    // ... and stays quiet while a cell is saved.
    EXPECT_EQ(f.files.save_cell(cell, 2), 0);
    EXPECT_TRUE(sink.messages.empty());

    // A working folder: the copy is made and later loads take it.
    ASSERT_EQ(mkdir("ram", 0755), 0);
    ASSERT_TRUE(f.files.set_ram_disk("ram"));
    ASSERT_EQ(f.files.load_geometry_cached(cell), 0);
    ASSERT_EQ(f.files.load_instances_cached(cell, 3), 0);
    EXPECT_TRUE(f.directory.entry(cell)->bp5_cached());
    EXPECT_TRUE(f.directory.entry(cell)->cl5_cached());
    EXPECT_EQ(f.store.level_cell[3], cell);
    EXPECT_EQ(bytes_of("ram/CELLA.BP5"), bytes_of("CELLA.BP5"));
    ASSERT_TRUE(write_file("CELLA.BP5", std::string(38, '\0')));  // the cache wins now
    ASSERT_EQ(f.files.load_geometry_cached(cell), 0);
    EXPECT_EQ(f.store.box_count, 1);
    // The cached bits never reach CELLS5.DBD.
    EXPECT_EQ(format_directory(f.directory), "1\nCELLA\n2 0 0 0 0 0 0 0 0\n\n");
}

// Parking puts the store's geometry aside so that another cell can be loaded in its place. The
// second pass names a missing RAM disk: parking must still succeed, and the loss is noted in
// ram_disk_lost.
TEST(CellFiles, ParkAndRestoreBringBackTheActiveCell) {
    ScratchDir dir;
    RecordingSink sink;
    ScopedMessageSink installed(&sink);
    Fixture f;
    int other = f.directory.add_entry("OTHER", 1);
    int active = f.directory.add_entry("ACTIVE", 2);
    add_box(f.store, 9, 9, 9, 9, 9);
    ASSERT_EQ(f.files.save_geometry(other), 0);
    for (bool ram : {false, true}) {
        f.files.set_ram_disk(ram ? "missing" : "");
        f.files.start_cell();
        f.store.start_cell();
        ASSERT_EQ(f.files.load_geometry(other), 0);  // resident_cell set
        f.files.state.resident_cell = active;        // as if the active cell had been loaded
        f.store.box_count = 0;
        add_box(f.store, 1, 1, 2, 3, 4);  // the unsaved edit
        EXPECT_EQ(f.files.park_active_cell(active), 0);
        EXPECT_EQ(f.files.state.ram_disk_lost, ram);
        ASSERT_EQ(f.files.load_geometry_cached(other), 0);
        EXPECT_EQ(f.files.state.resident_cell, other);
        // The test never saves the edited box itself, so it can come back only from what
        // park_active_cell put aside.
        EXPECT_EQ(f.files.restore_active_cell(active), 0);
        EXPECT_EQ(f.files.state.resident_cell, active);
        EXPECT_EQ(dump_geometry(f.store), "B1:1,1,2,3,4 ") << ram;
        EXPECT_EQ(f.files.restore_active_cell(active), 0);  // already resident: nothing read
    }
    EXPECT_EQ(sink.texts(), std::string(ram_disk_message) + "|" + ram_disk_message);
}

TEST(CellFiles, FailedWritesLeaveTheOldFile) {
    ScratchDir dir;
    ASSERT_TRUE(write_file("KEEP.BP5", "old bytes"));
    ASSERT_TRUE(write_file("KEEP.CL5", "old bytes"));
    ObjectStore s;
    CellDirectory d;
    CellFiles files(s, d);
    s.page_allowance = 0;  // no page can be had, so no record can be written
    // The counts promise records that have no page behind them, so the writer fails when it asks
    // for the first one. The old file must still be whole then, which means its contents may not
    // be given up before the new ones are complete.
    s.box_count = 1;
    s.instance_count[0] = 1;
    EXPECT_NE(files.save_geometry_by_name("KEEP"), 0);
    EXPECT_NE(files.save_instances_by_name("KEEP"), 0);
    EXPECT_EQ(bytes_of("KEEP.BP5"), "old bytes");
    EXPECT_EQ(bytes_of("KEEP.CL5"), "old bytes");
    EXPECT_NE(files.write_geometry("no/such/folder/", "KEEP"), 0);
}

TEST(CellFiles, NamesThatCouldLeaveTheFolderAreRefused) {
    ScratchDir dir;
    ASSERT_EQ(mkdir("inner", 0755), 0);
    ASSERT_EQ(chdir("inner"), 0);
    Fixture f;
    // A readable file lies exactly where the name would lead, so the refusals below are due to the
    // name and not to a missing file.
    ASSERT_TRUE(write_file("../OUT.BP5", std::string(38, '\0')));
    // The parser keeps names that break the naming rule, as the count of 2 shows, so the file
    // operations have to check the name themselves.
    parse_directory("2\n../OUT 1 0 0 0 0 0 0 0 0\nA.B 1 0 0 0 0 0 0 0 0\n", f.directory, false);
    ASSERT_EQ(f.directory.cell_count(), 2);
    EXPECT_NE(f.files.load_geometry(1), 0);
    EXPECT_TRUE(f.files.state.geometry_failed);
    EXPECT_NE(f.files.save_geometry(1), 0);
    EXPECT_NE(f.files.save_cell(2, 1), 0);
    EXPECT_NE(read_geometry_reduced(f.store, "", "../OUT", false), 0);
    EXPECT_EQ(bytes_of("../OUT.BP5"), std::string(38, '\0'));
    ASSERT_EQ(chdir(".."), 0);
}

TEST(CellFiles, InstanceReadsKeepOrReplaceAndForgetDeeperLists) {
    ScratchDir dir;
    Fixture f;
    add_instance(f.store, 0, 5, 1, 1);
    add_instance(f.store, 0, 6, 2, 2);
    ASSERT_EQ(f.files.save_instances_by_name("TWO"), 0);
    for (int k = 0; k < instance_lists; ++k)
        f.store.level_cell[k] = 100 + k;
    // The last argument is the number of instances to keep: 0 replaces the list, while 2 adds
    // behind the first two. Reading into list 2 also clears level_cell from there on, and list 1
    // keeps its 101.
    ASSERT_EQ(f.files.read_instances("", "TWO", 2, 0), 0);
    EXPECT_EQ(f.store.level_cell[1], 101);
    EXPECT_EQ(f.store.level_cell[2], 0);
    EXPECT_EQ(f.store.level_cell[15], 0);
    ASSERT_EQ(f.files.read_instances("", "TWO", 2, 2), 0);
    EXPECT_EQ(dump_instances(f.store, 2), "I1:5,1,1 I2:6,2,2 I3:5,1,1 I4:6,2,2 ");
    EXPECT_NE(f.files.read_instances("", "NONE", 2, 0), 0);
    EXPECT_TRUE(f.files.state.instances_failed);
    EXPECT_NE(f.files.load_geometry(7), 0);  // no such cell
    // A list stops at its capacity; the rest of the file is passed over.
    std::string many(10 * (instance_capacity + 5), '\0');
    // An all-zero record would close the list, so one non-zero byte goes into each record of 10.
    // That makes 16,385 records for 16,380 places.
    for (int n = 0; n < instance_capacity + 5; ++n)
        many[static_cast<std::size_t>(n) * 10] = 1;
    ObjectStore s;
    EXPECT_EQ(read_instances_bytes(s, reinterpret_cast<const std::uint8_t*>(many.data()),
                                   many.size(), 0, 0),
              0);
    EXPECT_EQ(s.instance_count[0], instance_capacity);
}

}  // namespace
