/*
 * Checks the cell directory: its text form, the rules for names and ranks, the list of recent
 * cells, and the extents worked out from a store's contents. Whole directories are compared as one
 * flat string made by entries(), so a wrong field shows beside its neighbours. The extent tests go
 * from single shapes to placed cells, and the refresh test joins both halves by putting computed
 * extents and counts into entries. Entry numbers start at 1, and 0 means no entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/store.h"
#include "tests/db/cell_fixture.h"
#include "tests/support/golden.h"

using namespace zota;
using namespace zota::test;

namespace {

// Prints each entry as name, raw rank word, left, bottom, right, top, then box, path, vertex and
// instance totals. The rank word shows its flag bits: 19 is rank 3 plus the pool bit 16. The blank
// after an entry is part of the expected strings.
std::string entries(const CellDirectory& d) {
    std::string out;
    char line[160];
    for (int n = 1; n <= d.cell_count(); ++n) {
        const CellEntry& e = *d.entry(n);
        std::snprintf(line, sizeof line, "%s:%d,%ld,%ld,%ld,%ld,%d,%d,%u,%d ", e.name.c_str(),
                      e.rank_word, static_cast<long>(e.left), static_cast<long>(e.bottom),
                      static_cast<long>(e.right), static_cast<long>(e.top), e.box_total,
                      e.path_total, static_cast<unsigned>(e.vertex_total), e.instance_total);
        out += line;
    }
    return out;
}

// Builds entries with values at the edges: coordinates at +-8,388,608, totals equal to the store's
// capacities, and rank words carrying flags. Names are stored in upper case, so "inv" is written
// as INV.
CellDirectory sample_directory() {
    CellDirectory d;
    int a = d.add_entry("inv", 1);
    CellEntry& e = *d.entry(a);
    e.left = -120;
    e.bottom = -8388608;
    e.right = 8388608;
    e.top = 45;
    e.box_total = 32760;
    e.path_total = 16368;
    e.vertex_total = 65472;
    int lib = d.add_entry("PADLIB", 1);
    d.entry(lib)->set_flag(rank_bits::pool, true);
    d.entry(lib)->set_flag(rank_bits::bp5_cached, true);  // memory only
    int top = d.add_entry("CHIP$", 15);
    d.entry(top)->rank_word |= 0x0080;  // an unknown bit stays as read
    d.entry(top)->instance_total = 16380;
    return d;
}

TEST(CellDirectory, FileRoundTripsByteForByte) {
    ScratchDir dir;
    CellDirectory d = sample_directory();
    const std::string text = format_directory(d);
    // PADLIB's 17 is rank 1 plus the pool bit 16, with the cached bit left out. CHIP$'s 143 is
    // rank 15 plus the unknown bit 128.
    EXPECT_EQ(text,
              "3\nINV\n1 -120 -8388608 8388608 45 32760 16368 65472 0\n"
              "PADLIB\n17 0 0 0 0 0 0 0 0\nCHIP$\n143 0 0 0 0 0 0 0 16380\n\n");
    EXPECT_TRUE(matches_golden("db/CELLS5.DBD", text));

    ASSERT_TRUE(write_file("CELLS5.DBD", read_file(source_dir() + "/tests/golden/db/CELLS5.DBD")));
    CellDirectory back;
    ASSERT_TRUE(read_directory(back));
    EXPECT_FALSE(back.damaged);
    ASSERT_TRUE(write_directory(back, "AGAIN.DBD"));
    EXPECT_EQ(read_file("AGAIN.DBD"), read_file("CELLS5.DBD"));
}

// The one-line layout marks a pool cell with 256 where the two-line layout uses 16. A normal read
// turns 259 = 3 + 256 into 19 = 3 + 16, so both texts give equal entries; with the last argument
// true the word stays 259.
TEST(CellDirectory, OneLineLayoutAndTheOldPoolMarkRead) {
    const std::string one_line = "2\ncell1 259 -5 -6 7 8 1 2 3 4\nTOP 2 0 0 0 0 0 0 0 1\n";
    const std::string two_line = "2\nCELL1\n19 -5 -6 7 8 1 2 3 4\nTOP\n2 0 0 0 0 0 0 0 1\n\n";
    CellDirectory a, b, reduced;
    parse_directory(one_line, a, false);
    parse_directory(two_line, b, false);
    parse_directory(one_line, reduced, true);
    EXPECT_EQ(entries(a), "CELL1:19,-5,-6,7,8,1,2,3,4 TOP:2,0,0,0,0,0,0,0,1 ");
    EXPECT_EQ(entries(a), entries(b));
    EXPECT_EQ(a.entry(1)->rank(), 3);
    EXPECT_TRUE(a.entry(1)->pool());
    EXPECT_EQ(entries(reduced), "CELL1:259,-5,-6,7,8,1,2,3,4 TOP:2,0,0,0,0,0,0,0,1 ");
    EXPECT_EQ(format_directory(a), two_line);
}

// An entry counts only once its last field has been read: where 3 cells are promised, A is kept
// and the half-read B is dropped. A missing final newline does no harm.
TEST(CellDirectory, DamagedFilesKeepTheEntriesBeforeTheDamage) {
    struct Case {
        std::string_view text;
        bool damaged;
        const char* entries;
    };
    const Case cases[] = {
        {"", true, ""},
        {"x\n", true, ""},
        {"0\n\n", false, ""},
        {"3\nA 1 0 0 0 0 0 0 0 0\nB 1 0", true, "A:1,0,0,0,0,0,0,0,0 "},
        {"1\nA 1 0 0 0 0 0 0 0 0", false, "A:1,0,0,0,0,0,0,0,0 "},
        {"1\nA 1 0 0 zero 0 0 0 0 0\n", true, ""},
        {"-4\nA 1 0 0 0 0 0 0 0 0\n", true, ""},
        {"600\nA 1 0 0 0 0 0 0 0 0\n", true, "A:1,0,0,0,0,0,0,0,0 "},
        {"1\nLONGNAME9 1 0 0 0 0 0 0 0 0\n", true, "LONGNAME:1,0,0,0,0,0,0,0,0 "},
        // Text after the last cell: the count is too low, a cell would be lost.
        {"1\nA 1 0 0 0 0 0 0 0 0\nB 1 0 0 0 0 0 0 0 0\n", true, "A:1,0,0,0,0,0,0,0,0 "},
        // Values are taken at their field's width; counts are limited, never wrapped, so
        // that 40,000 boxes still count as more than a store holds.
        {"1\nA 65537 99999999999 -99999999999 0 0 40000 -1 70000 5\n", false,
         "A:1,2147483647,-2147483648,0,0,32767,-1,65535,5 "},
        {"1\nA 1 99999999999999999999 -99999999999999999999 0 0 0 0 0 0\n", false,
         "A:1,2147483647,-2147483648,0,0,0,0,0,0 "},
        {"1\r\nA\r\n1 +2 -3 4 5 6 7 8 9\r\n\r\n", false, "A:1,2,-3,4,5,6,7,8,9 "},
        {std::string_view("2\nA\0B 1 0 0 0 0 0 0 0 0\n", 24), true, ""},  // NUL ends a field
    };
    // The rank word keeps its low 16 bits, so 65537 = 65536 + 1 gives 1, whereas a box total of
    // 40000 stops at 32767 and a vertex total of 70000 at 65535. An overlong name is cut to eight
    // characters and its entry kept, but the directory is marked damaged.
    for (const Case& c : cases) {
        CellDirectory d;
        parse_directory(c.text, d, false);
        EXPECT_EQ(d.damaged, c.damaged) << c.text;
        EXPECT_EQ(entries(d), c.entries) << c.text;
    }
    ScratchDir dir;
    // Filled before the failing read, so a count of 0 shows that read_directory empties its target
    // even when the file is missing.
    CellDirectory d = sample_directory();
    EXPECT_FALSE(read_directory(d, "MISSING.DBD"));
    EXPECT_EQ(d.cell_count(), 0);
    EXPECT_FALSE(write_directory(d, "no/such/folder/CELLS5.DBD"));
}

// A name has 1 to 8 characters, without blanks, path separators, wildcards or bytes from 0x7F up,
// and must not be a reserved device name in upper or lower case. COM4 and LPT3 are refused, while
// COM5 and NULL pass.
TEST(CellDirectory, NamingRule) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"A", true},        {"A$", true},      {"inv_2", true},      {"ABCDEFGH", true},
        {"~!@#%&()", true}, {"", false},       {"ABCDEFGHI", false}, {"AUX", false},
        {"aux", false},     {"CLOCK$", false}, {"LPT3", false},      {"COM4", false},
        {"COM5", true},     {"NULL", true},    {"A.B", false},       {"A B", false},
        {"A\tB", false},    {"A/B", false},    {"A\\B", false},      {"A:", false},
        {"\"", false},      {"*", false},      {"+", false},         {",", false},
        {";", false},       {"<", false},      {"=", false},         {">", false},
        {"?", false},       {"[", false},      {"]", false},         {"|", false},
        {"\x7f", false},    {"\x80", false},   {"caf\xe9", false},   {"!", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_valid_cell_name(c.name, 0), c.valid) << c.name;
    EXPECT_TRUE(is_valid_cell_name("A", 511));
    EXPECT_FALSE(is_valid_cell_name("A", 512));
}

TEST(CellDirectory, FindAddAndRemoveEntries) {
    CellDirectory d;
    EXPECT_EQ(d.add_entry("nand2", 2), 1);
    d.entry(1)->set_flag(rank_bits::pool, true);
    int rank = 0;
    bool pool = false;
    EXPECT_EQ(d.find_cell("Nand2", &rank, &pool), 1);
    EXPECT_EQ(rank, 2);
    EXPECT_TRUE(pool);
    EXPECT_EQ(d.find_cell("NAND"), 0);
    for (int n = 2; n <= directory_capacity; ++n)
        ASSERT_EQ(d.add_entry("C" + std::to_string(n), 1), n);
    EXPECT_EQ(d.add_entry("ONEMORE", 1), 0);
    EXPECT_FALSE(d.is_valid_cell_name("NEW"));
    // Removing an entry moves the later ones down by one, so C2 goes from 2 to 1. A number noted
    // before the removal then means another cell.
    EXPECT_TRUE(d.remove_entry(1));
    EXPECT_EQ(d.find_cell("C2"), 1);
    EXPECT_FALSE(d.remove_entry(512));
    // A cell may be placed only in one of higher rank. Entry 1 is now C2 with rank 1, so rank 2
    // may hold it and rank 1 may not; 0 and 600 name no entry and are refused even at rank 15.
    EXPECT_TRUE(rank_allows(d, 2, 1));
    EXPECT_FALSE(rank_allows(d, 1, 1));
    EXPECT_FALSE(rank_allows(d, 15, 0));
    EXPECT_FALSE(rank_allows(d, 15, 600));
}

TEST(CellDirectory, RecentListKeepsNineMostRecentFirst) {
    CellDirectory d;
    for (int n = 1; n <= 10; ++n)
        d.remember_recent("c" + std::to_string(n));
    std::string joined;
    for (const std::string& name : d.recent())
        joined += name + " ";
    EXPECT_EQ(joined, "C10 C9 C8 C7 C6 C5 C4 C3 C2 ");
    // A name already in the list moves to the front instead of appearing twice. Forgetting ignores
    // case, and an unknown name changes nothing.
    d.remember_recent("C5");
    d.forget_recent("c9");
    d.forget_recent("NOTTHERE");
    joined.clear();
    for (const std::string& name : d.recent())
        joined += name + " ";
    EXPECT_EQ(joined, "C5 C10 C8 C7 C6 C4 C3 C2 ");
}

// Each case fills a fresh store and compares its extent with one worked out by hand. A store with
// nothing to measure, or whose instances are all skipped, spans -8,388,608 to 8,388,608 both ways.
TEST(CellExtent, CoversBoxesWiresTextsAndPlacedCells) {
    struct Case {
        const char* name;
        void (*build)(ObjectStore&);
        int rank;
        CellExtent expected;
    };
    const Case cases[] = {
        {"empty", [](ObjectStore&) {}, 1, {-8388608, -8388608, 8388608, 8388608}},
        {"boxes",
         [](ObjectStore& s) { add_box(s, 1, -10, -20, 30, 40), add_box(s, 2, 50, 0, 60, 5); },
         1,
         {-10, -20, 60, 40}},
        // Half the width by integer division: 11 / 2 = 5; a negative width counts as positive.
        {"wire",
         [](ObjectStore& s) {
             add_path(s, 1, 11, {{0, 0}, {100, 50}});
         },
         1,
         {-5, -5, 105, 55}},
        {"extended wire",
         [](ObjectStore& s) {
             add_path(s, 1, -11, {{0, 0}});
         },
         1,
         {-5, -5, 5, 5}},
        {"polygon",
         [](ObjectStore& s) {
             add_path(s, 1, 0, {{0, 0}, {10, 0}, {10, 10}});
         },
         1,
         {0, 0, 10, 10}},
        // 11 characters fill three non-zero words: n = 12, reaching round(12 x 1.5 x 10) = 180.
        {"text right",
         [](ObjectStore& s) { add_text(s, 1, 20, 0, 0, 0, "HELLO WORLD"); },
         1,
         {-10, -10, 180, 10}},
        {"text up",
         [](ObjectStore& s) { add_text(s, 1, 20, 1, 0, 0, "HELLO WORLD"); },
         1,
         {-10, -10, 10, 180}},
        {"text left",
         [](ObjectStore& s) { add_text(s, 1, 20, 6, 0, 0, "HELLO WORLD"); },
         1,
         {-180, -10, 10, 10}},
        {"text down",
         [](ObjectStore& s) { add_text(s, 1, 20, 7, 0, 0, "HELLO WORLD"); },
         1,
         {-10, -180, 10, 10}},
        // Size 3: h = 1; "AB" is one word, n = 4, 4 x 1.5 x 1 = 6.
        {"small text",
         [](ObjectStore& s) { add_text(s, 1, -3, 0, 100, 100, "AB"); },
         1,
         {99, 99, 106, 101}},
        {"odd text",
         [](ObjectStore& s) { add_text(s, 1, 2, 0, 0, 0, "ABCDE"); },
         1,
         {-1, -1, 12, 1}},
        {"instance",
         [](ObjectStore& s) { add_instance(s, 0, 1 | (1 << 11), 1000, 0); },
         2,
         {960, 0, 1000, 10}},
        {"instance of rank-1 cell ignored",
         [](ObjectStore& s) { add_instance(s, 0, 1, 5, 5); },
         1,
         {-8388608, -8388608, 8388608, 8388608}},
        {"unknown cell",
         [](ObjectStore& s) { add_instance(s, 0, 99, 5, 5); },
         2,
         {-8388608, -8388608, 8388608, 8388608}},
        // The search starts from +-8,388,608, so a far-away wire leaves `left` there.
        {"huge wire",
         [](ObjectStore& s) {
             // Half the width is 1,073,741,824. The right edge would pass INT32_MAX and is held
             // there; the left edge, 2,147,483,647 - 1,073,741,824 = 1,073,741,823, is above the
             // starting value 8,388,608, so the search for a minimum does not take it.
             add_path(s, 1, INT32_MIN, {{INT32_MAX, 0}});
         },
         1,
         {8388608, -1073741824, INT32_MAX, 1073741824}},
    };
    CellDirectory d;
    // CHILD covers (0, 0) to (10, 40). Orientation 1 takes (x, y) to (-y, x), which gives (-40, 0)
    // to (0, 10); moved by 1000 in x, that is the 960, 0, 1000, 10 of the instance case.
    EXPECT_NE(d.add_entry("CHILD", 1), 0);
    *d.entry(1) = CellEntry{"CHILD", 1, 0, 0, 10, 40, 0, 0, 0, 0};
    for (const Case& c : cases) {
        ObjectStore s;
        c.build(s);
        CellExtent x = cell_extent(s, d, c.rank);
        EXPECT_EQ(x.left, c.expected.left) << c.name;
        EXPECT_EQ(x.bottom, c.expected.bottom) << c.name;
        EXPECT_EQ(x.right, c.expected.right) << c.name;
        EXPECT_EQ(x.top, c.expected.top) << c.name;
    }
}

// Orientations 0 to 3 are quarter turns and 4 to 7 their mirrored forms. A change of sign swaps
// the low and high sides: orientation 2 turns x from 1..10 into -10..-1.
TEST(CellExtent, PlacedOutlinesFollowEveryOrientation) {
    const CellExtent child{1, 2, 10, 20};
    const CellExtent expected[8] = {{1, 2, 10, 20},   {-20, 1, -2, 10},  {-10, -20, -1, -2},
                                    {2, -10, 20, -1}, {1, -20, 10, -2},  {2, 1, 20, 10},
                                    {-10, 2, -1, 20}, {-20, -10, -2, -1}};
    for (int o = 0; o < 8; ++o) {
        CellExtent p = placed_extent(child, o, 100, -100);
        EXPECT_EQ(p.left, expected[o].left + 100) << o;
        EXPECT_EQ(p.bottom, expected[o].bottom - 100) << o;
        EXPECT_EQ(p.right, expected[o].right + 100) << o;
        EXPECT_EQ(p.top, expected[o].top - 100) << o;
    }
    // Negating INT32_MIN gives 2,147,483,648, already one more than 32 bits hold, so the sum must
    // stop at INT32_MAX and not wrap.
    CellExtent far = placed_extent({INT32_MIN, INT32_MIN, 0, 0}, 2, INT32_MAX, 0);
    EXPECT_EQ(far.right, INT32_MAX);
}

TEST(CellDirectory, RefreshTakesTheActiveCellAndAnEmptyCellSpansEverything) {
    ScratchDir dir;
    ObjectStore s;
    CellDirectory d;
    int leaf = d.add_entry("LEAF", 1);
    d.entry(leaf)->set_flag(rank_bits::pool, true);
    // This overload refreshes LEAF's entry from the store before it writes the file. The store is
    // empty, hence the full span; 17 is the rank 1 passed in plus the pool bit, which survives the
    // refresh.
    ASSERT_TRUE(write_directory(d, s, leaf, 1));
    EXPECT_EQ(read_file("CELLS5.DBD"), "1\nLEAF\n17 -8388608 -8388608 8388608 8388608 0 0 0 0\n\n");
    int top = d.add_entry("TOP", 2);
    add_box(s, 1, 0, 0, 5, 5);
    add_path(s, 1, 0, {{1, 1}, {2, 2}});
    // TOP's own box and wire stay within 0 to 5, but LEAF's entry spans everything, so placing it
    // at the origin widens TOP to the same span.
    add_instance(s, 0, leaf, 0, 0);
    ASSERT_TRUE(d.refresh_entry(top, s, 3));
    EXPECT_EQ(entries(d),
              "LEAF:17,-8388608,-8388608,8388608,8388608,0,0,0,0 "
              "TOP:3,-8388608,-8388608,8388608,8388608,1,1,2,1 ");
    EXPECT_FALSE(d.refresh_entry(9, s, 1));
}

TEST(CellDirectory, BackupsWriteBothFilesUnderTheirNames) {
    ScratchDir dir;
    ObjectStore s;
    CellDirectory d;
    CellFiles files(s, d);
    add_box(s, 1, 0, 0, 1, 1);
    add_instance(s, 0, 1, 2, 3);
    // One box takes 18 bytes on top of the 38 of an empty geometry file; one instance takes 10 on
    // top of a closing 10.
    for (BackupKind kind : {BackupKind::cell, BackupKind::sort, BackupKind::dss}) {
        ASSERT_EQ(write_backup(files, kind), 0);
        std::string name = backup_name(kind);
        EXPECT_EQ(read_file(name + ".BP5").size(), 18u + 38) << name;
        EXPECT_EQ(read_file(name + ".CL5").size(), 20u) << name;
    }
    EXPECT_STREQ(backup_name(BackupKind::dss), "DSSBKUP");
    // A backup is a stored cell: no marks in its files, while the store keeps its own.
    EXPECT_TRUE(s.put_box(s.get_box(0, 1) | box_flags::edges | box_flags::outside_view, 0, 1));
    EXPECT_TRUE(s.put_instance(s.get_instance(0, 0, 1) | instance_tag::selected, 0, 0, 1));
    ASSERT_EQ(write_backup(files, BackupKind::dss), 0);
    // CELLBKUP was written before the marks were set, so equal bytes show that the marks were left
    // out.
    EXPECT_EQ(read_file("DSSBKUP.BP5"), read_file("CELLBKUP.BP5"));
    EXPECT_EQ(read_file("DSSBKUP.CL5"), read_file("CELLBKUP.CL5"));
    EXPECT_EQ(s.get_box(0, 1), 1 | box_flags::edges | box_flags::outside_view);
    EXPECT_EQ(s.get_instance(0, 0, 1), 1 | instance_tag::selected);
    s.start_cell();
    ASSERT_EQ(files.load_geometry_by_name("SORTBKUP", 4), 0);
    EXPECT_EQ(s.box_count, 1);
    EXPECT_EQ(files.state.resident_cell, 4);
}

}  // namespace
