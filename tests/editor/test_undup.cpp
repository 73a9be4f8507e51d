// "uDup": the examples run as a user does, with the saved files compared byte for byte with
// files built by the database's writers, and the sorting scans compared with the pairwise scans
// as written, on random cells full of near and exact duplicates.
#include <gtest/gtest.h>

#include <random>

#include "db/cell_builder.h"
#include "db/store.h"
#include "editor/edit/undup.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;

// Switches menus before picking entry 48, so whatever a test puts in front of this script still
// acts in the menu shown at start-up.
std::string undup_script() {
    return switch_menu() + drawing_menu(48);
}

// Each case writes a cell with before, runs the program on it and compares the saved cell with one
// built by after. The order of the records counts as well as their content, so a case also fixes
// which copy survives.
TEST(EditorUndup, RemovesDegenerateAndDuplicateObjectsAsAUserSeesIt) {
    struct Case {
        const char* name;
        std::function<void(ObjectStore&)> before, after;
        // Runs ahead of the command, while the first menu is still up; empty where the case needs
        // no preparation.
        std::string script_before;
    };
    // The same three points in both directions: two paths are equal only if their points agree in
    // order.
    const std::vector<WorldPoint> line = {{0, 0}, {50, 0}, {50, 50}};
    const std::vector<WorldPoint> reversed = {{50, 50}, {50, 0}, {0, 0}};
    const Case cases[] = {
        {"of three equal boxes the last stays, in its place",
         [](ObjectStore& s) {
             // The first, third and fourth boxes are equal and the fourth stays. The second
             // differs in its layer alone, so it stays too and becomes the first record of the
             // result.
             EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
             EXPECT_NE(append_box(s, 2, 0, 0, 10, 10), 0);
             EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
             EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
             EXPECT_NE(append_box(s, 3, 5, 5, 20, 20), 0);
         },
         [](ObjectStore& s) {
             EXPECT_NE(append_box(s, 2, 0, 0, 10, 10), 0);
             EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
             EXPECT_NE(append_box(s, 3, 5, 5, 20, 20), 0);
         },
         ""},
        {"paths through the same points in opposite order both stay",
         [&](ObjectStore& s) {
             put_path(s, 1, 10, line);
             put_path(s, 1, 10, reversed);
         },
         [&](ObjectStore& s) {
             put_path(s, 1, 10, line);
             put_path(s, 1, 10, reversed);
         },
         ""},
        {"equal paths and texts leave the last; another width, layer or string stays",
         [&](ObjectStore& s) {
             // The first and fourth records are equal, as are the second and fifth, so those
             // earlier copies go. The third differs in width only.
             put_path(s, 1, 10, line);
             put_text(s, 2, {0, 0}, "SAME TEXT", 30);
             put_path(s, 1, 12, line);
             put_path(s, 1, 10, line);
             put_text(s, 2, {0, 0}, "SAME TEXT", 30);
             // Differs from the other strings in the last character only, so a comparison that
             // stops short of the end would wrongly drop the text before it.
             put_text(s, 2, {0, 0}, "SAME TEXU", 30);
         },
         [&](ObjectStore& s) {
             put_path(s, 1, 12, line);
             put_path(s, 1, 10, line);
             put_text(s, 2, {0, 0}, "SAME TEXT", 30);
             put_text(s, 2, {0, 0}, "SAME TEXU", 30);
         },
         ""},
        {"a box of zero width goes from a protected layer, selected or not",
         [](ObjectStore& s) {
             // Left and right are both 10 here; the third box has bottom and top both 30, so zero
             // height is covered as well. Layer 7 lies outside the range 1-5 typed before the
             // command.
             EXPECT_NE(append_box(s, 7, 10, 0, 10, 50), 0);
             EXPECT_NE(append_box(s, 7, 0, 0, 10, 10), 0);
             EXPECT_NE(append_box(s, 7, 0, 30, 50, 30), 0);
         },
         [](ObjectStore& s) { EXPECT_NE(append_box(s, 7, 0, 0, 10, 10), 0); },
         drawing_menu(30) + "line 1-5\n"},
        {"repeated points go; a wire left with one point goes whole",
         [](ObjectStore& s) {
             // Runs of two and of three equal points each shrink to one: six points become (0, 0),
             // (10, 0), (20, 5).
             const IntPoint twice[] = {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 0}, {20, 5}};
             EXPECT_NE(append_path(s, 1, 4, twice, 6), 0);
             // Shrinks to the single point (3, 3), which is too short for a path, so nothing of it
             // is expected in the result.
             const IntPoint one[] = {{3, 3}, {3, 3}};
             EXPECT_NE(append_path(s, 1, 4, one, 2), 0);
             // Sixteen equal letters must come through whole: dropping repeated points may not
             // shorten a string.
             EXPECT_NE(append_text(s, 1, {9, 9}, "AAAAAAAAAAAAAAAA", 15, 0), 0);
         },
         [](ObjectStore& s) {
             const IntPoint kept[] = {{0, 0}, {10, 0}, {20, 5}};
             EXPECT_NE(append_path(s, 1, 4, kept, 3), 0);
             EXPECT_NE(append_text(s, 1, {9, 9}, "AAAAAAAAAAAAAAAA", 15, 0), 0);
         },
         ""},
        {"the selection is cleared first: a selected copy goes like any other",
         [&](ObjectStore& s) {
             const int n = append_box(s, 1, 0, 0, 10, 10);
             // Marks the first box as selected. Flags take part in the comparison, so unless the
             // mark is cleared beforehand the two boxes would count as different and both would
             // stay.
             EXPECT_TRUE(s.put_box(s.get_box(0, n) | box_flags::edges, 0, n));
             EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
             put_path(s, 1, 10, line, {0});
             put_path(s, 1, 10, line);
         },
         [&](ObjectStore& s) {
             EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
             put_path(s, 1, 10, line);
         },
         ""},
    };
    for (const Case& c : cases) {
        // The case's index in the array names its directory, since the case names are whole
        // sentences. This needs c to be a reference into cases, not a copy.
        ScratchDir dir(std::string("EditorUndup.") + std::to_string(&c - cases));
        write_form({"VMODE=VGA"});
        write_record_cells({{"CELLA", 1, [&c](ObjectStore& s) { c.before(s); }}});
        ::zota::test::RunResult r = run_zota(c.script_before + undup_script(), "CELLA");
        // Without a clean exit the saved file means nothing, so the test ends here and shows the
        // program's output.
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.output;
        const FillStore expected(c.after);
        // The text form comes first because its differences can be read; the byte comparison after
        // it also covers what the text may leave out.
        EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), geometry_text(geometry_bytes(expected)))
            << c.name;
        EXPECT_EQ(read_file("CELLA.BP5"), geometry_bytes(expected)) << c.name;
    }
}

