// Creating objects: the path end and the two ways of storing a vertex, "Add" with each object
// kind, "Text" with new and edited texts, "Snap", and the capacity refusals. The commands run
// in this process on a headless screen, their points and answers given as a function key's
// answers or by a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "db/cell_builder.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/messages.h"
#include "editor/edit/add.h"
#include "editor/edit/path_end.h"
#include "editor/edit/snap.h"
#include "editor/edit/text.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "editor/shell/status.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;

constexpr std::uint16_t picked = vertex_tag::picked;

// A session on the first of `cells`, drawn at 2 basic units a pixel around 0 with the
// settings of new objects `set` gives (a physical unit is 10 basic units).
Editor& open_records(EditorSession& s, const std::string& script,
                     const std::vector<RecordCell>& cells,
                     const std::function<void(Constants&)>& set = {}) {
    write_form({"VMODE=VGA"});
    write_record_cells(cells);
    Constants c;
    for (RankView& r : c.rank_view)
        r.view_scale = 525;
    if (set) set(c);
    EXPECT_EQ(write_constants(c), 1);
    Editor& e = s.start(script);
    EXPECT_TRUE(s.started());
    EXPECT_TRUE(open_cell(e, cells[0].name));
    update_object_kind(e);
    return e;
}

// Vertex tag as the text form shows it: owner plus marks, in hex.
std::string vertex_line(int tag, long x, long y, int next) {
    char line[64];
    std::snprintf(line, sizeof line, "V %x %ld %ld %d\n", tag, x, y, next);
    return line;
}

TEST(PathEnd, IsTheFirstPickedVertexOfTheFirstSelectedPathThatIsNoText) {
    struct Case {
        const char* name;
        FillStore fill;
        PathEnd expected;
    };
    const Case cases[] = {
        {"nothing picked",
         [](ObjectStore& s) {
             put_path(s, 1, 0, {{0, 0}, {10, 0}});
         },
         {0, 0}},
        {"picked vertex of a path not marked selected",
         [](ObjectStore& s) {
             put_path(s, 1, 0, {{0, 0}, {10, 0}}, {1});
             EXPECT_TRUE(s.put_path(1, path_field::flags, 1));
         },
         {0, 0}},
        {"a text's picked reference point",
         [](ObjectStore& s) {
             int t = append_text(s, 1, {0, 0}, "A", 15, 0);
             EXPECT_TRUE(s.put_path(s.get_path(path_field::flags, t) | path_flags::selected,
                                    path_field::flags, t));
             EXPECT_TRUE(s.put_vertex(t | picked, vertex_field::tag, 1));
         },
         {0, 0}},
        {"selected path without vertices",
         [](ObjectStore& s) { put_path(s, 1, 0, {}, {0}); },
         {0, 0}},
        {"first picked along the chain, not by number",
         [](ObjectStore& s) {
             put_path(s, 1, 0, {{0, 0}, {10, 0}, {20, 0}}, {1, 2});
             EXPECT_TRUE(s.put_vertex(3, vertex_field::next, 1));  // 1 -> 3 -> 2
             EXPECT_TRUE(s.put_vertex(2, vertex_field::next, 3));
             EXPECT_TRUE(s.put_vertex(0, vertex_field::next, 2));
         },
         {3, 1}},
        {"the first path that has one",
         [](ObjectStore& s) {
             put_path(s, 1, 0, {{0, 0}, {10, 0}});
             put_path(s, 1, 0, {{0, 5}, {10, 5}}, {0});
             put_path(s, 1, 0, {{0, 9}, {10, 9}}, {1});
         },
         {3, 2}},
    };
    for (const Case& c : cases) {
        ObjectStore store;
        store.start_cell();
        c.fill(store);
        const PathEnd end = find_path_end(store);
        EXPECT_EQ(end.vertex, c.expected.vertex) << c.name;
        EXPECT_EQ(end.path, c.expected.path) << c.name;
    }
}

