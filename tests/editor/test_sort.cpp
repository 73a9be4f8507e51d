// "Sort": coordinate wrapping, the instance and tile orders, the SORTBKUP backup and the save,
// and the automatic backup, run as a user does; the tile gathering compared with the
// exchanges as written, done on plain records.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <random>

#include "db/cell_builder.h"
#include "db/constants.h"
#include "db/store.h"
#include "editor/edit/sort.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;

// The span is 16777216, twice 8388608, and both ends of the range stay as they are. 8388609 goes
// back one turn to -8388607; 25165825 needs two turns to reach -8388607. The INT32 limits check
// that the sum does not overflow on the way: INT32_MAX is one short of 128 turns and gives -1.
TEST(EditorSort, WrapCoordinateTakesWholeTurnsOfTheSpan) {
    const std::int32_t cases[][2] = {
        {8388608, 8388608},
        {8388609, -8388607},
        {-8388608, -8388608},
        {-8388609, 8388607},
        {16777216, 0},
        {16777217, 1},
        {25165825, -8388607},
        {-25165825, 8388607},
        {INT32_MAX, -1},
        {INT32_MIN, 0},
        {0, 0},
        {-5, -5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrap_coordinate(c[0]), c[1]) << c[0];
}

// Turns record numbers, which count from 1, into the letters of the table, so that a failure shows
// the order in readable form.
std::string order_text(const std::vector<int>& order, const char* names) {
    std::string out;
    for (int n : order)
        out += names[n - 1];
    return out;
}

// The function works on a list of record numbers. It fills positions from start onwards with
// records in the tile and returns the last position filled, or start - 1 when there was none, as
// for "abc" from 1 and "XY" from 3.
TEST(EditorSort, GatheringPlacesTheTileRecordsFirstInTheOrderTheExchangesLeave) {
    struct Case {
        const char* records;  // the records in order, upper case when in the tile
        int start;
        const char* after;
        int last;  // last position placed
    };
    // In "abCdE" the first exchange swaps a and C, giving "CbadE". The second swaps b and E,
    // giving "CEadb". The outsiders therefore do not keep their own order, and a stable partition
    // would give a different result.
    const Case cases[] = {
        {"aBC", 1, "BCa", 2},      // A outside, B and C inside: B, C, A
        {"abc", 1, "abc", 0},      // none in the tile: nothing moves
        {"ABc", 1, "ABc", 2},      // in place
        {"abCdE", 1, "CEadb", 2},  // the outsiders move along with each exchange
        {"XaBcD", 2, "XBDca", 3},  // from the first record not yet placed
        {"XY", 3, "XY", 2},        // nothing left to place
    };
    for (const Case& c : cases) {
        std::vector<int> order;
        for (std::size_t k = 0; c.records[k]; ++k)
            order.push_back(static_cast<int>(k) + 1);
        bool stopped = false;
        // The test receives the number of a record, not its position. The two differ as soon as
        // something has been exchanged.
        const int last = gather_in_tile(
            order, c.start, [&c](int n) { return std::isupper(c.records[n - 1]) != 0; },
            [] { return false; }, stopped);
        std::string names(c.records);
        EXPECT_EQ(order_text(order, names.c_str()), c.after) << c.records;
        EXPECT_EQ(last, c.last) << c.records;
        EXPECT_FALSE(stopped);
    }
    std::vector<int> order = {1, 2, 3};
    bool stopped = false;
    // The stop question is answered no once and then yes, so exactly one exchange gets done before
    // the ordering ends.
    int asked = 0;
    EXPECT_EQ(gather_in_tile(
                  order, 1, [](int n) { return n > 1; }, [&asked] { return ++asked > 1; }, stopped),
              1);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));  // the first exchange stays
}

// The tile ordering done again from the rules, on plain records with real exchanges.
struct PlainPath {
    // The position is kept beside the path because the tile test needs it for each tile, and
    // ordering changes numbers but not coordinates.
    Path path;
    std::int32_t x, y;  // its first vertex
};
// Vertices stay where they are while paths move. first_vertex and next count from 1, and 0 ends a
// chain.
struct PlainCell {
    std::vector<Box> boxes;
    std::vector<PlainPath> paths;
    std::vector<Vertex> vertices;
};