TEST(EditorUndup, ASpaceStopsTheDuplicateScansAndWhatWasMarkedStillGoes) {
    // 2000 boxes in equal pairs, a degenerate box and two equal wires after them.
    auto cell = [](ObjectStore& s) {
        // Pair k spans x from 20k to 20k + 10, so boxes of different pairs are never equal and
        // exactly one of each pair should go in a full run.
        for (int k = 0; k < 1000; ++k)
            for (int copy = 0; copy < 2; ++copy)
                EXPECT_NE(append_box(s, 1, k * 20, 0, k * 20 + 10, 10), 0);
        EXPECT_NE(append_box(s, 1, 0, 50, 0, 60), 0);
        const IntPoint wire[] = {{0, 100}, {50, 100}};
        EXPECT_NE(append_path(s, 1, 4, wire, 2), 0);
        EXPECT_NE(append_path(s, 1, 4, wire, 2), 0);
    };
    std::string without, with_space;
    // The same cell is run twice, and the scripts differ only in the key press at the end.
    for (std::string* result : {&without, &with_space}) {
        ScratchDir dir(std::string("EditorUndup.space.") + (result == &without ? "no" : "yes"));
        write_form({"VMODE=VGA"});
        write_record_cells({{"CELLA", 1, [&](ObjectStore& s) { cell(s); }}});
        // Sent straight after the menu choice with no wait of its own, so that it arrives while
        // the scans are still at work.
        const std::string space = result == &with_space ? "key Space\n" : "";
        // The opening drawing is over before the menu is used.
        ASSERT_EQ(run_zota("wait 40\n" + undup_script() + space, "CELLA").status, 0);
        *result = geometry_text(read_file("CELLA.BP5"));
    }
    // Counts occurrences of a record's leading letter and space, which gives the number of records
    // of that kind in the text.
    auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1))
            ++n;
        return n;
    };
    // Of 2001 boxes the degenerate one and 1000 copies are gone, and one of the two wires.
    EXPECT_EQ(count(without, "B "), 1000u);
    EXPECT_EQ(count(without, "P "), 1u);
    // Stopped: some pairs were not looked at and the wires not at all; the degenerate box
    // went before the scans, the pairs marked before the SPACE went too.
    EXPECT_GT(count(with_space, "B "), 1000u);
    // Fewer than 2000 shows that the scan had marked some copies before it stopped, and that those
    // were still removed.
    EXPECT_LT(count(with_space, "B "), 2000u);
    EXPECT_EQ(count(with_space, "P "), 2u);
    EXPECT_EQ(with_space.find("B 1 0 50 0 60"), std::string::npos);
    // The last pair is whole.
    EXPECT_NE(with_space.find("B 1 19980 0 19990 10\nB 1 19980 0 19990 10\n"), std::string::npos);
}

