// Building cells, run in this process on a headless screen with a function key's answers:
// the settings and their limits, the origin, the change of an instance's cell, making cells
// and smashing, with their refusals. The main paths of each command are scripted sessions
// (test_cell_building_sessions.cpp).
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/constants.h"
#include "db/messages.h"
#include "db/text_font.h"
#include "editor/edit/change_cell.h"
#include "editor/edit/make.h"
#include "editor/edit/origin.h"
#include "editor/edit/settings.h"
#include "editor/edit/smash.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;

// A session on the first of `cells`, drawn at 2 basic units a pixel around 0.
Editor& open_records(EditorSession& s, const std::vector<RecordCell>& cells) {
    // The form, cell and constants files are on disk before the session starts, and the cell is
    // opened by name once the session runs. Rewriting the constants here also gives each case of a
    // table the default settings to start from, whatever the case before it changed.
    write_form({"VMODE=VGA"});
    write_record_cells(cells);
    Constants c;
    for (RankView& r : c.rank_view)
        r.view_scale = 525;
    EXPECT_EQ(write_constants(c), 1);
    Editor& e = s.start("");
    EXPECT_TRUE(s.started());
    EXPECT_TRUE(open_cell(e, cells[0].name));
    return e;
}

// Compares the screen with the text from column 0 of the dialog row, so a test sees what the user
// would see rather than a string kept in the editor.
bool dialog_shows(Editor& e, const std::string& text) {
    return screen_shows(e, e.dialog.line_left, e.dialog.dialog_row, 0, text, 14);
}

// The edge bits are added to the flags already there, so the other bits of the word survive and
// repeated calls add up. The default marks the box as wholly selected; a smaller set leaves it
// partly selected, which smashing treats differently.
void select_box(ObjectStore& s, int n, std::uint16_t edges = box_flags::edges) {
    EXPECT_NE(s.put_box(s.get_box(box_field::flags, n) | edges, box_field::flags, n), 0);
}
// Works on instance list 0. The tag word also carries the cell number and the orientation, so the
// mark has to be OR-ed in; a plain store would turn the instance into one of another cell.
void select_instance(ObjectStore& s, int n) {
    EXPECT_NE(s.put_instance(s.get_instance(0, instance_field::tag, n) | instance_tag::selected, 0,
                             instance_field::tag, n),
              0);
}
// The text path n with its reference point picked.
void select_text(ObjectStore& s, int n) {
    // Two marks are needed: the selected flag on the path, and the picked bit on its reference
    // vertex, which is found through the path's first_vertex field.
    EXPECT_NE(
        s.put_path(s.get_path(path_field::flags, n) | path_flags::selected, path_field::flags, n),
        0);
    const int first = s.get_path(path_field::first_vertex, n);
    EXPECT_NE(s.put_vertex(s.get_vertex(vertex_field::tag, first) | vertex_tag::picked,
                           vertex_field::tag, first),
              0);
}

// The order is boxes, paths, vertices, list-0 instances, and the strings it is compared with must
// keep to it.
std::string counts(ObjectStore& s) {
    return std::to_string(s.box_count) + " " + std::to_string(s.path_count) + " " +
           std::to_string(s.vertex_count) + " " + std::to_string(s.instance_count[0]);
}

const FillStore leaf_box = [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0); };

