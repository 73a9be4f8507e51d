// "Res" and "Cap": the pieces and totals of the selection, segment by segment and box by box,
// with the marks that highlight them; the dialog line's text.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "db/cell_builder.h"
#include "editor/edit/rc_calculator.h"
#include "editor/shell/command_tables.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"
#include "tests/editor/edit_fixture.h"

namespace zota::editor::test {
namespace {

// A store with one cell, and the selection marks set by hand.
struct Cell {
    std::unique_ptr<ObjectStore> store = std::make_unique<ObjectStore>();
    Cell() { store->start_cell(); }
    int wire(std::int32_t width, std::vector<IntPoint> points) {
        return append_path(*store, 1, width, points.data(), static_cast<int>(points.size()));
    }
    // Picks the vertices of path n whose places along its chain are marked '*' in `marks`.
    void pick(int n, const char* marks) {
        PathRef p = store->path_ref(n);
        p.set_flags(p.flags() | path_flags::selected);
        int k = 0;
        for (VertexWalk walk(*store, n); marks[k] != 0 && walk.next(); ++k)
            if (marks[k] == '*') walk.vertex().set_tag(walk.vertex().tag() | vertex_tag::picked);
    }
};

// "value/total" for each piece, with "|x1,y1-x2,y2" for a line and "#..." for a rectangle.
std::string pieces_of(ObjectStore& store, RcMeasure& m, bool& counted) {
    std::string out;
    counted = sum_selection(store, m, [&](const RcPiece& p) {
        char text[96];
        std::snprintf(text, sizeof text, "%g/%g", static_cast<double>(p.value),
                      static_cast<double>(p.total));
        out += out.empty() ? "" : " ";
        out += text;
        if (p.mark != RcPiece::Mark::none) {
            std::snprintf(text, sizeof text, "%c%ld,%ld-%ld,%ld",
                          p.mark == RcPiece::Mark::line ? '|' : '#', p.from.x, p.from.y, p.to.x,
                          p.to.y);
            out += text;
        }
    });
    return out;
}

TEST(RcCalculator, SelectionIsAddedUpPieceByPiece) {
    struct Case {
        const char* name;
        RcMode mode;
        float rs, end_correction, cs;
        std::function<void(Cell&)> build;
        const char* pieces;
        bool counted;
        float width;  // "Res": the width kept for the measuring picks
    };
    const RcMode res = RcMode::resistance, cap = RcMode::capacitance;
    const Case cases[] = {
        {"two picked vertices 20 apart", res, 10, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(2, {{0, 0}, {20, 0}}), "**");
         },
         "95/95|0,0-20,0 0/95", true, 2},
        {"end correction", res, 10, 0.5f, 1,
         [](Cell& c) {
             c.pick(c.wire(2, {{0, 0}, {20, 0}}), "**");
         },
         "95/95|0,0-20,0 5/100", true, 2},
        {"unpicked segment shows 0", res, 10, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(2, {{0, 0}, {20, 0}, {20, 30}}), "**.");
         },
         "95/95|0,0-20,0 0/95 0/95", true, 2},
        {"negative width counts by its size", res, 1, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(-4, {{0, 0}, {0, 42}}), "**");
         },
         "10/10|0,0-0,42 0/10", true, 4},
        {"polygon is one physical unit wide", res, 1, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(0, {{0, 0}, {30, 40}, {0, 0}}), "***");
         },
         "5/5|0,0-30,40 5/10|30,40-0,0 0/10", true, 10},
        {"texts, unselected wires and boxes are not counted", res, 1, 0, 1,
         [](Cell& c) {
             c.wire(2, {{0, 0}, {20, 0}});
             const int t = append_text(*c.store, 1, {0, 0}, "R", 30, 0);
             c.pick(t, "*");
             EXPECT_NE(append_box(*c.store, 1, 0, 0, 10, 10), 0);
             c.store->box_ref(1).set_flags(1 | box_flags::edges);
         },
         "", false, 0},
        {"box 10 x 20 at scale 10", cap, 1, 0, 2,
         [](Cell& c) {
             EXPECT_NE(append_box(*c.store, 1, 0, 0, 10, 20), 0);
             c.store->box_ref(1).set_flags(1 | box_flags::edge_left);
         },
         "4/4#0,0-10,20", false, 0},
        {"wire sides: length less half the width, the width", cap, 1, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(10, {{0, 0}, {0, 35}, {57, 35}}), "...");
             EXPECT_NE(append_box(*c.store, 1, 0, 0, 10, 10), 0);
             EXPECT_NE(append_box(*c.store, 1, 0, 0, 20, 10), 0);
             c.store->box_ref(2).set_flags(1 | box_flags::edges);
         },
         // 30 x 10 and 52 x 10 (sides truncated), then the second box only.
         "3/3|0,0-0,35 5.2/8.2|0,35-57,35 2/10.2#0,0-20,10", true, 0},
        {"polygon adds nothing", cap, 1, 0, 1,
         [](Cell& c) {
             c.pick(c.wire(0, {{0, 0}, {30, 0}}), "..");
         },
         "0/0|0,0-30,0", true, 0},
    };
    for (const Case& c : cases) {
        Cell cell;
        c.build(cell);
        RcMeasure m;
        m.mode = c.mode;
        m.sheet_resistance = c.rs;
        m.end_correction = c.end_correction;
        m.unit_capacitance = c.cs;
        m.scale = 10;
        bool counted = false;
        EXPECT_EQ(pieces_of(*cell.store, m, counted), c.pieces) << c.name;
        EXPECT_EQ(counted, c.counted) << c.name;
        if (c.mode == res) {
            EXPECT_EQ(m.width, c.width) << c.name;
        }
    }
}