TEST(EditorUndup, InstancesOfTooHighARankAndRepeatedInstancesGo) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    // LEAF rank 1, PEER rank 3 (not below TOP's 3), TOP rank 3.
    const std::vector<CellInstance> placed = {
        instance(1, 0, 0),           instance(2, 0, 0),  instance(1, 0, 0),
        instance(1, 0, 0, 1u << 11), instance(1, 10, 0), instance(1, 0, 0),
    };
    write_drawing({{"LEAF", 1, {box(1, 0, 0, 5, 5)}, {}, {}, false},
                   {"PEER", 3, {}, {}, {}, false},
                   {"TOP", 3, {}, placed, {}, false}});
    // Opening shows "Wrong Rank!" for the peer, with its pause, before the menu is used.
    ::zota::test::RunResult r = run_zota("wait 40\n" + undup_script(), "TOP");
    ASSERT_EQ(r.status, 0) << r.output;
    // The peer goes for its rank. Of the three plain placements of LEAF at (0, 0) only the last
    // stays, hence its place after the one at x = 10. Tag 801 is cell 1 with bit 11 set, which
    // makes it a different placement.
    EXPECT_EQ(instances_text(read_file("TOP.CL5")), "I 801 0 0\nI 1 10 0\nI 1 0 0\n");
}

// ---- The pairwise scans as written, on a plain model of the cell ------------------------

struct ModelPath {
    std::uint16_t flags;
    std::int32_t width;
    // Runs parallel to points: tags[k] belongs to points[k], so both must be filled and filtered
    // together.
    std::vector<std::uint16_t> tags;
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
};
struct Model {
    std::vector<Box> boxes;
    std::vector<ModelPath> paths;
    std::vector<CellInstance> instances;
};

// Copies the store's records into plain vectors. Record numbers start at 1, so record n ends up at
// index n - 1.
Model model_of(ObjectStore& s) {
    Model m;
    for (int n = 1; n <= s.box_count; ++n)
        m.boxes.push_back(s.box_record(n));
    for (int n = 1; n <= s.path_count; ++n) {
        const Path p = s.path_record(n);
        ModelPath mp{p.flags, p.width, {}, {}};
        // Follows the chain of next numbers until 0, so points come in path order even where the
        // vertices are stored in another order.
        for (int v = p.first_vertex; v != 0; v = s.vertex_record(v).next) {
            const Vertex x = s.vertex_record(v);
            mp.tags.push_back(x.tag);
            mp.points.emplace_back(x.x, x.y);
        }
        m.paths.push_back(mp);
    }
    for (int n = 1; n <= s.instance_count[0]; ++n)
        m.instances.push_back(s.instance_record(0, n));
    return m;
}

