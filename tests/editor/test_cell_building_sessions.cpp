// Building cells as a user does: scripted runs of the editor that make cells of a selection,
// smash instances, move the origin, change the cell of instances and edit the settings. The
// selection is set in the cell files themselves. The saved files are compared byte for byte
// with files written from records made in the test with the database's writers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/constants.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;

// FORM.DBD, the cells, and CONSTS5.DBD showing every rank at 2 basic units a pixel around 0.
void write_drawing_folder(const std::vector<RecordCell>& cells) {
    write_form({"VMODE=VGA"});
    write_record_cells(cells);
    Constants c;
    for (RankView& r : c.rank_view)
        r.view_scale = 525;
    ASSERT_EQ(write_constants(c), 1);
}

std::string answer(const std::string& text) {
    return "line " + text + "\nwait 1\n";
}
// A point typed as X and Y in physical units (10 basic units), then Enter.
std::string typed(const std::string& x, const std::string& y) {
    return "key x\ntype " + x + "\nkey y\ntype " + y + "\nkey Enter\nwait 1\n";
}

// Marks for the records of the files: every edge of box n, the tag bit of instance n.
void select_box(ObjectStore& s, int n, std::uint16_t edges = box_flags::edges) {
    EXPECT_NE(s.put_box(s.get_box(box_field::flags, n) | edges, box_field::flags, n), 0);
}
void select_instance(ObjectStore& s, int n) {
    EXPECT_NE(s.put_instance(s.get_instance(0, instance_field::tag, n) | instance_tag::selected, 0,
                             instance_field::tag, n),
              0);
}

// The directory entry of `name` as the file gives it: rank, extent and counts.
std::string entry_text(const std::string& name) {
    CellDirectory d;
    if (!read_directory(d)) return "no directory";
    const CellEntry* c = d.entry(d.find_cell(name));
    if (!c) return "no entry";
    char line[128];
    std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d %u %d", c->rank_word, c->left, c->bottom,
                  c->right, c->top, c->box_total, c->path_total, c->vertex_total,
                  c->instance_total);
    return line;
}

const std::vector<WorldPoint> wire = {{0, 0}, {100, 0}, {100, 100}};

TEST(CellSessions, MakeWithoutInstancesWritesTheSelectedGeometryAsARankOneCell) {
    ScratchDir dir;
    // Box 1 with its left edge only, the wire with its middle vertex picked; box 2, the text
    // and the instance are not selected.
    const FillStore top = [](ObjectStore& s) {
        EXPECT_NE(append_box(s, 1, 0, 0, 10, 20), 0);
        select_box(s, 1, box_flags::edge_left);
        EXPECT_NE(append_box(s, 2, 50, 50, 60, 60), 0);
        put_path(s, 3, 20, wire, {1});
        EXPECT_NE(append_text(s, 1, {0, 300}, "AB", 15, 0), 0);
        EXPECT_NE(append_instance(s, 0, 2, 200, 0, 0), 0);
    };
    write_drawing_folder({{"TOP", 2, top}, {"LEAF", 1, [](ObjectStore& s) {
                                                EXPECT_NE(append_box(s, 1, 0, 0, 5, 5), 0);
                                            }}});
    // A file of an earlier cell of the new name.
    ::zota::test::write_file("NEW.CL5", instance_bytes([](ObjectStore& s) {
                                 EXPECT_NE(append_instance(s, 0, 2, 0, 0, 0), 0);
                             }));
    ::zota::test::RunResult r =
        run_zota(switch_menu() + "wait 1\n" + drawing_menu(7) + answer("new"), "TOP");
    ASSERT_EQ(r.status, 0) << r.output;
    // The box whole, the wire with all its vertices, no marks.
    EXPECT_EQ(read_file("NEW.BP5"), geometry_bytes([](ObjectStore& s) {
                  EXPECT_NE(append_box(s, 1, 0, 0, 10, 20), 0);
                  const IntPoint points[] = {{0, 0}, {100, 0}, {100, 100}};
                  EXPECT_NE(append_path(s, 3, 20, points, 3), 0);
              }));
    EXPECT_FALSE(std::filesystem::exists("NEW.CL5"));
    // Rank 1; the extent is the records' (the wire reaches half its width beyond its points).
    EXPECT_EQ(entry_text("NEW"), "1 -10 -10 110 110 1 1 3 0");
    // The active cell is as it was.
    EXPECT_EQ(read_file("TOP.BP5"), geometry_bytes([&](ObjectStore& s) {
                  top(s);
                  s.clear_marks();
              }));
}

