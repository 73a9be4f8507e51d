// "Info" and "Show" on the first selected object of the active cell: which object is chosen,
// the one-line reports, the listings with their pages and their end, and the memory line when
// nothing is selected.
#include <gtest/gtest.h>

#include "db/store.h"
#include "editor/display/object_info.h"
#include "editor/shell/editor.h"
#include "editor/shell/keyboard.h"
#include "editor/shell/loops.h"
#include "editor/shell/status.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::matches_golden;
using ::zota::test::read_file;

// Everything lies far right of the view (centre 0, width 32000), so that the pictures round a
// listing show an empty drawing area.
constexpr std::int32_t far = 4000000;

// TOP (rank 2): box 1 on layer 2, box 2 on layer 3, the text "HELLO WORLD" (path 1, size 30)
// and an instance of LEAF turned by orientation 3; nothing selected.
Editor& open_top(EditorSession& s, const std::string& script, const char* mode = "VGA") {
    write_form({std::string("VMODE=") + mode});
    CellSpec leaf{"LEAF", 1, {box(4, far, 0, far + 300, 200)}, {}, {}, false};
    CellSpec top{"TOP",
                 2,
                 {box(2, far, 0, far + 10, 10), box(3, far + 5, -15, far + 125, 35)},
                 {instance(1, far + 125, -40, 3 << 11)},
                 {},
                 false};
    top.texts.push_back({far + 100, 200, 30, "HELLO WORLD"});
    write_drawing({leaf, top});
    Editor& e = s.start(script);
    EXPECT_TRUE(s.started());
    EXPECT_TRUE(open_cell(e, "TOP"));
    return e;
}

void select_right_edge_of_box_2(Editor& e) {
    BoxRef b = e.store.box_ref(2);
    b.set_flags(b.flags() | box_flags::edge_right);
}
void select_path_1(Editor& e) {
    PathRef p = e.store.path_ref(1);
    p.set_flags(p.flags() | path_flags::selected);
}
void select_instance_1(Editor& e) {
    InstanceRef i = e.store.instance_ref(0, 1);
    i.set_tag(i.tag() | instance_tag::selected);
}
void pick_vertex_2(Editor& e) {
    VertexRef v = e.store.vertex_ref(2);
    v.set_tag(v.tag() | vertex_tag::picked);
}

TEST(ObjectInfo, TheFirstSelectedObjectIsReportedInOneLine) {
    struct Case {
        const char* name;
        std::vector<void (*)(Editor&)> marks;
        const char* line;
        int colour;
    };
    const Case cases[] = {
        {"box and path selected: the box",
         {&select_path_1, &select_right_edge_of_box_2},
         "Box #2  Layer=3",
         11},
        {"a path", {&select_path_1, &select_instance_1}, "Path/Text #1  Layer=1  Width/Size=3", 11},
        {"an instance", {&select_instance_1}, "LEAF #1 Rank=1 X=400012.5   Y=-4         O=3", 10},
        {"nothing: the memory", {}, "524288K DOS (524288K DOS) Bytes Available", 14},
    };
    EditorSession s("ObjectInfo.lines");
    Editor& e = open_top(s, "");
    for (const Case& c : cases) {
        e.store.clear_marks();
        for (auto mark : c.marks)
            mark(e);
        info_command(e);
        // The line stays through the status refresh that ends every command.
        refresh_status(e, status::command_row);
        EXPECT_TRUE(screen_shows(e, e.dialog.line_left, e.dialog.dialog_row, e.dialog.line_right,
                                 c.line, c.colour))
            << c.name;
        EXPECT_EQ(info_line(e, info_subject(e)), c.line) << c.name;
    }
    MemorySurvey ems;
    ems.dos_free_k = 640;
    ems.ems_total_k = 2048;
    ems.ems_in_use_k = 512;
    EXPECT_EQ(memory_line(ems, memory_ems, "EMS"), "1536K EMS (640K DOS) Bytes Available");
}

TEST(ObjectInfo, ShowListsEdgesAndVerticesWithTheirMarks) {
    EditorSession s("ObjectInfo.show_lines");
    Editor& e = open_top(s, "");
    select_right_edge_of_box_2(e);
    EXPECT_EQ(show_lines(e, info_subject(e)),
              (std::vector<std::string>{"  Left=400000.5  ", "  Bottom=-1.5      ",
                                        "* Right=400012.5  ", "  Top=3.5       "}));
    e.store.clear_marks();
    select_path_1(e);
    pick_vertex_2(e);
    EXPECT_EQ(show_lines(e, info_subject(e)),
              (std::vector<std::string>{"    1 X=400010     Y=20        ", "*   2 HELLO WO",
                                        "    3 RLD"}));
}

// Appends a wire of `count` vertices on layer 5, selected.
void add_long_wire(Editor& e, int count) {
    ObjectStore& st = e.store;
    Path p;
    p.flags = static_cast<std::uint16_t>(5 | path_flags::selected);
    p.width = 20;
    p.first_vertex = static_cast<std::uint16_t>(st.vertex_count + 1);
    int path = ++st.path_count;
    ASSERT_TRUE(st.put_path_record(p, path));
    for (int k = 0; k < count; ++k) {
        Vertex v;
        v.tag = static_cast<std::uint16_t>(path);
        v.x = far + 10 * k;
        v.y = k % 2 == 0 ? 0 : 10;
        v.next = static_cast<std::uint16_t>(k + 1 < count ? st.vertex_count + 2 : 0);
        ASSERT_TRUE(st.put_vertex_record(v, ++st.vertex_count));
    }
}

TEST(ObjectInfo, ShowPagesLongListingsAndEndsOnEscOrTheRightButton) {
    for (const char* mode : {"VGA", "XVGA"}) {
        std::string m = mode;
        EditorSession s("ObjectInfo.show." + m);
        // The box: other keys do nothing, Esc ends (7 is left for after). A wire of 30 vertices:
        // Esc turns to its second page, the right button ends it.
        std::string script =
            "pointer 320 240\nwait 1\nshot box.png\nkey a\nkey Space\nkey Esc\n"
            "type 7\nwait 2\nkey Esc\nwait 2\nshot page2.png\nclick right\n";
        Editor& e = open_top(s, script, mode);
        select_right_edge_of_box_2(e);
        show_command(e);
        EXPECT_EQ(read_key_code(), '7') << mode;
        e.store.clear_marks();
        add_long_wire(e, 30);
        show_command(e);
        EXPECT_TRUE(matches_golden("editor/show_box_" + m + ".png", read_file("box.png")));
        EXPECT_TRUE(matches_golden("editor/show_wire_page2_" + m + ".png", read_file("page2.png")));
    }
}

TEST(ObjectInfo, ShowOfAnInstanceGivesItsCellsSummaryWithThePositionAndKeepsTheActiveCell) {
    EditorSession s("ObjectInfo.show_instance");
    Editor& e = open_top(s,
                         "pointer 320 240\nwait 1\nshot summary.png\nkey Space\nwait 2\n"
                         "shot layers.png\nkey Esc\n");
    select_instance_1(e);
    show_command(e);
    EXPECT_TRUE(matches_golden("editor/show_instance.png", read_file("summary.png")));
    // The active cell's objects and marks are as they were.
    EXPECT_EQ(e.store.box_count, 2);
    EXPECT_EQ(e.store.instance_count[0], 1);
    EXPECT_NE(e.store.instance_ref(0, 1).tag() & instance_tag::selected, 0);
    EXPECT_EQ(e.store.box_ref(1).right(), far + 10);
}

}  // namespace
}  // namespace zota::editor::test