// Each table row queues answers and stops at a different question. The questions come in a fixed
// order: resolution, spacing ratio, two tick counts, two multipliers, backup minutes, then the
// number of working grids and each grid, then the same for the dot grids. An answer added to or
// left out of a list shifts all those after it.
TEST(Settings, ACancelledQuestionKeepsTheAnswersBeforeIt) {
    struct Case {
        const char* name;
        std::vector<std::string> words;  // the rest is Esc (the script has run out)
        std::function<void(const Editor&)> check;
    };
    const Case cases[] = {
        {"at the spacing ratio",
         {"200"},
         [](const Editor& e) {
             // The one answer given is stored although the next question was cancelled; the ratio
             // still has its default.
             EXPECT_EQ(e.constants.drawing_resolution, 200);
             EXPECT_EQ(e.constants.text_spacing_ratio, 0.75f);
         }},
        // Empty answers keep the values offered.
        {"at the second working grid",
         {"", "", "", "", "", "", "25", "3", "2"},
         [](const Editor& e) {
             // Six empty answers pass over everything up to the multipliers, so 25 is the backup
             // time, 3 the number of grids and 2 the first grid. A grid is typed in physical units
             // and stored in basic ones: 2 becomes 20. The count of 3 stays even though the second
             // grid was never answered, and that grid keeps its earlier 20.
             EXPECT_EQ(e.constants.drawing_resolution, 1000);
             EXPECT_EQ(e.auto_backup_minutes, 25);  // in force at once
             EXPECT_EQ(e.constants.working_grid_count, 3);
             EXPECT_EQ(e.constants.working_grids[0], 20);
             EXPECT_EQ(e.constants.working_grids[1], 20);
             EXPECT_EQ(e.constants.dot_grid_count, 5);
         }},
        // A multiplier beyond a stored real's range would write "inf" into CONSTS5.DBD, which
        // no reader takes.
        {"at the second multiplier",
         {"", "", "", "", "1e99"},
         [](const Editor& e) {
             // 1e99 is cut to the largest float in the stored settings, while the pointer works
             // with a separate multiplier, which is 10 here.
             EXPECT_EQ(e.constants.x_mickey_multiplier, FLT_MAX);
             EXPECT_DOUBLE_EQ(e.pointer.x_multiplier, 10.0);
             Constants back;
             // The written form must be readable again, which is what the cut to a finite value is
             // for.
             EXPECT_EQ(parse_constants(format_constants(e.constants), back), 1);
         }},
        {"at a dot grid after a full working list",
         {"", "", "", "", "", "", "", "12", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "0"},
         [](const Editor& e) {
             // The 12 asked for is cut to 10 grids, so ten answers follow, and the last, 10
             // physical units, is stored as 100. The final 0 then answers the number of dot grids
             // and is raised to 1.
             EXPECT_EQ(e.constants.working_grid_count, 10);
             EXPECT_EQ(e.constants.working_grids[9], 100);
             EXPECT_EQ(e.constants.dot_grid_count, 1);
         }},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("Settings.") + c.name);
        Editor& e = open_records(s, {{"CELLA", 1, {}}});
        set_queued_words(e.dialog, c.words);
        settings_command(e);
        c.check(e);
    }
}

TEST(Origin, TextCharactersStayAndOnlyCellsAboveRankOneMoveTheirInstances) {
    auto s = std::make_unique<ObjectStore>();
    s->start_cell();
    EXPECT_NE(append_text(*s, 1, {5, 7}, "ABCDEFGHIJ", 15, 0), 0);
    EXPECT_NE(append_instance(*s, 0, 1, 5, 7, 0), 0);
    // The most negative coordinate wraps instead of overflowing.
    EXPECT_NE(append_box(*s, 1, -coordinate_limit, 0, 0, 0), 0);
    // The box is appended within the coordinate limit first, and its left edge is then overwritten
    // with the extreme value.
    EXPECT_NE(s->put_box(INT32_MIN, box_field::left, 1), 0);
    // The vertices after the reference point hold the characters, not coordinates. Their records
    // are kept from before the move, since shifting them by (5, 7) would corrupt the text.
    const std::string characters = geometry_records(*s).substr(geometry_records(*s).find("V 8001"));
    // The second argument is the rank of the cell. INT32_MIN - 5 wraps round to 2147483643, the
    // other box edges become -7, -5 and -7, and the text's reference point lands on (0, 0). At
    // rank 1 the instance stays at (5, 7).
    move_origin(*s, 1, 5, 7);
    EXPECT_EQ(geometry_records(*s),
              "B 1 2147483643 -7 -5 -7\nP 8001 15 1\nV 1 0 0 2\n" + characters);
    EXPECT_EQ(instance_records(*s), "I 1 5 7\n");
    move_origin(*s, 2, 5, 7);
    EXPECT_EQ(instance_records(*s), "I 1 0 0\n");
}