// Places the records of one tile from start onwards by swapping whole records, and returns the
// last position filled or start - 1. The vertices pointer is followed for paths alone, so boxes
// may pass null.
template <class T, class In>
int plain_gather(std::vector<T>& r, int start, In in_tile, std::vector<Vertex>* vertices) {
    const int count = static_cast<int>(r.size());
    auto exchange = [&](int a, int b) {
        // The records trade places first, so that at in the loop below is already the new number
        // of the path found there.
        std::swap(r[static_cast<std::size_t>(a - 1)], r[static_cast<std::size_t>(b - 1)]);
        if constexpr (std::is_same_v<T, PlainPath>) {
            for (int at : {a, b})
                for (int v = r[static_cast<std::size_t>(at - 1)].path.first_vertex; v != 0;
                     v = (*vertices)[static_cast<std::size_t>(v - 1)].next) {
                    Vertex& x = (*vertices)[static_cast<std::size_t>(v - 1)];
                    // The low 14 bits of a tag name the owning path and the top two are marks. The
                    // marks are kept and the owner is replaced, or the vertices would still point
                    // to the path's old number.
                    x.tag = static_cast<std::uint16_t>((x.tag & 0xc000) | at);
                }
        }
    };
    // i is where the search for the next record of the tile begins; it stays ahead of j while
    // there may still be something to find.
    int last = start - 1, i = start + 1;
    for (int j = start; j <= count; ++j) {
        if (in_tile(r[static_cast<std::size_t>(j - 1)])) {
            last = j;
            // This record is in place already, so the search starts again just behind it.
            i = j + 1;
            continue;
        }
        int k = i;
        while (k <= count && !in_tile(r[static_cast<std::size_t>(k - 1)]))
            ++k;
        if (k > count) continue;  // the walk goes on without exchanges
        exchange(j, k);
        last = j;
        // Positions between j and k are known to be outside the tile, and k now holds the outsider
        // from j, so none of them needs another look.
        i = k + 1;
    }
    return last;
}

void plain_tile_order(PlainCell& c) {
    // The limits start the wrong way round, so the first record sets all four.
    std::int64_t l = 8388608, b = 8388608, r = -8388608, t = -8388608;
    auto widen = [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        l = std::min(l, x0), b = std::min(b, y0), r = std::max(r, x1), t = std::max(t, y1);
    };
    for (const Box& x : c.boxes)
        widen(x.left, x.bottom, x.right, x.top);
    for (const PlainPath& p : c.paths) {
        // A path reaches half its width beyond its vertices in each direction, which widens the
        // extent and so moves the tile borders.
        const std::int64_t h = std::abs(p.path.width) / 2;
        for (int v = p.path.first_vertex; v != 0;
             v = c.vertices[static_cast<std::size_t>(v - 1)].next) {
            const Vertex& x = c.vertices[static_cast<std::size_t>(v - 1)];
            widen(x.x - h, x.y - h, x.x + h, x.y + h);
        }
    }
    // The ends are divided by four separately and each is cut to a whole number. An extent from 0
    // to 42 gives tiles of 10 and a grid that ends at 40; a record at 41 is then in no tile and
    // stays behind the placed ones.
    const std::int64_t w = r / 4 - l / 4, h = t / 4 - b / 4;
    // These carry over from tile to tile, so that a record once placed is not considered again.
    int box_start = 1, path_start = 1;
    // Tiles are taken from the bottom row up and from left to right within a row.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const std::int64_t x0 = l + column * w, y0 = b + row * h;
            auto in = [&](std::int64_t x, std::int64_t y) {
                // Both borders belong to the tile, so neighbours share an edge. A record on it
                // goes to the tile visited first, because by the next one it lies before the start
                // position.
                return x >= x0 && x <= x0 + w && y >= y0 && y <= y0 + h;
            };
            // A box belongs to the tile of its lower left corner, however far it reaches into
            // others.
            box_start = plain_gather(
                            c.boxes, box_start, [&](const Box& x) { return in(x.left, x.bottom); },
                            nullptr) +
                        1;
            // Paths go by their first vertex, and the vertex list is passed so that their owner
            // numbers follow each exchange.
            path_start = plain_gather(
                             c.paths, path_start, [&](const PlainPath& p) { return in(p.x, p.y); },
                             &c.vertices) +
                         1;
        }
    }
}