TEST(PathEnd, NewPathsAreTheirOwnEndAndInsertedVerticesTakeThePickAlong) {
    ObjectStore store;
    store.start_cell();
    put_path(store, 1, 0, {{0, 0}, {10, 0}});
    // A new wire on layer 5 is selected at once, its one vertex picked.
    ASSERT_EQ(start_path(store, 5, 20, {30, 40}), 2);
    EXPECT_EQ(geometry_records(store), "P 1 0 1\nP 105 20 3\n" + vertex_line(1, 0, 0, 2) +
                                           vertex_line(1, 10, 0, 0) +
                                           vertex_line(2 | picked, 30, 40, 0));
    const PathEnd end = find_path_end(store);
    ASSERT_EQ(end.vertex, 3);
    // At the last vertex: appended after it. In the middle: between it and its successor.
    ASSERT_EQ(insert_vertex_after(store, end.vertex, {50, 40}), 4);
    ASSERT_EQ(insert_vertex_after(store, 1, {5, 5}), 5);
    EXPECT_EQ(geometry_records(store), "P 1 0 1\nP 105 20 3\n" + vertex_line(1, 0, 0, 5) +
                                           vertex_line(1, 10, 0, 0) + vertex_line(2, 30, 40, 4) +
                                           vertex_line(2 | picked, 50, 40, 0) +
                                           vertex_line(1, 5, 5, 2));
    EXPECT_EQ(insert_vertex_after(store, 6, {0, 0}), 0);  // no such vertex
    EXPECT_EQ(store.vertex_count, 5);
}

TEST(AddCommand, StoresByThePathEndAndTheObjectKind) {
    struct Case {
        const char* name;
        const char* object;  // "Obj"; new paths are 20 wide on layer 3, as boxes
        FillStore fill;      // the active cell TOP (rank 2) before; LEAF is cell 2
        std::vector<std::string> words;
        std::string records;  // geometry, then instances
    };
    const FillStore wire = [](ObjectStore& s) { put_path(s, 1, 0, {{0, 0}, {100, 0}}, {1}); };
    const FillStore middle = [](ObjectStore& s) {
        put_path(s, 1, 30, {{0, 0}, {100, 0}, {100, 100}}, {1});
    };
    const std::string wire_continued = "P 101 0 1\n" + vertex_line(1, 0, 0, 2) +
                                       vertex_line(1, 100, 0, 3) +
                                       vertex_line(1 | picked, 100, 50, 0);
    const std::string box = "B 3 10 20 50 80\n";
    const Case cases[] = {
        {"box up right", "B", {}, {"1", "2", "5", "8"}, box},
        {"box down left", "B", {}, {"5", "8", "1", "2"}, box},
        {"box up left", "B", {}, {"5", "2", "1", "8"}, box},
        {"box down right", "B", {}, {"1", "8", "5", "2"}, box},
        {"degenerate box", "B", {}, {"1", "2", "1", "8"}, "B 3 10 20 10 80\n"},
        {"new path", "P", {}, {"1", "2"}, "P 103 20 1\n" + vertex_line(1 | picked, 10, 20, 0)},
        {"path end, box kind", "B", wire, {"10", "5"}, wire_continued},
        {"path end, instance kind", "LEAF", wire, {"10", "5"}, wire_continued},
        {"middle end, in the path's own width",
         "P",
         middle,
         {"5", "-5"},
         "P 101 30 1\n" + vertex_line(1, 0, 0, 2) + vertex_line(1, 100, 0, 4) +
             vertex_line(1, 100, 100, 0) + vertex_line(1 | picked, 50, -50, 3)},
        {"instance", "LEAF", {}, {"-3", "4"}, "I 2 -30 40\n"},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("AddCommand.") + c.name);
        const FillStore leaf = [](ObjectStore& st) { EXPECT_NE(append_box(st, 4, 0, 0, 5, 5), 0); };
        Editor& e = open_records(s, "", {{"TOP", 2, c.fill}, {"LEAF", 1, leaf}}, [&](Constants& k) {
            k.object_text = c.object;
            k.path_width = 20;
            k.box_layer = 3;
        });
        set_queued_words(e.dialog, c.words);
        add_object(e);
        EXPECT_EQ(geometry_records(e.store) + instance_records(e.store), c.records) << c.name;
    }
}