TEST(ChangeCell, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        int active_rank;
        std::vector<std::string> words;
        const char* message;  // on the dialog line, "" for none
    };
    const Case cases[] = {
        {"in a cell of rank 1", 1, {"LEAF"}, ""},
        {"a cell not in the directory", 2, {"NOSUCH"}, "No Object!"},
        {"a cell of the same rank", 2, {"PEER"}, "Wrong Rank!"},
        {"no answer", 2, {}, ""},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("ChangeCell.") + c.name);
        const FillStore top = [](ObjectStore& st) {
            // Cells are numbered in the order they are listed, so 2 is LEAF.
            EXPECT_NE(append_instance(st, 0, 2, 0, 0, 0), 0);
            select_instance(st, 1);
        };
        Editor& e =
            open_records(s, {{"TOP", c.active_rank, top}, {"LEAF", 1, leaf_box}, {"PEER", 2, {}}});
        // Taken with the instance already selected, so a refusal that dropped the mark would show
        // up as well.
        const std::string before = instance_records(e.store);
        set_queued_words(e.dialog, c.words);
        change_cell_command(e);
        EXPECT_EQ(instance_records(e.store), before) << c.name;
        // The flag that keeps the dialog line must be set exactly when a message was left there; a
        // refusal without a message leaves it clear.
        EXPECT_EQ(e.keep_dialog_line, *c.message != 0) << c.name;
        if (*c.message) {
            EXPECT_TRUE(dialog_shows(e, c.message)) << c.name;
        }
    }
}

TEST(MakeCommand, NamesAreAskedAgainAndFailuresLeaveTheDirectory) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::function<void(Editor&)> prepare;
        const char* message;
        bool made;
    };
    const Case cases[] = {
        {"taken and unusable names", {"TOP", "A.B", "CON", "new"}, {}, "", true},
        {"empty name", {""}, {}, "", false},
        {"full directory",
         {"new"},
         [](Editor& e) {
             // The names are built from the growing count, so no two entries added here collide.
             // The loop stops at the limit, leaving no room for the new cell.
             while (e.directory.cell_count() < directory_copy_limit)
                 EXPECT_NE(e.directory.add_entry("C" + std::to_string(e.directory.cell_count()), 1),
                           0);
         },
         "Too Many Cells!",
         false},
        {"geometry file in the way",
         {"new"},
         [](Editor&) { std::filesystem::create_directories("NEW.BP5/in_the_way"); },
         "File Error!",
         false},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("MakeCommand.") + c.name);
        const FillStore top = [](ObjectStore& st) {
            EXPECT_NE(append_box(st, 1, 0, 0, 10, 20), 0);
            select_box(st, 1);
        };
        Editor& e = open_records(s, {{"TOP", 1, top}});
        if (c.prepare) c.prepare(e);
        // Read after the preparation, so that only what the command itself writes counts as a
        // change.
        const std::string directory = read_file("CELLS5.DBD");
        set_queued_words(e.dialog, c.words);
        make_command(e);
        // Names are folded to upper case: "new" is found as NEW. After a failure the entry must be
        // absent both from the directory in memory and from the file.
        EXPECT_EQ(e.directory.find_cell("NEW") != 0, c.made) << c.name;
        EXPECT_EQ(read_file("CELLS5.DBD") != directory, c.made) << c.name;
        if (*c.message) {
            EXPECT_TRUE(dialog_shows(e, c.message)) << c.name;
        }
    }
}

