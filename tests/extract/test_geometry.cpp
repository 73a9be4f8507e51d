// The geometry engine's fast contact tests and area count against the plain ones, on shapes
// large enough to take the sorted and the pruned ways.
#include <gtest/gtest.h>

#include <random>

#include "extract/geometry.h"
#include "extract/shapes.h"
#include "reference_passes.h"

namespace zota::extract {
namespace {

struct Shape {
    std::vector<IntPoint> points;
    Rect rect;
    // The view points into the vector, so it is valid only while the shape lives and its points
    // are not resized.
    OutlineView view() const { return {points.data(), static_cast<int>(points.size())}; }
};

Shape wire(const std::vector<IntPoint>& chain, std::int32_t width) {
    Shape s;
    // path_outline writes through a bare pointer, so the vector gets its full size first and is
    // cut to the returned count afterwards. The rectangle is worked out from the chain and width,
    // not from the outline.
    s.points.resize(outline_capacity);
    const int n =
        path_outline(chain.data(), static_cast<int>(chain.size()), width, true, s.points.data());
    s.points.resize(static_cast<std::size_t>(n));
    s.rect = path_rect(chain.data(), static_cast<int>(chain.size()), width);
    return s;
}

Shape box(std::int32_t l, std::int32_t b, std::int32_t r, std::int32_t t) {
    Shape s;
    // Four corners and the first one again, to close the outline. Callers pass l <= r and b <= t;
    // equal values give a box without width or height, which the random test can produce.
    s.points.resize(5);
    s.rect = {l, b, r, t};
    box_outline(s.rect, s.points.data());
    return s;
}

// A closed polygon of `corners` points around (cx, cy): star-like, Manhattan when asked.
Shape polygon(std::mt19937& rng, int cx, int cy, int radius, int corners, bool manhattan) {
    // Offsets are taken from the centre, not from the last point, so no corner strays more than
    // radius from it in x or y, however many corners there are. Edges may cross each other.
    std::uniform_int_distribution<int> d(-radius, radius);
    std::vector<IntPoint> chain{{cx, cy}};
    for (int k = 0; k < corners; ++k) {
        const IntPoint last = chain.back();
        // Even steps change only x and odd steps only y, so each edge is level or upright. From
        // (300, 300), step 0 goes to (300 + d, 300) and step 1 keeps that x and picks a new y.
        if (manhattan)
            chain.push_back(k % 2 ? IntPoint{last.x, cy + d(rng)} : IntPoint{cx + d(rng), last.y});
        else
            chain.push_back({cx + d(rng), cy + d(rng)});
    }
    // Goes level to the centre's x first, so that the closing edge back to the start is upright;
    // joined directly, the last edge could be slanted.
    if (manhattan) chain.push_back({cx, chain.back().y});
    chain.push_back(chain.front());
    return wire(chain, 0);
}

TEST(Geometry, AreaContactMatchesEveryScanline) {
    // The seed is fixed, so a failing round comes back when the same build is run again, and the
    // round number in the message is enough to find it.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> place(0, 600);
    // There are six kinds but only 0 to 3 have a case: 4 and 5 both fall to the default, so bent
    // wires come up twice as often as each other shape.
    std::uniform_int_distribution<int> pick(0, 5);
    int contacts = 0;
    for (int round = 0; round < 3000; ++round) {
        auto make = [&](int kind) {
            switch (kind) {
                case 0: {
                    const int x = place(rng), y = place(rng);
                    return box(x, y, x + place(rng) / 3, y + place(rng) / 3);
                }
                case 1:
                    return polygon(rng, place(rng), place(rng), 200, 30, true);
                case 2:
                    return polygon(rng, place(rng), place(rng), 200, 12, false);
                case 3: {  // long slanted wire
                    const int x = place(rng), y = place(rng);
                    // The width takes both signs, by the parity of the round, with sizes 1 to 9:
                    // round 7 gives 8 and round 10 gives -2.
                    return wire({{x, y}, {x + 300, y + 310}, {x + 320, y + 600}},
                                (round % 2 ? 1 : -1) * (1 + round % 9));
                }
                default: {
                    const int x = place(rng), y = place(rng);
                    return wire({{x, y}, {x + place(rng) / 2, y}, {x + 40, y + place(rng) / 2}},
                                4 + round % 7);
                }
            }
        };
        const Shape a = make(pick(rng));
        const Shape b = make(pick(rng));
        // Pairs whose rectangles lie apart are passed over, so the comparison is made only where
        // the outlines themselves have to decide.
        if (!rects_meet(a.rect, b.rect)) continue;
        const bool fast = area_contact(a.view(), a.rect, b.view(), b.rect);
        ASSERT_EQ(fast, reference::plain_area_contact(a.view(), a.rect, b.view(), b.rect))
            << "round " << round;
        contacts += fast;
    }
    // Guards against an empty success: if nearly no pair touched, both ways could agree by
    // answering false each time.
    EXPECT_GT(contacts, 200);
}

TEST(Geometry, ParallelSlantedWiresNearEachOther) {
    // The case the pruning cannot skip: crossings of both wires side by side on every line.
    for (int gap = 0; gap <= 3; ++gap) {
        // The rise of 1001 over 1000 keeps the crossings off whole x values on most lines: at y
        // 500 the centre line is at about 499.5. The second wire is the first one moved right by
        // 10 to 13 units.
        const Shape a = wire({{0, 0}, {1000, 1001}}, 10);
        const Shape b = wire({{10 + gap, 0}, {1010 + gap, 1001}}, 10);
        EXPECT_EQ(area_contact(a.view(), a.rect, b.view(), b.rect),
                  reference::plain_area_contact(a.view(), a.rect, b.view(), b.rect))
            << "gap " << gap;
    }
}

TEST(Geometry, LineContactMatchesPlainOnLongLines) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> step(-3, 3);
    int contacts = 0;
    for (int round = 0; round < 400; ++round) {
        auto make = [&](int n) {
            // Start points lie within 15 units of the origin and steps are at most 3, so the two
            // lines wander over the same ground and often meet. A step may be 0, which leaves two
            // equal points in a row.
            std::vector<IntPoint> chain{{step(rng) * 5, step(rng) * 5}};
            for (int k = 0; k < n; ++k) {
                const IntPoint last = chain.back();
                switch (k % 3) {
                    case 0:
                        chain.push_back({last.x + step(rng), last.y});
                        break;
                    case 1:
                        chain.push_back({last.x, last.y + step(rng)});
                        break;
                    default:
                        chain.push_back({last.x + step(rng), last.y + step(rng)});
                }
            }
            return wire(chain, 0);
        };
        const Shape a = make(20 + round % 60);
        const Shape b = make(20 + round % 45);
        const bool fast = line_contact(a.view(), b.view());
        ASSERT_EQ(fast, reference::plain_line_contact(a.view(), b.view())) << "round " << round;
        contacts += fast;
    }
    EXPECT_GT(contacts, 50);
    // Bounds on both sides keep the test meaningful: more than 50 pairs must touch and at least 11
    // of the 400 must not.
    EXPECT_LT(contacts, 390);
}

// Containment on and just beside the edges of each kind of shape, ends included: the extractor
// and its plain reference must give the node of a point on any edge, and none a unit outside.
TEST(Geometry, PointsOnEveryEdgeBelongToTheShape) {
    struct Held {
        const char* name;
        bool box;
        // Read only when box is false. The box gets its corners from the add_box call below, so a
        // change of its size has to be made in both places.
        std::vector<IntPoint> chain;  // a closed polygon
    };
    const Held shapes[] = {
        {"box", true, {{0, 0}, {100, 50}}},
        {"square polygon", false, {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}},
        {"slanted polygon", false, {{0, 0}, {100, 0}, {0, 100}, {0, 0}}},
    };
    struct Case {
        IntPoint p;
        bool held[3];  // box, square polygon, slanted polygon
    };
    // The slanted edge is the line x + y = 100. Thus (50, 50) and (30, 70) are held, while (51,
    // 50) and (31, 70), one unit further right, are not. The flags must keep the order of shapes,
    // since k picks from both.
    const Case cases[] = {
        {{50, 25}, {true, true, true}},    {{0, 25}, {true, true, true}},  // left edge
        {{100, 25}, {true, true, false}},  {{101, 25}, {false, false, false}},
        {{-1, 25}, {false, false, false}}, {{50, 0}, {true, true, true}},  // bottom edge
        {{50, 50}, {true, true, true}},    {{50, 51}, {false, false, false}},
        {{100, 0}, {true, true, true}},    {{100, 50}, {true, true, false}},  // corners
        {{0, 50}, {true, true, true}},     {{50, -1}, {false, false, false}},
        {{50, 50}, {true, true, true}},    {{51, 50}, {true, true, false}},  // slanted edge
        {{30, 70}, {false, false, true}},  {{31, 70}, {false, false, false}},
        {{0, 100}, {false, false, true}},
    };
    InterconnectGroups groups;
    parse_interconnect_layers("1", groups);
    for (std::size_t k = 0; k < std::size(shapes); ++k) {
        CellGeometry cell;
        if (shapes[k].box) {
            cell.add_box(1, 0, 0, 100, 50);
        } else {
            cell.add_path(1, 0, shapes[k].chain);
        }
        ShapeTable table;
        build_shape_table(cell, groups, table);
        // Node numbers are set by hand without running the node passes: a hit gives 7 and a miss
        // 0, so the result tells only whether the point was found in the shape.
        table.node.assign(table.node.size(), 7);
        for (const Case& c : cases) {
            const NodeId expected = c.held[k] ? 7 : 0;
            EXPECT_EQ(node_at(table, cell, c.p), expected)
                << shapes[k].name << " at " << c.p.x << ", " << c.p.y;
            EXPECT_EQ(reference::node_at(cell, groups, table.node, c.p), expected)
                << "reference, " << shapes[k].name << " at " << c.p.x << ", " << c.p.y;
        }
    }
}

TEST(Geometry, CrossingPairsIncludeTheirEnds) {
    struct Case {
        // Crossings count two by two as spans: 0, 10, 20, 30 means 0 to 10 and 20 to 30, so 15 to
        // 16 falls in the gap, while 30 to 40 touches the end at 30. Each list is in rising order.
        std::vector<std::int32_t> a, b;
        bool overlap;
    };
    const Case cases[] = {
        {{0, 10}, {10, 20}, true},
        {{0, 10}, {11, 20}, false},
        {{0, 10}, {-5, 0}, true},
        {{0, 10, 20, 30}, {15, 16}, false},
        {{0, 10, 20, 30}, {30, 40}, true},
        {{5, 5}, {0, 10}, true},
        {{0, 10}, {4}, false},  // one crossing makes no pair
    };
    for (const Case& c : cases)
        EXPECT_EQ(crossings_overlap(c.a.data(), static_cast<int>(c.a.size()), c.b.data(),
                                    static_cast<int>(c.b.size())),
                  c.overlap)
            << c.a.front() << ".." << c.a.back() << " with " << c.b.front() << ".." << c.b.back();
}

TEST(Geometry, AreaCountMatchesEveryScanline) {
    std::mt19937 rng(3);
    CellGeometry cell;
    // Added first so that it has id 0, the one checked by number below: 7 * (5 - 1) = 28, a value
    // that does not lean on the reference.
    cell.add_box(1, 0, 0, 7, 5);
    for (int k = 0; k < 60; ++k) {
        // Corner counts run from 6 to 25, Manhattan for even k, spread over layers 1 to 3. The
        // wires added beside them have widths of size 2 to 12, negative for even k: k = 1 gives
        // width 3 and a middle point at (101, 37).
        const Shape p = polygon(rng, 300, 300, 150, 6 + k % 20, k % 2 == 0);
        cell.add_path(1 + k % 3, 0, p.points);
        cell.add_path(1, (k % 2 ? 1 : -1) * (2 + k % 11),
                      {{k, 0}, {k + 100, 37 * k % 90}, {k + 30, 200}});
    }
    InterconnectGroups groups;
    parse_interconnect_layers("1(2 3)", groups);
    ShapeTable table;
    build_shape_table(cell, groups, table);
    compute_areas(table);
    EXPECT_EQ(table.area[0], 7.0f * 4.0f);  // a box of width a and height b counts a * (b - 1)
    // The table holds floats and the reference gives a double, so the latter is narrowed before
    // the comparison. Equality is exact on purpose, with no tolerance.
    for (int id = 0; id < table.shape_count(); ++id)
        EXPECT_EQ(table.area[static_cast<std::size_t>(id)],
                  static_cast<float>(reference::plain_area(cell, id)))
            << "shape " << id;
}

}  // namespace
}  // namespace zota::extract