TEST(AddCommand, FullStoresRefuseWithTheirMessagesAndKeepWhatFits) {
    struct Case {
        const char* name;
        const char* object;
        FillStore fill_up;
        int (*command)(Editor&);
        const char* messages;
        const char* after;  // boxes paths vertices instances | the last path's characters
    };
    const FillStore boxes_but_one = [](ObjectStore& s) { s.box_count = box_capacity - 1; };
    const FillStore boxes = [](ObjectStore& s) { s.box_count = box_capacity; };
    const FillStore vertices = [](ObjectStore& s) { s.vertex_count = vertex_capacity; };
    const FillStore paths = [](ObjectStore& s) { s.path_count = path_capacity; };
    const FillStore end_and_vertices = [](ObjectStore& s) {
        put_path(s, 1, 0, {{0, 0}, {5, 5}}, {1});
        s.vertex_count = vertex_capacity;
    };
    const FillStore instances = [](ObjectStore& s) { s.instance_count[0] = instance_capacity; };
    const FillStore vertices_but_three = [](ObjectStore& s) {
        s.vertex_count = vertex_capacity - 3;
    };
    const Case cases[] = {
        {"the last box fits", "B", boxes_but_one, &add_object, "", "32760 0 0 0|"},
        {"box", "B", boxes, &add_object, "Box Limit!", "32760 0 0 0|"},
        {"vertex of a new path", "P", vertices, &add_object, "Vertex Limit!", "0 0 65472 0|"},
        {"new path", "P", paths, &add_object, "Path Limit!", "0 16368 0 0|"},
        {"vertex after a path end", "P", end_and_vertices, &add_object, "Vertex Limit!",
         "0 1 65472 0|"},
        {"instance", "LEAF", instances, &add_object, "Cell Limit!", "0 0 0 16380|"},
        {"text without a path", "B", paths, &add_text, "Path Limit!", "0 16368 0 0|"},
        // Room for the reference point and two of the five character vertices.
        {"text cut short", "B", vertices_but_three, &add_text, "Vertex Limit!",
         "0 1 65472 0|0123456789ABCDEF"},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("AddLimits.") + c.name);
        const FillStore leaf = [](ObjectStore& st) { EXPECT_NE(append_box(st, 4, 0, 0, 5, 5), 0); };
        Editor& e = open_records(s, "", {{"TOP", 2, {}}, {"LEAF", 1, leaf}},
                                 [&](Constants& k) { k.object_text = c.object; });
        c.fill_up(e.store);
        RecordingSink messages;
        ScopedMessageSink installed(&messages);
        // One point and a text of 40 characters, or two corners.
        const std::string forty = "0123456789ABCDEFGHIJ0123456789abcdefghij";
        if (c.command == &add_text)
            set_queued_words(e.dialog, {"0", "0", forty});
        else
            set_queued_words(e.dialog, {"0", "0", "1", "1"});
        c.command(e);
        ObjectStore& st = e.store;
        EXPECT_EQ(messages.texts(), c.messages) << c.name;
        EXPECT_EQ(std::to_string(st.box_count) + " " + std::to_string(st.path_count) + " " +
                      std::to_string(st.vertex_count) + " " + std::to_string(st.instance_count[0]) +
                      "|" + text_characters(st, st.path_count),
                  c.after)
            << c.name;
        // A refusal stays on the dialog line through the status refresh after the command.
        EXPECT_EQ(e.keep_dialog_line, *c.messages != 0) << c.name;
    }
}