// The glyph polygons of a text as the drawing places them, worked out here from the font:
// reading rightwards, or turned a quarter.
void put_glyphs(ObjectStore& s, const TextFont& font, int layer, const std::string& text, long size,
                long advance, int x0, int y0, bool turned) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character may consist of several polygons, and each becomes a path of its own with
        // width 0.
        for (const GridPolygon& g : character_polygons(font, text[i])) {
            std::vector<WorldPoint> points;
            for (const GridPoint& p : g) {
                // Glyph points lie on a grid that size 15 draws one to one; size 30 doubles them.
                // The multiplication comes before the integer division, as p.x / 15 alone would
                // lose the fraction.
                const long x = size * p.x / 15 + static_cast<long>(i) * advance;
                const long y = size * p.y / 15;
                // The quarter turn sends (x, y) to (-y, x) before the shift. With the reference at
                // (100, 200), the point (8, 30) lands on (70, 208).
                points.push_back(turned ? WorldPoint{x0 - y, y0 + x} : WorldPoint{x0 + x, y0 + y});
            }
            put_path(s, layer, 0, points);
        }
    }
}

TEST(SmashCommand, TextsAndWholeBoxesBecomePolygonsAndThePathMarksGo) {
    EditorSession s("SmashCommand.polygons");
    const std::vector<WorldPoint> wire = {{0, 0}, {100, 0}, {100, 100}};
    const FillStore top = [&](ObjectStore& st) {
        EXPECT_NE(append_box(st, 3, 0, 0, 10, 20), 0);
        select_box(st, 1);
        EXPECT_NE(append_box(st, 4, 30, 30, 40, 40), 0);
        // Three of the four edges are marked, so this box is not wholly selected and must remain a
        // box.
        select_box(st, 2, box_flags::edge_left | box_flags::edge_bottom | box_flags::edge_right);
        // The wire has one picked vertex. It is not converted, but its mark must be gone
        // afterwards.
        put_path(st, 3, 20, wire, {0});
        EXPECT_NE(append_text(st, 5, {100, 200}, "IL", 30, 1), 0);
        select_text(st, 2);
    };
    Editor& e = open_records(s, {{"TOP", 1, top}});
    set_queued_words(e.dialog, {"y"});
    smash_command(e);
    EXPECT_TRUE(e.dss_backup_made);
    auto expected = std::make_unique<ObjectStore>();
    expected->start_cell();
    EXPECT_NE(append_box(*expected, 4, 30, 30, 40, 40), 0);
    // The partly selected box keeps its edge marks, unlike the wire.
    select_box(*expected, 1, box_flags::edge_left | box_flags::edge_bottom | box_flags::edge_right);
    put_path(*expected, 3, 20, wire);
    // The order of the records matters in the comparison: the polygons of the text come before the
    // one made from the box.
    put_glyphs(*expected, e.font, 5, "IL", 30, character_advance(30, 0.75), 100, 200, true);
    // A box turns into a closed path of width 0: five points, the first repeated at the end.
    put_path(*expected, 3, 0, {{0, 0}, {10, 0}, {10, 20}, {0, 20}, {0, 0}});
    EXPECT_EQ(geometry_records(e.store), geometry_records(*expected));
}

// Each text converted gives its records back before the next is converted: the second text
// fits only in the room the first leaves, with a path of one vertex (which the clean-up takes
// away) below it.
TEST(SmashCommand, TextsFitInTheRoomTheTextsAfterThemLeave) {
    EditorSession s("SmashCommand.room");
    // Each text "I" takes two vertices, its reference point and one for the character, and the
    // path of layer 7 takes one. That makes 5 and leaves 2 free, just enough for the two points of
    // one "I" polygon.
    const int filler = vertex_capacity - 2 - 5;
    const FillStore top = [&](ObjectStore& st) {
        put_path(st, 9, 0, std::vector<WorldPoint>(static_cast<std::size_t>(filler), {0, 0}));
        put_path(st, 7, 0, {{5, 5}});
        EXPECT_NE(append_text(st, 1, {0, 0}, "I", 15, 0), 0);
        select_text(st, 3);
        EXPECT_NE(append_text(st, 2, {100, 0}, "I", 15, 0), 0);
        select_text(st, 4);
    };
    Editor& e = open_records(s, {{"TOP", 1, top}});
    // Installed after the cell is open, so only messages from the smash are recorded.
    RecordingSink messages;
    ScopedMessageSink installed(&messages);
    set_queued_words(e.dialog, {"y"});
    smash_command(e);
    EXPECT_EQ(messages.texts(), "");
    auto expected = std::make_unique<ObjectStore>();
    expected->start_cell();
    put_path(*expected, 9, 0, std::vector<WorldPoint>(static_cast<std::size_t>(filler), {0, 0}));
    const long advance = character_advance(15, 0.75);
    // Texts are converted from the last to the first, so the polygon of layer 2 precedes that of
    // layer 1.
    put_glyphs(*expected, e.font, 2, "I", 15, advance, 100, 0, false);
    put_glyphs(*expected, e.font, 1, "I", 15, advance, 0, 0, false);
    EXPECT_EQ(geometry_records(e.store), geometry_records(*expected));
}

