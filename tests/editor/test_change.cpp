// "cLyr" and "cWSz" run as a user does, the saved files compared byte for byte with files built
// by the database's writers.
#include <gtest/gtest.h>

#include "db/cell_builder.h"
#include "db/store.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;

void set_box_flags(ObjectStore& s, int n, std::int32_t bits) {
    EXPECT_TRUE(s.put_box(s.get_box(box_field::flags, n) | bits, box_field::flags, n));
}
void set_path_flags(ObjectStore& s, int n, std::int32_t bits) {
    EXPECT_TRUE(s.put_path(s.get_path(path_field::flags, n) | bits, path_field::flags, n));
}

const std::vector<WorldPoint> bend = {{0, 0}, {100, 0}, {100, 100}};

TEST(EditorChange, LayerMovesWhollySelectedBoxesAndSelectedPathsOnEveryLayer) {
    ScratchDir dir;
    write_form({"VMODE=VGA"});
    write_record_cells(
        {{"CELLA", 1, [](ObjectStore& s) {
              // Wholly selected, with the unused bit 7: its layer and edges only.
              set_box_flags(s, append_box(s, 1, 0, 0, 10, 10), box_flags::edges | box_flags::bit7);
              // One edge selected: not moved.
              set_box_flags(s, append_box(s, 1, 20, 0, 30, 10), box_flags::edge_left);
              // One picked vertex moves the whole wire, bit 7 of its layer bits cleared; on layer
              // 7, protected by the Open set, it moves all the same.
              const int wire = put_path(s, 7, 10, bend, {1});
              set_path_flags(s, wire, path_flags::bit7);
              // A text keeps its orientation.
              const int text = append_text(s, 2, {0, 0}, "TEXT", 30, 5);
              const int first = s.get_path(path_field::first_vertex, text);
              EXPECT_TRUE(s.put_vertex(s.get_vertex(0, first) | vertex_tag::picked, 0, first));
              set_path_flags(s, text, path_flags::selected);
              put_path(s, 3, 0, bend);
          }}});
    // The second cLyr offers the first one's layer, which Enter takes.
    const std::string script = drawing_menu(30) + "line 1-5\n" + drawing_menu(11) + "line 9\n" +
                               "wait 1\n" + drawing_menu(11) + "key Enter\nwait 1\n";
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    const FillStore expected([](ObjectStore& s) {
        EXPECT_NE(append_box(s, 9, 0, 0, 10, 10), 0);
        EXPECT_NE(append_box(s, 1, 20, 0, 30, 10), 0);
        put_path(s, 9, 10, bend);
        EXPECT_NE(append_text(s, 9, {0, 0}, "TEXT", 30, 5), 0);
        put_path(s, 3, 0, bend);
    });
    EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), geometry_text(geometry_bytes(expected)));
    EXPECT_EQ(read_file("CELLA.BP5"), geometry_bytes(expected));
}

TEST(EditorChange, WidthGivesWiresTheWidthAndTextsTheRoundedSize) {
    struct Case {
        const char* name;
        std::string answers;  // script lines after each "cWSz"
        std::int32_t wire, text;
    };
    // Scale 10: an answer of 1.2 is 12 basic units; texts take round_text_size (15 for 12).
    const Case cases[] = {
        {"1.2 twice, the second by Enter on the offered width", "line 1.2\n|key Enter\n", 12, 15},
        {"size 45 for texts, 4.5 for wires", "line 4.5\n|", 45, 45},
        {"Esc changes nothing", "key Esc\n|", 10, 30},
    };
    for (const Case& c : cases) {
        ScratchDir dir(std::string("EditorChange.width.") + std::to_string(&c - cases));
        write_form({"VMODE=VGA"});
        write_record_cells({{"CELLA", 1, [](ObjectStore& s) {
                                 put_path(s, 1, 10, bend, {0});
                                 put_path(s, 1, 10, bend);
                                 put_text(s, 2, {0, 0}, "SIZE", 30, true);
                             }}});
        std::string script;
        const std::size_t split = c.answers.find('|');
        for (const std::string& answer : {c.answers.substr(0, split), c.answers.substr(split + 1)})
            if (!answer.empty()) script += drawing_menu(12) + answer + "wait 1\n";
        ::zota::test::RunResult r = run_zota(script, "CELLA");
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.output;
        const FillStore expected([&c](ObjectStore& s) {
            put_path(s, 1, c.wire, bend);
            put_path(s, 1, 10, bend);
            put_text(s, 2, {0, 0}, "SIZE", c.text);
        });
        EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), geometry_text(geometry_bytes(expected)))
            << c.name;
    }
}

}  // namespace
}  // namespace zota::editor::test