// Takes a full copy, so the plain ordering can run without touching the store it is compared with.
PlainCell plain_of(ObjectStore& s) {
    PlainCell c;
    for (int n = 1; n <= s.box_count; ++n)
        c.boxes.push_back(s.box_record(n));
    // The vertices have to be copied before the paths, which look up their first point in this
    // list.
    for (int n = 1; n <= s.vertex_count; ++n)
        c.vertices.push_back(s.vertex_record(n));
    for (int n = 1; n <= s.path_count; ++n) {
        const Path p = s.path_record(n);
        const Vertex& first = c.vertices[static_cast<std::size_t>(p.first_vertex - 1)];
        c.paths.push_back({p, first.x, first.y});
    }
    return c;
}

// One line for each record, so a mismatch shows which record differs. Vertex tags are included and
// reveal a wrong owner number.
std::string text_of(const PlainCell& c) {
    std::string out;
    char line[96];
    for (const Box& b : c.boxes) {
        std::snprintf(line, sizeof line, "B %x %d %d %d %d\n", b.flags, b.left, b.bottom, b.right,
                      b.top);
        out += line;
    }
    for (const PlainPath& p : c.paths) {
        std::snprintf(line, sizeof line, "P %x %d %u\n", p.path.flags, p.path.width,
                      p.path.first_vertex);
        out += line;
    }
    for (const Vertex& v : c.vertices) {
        std::snprintf(line, sizeof line, "V %x %d %d %u\n", v.tag, v.x, v.y, v.next);
        out += line;
    }
    return out;
}

// Runs both ways of ordering on the same cell. The real one may gather numbers first and move
// records later, but has to end with the same records at the same numbers.
TEST(EditorSort, TileOrderGivesTheResultOfTheExchangesAsWritten) {
    // The fixed seed makes the generator deliver the same numbers on each run, so a failing round
    // can be repeated.
    std::mt19937 random(7);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 100; ++round) {
        auto store = std::make_unique<ObjectStore>();
        CellDirectory directory;
        store->start_cell();
        // Spans that do and do not divide by four, so the grid falls short of the extent.
        const int span = 40 + pick(23);
        // The count can be 0, and so can the path count below, so cells without boxes or paths are
        // covered too.
        for (int k = pick(60); k > 0; --k) {
            const int x = pick(span), y = pick(span);
            EXPECT_NE(append_box(*store, 1, x, y, x + pick(5), y + pick(5)), 0);
        }
        for (int k = pick(40); k > 0; --k) {
            std::vector<IntPoint> points;
            for (int v = 2 + pick(3); v > 0; --v)
                points.push_back({pick(span), pick(span)});
            EXPECT_NE(
                append_path(*store, 1, pick(3) * 2, points.data(), static_cast<int>(points.size())),
                0);
        }
        // The copy must be taken before order_by_tiles changes the store.
        PlainCell expected = plain_of(*store);
        plain_tile_order(expected);
        const TileOrder done = order_by_tiles(
            *store, directory, 1, [] { return false; }, [](int) {});
        EXPECT_FALSE(done.stopped);
        EXPECT_EQ(text_of(plain_of(*store)), text_of(expected)) << "round " << round;
    }
}

// ---- Sessions ---------------------------------------------------------------------------

// Box and path records at given numbers, for expectations written out record by record.
void put_path(ObjectStore& s, int n, std::uint16_t flags, std::int32_t width, int first) {
    Path p;
    p.flags = flags;
    p.width = width;
    p.first_vertex = static_cast<std::uint16_t>(first);
    EXPECT_TRUE(s.put_path_record(p, n));
    // The record is written at a given number and not appended, so the count has to be raised by
    // hand. Taking the larger value lets records be written in any order.
    s.path_count = std::max(s.path_count, n);
}
// The tag is the number of the owning path, with text_data added when the words hold characters
// instead of a point.
void put_vertex(ObjectStore& s, int n, std::uint16_t tag, std::int32_t x, std::int32_t y,
                int next) {
    Vertex v;
    v.tag = tag;
    v.x = x;
    v.y = y;
    v.next = static_cast<std::uint16_t>(next);
    EXPECT_TRUE(s.put_vertex_record(v, n));
    s.vertex_count = std::max(s.vertex_count, n);
}