TEST(SmashCommand, ASecondSmashFlattensTheNextLevel) {
    EditorSession s("SmashCommand.levels");
    const FillStore mid = [](ObjectStore& st) {
        // LEAF is cell 2 and MID is cell 3, by their order in the list below.
        EXPECT_NE(append_instance(st, 0, 2, 10, 5, 5), 0);
    };
    const FillStore top = [](ObjectStore& st) {
        EXPECT_NE(append_instance(st, 0, 3, 100, 0, 6), 0);
        select_instance(st, 1);
    };
    Editor& e = open_records(s, {{"TOP", 3, top}, {"LEAF", 1, leaf_box}, {"MID", 2, mid}});
    set_queued_words(e.dialog, {"y"});
    smash_command(e);
    // MID's orientation 6 mirrors x, so LEAF's place (10, 5) becomes (100 - 10, 5). In the tag
    // 802, the low digits are cell 2 and the 8 is orientation 1. The test stops here on a mismatch
    // because the next step selects this very instance.
    ASSERT_EQ(instance_records(e.store), "I 802 90 5\n");  // orientation 1, not selected
    // Instances that come out of a smash are not selected, so the second smash needs the mark set
    // again.
    select_instance(e.store, 1);
    set_queued_words(e.dialog, {"y"});
    smash_command(e);
    // (0, 0)-(10, 10) turned a quarter at (90, 5).
    EXPECT_EQ(geometry_records(e.store), "B 1 80 5 90 15\n");
    EXPECT_EQ(instance_records(e.store), "");
}

