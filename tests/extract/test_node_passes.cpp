// The node passes against the plain passes on hand-made cases and on many random cells.
#include <gtest/gtest.h>

#include <random>

#include "extract/node_passes.h"
#include "reference_passes.h"

namespace zota::extract {
namespace {

// Keeps progress and error texts in one list, in the order they came, with "P " or "E " in front.
// Two runs can then be compared as plain string lists, where a changed order counts as a
// difference. The error style is dropped and so is not compared.
struct Recorder : PassEvents {
    std::vector<std::string> events;
    void progress(const std::string& text) override { events.push_back("P " + text); }
    void error(const std::string& text, ErrorStyle) override { events.push_back("E " + text); }
    // Nothing here asks for a stop, so run_fast can expect true from each phase that returns a
    // bool.
    bool poll_abort() override { return false; }
};

struct FastResult {
    // Indexed by shape id, which counts the boxes first and then the paths.
    std::vector<NodeId> node;
    std::vector<std::string> events;
    int named_count = 0;
    int virtual_count = 0;
};

// Runs the phases on a fresh table in their fixed order: named nodes from texts, their spread over
// lines and areas, virtual nodes for what is left, then the check for shapes without a node. The
// prefix starts the names of virtual nodes, as in "n1".
FastResult run_fast(const CellGeometry& cell, const InterconnectGroups& groups, int named_layer,
                    bool check_shorts, const std::string& prefix = "n") {
    ShapeTable table;
    build_shape_table(cell, groups, table);
    Recorder recorder;
    NodeNamer names{&cell, prefix, nullptr};
    NodePasses passes(table, cell, names, {named_layer, check_shorts, 10.0}, recorder);
    passes.assign_named_nodes();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a result.
    EXPECT_TRUE(passes.connect_named_lines());
    EXPECT_TRUE(passes.connect_named_areas());
    EXPECT_TRUE(passes.assign_virtual_nodes());
    EXPECT_TRUE(passes.check_missing_nodes());
    // The passes leave their nodes in the table, so it is read only after the last phase.
    return {table.node, recorder.events, passes.named_count(), passes.virtual_count()};
}

// The parser's own return value is ignored. A text without a usable layer, such as "garbage",
// simply yields groups without layers.
InterconnectGroups groups_of(const std::string& text) {
    InterconnectGroups groups;
    parse_interconnect_layers(text, groups);
    return groups;
}

// Lies outside layers 1 to 5, on which the shapes of these tests are drawn, so a naming text never
// shares a layer with them.
constexpr int named_layer = 9;

// Node names per shape id, so that expectations read as text ("A A n1").
std::string names_of(const CellGeometry& cell, const std::vector<NodeId>& nodes) {
    NodeNamer names{&cell, "n", nullptr};
    std::string out;
    for (std::size_t id = 0; id < nodes.size(); ++id) {
        // Texts are stored among the paths and take ids too. The test against the box count must
        // come first, since the unsigned subtraction would wrap for a box id. With one box and two
        // texts, ids 1 and 2 are skipped and one name is printed.
        const bool text =
            id >= cell.boxes.size() && is_text(cell.paths[id - cell.boxes.size()].flags);
        if (text) continue;
        out += (out.empty() ? "" : " ") + names.name(nodes[id]);
    }
    return out;
}

TEST(InterconnectLayers, ParsesGroupsAndParentheses) {
    struct Case {
        const char* text;
        const char* groups;  // groups as "1|2|3,4"
    };
    // Spaces and commas separate groups alike, and a number directly before a parenthesis joins
    // that group, as in "5(6 7)". A number ends after three digits: in "12345" the 4 is lost and
    // the 5 starts a new layer. Both the groups and the layers within one stop at eight, so the
    // ninth is dropped.
    const Case cases[] = {
        {"1 2 (3 4)", "1|2|3,4"},
        {"5(6 7)", "5,6,7"},
        {"1,2,3", "1|2|3"},
        {"(1 2)(3)", "1,2|3"},
        {"1234 5", "123|5"},
        {"12345", "123|5"},
        {"1 2 3 4 5 6 7 8 9", "1|2|3|4|5|6|7|8"},
        {"(1 2 3 4 5 6 7 8 9) 10", "1,2,3,4,5,6,7,8|10"},
        {"", ""},
        {"garbage", ""},
    };
    for (const Case& c : cases) {
        const InterconnectGroups g = groups_of(c.text);
        std::string got;
        for (int k = 0; k < group_capacity; ++k) {
            std::string one;
            // A 0 marks an unused slot, so it is left out of the text.
            for (const std::int16_t layer : g.layer[static_cast<std::size_t>(k)])
                if (layer != 0) one += (one.empty() ? "" : ",") + std::to_string(layer);
            // Empty groups add nothing, so the text shows the order of the filled groups but not a
            // gap between them.
            if (!one.empty()) got += (got.empty() ? "" : "|") + one;
        }
        EXPECT_EQ(got, c.groups) << "text \"" << c.text << "\"";
    }
    // Apart from 0, which means no group, the group numbers are only compared with each other and
    // not fixed here.
    const InterconnectGroups g = groups_of("1 2 (3 4)");
    EXPECT_EQ(group_of_layer(g, 3), group_of_layer(g, 4));
    EXPECT_NE(group_of_layer(g, 1), group_of_layer(g, 2));
    EXPECT_EQ(group_of_layer(g, 5), 0);
    // Layer 0 also fills the unused slots, so a lookup that merely searched them would wrongly
    // find a group for it.
    EXPECT_EQ(group_of_layer(g, 0), 0);
    EXPECT_EQ(group_of_layer(g, 200), 0);
}

// Small cells whose nodes are known, each checked against the fast and the plain passes.
TEST(NodePasses, ContactCases) {
    struct Case {
        const char* what;
        // Draws into an empty cell. The order of the add calls decides the ids within the boxes
        // and within the paths, and so the order of the expected names.
        std::function<void(CellGeometry&)> draw;
        const char* groups;
        bool check_shorts;
        const char* nodes;  // names of the shapes in id order (texts left out)
    };
    const Case cases[] = {
        {"boxes sharing an edge piece connect",
         [](CellGeometry& c) {
             // The common edge piece is x = 10 from y = 5 to y = 10. Only the first box holds the
             // text, so the second can get A through contact alone.
             c.add_box(1, 0, 0, 10, 10);
             c.add_box(1, 10, 5, 20, 30);
             c.add_text(named_layer, {1, 1}, "A");
         },
         "1", true, "A A"},
        {"boxes sharing one corner connect",
         [](CellGeometry& c) {
             c.add_box(1, 0, 0, 10, 10);
             c.add_box(1, 10, 10, 20, 20);
             c.add_text(named_layer, {1, 1}, "A");
         },
         "1", true, "A A"},
        {"touching boxes of two groups stay apart",
         [](CellGeometry& c) {
             // The boxes overlap between (5,5) and (10,10), yet layers 1 and 2 are separate
             // groups. The second box therefore gets the first virtual node, n1.
             c.add_box(1, 0, 0, 10, 10);
             c.add_box(2, 5, 5, 20, 20);
             c.add_text(named_layer, {1, 1}, "A");
         },
         "1 2", true, "A n1"},
        {"layers of one parenthesised group connect, separate groups do not",
         [](CellGeometry& c) {
             // No text here, so all nodes are virtual and are numbered in id order: the
             // overlapping pair on layers 3 and 4 shares n1, and the overlapping pair on 1 and 2
             // gets n2 and n3.
             c.add_box(3, 0, 0, 10, 10);
             c.add_box(4, 5, 5, 20, 20);
             c.add_box(1, 30, 0, 40, 10);
             c.add_box(2, 35, 5, 50, 20);
         },
         "1 2 (3 4)", true, "n1 n1 n2 n3"},
        {"a line ending on the middle of a horizontal line connects",
         [](CellGeometry& c) {
             c.add_path(1, 0, {{0, 0}, {100, 0}});
             c.add_path(1, 0, {{50, 0}, {50, 40}});
             c.add_text(named_layer, {0, 0}, "A");
         },
         "1", true, "A A"},
        {"a line ending on the middle of a diagonal line does not",
         [](CellGeometry& c) {
             // The point (50,50) lies on the diagonal but is not one of its ends, which is what
             // separates this case from the next one.
             c.add_path(1, 0, {{0, 0}, {100, 100}});
             c.add_path(1, 0, {{50, 50}, {50, 90}});
             c.add_text(named_layer, {50, 70}, "A");  // texts name lines on axis-parallel segments
         },
         "1", true, "n1 A"},
        {"two wires ending on one point through diagonal segments connect",
         [](CellGeometry& c) {
             // Both wires have (50,50) as an end point, and that is enough even though the
             // segments leading there are slanted. The text sits on the vertical first segment.
             c.add_path(1, 0, {{0, -20}, {0, 0}, {50, 50}});
             c.add_path(1, 0, {{100, 0}, {50, 50}});
             c.add_text(named_layer, {0, -10}, "A");
         },
         "1", true, "A A"},
        {"a text on a box's edge names the box",
         [](CellGeometry& c) {
             c.add_box(1, 0, 0, 10, 10);
             c.add_text(named_layer, {10, 4}, "A");
         },
         "1", true, "A"},
        {"a text on a corner of a wire's outline names the wire",
         [](CellGeometry& c) {
             // Half the width is 5 and the end is flush, so the outline has a corner at exactly
             // (100,5).
             c.add_path(1, 10, {{0, 0}, {100, 0}});
             c.add_text(named_layer, {100, 5}, "A");
         },
         "1", true, "A"},
        {"a negative width reaches half a width beyond the end",
         [](CellGeometry& c) {
             // Width -10 extends the end by 5, from x = 100 to 105, where the first box begins.
             // The wire of width +10 stops at 100 and leaves its box 5 units away, so that box
             // gets n1.
             c.add_path(1, -10, {{0, 0}, {100, 0}});
             c.add_box(1, 105, -2, 120, 2);
             c.add_path(1, 10, {{0, 40}, {100, 40}});
             c.add_box(1, 105, 38, 120, 42);
             c.add_text(named_layer, {0, 0}, "A");
             c.add_text(named_layer, {0, 40}, "B");
         },
         "1", true, "A n1 A B"},  // boxes come first in id order
        {"a shape under two texts keeps the first text's node",
         [](CellGeometry& c) {
             c.add_box(1, 0, 0, 10, 10);
             c.add_text(named_layer, {2, 2}, "A");
             c.add_text(named_layer, {3, 3}, "B");
         },
         "1", true, "A"},
        {"a polygon named through an area passes its node on to touching lines",
         [](CellGeometry& c) {
             c.add_path(1, 0, {{500, 500}, {600, 500}});  // unrelated line first
             c.add_box(1, 0, 0, 10, 10);                  // named box
             c.add_path(1, 0, {{10, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 0}});  // polygon
             c.add_path(1, 0, {{30, 5}, {60, 5}});  // line on the polygon
             c.add_text(named_layer, {1, 1}, "A");
         },
         "1", true, "A n1 A A"},
    };
    for (const Case& c : cases) {
        CellGeometry cell;
        c.draw(cell);
        const InterconnectGroups g = groups_of(c.groups);
        const FastResult fast = run_fast(cell, g, named_layer, c.check_shorts);
        EXPECT_EQ(names_of(cell, fast.node), c.nodes) << c.what;
        // Prefix and scale must equal those of run_fast, or the event texts could differ although
        // the passes agree.
        const reference::Result plain =
            reference::run_node_passes(cell, g, named_layer, c.check_shorts, "n", 10.0);
        // Compares the node numbers themselves, which is stricter than the names above.
        EXPECT_EQ(fast.node, plain.node) << c.what;
        EXPECT_EQ(fast.events, plain.events) << c.what;
    }
}

// Two touching boxes that each hold their own text keep their nodes, and the contact is reported
// once from each side.
TEST(NodePasses, ShortsAreReportedOnlyWithCheckShorts) {
    CellGeometry cell;
    cell.add_box(1, 0, 0, 10, 10);
    cell.add_box(1, 10, 0, 20, 10);
    cell.add_text(named_layer, {1, 1}, "VDD");
    cell.add_text(named_layer, {19, 1}, "GND");
    const InterconnectGroups g = groups_of("1");
    const FastResult with = run_fast(cell, g, named_layer, true);
    // This list is complete: run_fast also runs the virtual phase and the missing node check, and
    // neither may add an event here.
    const std::vector<std::string> expected = {
        "P Connecting Named Node Lines ... Pass 1",
        "P Connecting Named Node Areas ... Pass 1",
        "E Shorted Nodes VDD and GND",
        "E Shorted Nodes GND and VDD",
    };
    EXPECT_EQ(with.events, expected);
    const FastResult without = run_fast(cell, g, named_layer, false);
    EXPECT_EQ(names_of(cell, without.node), "VDD GND");
    for (const std::string& e : without.events)
        EXPECT_EQ(e[0], 'P') << e;
}

TEST(NodePasses, ShapesLeftWithoutNodeAreReportedInPhysicalUnits) {
    // A complete run gives every shape a node; without the virtual phases the check sees
    // the named shapes only.
    CellGeometry cell;
    // The text at (20,0) lies in this box and names it. The path crosses the box, but stays
    // without a node because the connecting phases are not run.
    cell.add_box(1, 15, -25, 30, 30);
    cell.add_path(1, 0, {{5, 5}, {100, 5}});
    cell.add_box(1, 200, 200, 210, 210);
    cell.add_text(named_layer, {20, 0}, "A");
    ShapeTable table;
    build_shape_table(cell, groups_of("1"), table);
    Recorder recorder;
    NodeNamer names{&cell, "n", nullptr};
    // With 10 units per physical unit, the box corner at 200 is reported as 20 and the path's
    // start at 5 as 0.5.
    NodePasses passes(table, cell, names, {named_layer, true, 10.0}, recorder);
    passes.assign_named_nodes();
    // True means that the check ran through, not that every shape has a node.
    EXPECT_TRUE(passes.check_missing_nodes());
    // Boxes and paths are counted separately, each from 1. The text has no node either but is not
    // reported.
    const std::vector<std::string> expected = {
        "E Missing Node on Box #2 at X=20 Y=20",
        "E Missing Node on Path #1 at X=0.5 Y=0.5",
    };
    EXPECT_EQ(recorder.events, expected);
}

// A random cell: boxes, Manhattan and slanted polygons, wires of both end styles, lines,
// texts placed on corners and edges of other shapes, on four layers in three groups and
// one layer outside them.
CellGeometry random_cell(std::mt19937& rng, int shapes) {
    CellGeometry cell;
    // Both bounds are included. Every call draws from the shared generator, so adding or removing
    // one changes all that is drawn after it.
    auto coordinate = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    std::vector<IntPoint> anchors;  // points on shapes drawn so far, for texts and line ends
    auto anchor = [&]() -> IntPoint {
        // The emptiness test comes first because the index range below would otherwise be 0 to -1.
        // About a quarter of the later points are fresh ones; the rest reuse a known point, so
        // that shapes touch often.
        if (anchors.empty() || coordinate(0, 3) == 0) return {coordinate(0, 90), coordinate(0, 90)};
        return anchors[static_cast<std::size_t>(
            coordinate(0, static_cast<int>(anchors.size()) - 1))];
    };
    for (int s = 0; s < shapes; ++s) {
        const int layer = coordinate(1, 5);
        // Seven equally likely values, of which wires take two and each other kind one.
        switch (coordinate(0, 6)) {
            case 0: {
                const int x = coordinate(0, 80), y = coordinate(0, 80);
                // Width and height may be 0, so boxes shrunk to a line or a point are covered too.
                const int w = coordinate(0, 20), h = coordinate(0, 20);
                cell.add_box(layer, x, y, x + w, y + h);
                anchors.push_back({x, y});
                anchors.push_back({x + w, y + h / 2});
                break;
            }
            case 1: {  // Manhattan polygon: an L or a staircase, closed
                const IntPoint p = anchor();
                // The limits of c and d are the a and b drawn just before. When c equals a or d
                // equals b, the notch vanishes and a rectangle with a repeated point remains.
                const int a = coordinate(2, 20), b = coordinate(2, 20), c = coordinate(1, a),
                          d = coordinate(1, b);
                std::vector<IntPoint> poly = {p,
                                              {p.x + a, p.y},
                                              {p.x + a, p.y + d},
                                              {p.x + c, p.y + d},
                                              {p.x + c, p.y + b},
                                              {p.x, p.y + b},
                                              p};
                cell.add_path(layer, 0, poly);
                anchors.push_back(poly[2]);
                break;
            }
            case 2: {  // slanted polygon: triangle or quadrilateral, maybe self-crossing
                std::vector<IntPoint> poly;
                const IntPoint p = anchor();
                poly.push_back(p);
                // The start point counts as a corner too, so 2 gives a triangle and 3 a
                // quadrilateral.
                const int corners = coordinate(2, 3);
                for (int k = 0; k < corners; ++k)
                    poly.push_back({p.x + coordinate(-20, 20), p.y + coordinate(-20, 20)});
                poly.push_back(p);
                cell.add_path(layer, 0, poly);
                anchors.push_back(poly[1]);
                break;
            }
            case 3:
            case 4: {  // wire, flush or extended ends, straight, bent or sharply turned
                std::vector<IntPoint> chain = {anchor()};
                const int n = coordinate(1, 3);
                for (int k = 0; k < n; ++k) {
                    // The reference is taken anew each turn, since push_back may move the points.
                    // The new point is computed before the call, so using the old reference for it
                    // is fine.
                    const IntPoint& last = chain.back();
                    switch (coordinate(0, 2)) {
                        case 0:
                            chain.push_back({last.x + coordinate(-25, 25), last.y});
                            break;
                        case 1:
                            chain.push_back({last.x, last.y + coordinate(-25, 25)});
                            break;
                        default:
                            chain.push_back(
                                {last.x + coordinate(-20, 20), last.y + coordinate(-20, 20)});
                    }
                }
                int width = coordinate(1, 10);
                // A negative width extends both ends by half its size, a positive one leaves them
                // flush.
                if (coordinate(0, 1)) width = -width;
                cell.add_path(layer, width, chain);
                anchors.push_back(chain.back());
                break;
            }
            case 5: {  // line, open
                std::vector<IntPoint> chain = {anchor()};
                const int n = coordinate(1, 3);
                for (int k = 0; k < n; ++k) {
                    const IntPoint& last = chain.back();
                    // A third of the steps jump to an anchor, which can make a slanted segment,
                    // end on another shape or even return to the chain's own start. The other
                    // steps are parallel to an axis.
                    if (coordinate(0, 2) == 0)
                        chain.push_back(anchor());
                    else if (coordinate(0, 1))
                        chain.push_back({last.x + coordinate(-25, 25), last.y});
                    else
                        chain.push_back({last.x, last.y + coordinate(-25, 25)});
                }
                cell.add_path(layer, 0, chain);
                anchors.push_back(chain[1]);
                break;
            }
            default: {  // text: named node (a few names, so that some coincide) or on another layer
                static const char* names[] = {"A", "B", "C", "VDD", "A"};
                // About a quarter of the texts go on one of the layers 1 to 5 instead of the
                // naming layer.
                const int text_layer = coordinate(0, 3) == 0 ? layer : named_layer;
                cell.add_text(text_layer, anchor(), names[coordinate(0, 4)]);
            }
        }
    }
    return cell;
}

struct RandomRun {
    unsigned seed;
    int rounds;
    // The shape count runs from min_shapes to min_shapes + more_shapes - 1, so 6 and 30 give 6 to
    // 35. more_shapes is a divisor and must not be 0.
    int min_shapes, more_shapes;
};

class RandomCells : public ::testing::TestWithParam<RandomRun> {};

TEST_P(RandomCells, MatchPlainPasses) {
    const RandomRun run = GetParam();
    std::mt19937 rng(run.seed);
    // By the parenthesis rule tested above, the first text gives the groups 1 and 2,3,4 with layer
    // 5 in none, the second puts all five layers in one group, and the third gives 2, 1 and 4,3.
    const char* group_texts[] = {"1 2(3 4)", "1(2 3 4 5)", "2 1 (4 3)"};
    int shorts_seen = 0;
    int most_passes = 0;
    for (int round = 0; round < run.rounds; ++round) {
        // One generator serves all rounds, so a failing round can only be repeated by drawing the
        // rounds before it as well.
        const CellGeometry cell = random_cell(rng, run.min_shapes + round % run.more_shapes);
        const InterconnectGroups g = groups_of(group_texts[round % 3]);
        // Rounds 3, 7, 11 and so on run without the short check. As the group texts repeat every
        // three rounds, each text meets both settings within twelve.
        const bool check_shorts = round % 4 != 3;
        const FastResult fast = run_fast(cell, g, named_layer, check_shorts, "v");
        const reference::Result plain =
            reference::run_node_passes(cell, g, named_layer, check_shorts, "v", 10.0);
        // Fatal, so the first differing round ends the test and is the one named.
        ASSERT_EQ(fast.node, plain.node) << "round " << round;
        ASSERT_EQ(fast.events, plain.events) << "round " << round;
        ASSERT_EQ(fast.named_count, plain.named_count) << "round " << round;
        ASSERT_EQ(fast.virtual_count, plain.virtual_count) << "round " << round;
        for (const std::string& e : fast.events) {
            // Adds 1 when the event starts with the words, since rfind from position 0 can only
            // match there.
            shorts_seen += e.rfind("E Shorted", 0) == 0;
            // The number follows the five characters of "Pass ", so an event ending in "Pass 3"
            // yields 3.
            const std::size_t pass = e.rfind("Pass ");
            if (pass != std::string::npos)
                most_passes = std::max(most_passes, std::atoi(e.c_str() + pass + 5));
        }
    }
    // The random cells must reach short reports and series of several passes, or the
    // comparison above proves little.
    EXPECT_GT(shorts_seen, 20);
    EXPECT_GE(most_passes, 3);
}

// Many small cells and fewer crowded ones. Each run has to reach the minimum counts of shorts and
// passes on its own.
INSTANTIATE_TEST_SUITE_P(NodePasses, RandomCells,
                         ::testing::Values(RandomRun{20240611, 400, 6, 30},
                                           RandomRun{7, 120, 40, 40}));

}  // namespace
}  // namespace zota::extract