TEST(CellSessions, MakeWithInstancesRanksAboveThePlacedCells) {
    ScratchDir dir;
    const FillStore leaf = [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0); };
    const FillStore mid = [](ObjectStore& s) { EXPECT_NE(append_instance(s, 0, 1, 0, 0, 0), 0); };
    const FillStore top = [](ObjectStore& s) {
        EXPECT_NE(append_box(s, 4, -50, -50, -40, -40), 0);
        select_box(s, 1);
        EXPECT_NE(append_instance(s, 0, 1, 0, 0, 0), 0);
        select_instance(s, 1);
        EXPECT_NE(append_instance(s, 0, 2, 100, 0, 1), 0);
        select_instance(s, 2);
        EXPECT_NE(append_instance(s, 0, 1, 300, 300, 0), 0);
    };
    write_drawing_folder({{"LEAF", 1, leaf}, {"MID", 2, mid}, {"TOP", 3, top}});
    ::zota::test::RunResult r =
        run_zota(switch_menu() + "wait 1\n" + drawing_menu(7) + answer("new"), "TOP");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("NEW.BP5"), geometry_bytes([](ObjectStore& s) {
                  EXPECT_NE(append_box(s, 4, -50, -50, -40, -40), 0);
              }));
    // The selected instances without their marks, ended by three zero words.
    std::string instances = instance_bytes([](ObjectStore& s) {
        EXPECT_NE(append_instance(s, 0, 1, 0, 0, 0), 0);
        EXPECT_NE(append_instance(s, 0, 2, 100, 0, 1), 0);
    });
    instances.resize(instances.size() - 4);
    EXPECT_EQ(read_file("NEW.CL5"), instances);
    // MID turned a quarter at (100, 0) covers -10..100 by 0..10.
    EXPECT_EQ(entry_text("NEW"), "3 -50 -50 100 10 1 0 0 2");
}

TEST(CellSessions, SmashOfOrientationFiveAndUndoWithD) {
    const FillStore leaf = [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 10, 20), 0); };
    const FillStore top = [](ObjectStore& s) {
        EXPECT_NE(append_box(s, 2, -100, -100, -90, -90), 0);
        EXPECT_NE(append_instance(s, 0, 1, 100, 100, 5), 0);
        select_instance(s, 1);
    };
    const std::string smash = switch_menu() + "wait 1\n" + drawing_menu(8) + answer("y");
    {
        ScratchDir dir("CellSessions.smash");
        write_drawing_folder({{"LEAF", 1, leaf}, {"TOP", 2, top}});
        ::zota::test::RunResult r = run_zota(smash, "TOP");
        ASSERT_EQ(r.status, 0) << r.output;
        // Mirrored and turned a quarter: (0, 0)-(10, 20) becomes (100, 100)-(120, 110).
        EXPECT_EQ(read_file("TOP.BP5"), geometry_bytes([](ObjectStore& s) {
                      EXPECT_NE(append_box(s, 2, -100, -100, -90, -90), 0);
                      EXPECT_NE(append_box(s, 1, 100, 100, 120, 110), 0);
                  }));
        EXPECT_EQ(read_file("TOP.CL5"), instance_bytes([](ObjectStore&) {}));
    }
    {
        ScratchDir dir("CellSessions.smash_undone");
        write_drawing_folder({{"LEAF", 1, leaf}, {"TOP", 2, top}});
        ::zota::test::RunResult r = run_zota(smash + drawing_menu(56) + answer("d"), "TOP");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(read_file("TOP.BP5"), read_file("DSSBKUP.BP5"));
        EXPECT_EQ(read_file("TOP.CL5"), read_file("DSSBKUP.CL5"));
        EXPECT_EQ(read_file("TOP.BP5"), geometry_bytes(top));
        EXPECT_EQ(read_file("TOP.CL5"), instance_bytes([&](ObjectStore& s) {
                      top(s);
                      s.clear_marks();
                  }));
    }
}