// Chooses the sort entry of the drawing menu and waits for it to finish; the sessions below add
// their own steps to it.
const std::string sort_script = drawing_menu(9) + "wait 2\n";

TEST(EditorSort, WrapsOrdersBacksUpAndSavesTheCell) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    // Cells 1..3 are small leaves; TOP (rank 2) places them in descending order.
    const FillStore leaf = [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 5, 5), 0); };
    write_record_cells({{"C1", 1, leaf},
                        {"C2", 1, leaf},
                        {"C3", 1, leaf},
                        {"TOP", 2, [](ObjectStore& s) {
                             // Cell 1 is placed twice, at (10, 0) and then at (5, 5), to show what
                             // happens to placements of equal number.
                             for (const CellInstance& i : {instance(3, 0, 0), instance(1, 10, 0),
                                                           instance(2, 0, 0), instance(1, 5, 5)})
                                 EXPECT_TRUE(s.put_instance_record(i, 0, ++s.instance_count[0]));
                             // Extent 0..400 both ways: tiles of 100, the first [0, 100] x
                             // [0, 100].
                             EXPECT_NE(append_box(s, 1, 350, 350, 400, 400), 0);
                             // From here on the layer numbers tell the boxes apart, so the
                             // expected order can be read from the first number of each record.
                             EXPECT_NE(append_box(s, 2, 0, 0, 10, 10), 0);
                             EXPECT_NE(append_box(s, 3, 150, 0, 160, 10), 0);
                             EXPECT_NE(append_box(s, 4, 50, 150, 60, 160), 0);
                             EXPECT_NE(append_box(s, 5, 0, 0, 5, 5), 0);
                             const IntPoint p1[] = {{390, 390}, {395, 395}};
                             EXPECT_NE(append_path(s, 1, 0, p1, 2), 0);
                             const IntPoint p2[] = {{10, 10}, {20, 10}, {20, 20}};
                             EXPECT_NE(append_path(s, 2, 0, p2, 3), 0);
                             EXPECT_NE(append_text(s, 3, {120, 20}, "T", 15, 0), 0);
                         }}});
    ::zota::test::RunResult r = run_zota(sort_script, "TOP");
    ASSERT_EQ(r.status, 0) << r.output;
    const FillStore expected([](ObjectStore& s) {
        // The first tile takes B2 and B5 (B1 is moved along twice), the second B3, the fifth
        // B4, the last B1. Paths: P2, then the text in the second tile, then P1; the
        // vertices stay where they were, owned by their paths' new numbers.
        EXPECT_NE(append_box(s, 2, 0, 0, 10, 10), 0);
        EXPECT_NE(append_box(s, 5, 0, 0, 5, 5), 0);
        EXPECT_NE(append_box(s, 3, 150, 0, 160, 10), 0);
        EXPECT_NE(append_box(s, 4, 50, 150, 60, 160), 0);
        EXPECT_NE(append_box(s, 1, 350, 350, 400, 400), 0);
        // Layer 2, width 0, first vertex 3: the old path 2 under its new number. Its chain still
        // starts at vertex 3, whose tag has changed from 2 to 1.
        put_path(s, 1, 2, 0, 3);
        put_path(s, 2, 3 | path_flags::text, 15, 6);
        put_path(s, 3, 1, 0, 1);
        put_vertex(s, 1, 3, 390, 390, 2);
        put_vertex(s, 2, 3, 395, 395, 0);
        put_vertex(s, 3, 1, 10, 10, 4);
        put_vertex(s, 4, 1, 20, 10, 5);
        put_vertex(s, 5, 1, 20, 20, 0);
        put_vertex(s, 6, 2, 120, 20, 7);
        // Characters are packed into the coordinate words, the first in the top byte, so a
        // one-letter text fills x with 'T' shifted by 24 and leaves y at 0.
        put_vertex(s, 7, 2 | vertex_tag::text_data, 'T' << 24, 0, 0);
        // Placements are ordered by cell number, and the two of cell 1 keep the order they were
        // stored in.
        for (const CellInstance& i :
             {instance(1, 10, 0), instance(1, 5, 5), instance(2, 0, 0), instance(3, 0, 0)})
            EXPECT_TRUE(s.put_instance_record(i, 0, ++s.instance_count[0]));
    });
    // The text form comes first because its difference can be read; the byte comparison after it
    // covers the whole file.
    EXPECT_EQ(geometry_text(read_file("TOP.BP5")), geometry_text(geometry_bytes(expected)));
    EXPECT_EQ(read_file("TOP.BP5"), geometry_bytes(expected));
    EXPECT_EQ(read_file("TOP.CL5"), instance_bytes(expected));
    // The backup holds the cell as sorted, not as it was before.
    EXPECT_EQ(read_file("SORTBKUP.BP5"), geometry_bytes(expected));
    EXPECT_EQ(read_file("SORTBKUP.CL5"), instance_bytes(expected));
    // The save is in the directory too.
    EXPECT_NE(read_file("CELLS5.DBD").find("TOP\n2 0 0 400 400 5 3 7 4\n"), std::string::npos)
        << read_file("CELLS5.DBD");
}