TEST(RcCalculator, LengthsAndMessages) {
    EXPECT_EQ(segment_length(0, 0), 0.0f);
    EXPECT_EQ(segment_length(-3, 4), 5.0f);
    EXPECT_EQ(segment_length(16777216, 0), 16777216.0f);
    RcMeasure m;
    m.sheet_resistance = 10;
    RcPiece p = add_resistance(m, 19, 2);
    EXPECT_EQ(rc_message(RcMode::resistance, p), "\x7FR=95  R=95");
    m.unit_capacitance = 0.25f;
    p = add_capacitance(m, -10, 20);
    EXPECT_EQ(rc_message(RcMode::capacitance, p),
              "\x7F"
              "C=0.5  C=95.5");
}

// A click at a world point (2 basic units a pixel in the editing sessions), apart from the
// next so that no two make a double click.
std::string click(int x, int y) {
    return "world " + std::to_string(x) + " " + std::to_string(y) +
           "\nwait 2\nclick left\nwait 12\n";
}

// Sessions through the measuring picks: the settings typed, the selection added up, then the
// picks until Esc. The last total stays on the dialog line; the highlights are on the picture
// taken before the Esc.
TEST(RcCalculator, MeasuringSessions) {
    const IntPoint wire[] = {{0, 0}, {200, 0}};
    struct Case {
        const char* name;
        int entry;  // of the second drawing menu
        bool select;
        std::string script;
        const char* message;
        const char* golden;
    };
    const Case cases[] = {
        // The wire's 190 / 20 squares x 10 and the end correction's 0.5 x 10, then a pick of
        // 300 at the wire's width 20.
        {"res", 10, true, "line 10\nline 0.5\n" + click(0, 100) + click(300, 100),
         "\x7FR=150  R=250", "editor/res_session.png"},
        // Nothing selected: a width pick of no length is one physical unit (10).
        {"res width", 10, false,
         "line 1\nline 0\n" + click(50, 50) + click(50, 50) + click(0, -100) + click(100, -100),
         "\x7FR=10  R=10", nullptr},
        // The selected wire (190 x 20) and box (200 x 100) at 2 per square unit, 76 and 400,
        // a picked box 50 x 100, then a pick of no size, shown but not highlighted.
        {"cap", 12, true,
         "line 2\n" + click(0, 100) + click(50, 200) + click(10, 10) + click(10, 10),
         "\x7F"
         "C=0  C=576",
         "editor/cap_session.png"},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("RcCalculator.session.") + c.name);
        Editor& e = open_edit_session(s,
                                      {{"CELLA", 1,
                                        [&](ObjectStore& store) {
                                            EXPECT_NE(append_path(store, 3, 20, wire, 2), 0);
                                            EXPECT_NE(append_box(store, 2, 0, -200, 200, -100), 0);
                                        }}},
                                      c.script + "wait 3\nshot measured.png\nkey Esc\nwait 2\n");
        if (c.select) {
            e.store.path_ref(1).set_flags(e.store.path_ref(1).flags() | path_flags::selected);
            for (VertexWalk walk(e.store, 1); walk.next();)
                walk.vertex().set_tag(walk.vertex().tag() | vertex_tag::picked);
            e.store.box_ref(1).set_flags(e.store.box_ref(1).flags() | box_flags::edges);
        }
        e.current_command = command_code(1, c.entry);
        run_top_level_command(e);
        EXPECT_TRUE(screen_shows(e, e.dialog.line_left, e.dialog.dialog_row, e.dialog.line_right,
                                 c.message, 10))
            << c.name;
        if (c.golden) {
            EXPECT_TRUE(::zota::test::matches_golden(
                c.golden, ::zota::test::read_file(s.dir().file("measured.png"))))
                << c.name;
        }
    }
}

}  // namespace
}  // namespace zota::editor::test