TEST(CellSessions, SmashOfNestedMirrorsFlattensOneLevel) {
    ScratchDir dir;
    // MID holds a wire, a text turned three quarters and LEAF mirrored and turned a quarter;
    // TOP places MID mirrored and turned a half.
    const FillStore leaf = [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0); };
    const FillStore mid = [](ObjectStore& s) {
        const IntPoint points[] = {{0, 0}, {20, 0}, {20, 10}};
        EXPECT_NE(append_path(s, 2, 4, points, 3), 0);
        EXPECT_NE(append_text(s, 3, {0, 30}, "MID", 15, 3), 0);
        EXPECT_NE(append_instance(s, 0, 1, 10, 5, 5), 0);
    };
    const FillStore top = [](ObjectStore& s) {
        EXPECT_NE(append_instance(s, 0, 2, 100, 0, 6), 0);
        select_instance(s, 1);
    };
    write_drawing_folder({{"LEAF", 1, leaf}, {"MID", 2, mid}, {"TOP", 3, top}});
    ::zota::test::RunResult r =
        run_zota(switch_menu() + "wait 1\n" + drawing_menu(8) + answer("y"), "TOP");
    ASSERT_EQ(r.status, 0) << r.output;
    // Orientation 6 maps (x, y) to (-x, y); the text's 3 composed after 6 is 7, the instance's
    // 5 composed after 6 is 1 (no mirror left), and it comes in unselected.
    EXPECT_EQ(read_file("TOP.BP5"), geometry_bytes([](ObjectStore& s) {
                  const IntPoint points[] = {{100, 0}, {80, 0}, {80, 10}};
                  EXPECT_NE(append_path(s, 2, 4, points, 3), 0);
                  EXPECT_NE(append_text(s, 3, {100, 30}, "MID", 15, 7), 0);
              }));
    EXPECT_EQ(read_file("TOP.CL5"), instance_bytes([](ObjectStore& s) {
                  EXPECT_NE(append_instance(s, 0, 1, 90, 5, 1), 0);
              }));
}

// The selection at (0, 0): a wholly selected box, a wire with every vertex picked, a text whose
// reference point is picked and an instance.
const FillStore step_top = [](ObjectStore& s) {
    EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0);
    select_box(s, 1);
    put_path(s, 2, 4, {{0, 0}, {5, 5}}, {0, 1});
    const int t = append_text(s, 3, {0, 20}, "STEP", 15, 0);
    EXPECT_NE(
        s.put_path(s.get_path(path_field::flags, t) | path_flags::selected, path_field::flags, t),
        0);
    const int first = s.get_path(path_field::first_vertex, t);
    EXPECT_NE(s.put_vertex(s.get_vertex(vertex_field::tag, first) | vertex_tag::picked,
                           vertex_field::tag, first),
              0);
    EXPECT_NE(append_instance(s, 0, 2, 0, 0, 0), 0);
    select_instance(s, 1);
};