TEST(EditorSort, CoordinatesBeyondTheWorldComeBackByWholeTurns) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_record_cells(
        {{"CELLA", 1, [](ObjectStore& s) {
              EXPECT_NE(append_box(s, 1, 8388609, 0, 8388619, 10), 0);
              // The right side becomes 8388700 - 16777216 = -8388516, which is now left of
              // 8388000. The two sides trade places in the result, so left stays below right.
              EXPECT_NE(append_box(s, 2, 8388000, 0, 8388700, 10), 0);  // only its right side wraps
              const IntPoint far[] = {{-8388609, 0}, {0, 25165825}};
              EXPECT_NE(append_path(s, 1, 0, far, 2), 0);
              // Eight bytes of 7f fill both words with 2139062143, far beyond the world. If
              // characters were wrapped like coordinates, this text would change.
              EXPECT_NE(append_text(s, 1, {0, 0}, "\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f", 15, 0), 0);
          }}});
    // The extent runs from -8388607 to 8388607. A quarter of each end is cut to 2097151, so a
    // column is 4194302 wide and four of them reach 8388601.
    ASSERT_EQ(run_zota(sort_script, "CELLA").status, 0);
    // Both boxes lie in tile 12 by their lower left corners. The wire's first point wrapped to
    // x = 8388607, beyond the last column (which ends at 8388601): in no tile, it ends up
    // after the text, whose character words are not coordinates and stay.
    EXPECT_EQ(geometry_text(read_file("CELLA.BP5")),
              "B 1 -8388607 0 -8388597 10\n"
              "B 2 -8388516 0 8388000 10\n"
              "P 8001 15 3\n"
              "P 1 0 1\n"
              "V 2 8388607 0 2\n"
              "V 2 0 -8388607 0\n"
              "V 1 0 0 4\n"
              "V 8001 2139062143 2139062143 0\n");
}

TEST(EditorSort, UndoWithSGivesBackTheSortedCell) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_record_cells({{"CELLA", 1, [](ObjectStore& s) {
                             EXPECT_NE(append_box(s, 1, 90, 90, 100, 100), 0);
                             // Two equal boxes behind a third one: sorting must bring them to the
                             // front and keep both, and uDup then has a copy to remove.
                             EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
                             EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
                         }}});
    // Sort, then uDup takes one copy away; "UnDo" with s brings the sorted cell back.
    const std::string script = sort_script + switch_menu() + drawing_menu(48) + "wait 2\n" +
                               drawing_menu(56) + "line s\nwait 2\n";
    ASSERT_EQ(run_zota(script, "CELLA").status, 0);
    EXPECT_EQ(geometry_text(read_file("SORTBKUP.BP5")),
              "B 1 0 0 10 10\nB 1 0 0 10 10\nB 1 90 90 100 100\n");
    // Both copies are in SORTBKUP, so equality shows that the undo read that backup and that the
    // program saved the cell again afterwards.
    EXPECT_EQ(read_file("CELLA.BP5"), read_file("SORTBKUP.BP5"));
}