TEST(AddCommand, ACancelledPickKeepsWhatWasStoredBefore) {
    EditorSession s("AddCommand.cancelled");
    // Esc at the third vertex of a path, then at the second corner of a box.
    Editor& e = open_records(s, "key Esc\nwait 1\nkey Esc\n", {{"CELLA", 1, {}}},
                             [](Constants& k) { k.object_text = "P"; });
    set_queued_words(e.dialog, {"1", "2"});
    add_object(e);
    set_queued_words(e.dialog, {"3", "4"});
    add_object(e);
    add_object(e);
    EXPECT_TRUE(e.cancelled);
    EXPECT_EQ(geometry_records(e.store),
              "P 101 0 1\n" + vertex_line(1, 10, 20, 2) + vertex_line(1 | picked, 30, 40, 0));
    e.constants.object_text = "B";
    update_object_kind(e);
    e.store.clear_marks();  // no path end any more
    set_queued_words(e.dialog, {"5", "6"});
    add_box(e);
    EXPECT_EQ(e.store.box_count, 0);
}

TEST(AddCommand, WrongRankPlacesNothing) {
    EditorSession s("AddCommand.wrong_rank");
    Editor& e = open_records(s, "", {{"TOP", 2, {}}, {"PEER", 2, {}}},
                             [](Constants& k) { k.object_text = "PEER"; });
    set_queued_words(e.dialog, {"0", "0"});
    add_object(e);
    EXPECT_EQ(e.store.instance_count[0], 0);
    EXPECT_TRUE(screen_shows(e, e.dialog.line_left, e.dialog.dialog_row, 0, "Wrong Rank!", 14));
}

// Before every text case: A (size 45, orientation 1, layer 2) at (100, 0), B on layer 9,
// which is not open, at (0, 100), C at (50, 50).
void texts_a_b_c(ObjectStore& s) {
    EXPECT_NE(append_text(s, 2, {100, 0}, "OLD TEXT", 45, 1), 0);
    EXPECT_NE(append_text(s, 9, {0, 100}, "CLOSED", 15, 0), 0);
    EXPECT_NE(append_text(s, 1, {50, 50}, "C", 15, 0), 0);
}

// Runs "Text" at `at` (basic units, a multiple of 10) with the keys `keys` answering "Text:"
// on the cell of texts_a_b_c, text size `text_size` and text layer 7; the records after.
std::string text_command(const std::string& name, std::int32_t text_size, const char* keys,
                         WorldPoint at) {
    EditorSession s("TextCommand." + name);
    Editor& e = open_records(s, keys, {{"CELLA", 1, &texts_a_b_c}}, [&](Constants& k) {
        k.text_size = text_size;
        k.text_layer = 7;
        k.open_text[0] = "1-8";
    });
    set_queued_words(e.dialog, {std::to_string(at.x / 10), std::to_string(at.y / 10)});
    add_text(e);
    return geometry_records(e.store);
}

TEST(TextCommand, NewTextsTakeTheTextLayerAndTheRoundedSize) {
    struct Case {
        std::int32_t text_size;
        const char* keys;
        WorldPoint at;
        const char* characters;  // of the new text; null: none is stored
        std::int32_t size;
    };
    const Case cases[] = {
        {44, "type Hello, World\nkey Enter\n", {-10, -10}, "Hello, World", 30},
        {7, "type x\nkey Enter\n", {-10, -10}, "x", 15},
        {40000, "type x\nkey Enter\n", {-10, -10}, "x", 30720},
        {15, "key Enter\n", {-10, -10}, nullptr, 0},     // an empty answer
        {15, "type D\nkey Enter\n", {0, 100}, "D", 15},  // B's layer is not open: not edited
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.text_size) + " " + c.keys;
        const std::string expected = geometry_text(geometry_bytes([&](ObjectStore& s) {
            texts_a_b_c(s);
            if (c.characters) {
                EXPECT_NE(append_text(s, 7,
                                      {static_cast<std::int32_t>(c.at.x),
                                       static_cast<std::int32_t>(c.at.y)},
                                      c.characters, c.size, 0),
                          0);
            }
        }));
        EXPECT_EQ(text_command(name, c.text_size, c.keys, c.at), expected) << name;
    }
}