// Marks a record when an equal one follows it, then keeps the unmarked ones in order: A, B, A
// becomes B, A. It compares every pair on purpose, to be a simple measure for the faster scans.
template <class T, class Equal>
void remove_all_but_last(std::vector<T>& records, Equal equal) {
    std::vector<bool> marked(records.size(), false);
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // vector.
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        for (std::size_t j = i + 1; j < records.size(); ++j)
            if (!marked[i] && equal(records[i], records[j])) marked[i] = true;
    std::vector<T> kept;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!marked[i]) kept.push_back(records[i]);
    records = kept;
}

// Applies the command's steps to the model in order: clear the selection bits, drop degenerate
// boxes, repeated points and placements of too high a rank, then remove duplicates. Clearing must
// come first, since the later comparisons use whole flags and tags. rank_of_cell is indexed by
// cell number.
void plain_undup(Model& m, int active_rank, const std::vector<int>& rank_of_cell) {
    for (Box& b : m.boxes)
        b.flags &= static_cast<std::uint16_t>(~0x0f00);
    for (ModelPath& p : m.paths) {
        p.flags &= static_cast<std::uint16_t>(~0x0100);
        for (std::uint16_t& t : p.tags)
            t &= static_cast<std::uint16_t>(~0x4000);
    }
    for (CellInstance& i : m.instances)
        i.tag &= static_cast<std::uint16_t>(~0x0400);
    std::erase_if(m.boxes, [](const Box& b) { return b.left == b.right || b.bottom == b.top; });
    for (ModelPath& p : m.paths) {
        ModelPath kept{p.flags, p.width, {}, {}};
        for (std::size_t k = 0; k < p.points.size(); ++k) {
            // Read as signed, a tag with its top bit set is negative. Such a vertex is never
            // dropped as a repeat, nor is the one after it, even if their coordinates agree.
            const bool positive = static_cast<std::int16_t>(p.tags[k]) > 0;
            if (k > 0 && positive && static_cast<std::int16_t>(p.tags[k - 1]) > 0 &&
                p.points[k] == p.points[k - 1])
                continue;
            kept.tags.push_back(p.tags[k]);
            kept.points.push_back(p.points[k]);
        }
        p = kept;
    }
    // The low ten bits of the tag are the cell number. A rank equal to the active one is already
    // too high: with 3 active, a cell of rank 3 goes and one of rank 2 stays.
    std::erase_if(m.instances, [&](const CellInstance& i) {
        return rank_of_cell[i.tag & 0x3ff] >= active_rank;
    });
    remove_all_but_last(m.boxes, [](const Box& a, const Box& b) {
        return a.flags == b.flags && a.left == b.left && a.bottom == b.bottom &&
               a.right == b.right && a.top == b.top;
    });
    // Vertex tags are not compared; flags, width and the ordered points decide.
    remove_all_but_last(m.paths, [](const ModelPath& a, const ModelPath& b) {
        return a.flags == b.flags && a.width == b.width && a.points == b.points;
    });
    // Takes out paths that had one point from the start as well as those that shrank to one above.
    std::erase_if(m.paths, [](const ModelPath& p) { return p.points.size() < 2; });
    remove_all_but_last(m.instances, [](const CellInstance& a, const CellInstance& b) {
        return a.tag == b.tag && a.x == b.x && a.y == b.y;
    });
}

std::string text_of(const Model& m) {
    std::string out;
    char line[96];
    for (const Box& b : m.boxes) {
        std::snprintf(line, sizeof line, "B %x %d %d %d %d\n", b.flags, b.left, b.bottom, b.right,
                      b.top);
        out += line;
    }
    for (const ModelPath& p : m.paths) {
        // Only the head of the line goes through the fixed buffer; the points are appended to the
        // string, as their number has no limit here.
        std::snprintf(line, sizeof line, "P %x %d:", p.flags, p.width);
        out += line;
        for (const auto& [x, y] : p.points)
            out += " " + std::to_string(x) + "," + std::to_string(y);
        out += "\n";
    }
    for (const CellInstance& i : m.instances) {
        std::snprintf(line, sizeof line, "I %x %d %d\n", i.tag, i.x, i.y);
        out += line;
    }
    return out;
}

