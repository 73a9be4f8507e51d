// The selection, move and copy commands as a user drives them: the zota program run headless
// with a script of mouse clicks, typed coordinates and function keys; the cell files it saves
// are compared byte for byte with files the test builds itself through the database.
#include <gtest/gtest.h>

#include "db/cell_builder.h"
#include "db/cell_files.h"
#include "tests/editor/edit_fixture.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;

// A click at a world point; picks of one window are kept apart so that they make no double
// click.
std::string click(int x, int y) {
    return "world " + std::to_string(x) + " " + std::to_string(y) +
           "\nwait 2\nclick left\nwait 12\n";
}
// A point typed with the X and Y keys (physical units; an empty coordinate is left out).
std::string typed(const std::string& x, const std::string& y) {
    std::string s;
    if (!x.empty()) s += "key x\ntype " + x + "\n";
    if (!y.empty()) s += "key y\ntype " + y + "\n";
    return s + "key Enter\nwait 12\n";
}

const IntPoint wire[] = {{0, 100}, {100, 100}, {100, 200}};

// The mouse session: "Get" the left part of the box and "Mov" it with the mouse, "aPut",
// "fGet" the wire by one vertex and "Mov" it by a typed displacement, "aPut", "fGet" the box
// and "Cpy" it with the mouse. The script's end saves the cell.
TEST(EditSessions, SelectMoveAndCopyWithTheMouseAndTypedCoordinates) {
    ScratchDir dir;
    write_edit_settings();
    write_built_drawing({{"CELLA", 1, [](ObjectStore& s) {
                              EXPECT_NE(append_box(s, 1, 0, 0, 100, 50), 0);
                              EXPECT_NE(append_path(s, 1, 10, wire, 3), 0);
                          }}});
    const std::string script = "pointer 320 240\nwait 1\n" + click(-10, -10) + click(20, 60) +
                               drawing_menu(47) + click(0, 0) + click(30, 20) + drawing_menu(43) +
                               drawing_menu(37) + click(95, 195) + click(105, 205) +
                               drawing_menu(47) + typed("5", "-1") + drawing_menu(43) +
                               drawing_menu(37) + click(-10, -10) + click(110, 80) +
                               drawing_menu(49) + click(0, 0) + click(200, 0);
    ::zota::test::RunResult r = run_zota(script, "CELLA");
    ASSERT_EQ(r.status, 0) << r.output;
    const IntPoint moved[] = {{50, 90}, {150, 90}, {150, 190}};
    const std::string expected = expected_geometry([&](ObjectStore& s) {
        EXPECT_NE(append_box(s, 1, 30, 20, 100, 70), 0);
        EXPECT_NE(append_box(s, 1, 230, 20, 300, 70), 0);
        EXPECT_NE(append_path(s, 1, 10, moved, 3), 0);
    });
    EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), geometry_text(expected));
    EXPECT_EQ(read_file("CELLA.BP5"), expected);
}

// Two placements of PART, a box and a text in a cell of rank 2, edited through typed corners,
// a function key's answers (F2: "Mov" by (2, 1) physical units), "tGet", "Cpy" by a typed
// y alone, "qMov" through the middle of the box and "cMov" of the second placement.
const std::vector<BuiltCell> placed_drawing = {
    {"PART", 1, [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 40, 40), 0); }},
    {"CELLB", 2,
     [](ObjectStore& s) {
         EXPECT_NE(append_instance(s, 0, 1, 0, 0, 0), 0);
         EXPECT_NE(append_instance(s, 0, 1, 100, 0, 0), 0);
         EXPECT_NE(append_box(s, 1, 200, 0, 300, 50), 0);
         EXPECT_NE(append_text(s, 1, {0, -100}, "HELLO", 15, 0), 0);
     }},
};

std::string placed_edits() {
    return "pointer 320 240\nwait 1\n" + drawing_menu(41) + typed("-1", "-1") + typed("5", "5") +
           "key F2\nwait 2\n" + drawing_menu(39) + click(-10, -110) + click(10, -90) +
           drawing_menu(49) + typed("", "-5") + drawing_menu(45) + click(250, -10) +
           click(350, 20) + typed("1", "1") + drawing_menu(48) + click(90, -10) + click(150, 50) +
           click(100, 0) + click(100, 100);
}

void write_placed_drawing() {
    write_edit_settings();
    write_form({"VMODE=VGA", "FKEY=Mov,0,0,2,1"});
    write_built_drawing(placed_drawing);
}

TEST(EditSessions, CellGetFunctionKeyAnswersTextCopyAndWindowMoves) {
    ScratchDir dir;
    write_placed_drawing();
    ::zota::test::RunResult r = run_zota(placed_edits(), "CELLB");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string geometry = expected_geometry([](ObjectStore& s) {
        EXPECT_NE(append_box(s, 1, 200, 10, 310, 50), 0);
        EXPECT_NE(append_text(s, 1, {0, -100}, "HELLO", 15, 0), 0);
        EXPECT_NE(append_text(s, 1, {0, -150}, "HELLO", 15, 0), 0);
    });
    const std::string instances = expected_instances([](ObjectStore& s) {
        EXPECT_NE(append_instance(s, 0, 1, 20, 10, 0), 0);
        EXPECT_NE(append_instance(s, 0, 1, 100, 100, 0), 0);
        EXPECT_NE(append_instance(s, 0, 1, 20, -40, 0), 0);
    });
    EXPECT_EQ(geometry_text(read_file("CELLB.BP5")), geometry_text(geometry));
    EXPECT_EQ(read_file("CELLB.BP5"), geometry);
    EXPECT_EQ(instances_text(read_file("CELLB.CL5")), instances_text(instances));
    EXPECT_EQ(read_file("CELLB.CL5"), instances);
}

// "UnDo" with c after the same edits gives back the cell as it was opened.
TEST(EditSessions, UndoWithCGivesBackTheCellAsOpened) {
    ScratchDir dir;
    write_placed_drawing();
    const std::string geometry = read_file("CELLB.BP5");
    const std::string instances = read_file("CELLB.CL5");
    ::zota::test::RunResult r = run_zota(
        placed_edits() + switch_menu() + drawing_menu(56) + "type c\nkey Enter\nwait 2\n", "CELLB");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("CELLB.BP5"), geometry);
    EXPECT_EQ(read_file("CELLB.CL5"), instances);
}

}  // namespace
}  // namespace zota::editor::test