TEST(TextCommand, EditedTextsKeepTheirSizeLayerAndOrientationOrAreDeleted) {
    struct Case {
        const char* name;
        const char* keys;
        const char* characters;  // of the edited text, stored last; null: deleted
        bool untouched;
    };
    const Case cases[] = {
        {"new characters", "type new\nkey Enter\n", "new", false},
        {"Enter keeps those offered", "key Enter\n", "OLD TEXT", false},
        {"a space adds to those offered", "type  2\nkey Enter\n", "OLD TEXT 2", false},
        {"emptied", "key Del\nkey Enter\n", nullptr, false},
        {"Esc leaves it as it was", "type gone\nkey Esc\n", nullptr, true},
    };
    for (const Case& c : cases) {
        const std::string expected = geometry_text(geometry_bytes([&](ObjectStore& s) {
            if (c.untouched) return texts_a_b_c(s);
            EXPECT_NE(append_text(s, 9, {0, 100}, "CLOSED", 15, 0), 0);
            EXPECT_NE(append_text(s, 1, {50, 50}, "C", 15, 0), 0);
            if (c.characters) {
                EXPECT_NE(append_text(s, 2, {100, 0}, c.characters, 45, 1), 0);
            }
        }));
        EXPECT_EQ(text_command(c.name, 15, c.keys, {100, 0}), expected) << c.name;
    }
}

TEST(TextCommand, CharactersComeBackFromTheCharacterVerticesUpToTheFirstZero) {
    ObjectStore store;
    store.start_cell();
    const std::string forty(40, 'Z');
    EXPECT_NE(append_text(store, 1, {0, 0}, "ABCDEFGHI", 15, 0),
              0);  // a reference and two character vertices
    EXPECT_NE(append_text(store, 1, {0, 0}, forty, 15, 0), 0);
    EXPECT_NE(append_box(store, 1, 0, 0, 1, 1), 0);
    EXPECT_EQ(store.count_vertices(1), 3);
    EXPECT_EQ(store.count_vertices(2), 6);
    EXPECT_EQ(text_characters(store, 1), "ABCDEFGHI");
    EXPECT_EQ(text_characters(store, 2), forty);
    put_path(store, 1, 0, {{0, 0}, {1, 1}});
    EXPECT_EQ(text_characters(store, 3), "");  // a wire
}

TEST(Snap, CoordinatesGoToTheNearestMultipleHalvesAwayFromZero) {
    const std::int32_t cases[][3] = {
        {14, 10, 10},
        {15, 10, 20},
        {-15, 10, -20},
        {-14, 10, -10},
        {5, 10, 10},
        {-4, 10, 0},
        {0, 10, 0},
        {7, 1, 7},
        {7, 0, 7},
        {8388607, 10, 8388600},
        {-8388607, 10, -8388600},
        {100, 7, 98},
        {3, 8388608, 0},
        {5000000, 8388608, 8388608},
    };
    for (const auto& c : cases)
        EXPECT_EQ(snap_to_multiple(c[0], c[1]), c[2]) << c[0] << " to " << c[1];
}

// The records of a .BP5 and a .CL5 file without their marks.
std::string unmarked(const std::string& bp5, const std::string& cl5) {
    ObjectStore store;
    store.start_cell();
    EXPECT_EQ(read_geometry_bytes(store, reinterpret_cast<const std::uint8_t*>(bp5.data()),
                                  bp5.size(), false),
              0);
    EXPECT_EQ(read_instances_bytes(store, reinterpret_cast<const std::uint8_t*>(cl5.data()),
                                   cl5.size(), 0, 0),
              0);
    store.clear_marks();
    return geometry_records(store) + instance_records(store);
}