TEST(EditorUndup, GivesTheResultOfThePairwiseScans) {
    EditorSession session("EditorUndup.pairwise");
    write_form({"VMODE=VGA"});
    write_drawing({{"LEAF", 1, {}, {}, {}, false},
                   {"MID", 2, {}, {}, {}, false},
                   {"TOP", 3, {}, {}, {}, false},
                   {"PEER", 3, {}, {}, {}, false}});
    // Indexed by cell number in the order written above: LEAF 1, MID 2, TOP 3, PEER 4. Entry 0
    // only fills the place before cell 1.
    const std::vector<int> rank_of_cell = {0, 1, 2, 3, 3};
    Editor& e = session.start("");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(open_cell(e, "TOP"));
    // The fixed seed lets a failing round be repeated with the same build. Several picks are
    // arguments of one call, whose order of evaluation is left to the compiler, so another
    // compiler may produce other cells.
    std::mt19937 random(12);
    // Gives 0 to n - 1; n must be above zero.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Three of the seven entries add nothing. For boxes, 0x0100 and 0x0400 lie within the bits
    // cleared before comparing, while 0x0080 and 0x4000 survive and keep otherwise equal boxes
    // apart.
    const std::uint16_t flag_bits[] = {0, 0, 0, 0x0080, 0x0100, 0x0400, 0x4000};
    const char* strings[] = {"A", "B", "TWELVE CHARS", "TWELVE CHART"};
    for (int round = 0; round < 60; ++round) {
        ObjectStore& s = e.store;
        // Setting the counts to zero empties the cell for the next round, and numbering starts at
        // 1 again.
        s.box_count = s.path_count = s.vertex_count = s.instance_count[0] = 0;
        for (int k = pick(80); k > 0; --k) {
            // The tiny ranges make equal boxes frequent, and left can equal right (1 or 2) or
            // bottom equal top (0 or 1), so degenerate boxes turn up too.
            const int n = append_box(s, 1 + pick(2), pick(3), pick(2), pick(3) + 1, pick(3));
            EXPECT_TRUE(s.put_box(s.get_box(0, n) | flag_bits[pick(7)], 0, n));
        }
        for (int k = pick(50); k > 0; --k) {
            if (pick(5) == 0) {
                EXPECT_NE(
                    append_text(s, 1, {pick(2), 0}, strings[pick(4)], 15 * (1 + pick(2)), pick(2)),
                    0);
                continue;
            }
            // One to four points on a two by two grid, which often gives repeated points and paths
            // that start or end up with a single one.
            std::vector<IntPoint> points;
            for (int v = 1 + pick(4); v > 0; --v)
                points.push_back({pick(2), pick(2)});
            const int n = append_path(s, 1 + pick(2), pick(2) * 10, points.data(),
                                      static_cast<int>(points.size()));
            // The mask lets only 0x0080 and 0x4000 through; the other entries of flag_bits become
            // 0 for paths.
            EXPECT_TRUE(s.put_path(s.get_path(0, n) | (flag_bits[pick(7)] & 0x4080), 0, n));
            if (pick(4) == 0) put_path(s, 1, 0, {{0, 0}, {1, 1}}, {0, 1});
        }
        for (int k = pick(30); k > 0; --k)
            EXPECT_NE(append_instance(s, 0, 1 + pick(4), pick(2) * 10, 0, pick(2) * 4), 0);
        // Must be taken before undup runs, because that changes the store in place.
        Model expected = model_of(s);
        plain_undup(expected, 3, rank_of_cell);
        undup(e);
        EXPECT_EQ(text_of(model_of(s)), text_of(expected)) << "round " << round;
    }
}

}  // namespace
}  // namespace zota::editor::test