TEST(EditorSort, ASpaceStopsTheOrderingAndTheBackupAndSaveStillRun) {
    // 3000 boxes laid out from the top right tile down to the bottom left one.
    auto cell = [](ObjectStore& s) {
        // Counting down from 2999 starts at column 59 of row 49, lower left corner (1180, 980),
        // and ends at the origin. This is the reverse of the tile order, so the sort has much to
        // move and the space arrives while it is still busy.
        for (int k = 2999; k >= 0; --k)
            EXPECT_NE(append_box(s, 1, (k % 60) * 20, (k / 60) * 20, (k % 60) * 20 + 10,
                                 (k / 60) * 20 + 10),
                      0);
    };
    std::string sorted, stopped;
    for (std::string* result : {&sorted, &stopped}) {
        ScratchDir dir(std::string("EditorSort.space.") + (result == &sorted ? "no" : "yes"));
        write_form({"VMODE=VGA"});
        write_record_cells({{"CELLA", 1, [&](ObjectStore& s) { cell(s); }}});
        // The key follows the sort in the script, so it is waiting when the ordering asks whether
        // to stop.
        const std::string space = result == &stopped ? "key Space\n" : "";
        // The opening drawing is over before the menu is used.
        ASSERT_EQ(run_zota("wait 40\n" + sort_script + space, "CELLA").status, 0);
        *result = read_file("CELLA.BP5");
        // Holds for both runs: after a stop, the backup and the saved cell still agree on the
        // partly ordered state.
        EXPECT_EQ(geometry_text(read_file("SORTBKUP.BP5")), geometry_text(*result));
    }
    const FillStore original(cell);
    // If the space had come too late, both runs would give the same file and the checks below
    // would prove nothing about stopping.
    EXPECT_FALSE(stopped == sorted);
    EXPECT_FALSE(stopped == geometry_bytes(original));  // what was ordered stays
    // Sorting the lines removes the order from the comparison. What is left shows that stopping
    // halfway neither lost nor doubled a box.
    auto lines = [](const std::string& bp5) {
        std::string text = geometry_text(bp5);
        std::vector<std::string> out;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos;
             at = end + 1)
            out.push_back(text.substr(at, end - at));
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(lines(stopped), lines(geometry_bytes(original)));
}

TEST(EditorSort, TheAutomaticBackupSortsAndSavesAfterTheIdleMinutes) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    Constants constants;
    constants.auto_backup_minutes = 10;
    // The minutes are read from the constants file, so it has to be written before the program
    // starts.
    ASSERT_EQ(write_constants(constants), 1);
    write_drawing({{"CELLA", 1, {box(1, 90, 90, 100, 100), box(1, 0, 0, 10, 10)}, {}, {}, false}});
    // Ten minutes of 1091 ticks without a button press.
    ::zota::test::RunResult r = run_zota("wait 11000\nkey Esc\n", "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    // The boxes were written in the opposite order, so this shows that the cell was sorted and not
    // just copied.
    EXPECT_EQ(geometry_text(read_file("SORTBKUP.BP5")), "B 1 0 0 10 10\nB 1 90 90 100 100\n");
    EXPECT_EQ(read_file("CELLA.BP5"), read_file("SORTBKUP.BP5"));
}

TEST(EditorSort, ASortBackupThatCannotBeWrittenIsReportedAndTheCellStillSaved) {
    // The editor runs inside the test here, because the checks at the end look at its state and
    // its screen.
    EditorSession session("EditorSort.no_backup");
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {box(1, 90, 90, 100, 100), box(1, 0, 0, 10, 10)}, {}, {}, false}});
    Editor& e = session.start("");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(open_cell(e, "CELLA"));
    // A folder takes the place of the backup file. The folder inside it keeps it from being empty,
    // so it cannot be removed like an ordinary file to make room.
    std::filesystem::create_directories("SORTBKUP.BP5/in_the_way");
    sort_cell(e);
    EXPECT_FALSE(e.sort_backup_made);
    // The failed backup does not end the command: the cell is in sorted order and saved.
    EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), "B 1 0 0 10 10\nB 1 90 90 100 100\n");
    EXPECT_TRUE(screen_shows(e, e.dialog.line_left, e.dialog.dialog_row, 0, "File Error!", 14));
    // The flag is checked together with the text, since the message is of use just as long as the
    // dialog line is kept.
    EXPECT_TRUE(e.keep_dialog_line);
}

}  // namespace
}  // namespace zota::editor::test