// Each copy copies the one before (instances, then paths, then boxes), so the records of
// each kind come in the order of the places.
TEST(CellSessions, StepThreeByTwoGoesAlongTheRowsInTurn) {
    const std::string step =
        switch_menu() + "wait 1\n" + drawing_menu(11) + answer("3") + answer("2") + typed("2", "1");
    const FillStore leaf = [](ObjectStore& s) { EXPECT_NE(append_box(s, 4, 0, 0, 2, 2), 0); };
    struct Case {
        const char* name;
        std::string after;  // script lines after the pick
        std::vector<WorldPoint> places;
    };
    const Case cases[] = {
        {"whole", "", {{0, 0}, {20, 0}, {40, 0}, {40, 10}, {20, 10}, {0, 10}}},
        {"stopped by a blank", "key Space\n", {{0, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("CellSessions.step.") + c.name);
        write_drawing_folder({{"TOP", 2, step_top}, {"LEAF", 1, leaf}});
        ::zota::test::RunResult r = run_zota(step + c.after, "TOP");
        ASSERT_EQ(r.status, 0) << r.output;
        auto expected = [&](bool geometry) {
            const FillStore fill = [&](ObjectStore& s) {
                for (const WorldPoint& p : c.places) {
                    const auto x = static_cast<std::int32_t>(p.x),
                               y = static_cast<std::int32_t>(p.y);
                    EXPECT_NE(append_box(s, 1, x, y, x + 10, y + 10), 0);
                }
                for (const WorldPoint& p : c.places) {
                    const auto x = static_cast<std::int32_t>(p.x),
                               y = static_cast<std::int32_t>(p.y);
                    const IntPoint points[] = {{x, y}, {x + 5, y + 5}};
                    EXPECT_NE(append_path(s, 2, 4, points, 2), 0);
                    EXPECT_NE(append_text(s, 3, {x, y + 20}, "STEP", 15, 0), 0);
                }
                for (const WorldPoint& p : c.places)
                    EXPECT_NE(append_instance(s, 0, 2, static_cast<std::int32_t>(p.x),
                                              static_cast<std::int32_t>(p.y), 0),
                              0);
            };
            return geometry ? geometry_bytes(fill) : instance_bytes(fill);
        };
        EXPECT_EQ(geometry_text(read_file("TOP.BP5")), geometry_text(expected(true))) << c.name;
        EXPECT_EQ(read_file("TOP.BP5"), expected(true)) << c.name;
        EXPECT_EQ(read_file("TOP.CL5"), expected(false)) << c.name;
    }
}

TEST(CellSessions, OriginMovesToATypedPoint) {
    ScratchDir dir;
    const FillStore top = [](ObjectStore& s) {
        EXPECT_NE(append_box(s, 1, 0, 0, 10, 20), 0);
        const IntPoint points[] = {{5, 7}, {15, 7}};
        EXPECT_NE(append_path(s, 2, 0, points, 2), 0);
        EXPECT_NE(append_text(s, 1, {5, 7}, "CHARS", 15, 0), 0);
        EXPECT_NE(append_instance(s, 0, 2, 100, 100, 0), 0);
    };
    write_drawing_folder({{"TOP", 2, top}, {"LEAF", 1, [](ObjectStore& s) {
                                                EXPECT_NE(append_box(s, 1, 0, 0, 5, 5), 0);
                                            }}});
    ::zota::test::RunResult r =
        run_zota(switch_menu() + "wait 1\n" + drawing_menu(54) + typed("0.5", "0.7"), "TOP");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("TOP.BP5"), geometry_bytes([](ObjectStore& s) {
                  EXPECT_NE(append_box(s, 1, -5, -7, 5, 13), 0);
                  const IntPoint points[] = {{0, 0}, {10, 0}};
                  EXPECT_NE(append_path(s, 2, 0, points, 2), 0);
                  EXPECT_NE(append_text(s, 1, {0, 0}, "CHARS", 15, 0), 0);
              }));
    EXPECT_EQ(read_file("TOP.CL5"), instance_bytes([](ObjectStore& s) {
                  EXPECT_NE(append_instance(s, 0, 2, 95, 93, 0), 0);
              }));
}

TEST(CellSessions, ChangeCellOfTheSelectedInstances) {
    ScratchDir dir;
    const FillStore leaf = [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0); };
    const FillStore top = [](ObjectStore& s) {
        EXPECT_NE(append_instance(s, 0, 1, 0, 0, 3), 0);
        select_instance(s, 1);
        EXPECT_NE(
            s.put_instance(s.get_instance(0, instance_field::tag, 1) | instance_tag::outline_only,
                           0, instance_field::tag, 1),
            0);
        EXPECT_NE(append_instance(s, 0, 1, 50, 0, 0), 0);
    };
    write_drawing_folder({{"LEAF", 1, leaf}, {"LEAF2", 1, leaf}, {"TOP", 2, top}});
    ::zota::test::RunResult r = run_zota(drawing_menu(10) + answer("leaf2"), "TOP");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("TOP.CL5"), instance_bytes([](ObjectStore& s) {
                  EXPECT_NE(append_instance(s, 0, 2, 0, 0, 3), 0);
                  EXPECT_NE(s.put_instance(s.get_instance(0, instance_field::tag, 1) |
                                               instance_tag::outline_only,
                                           0, instance_field::tag, 1),
                            0);
                  EXPECT_NE(append_instance(s, 0, 1, 50, 0, 0), 0);
              }));
}

TEST(CellSessions, SettingsAreClampedAndSaved) {
    ScratchDir dir;
    write_drawing_folder({{"CELLA", 1, {}}});
    // Resolution 5, spacing 3, ticks -3 and -4, multipliers, backup 3; one working grid asked
    // three times (0, half a basic unit, 500000 physical units) before 1.25; two dot grids.
    std::string script = switch_menu() + "wait 1\n" + drawing_menu(5);
    for (const char* a : {"5", "3", "-3", "-4", "0.5", "2", "3", "0", "0", "0.05", "500000", "1.25",
                          "2", "3", "-4"})
        script += answer(a);
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    Constants c;
    ASSERT_EQ(read_constants(c), 1);
    EXPECT_EQ(c.drawing_resolution, 10);
    EXPECT_EQ(c.text_spacing_ratio, 2.0f);
    EXPECT_EQ(c.double_click_ticks, 0);
    EXPECT_EQ(c.position_report_ticks, 4);
    EXPECT_EQ(c.x_mickey_multiplier, 0.5f);
    EXPECT_EQ(c.y_mickey_multiplier, 2.0f);
    EXPECT_EQ(c.auto_backup_minutes, 10);
    EXPECT_EQ(c.working_grid_count, 1);
    EXPECT_EQ(c.working_grids[0], 12);
    EXPECT_EQ(c.working_grids[1], 20);  // beyond the count: as it was
    EXPECT_EQ(c.dot_grid_count, 2);
    EXPECT_EQ(c.dot_grids[0], 30);
    EXPECT_EQ(c.dot_grids[1], 40);
}

}  // namespace
}  // namespace zota::editor::test