TEST(SmashCommand, WhatDoesNotFitStays) {
    struct Case {
        const char* name;
        FillStore fill_up;  // after the cell is opened: paths of layer 9, not selected
        bool remove_mid_instances;
        const char* messages;  // of the store
        const char* dialog;    // the last message on the dialog line
        const char* after;     // counts of boxes, paths, vertices, list-0 instances
    };
    // TOP: a wholly selected box, a selected text "I" (one polygon of two points), a selected
    // instance of LEAF (a box and a wire) and one of MID (a box and an instance of LEAF).
    // Instances go from the last to the first, so MID is smashed before LEAF is tried.
    const Case cases[] = {
        {"vertices but one",
         [](ObjectStore& st) {
             // Leaves one vertex free. The text polygon needs 2 and the box polygon 5, hence two
             // store messages. MID brings only a box and an instance, so it still fits, and LEAF
             // fails for its wire. What remains is TOP's box and MID's, the text and the filler,
             // and two instances of LEAF.
             std::vector<WorldPoint> points(
                 static_cast<std::size_t>(vertex_capacity - 1 - st.vertex_count), {0, 0});
             put_path(st, 9, 0, points);
         },
         false, "Vertex Limit!|Vertex Limit!", "Not Enough Memory to Smash LEAF Vertices!",
         "2 2 65471 2"},
        {"paths full",
         [](ObjectStore& st) {
             // No path is free, so the text and the box both stay. Every path, the text included,
             // has two vertices: 16368 paths give 32736.
             while (st.path_count < path_capacity)
                 put_path(st, 9, 0, {{0, 0}, {1, 1}});
         },
         false, "Path Limit!|Path Limit!", "Not Enough Memory to Smash LEAF Paths!",
         "2 16368 32736 2"},
        {"boxes full", [](ObjectStore& st) { st.box_count = box_capacity; }, false, "",
         "Not Enough Memory to Smash LEAF Boxes!", ""},
        // MID's instance file is gone although its entry counts one: its geometry, already
        // appended, is taken back with it.
        {"instance file missing", {}, true, "", "Not Enough Memory to Smash MID!", "1 3 9 1"},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("SmashLimits.") + c.name);
        const FillStore leaf = [](ObjectStore& st) {
            EXPECT_NE(append_box(st, 1, 0, 0, 10, 10), 0);
            const IntPoint points[] = {{0, 0}, {10, 0}};
            EXPECT_NE(append_path(st, 1, 2, points, 2), 0);
        };
        const FillStore mid = [](ObjectStore& st) {
            EXPECT_NE(append_box(st, 2, 0, 0, 5, 5), 0);
            EXPECT_NE(append_instance(st, 0, 2, 0, 0, 0), 0);
        };
        const FillStore top = [](ObjectStore& st) {
            EXPECT_NE(append_box(st, 3, 0, 0, 10, 20), 0);
            select_box(st, 1);
            EXPECT_NE(append_text(st, 1, {0, 0}, "I", 15, 0), 0);
            select_text(st, 1);
            EXPECT_NE(append_instance(st, 0, 2, 0, 0, 0), 0);
            select_instance(st, 1);
            EXPECT_NE(append_instance(st, 0, 3, 0, 0, 0), 0);
            select_instance(st, 2);
        };
        Editor& e = open_records(s, {{"TOP", 3, top}, {"LEAF", 1, leaf}, {"MID", 2, mid}});
        if (c.remove_mid_instances) std::filesystem::remove("MID.CL5");
        // The store is filled in memory after opening, so the cell files stay small and LEAF and
        // MID are unaffected.
        if (c.fill_up) c.fill_up(e.store);
        RecordingSink messages;
        ScopedMessageSink installed(&messages);
        set_queued_words(e.dialog, {"y"});
        smash_command(e);
        // The store reports the failed text and box conversions, whereas an instance that does not
        // fit is reported on the dialog line alone.
        EXPECT_EQ(messages.texts(), c.messages) << c.name;
        EXPECT_TRUE(dialog_shows(e, c.dialog)) << c.name;
        if (*c.after) {
            // With MID's instance file missing, TOP's box has become a polygon of 5 vertices, the
            // text one of 2, and LEAF's wire adds 2: three paths and 9 vertices. The single box is
            // LEAF's and the single instance is MID, still in place.
            EXPECT_EQ(counts(e.store), c.after) << c.name;
        }
    }
}

TEST(SmashCommand, NoAnswerOrNoBackupChangesNothing) {
    for (bool backup_in_the_way : {false, true}) {
        EditorSession s(backup_in_the_way ? "SmashCommand.no_backup" : "SmashCommand.no");
        const FillStore top = [](ObjectStore& st) {
            EXPECT_NE(append_box(st, 3, 0, 0, 10, 20), 0);
            select_box(st, 1);
        };
        Editor& e = open_records(s, {{"TOP", 1, top}});
        // A directory that is not empty blocks the backup's geometry file. Without a backup the
        // smash could not be undone, so even a "y" must leave the cell as it was.
        if (backup_in_the_way) std::filesystem::create_directories("DSSBKUP.BP5/in_the_way");
        const std::string before = geometry_records(e.store);
        set_queued_words(e.dialog, {backup_in_the_way ? "y" : "N"});
        smash_command(e);
        EXPECT_EQ(geometry_records(e.store), before);
        EXPECT_FALSE(e.dss_backup_made);
    }
}

}  // namespace
}  // namespace zota::editor::test