TEST(Snap, BacksUpTheCellThenMovesOnlyTheSelectedCoordinates) {
    // Box 1: left and top edges selected, its left at 24 beyond its right of 17, so the snapped
    // corners swap and the selection goes with them. Box 2: not selected. Path 1: vertices 1
    // and 3 picked. The text's reference point is picked. Instance 1 is selected.
    const FillStore before = [](ObjectStore& s) {
        EXPECT_NE(append_box(s, 1, 14, 14, 17, 26), 0);
        EXPECT_TRUE(s.put_box(1 | box_flags::edge_left | box_flags::edge_top, box_field::flags, 1));
        EXPECT_TRUE(s.put_box(24, box_field::left, 1));
        EXPECT_NE(append_box(s, 1, 14, 15, -15, -14), 0);
        put_path(s, 2, 20, {{14, 15}, {14, 15}, {-15, -16}}, {0, 2});
        int t = append_text(s, 3, {25, 25}, "TEXT", 15, 0);
        EXPECT_TRUE(s.put_path(s.get_path(path_field::flags, t) | path_flags::selected,
                               path_field::flags, t));
        EXPECT_TRUE(
            s.put_vertex(t | picked, vertex_field::tag, s.get_path(path_field::first_vertex, t)));
        EXPECT_NE(append_instance(s, 0, 2, 15, -15, 0), 0);
        EXPECT_TRUE(s.put_instance(2 | instance_tag::selected, 0, instance_field::tag, 1));
        EXPECT_NE(append_instance(s, 0, 2, 15, -15, 0), 0);
    };
    EditorSession s("Snap.selected");
    Editor& e = open_records(s, "", {{"TOP", 2, before}, {"LEAF", 1, {}}});
    const std::string geometry_before = geometry_records(e.store);
    set_queued_words(e.dialog, {"1"});  // one physical unit: 10 basic units
    snap_selection(e);
    EXPECT_TRUE(e.dss_backup_made);
    // The backup holds the cell's objects as they were (its marks are not the point here).
    EXPECT_EQ(unmarked(read_file("DSSBKUP.BP5"), read_file("DSSBKUP.CL5")),
              unmarked(geometry_bytes(before), instance_bytes(before)));
    const std::string reference = "V 4002 25 25 5\n";
    const std::string text_vertices =
        geometry_before.substr(geometry_before.find(reference) + reference.size());
    EXPECT_EQ(geometry_records(e.store),
              "B 301 17 14 20 30\n"  // left 24 -> 20, then swapped with right 17
              "B 1 -15 -14 14 15\n"
              "P 102 20 1\nP 8103 15 4\n" +
                  vertex_line(1 | picked, 10, 20, 2) + vertex_line(1, 14, 15, 3) +
                  vertex_line(1 | picked, -20, -20, 0) + vertex_line(2 | picked, 30, 30, 5) +
                  text_vertices);
    EXPECT_EQ(instance_records(e.store), "I 402 20 -20\nI 2 15 -15\n");
}

TEST(Snap, NothingMovesWhenItsBackupCannotBeWritten) {
    EditorSession s("Snap.no_backup");
    Editor& e = open_records(
        s, "", {{"CELLA", 1, [](ObjectStore& st) {
                     EXPECT_NE(append_box(st, 1, 14, 14, 37, 26), 0);
                     EXPECT_TRUE(st.put_box(1 | box_flags::edges, box_field::flags, 1));
                 }}});
    // A folder where the backup's geometry file would go.
    std::filesystem::create_directories("DSSBKUP.BP5/in_the_way");
    const std::string before = geometry_records(e.store);
    set_queued_words(e.dialog, {"1"});
    snap_selection(e);
    EXPECT_EQ(geometry_records(e.store), before);
    EXPECT_FALSE(e.dss_backup_made);
    EXPECT_TRUE(screen_shows(e, e.dialog.line_left, e.dialog.dialog_row, 0, "File Error!", 14));
    EXPECT_TRUE(e.keep_dialog_line);
}

}  // namespace
}  // namespace zota::editor::test
