// The walk over both drawing menus: every entry run once on a small drawing, answered only by
// the keys a script gives once it has run out (Ctrl+End, then Esc), so that each command stops
// at its first question or point. Each shows the prompt its command asks first, or does what it
// does at once.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "db/cell_builder.h"
#include "db/constants.h"
#include "editor/shell/command_tables.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "platform/screen.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::matches_golden;
using ::zota::test::read_file;

// The drawing: TOP (rank 2) with a wholly selected box, a box of no width, a wire, a text and a
// selected instance of LEAF.
void write_walk_drawing() {
    // The hardcopy program is never run: the walk ends "Hcpy" with Esc.
    write_form({"VMODE=VGA", "HCOPY=zotahcpy -o WALK.PNG"});
    const FillStore top = [](ObjectStore& s) {
        EXPECT_NE(append_box(s, 1, -100, -100, 0, 0), 0);
        EXPECT_NE(s.put_box(1 | box_flags::edges, box_field::flags, 1), 0);
        EXPECT_NE(append_box(s, 5, 300, 300, 300, 350), 0);  // of no width: "uDup" removes it
        put_path(s, 2, 20, {{0, 50}, {200, 50}, {200, 150}});
        EXPECT_NE(append_text(s, 3, {-200, 100}, "WALK", 30, 0), 0);
        EXPECT_NE(append_instance(s, 0, 2, 100, -100, 0), 0);
        EXPECT_NE(s.put_instance(2 | instance_tag::selected, 0, instance_field::tag, 1), 0);
    };
    write_record_cells({{"TOP", 2, top}, {"LEAF", 1, [](ObjectStore& s) {
                                              EXPECT_NE(append_box(s, 4, 0, 0, 50, 50), 0);
                                          }}});
    Constants c;
    for (RankView& r : c.rank_view)
        r.view_scale = 525;
    ASSERT_EQ(write_constants(c), 1);
}

// What running an entry shows.
struct Expect {
    enum class Kind { question, point, result, screen } kind;
    std::string text;  // question: the prompt; point: the command row, name and suffix;
                       // screen: the golden of the picture at its first wait
    std::function<bool(Editor&, const ViewState& before)> done;  // result
    std::function<void(Editor&)> prepare = {};  // marks the command needs, set after opening
};
Expect question(const char* prompt) {
    return {Expect::Kind::question, prompt, {}};
}
Expect point(const char* row) {
    return {Expect::Kind::point, row, {}};
}
Expect result(std::function<bool(Editor&, const ViewState&)> done) {
    return {Expect::Kind::result, "", std::move(done)};
}
Expect screen(const char* golden) {
    return {Expect::Kind::screen, golden, {}};
}

// Visits the pixels inside the drawing area; fn returns true to stop.
template <class Fn>
bool any_area_pixel(const Editor& e, Fn fn) {
    const ScreenGeometry& g = e.geometry;
    screen::Framebuffer& fb = screen::framebuffer;
    for (int y = g.area_top + 1; y < g.area_bottom; ++y)
        for (int x = g.area_left + 1; x < g.area_right; ++x)
            if (fn(fb.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(fb.width) +
                             static_cast<std::size_t>(x)]))
                return true;
    return false;
}
void clear_drawing_area(const Editor& e) {
    any_area_pixel(e, [](std::uint8_t& p) {
        p = 0;
        return false;
    });
}
bool drawing_area_lit(Editor& e, const ViewState&) {
    return any_area_pixel(e, [](std::uint8_t& p) { return p != 0; });
}

Expect after(std::function<void(Editor&)> prepare, Expect expect) {
    expect.prepare = std::move(prepare);
    return expect;
}

// Picks vertices of the wire (path 1, vertices 1 to 3) and counts the selection as the end of
// the command before would.
std::function<void(Editor&)> pick_wire(std::vector<int> vertices) {
    return [vertices](Editor& e) {
        ObjectStore& s = e.store;
        for (int v : vertices)
            EXPECT_NE(s.put_vertex(s.get_vertex(vertex_field::tag, v) | vertex_tag::picked,
                                   vertex_field::tag, v),
                      0);
        EXPECT_NE(s.put_path(s.get_path(path_field::flags, 1) | path_flags::selected,
                             path_field::flags, 1),
                  0);
        e.selection = s.count_selected();
    };
}

// "Del": the selected box and instance are gone, the other box stays.
bool deleted(Editor& e, const ViewState&) {
    return e.store.box_count == 1 && e.store.instance_count[0] == 0;
}

// Both menus' entries 15 .. 31 are the same commands.
const std::vector<std::pair<int, Expect>> shared_entries = {
    {15, question("Save Window No.? (1-9)")},
    {16, question("Restore Window No.? (0-9)")},
    {17, result([](Editor& e, const ViewState& v) { return e.view.view_size != v.view_size; })},
    {18, result([](Editor& e, const ViewState& v) { return e.view.view_size == 2 * v.view_size; })},
    {19, result([](Editor& e, const ViewState& v) { return e.view.view_cx < v.view_cx; })},
    {20, result([](Editor& e, const ViewState& v) { return e.view.view_cx > v.view_cx; })},
    {21, result([](Editor& e, const ViewState& v) { return e.view.view_cy > v.view_cy; })},
    {22, result([](Editor& e, const ViewState& v) { return e.view.view_cy < v.view_cy; })},
    {23, point("Zoom")},
    {24, point("Cntr (Pt.)")},
    {25, result(&drawing_area_lit)},
    {26, result([](Editor& e, const ViewState&) { return e.grid.dot_grid_on; })},
    {27, result([](Editor& e, const ViewState&) { return e.grid.grid_choice == 2; })},
    {28, result([](Editor& e, const ViewState&) { return e.grid.dot_grid_choice == 2; })},
    {29, question("View ?")},
    {30, question("Open ?")},
    {31, question("Object ?")},
};

const std::vector<std::pair<int, Expect>> first_menu = {
    {1, result(&drawing_area_lit)},
    {2, question("Layer ?")},
    {3, result([](Editor& e, const ViewState&) { return e.keep_dialog_line; })},
    {4, screen("editor/walk_show.png")},
    {5, question("Fill Layer ?")},
    {6, question("Color Layer ?")},
    {7, question("Dash Layer ?")},
    {8, screen("editor/walk_hcpy.png")},
    {9, result([](Editor& e, const ViewState&) { return e.sort_backup_made; })},
    {10, question("New Cell ?")},
    {11, question("Path/Text Layer ?")},
    {12, question("Path Width/Text Size ?")},
    {13, question("Path/Text Layer ?")},
    {14, question("Path Width/Text Size ?")},
    {32, point("Text (Ref.Pt.)")},
    {33, point("Add (Box Pt.1)")},
    {34, result(&deleted)},
    {35, point("Get (Pt.1)")},
    {36, point("Put (Pt.1)")},
    {37, point("fGet (Pt.1)")},
    {38, point("fPut (Pt.1)")},
    {39, point("tGet (Pt.1)")},
    {40, point("tPut (Pt.1)")},
    {41, point("cGet (Pt.1)")},
    {42, point("cPut (Pt.1)")},
    {43, result([](Editor& e, const ViewState&) {
         const SelectedCounts c = e.store.count_selected();
         return c.boxes + c.paths + c.vertices + c.instances == 0;
     })},
    {44, point("wGet (Pt.1)")},
    {45, point("qck- (Pt.1)")},
    {46, point("win- (Pt.1)")},
    {47, point("Mov (Pt.1)")},
    {48, point("cel- (Pt.1)")},
    {49, point("Cpy (Pt.1)")},
    {50, after(pick_wire({1, 2, 3}), result([](Editor& e, const ViewState&) {
                   return e.store.get_vertex(vertex_field::x,
                                             e.store.get_path(path_field::first_vertex, 1)) == 200;
               }))},
    {51, point("pBeg (Pt.1)")},
    {52, point("pEnd (Pt.1)")},
    {53, after(pick_wire({2}),
               result([](Editor& e, const ViewState&) { return e.store.path_count == 3; }))},
    {54, after(
             [](Editor& e) {
                 // A second wire starting where the first ends: one wire of four points.
                 put_path(e.store, 2, 20, {{200, 150}, {300, 150}}, {0});
                 pick_wire({3})(e);
             },
             result([](Editor& e, const ViewState&) {
                 return e.store.path_count == 2 && e.store.count_vertices(1) == 4;
             }))},
    {55, screen("editor/walk_list.png")},
    {56,
     result([](Editor& e, const ViewState&) { return e.open_at_once && e.open_next == "LEAF"; })},
};

const std::vector<std::pair<int, Expect>> second_menu = {
    {1, result(&drawing_area_lit)},
    {2, question("DOS Command ?")},
    {3, point("Outl (Pt.1)")},
    {4, point("Full (Pt.1)")},
    {5, question("Drawing Resolution ?")},
    {6, screen("editor/walk_form.png")},
    {7, question("Name of Cell to Make ?")},
    {8, question("Smashing ... Continue ? (y or n)")},
    {9, after(pick_wire({3}), point("Arc (Cntr.Pt.)"))},
    {10, question("R units/sq ?")},
    {11, question("Nx ?")},
    {12, question("C units/sq-um ?")},
    {13, question("Path/Text Layer ?")},
    {14, question("Path Width/Text Size ?")},
    {32, point("Text (Ref.Pt.)")},
    {33, point("Add (Box Pt.1)")},
    {34, result(&deleted)},
    {35, point("Get (Pt.1)")},
    {36, point("Put (Pt.1)")},
    {37, point("fGet (Pt.1)")},
    {38, point("fPut (Pt.1)")},
    {39, point("tGet (Pt.1)")},
    {40, point("tPut (Pt.1)")},
    {41, point("cGet (Pt.1)")},
    {42, point("cPut (Pt.1)")},
    {43, result([](Editor& e, const ViewState&) { return e.store.count_selected().boxes == 0; })},
    {44, point("aGet (Pt.1)")},
    {45, point("qck- (Pt.1)")},
    {46, point("win- (Pt.1)")},
    {47, point("Mov (Pt.1)")},
    {48, result([](Editor& e, const ViewState&) { return e.store.box_count == 1; })},
    {49, point("Rot (Rot.Pt.)")},
    {50, point("Flp (Pt.1)")},
    {51, question("Multiplier ?")},
    {52, question("Snap to Nearest ?")},
    {53, question("Oversize Distance ?")},
    {54, point("Orig (Pt.)")},
    {55, result([](Editor& e, const ViewState&) {
         return !e.directory.recent().empty() && e.directory.recent()[0] == "TOP";
     })},
    {56, question("Restore Cell, Sort or Delete/Smash/Snap Backup ? (c,s or d)")},
};

std::vector<std::pair<int, Expect>> expectations(int menu) {
    std::vector<std::pair<int, Expect>> all = menu == 0 ? first_menu : second_menu;
    all.insert(all.end(), shared_entries.begin(), shared_entries.end());
    return all;
}

// The drawing level handles these itself: it runs them, then goes on to the next command.
bool loop_entry(int entry) {
    return entry >= 55;
}

void run_entry(Editor& e, int code) {
    e.quit_now = false;
    e.cancelled = false;
    e.current_command = code;
    if (loop_entry(entry_of(code)))
        run_drawing_level(e);
    else
        run_top_level_command(e);
}

std::string entry_name(int code) {
    const MenuEntry* m = drawing_entry(code);
    return std::to_string(menu_of(code) + 1) + "/" + std::to_string(entry_of(code)) + " " +
           (m ? std::string(m->label) : "?");
}

TEST(CommandWalk, EveryEntryOfBothMenusHasItsCommandAndIsWalkedOnce) {
    for (int menu = 0; menu < drawing_menu_count; ++menu) {
        std::set<int> walked;
        for (const auto& [entry, expect] : expectations(menu))
            EXPECT_TRUE(walked.insert(entry).second) << "twice: " << entry;
        for (int entry = 1; entry < drawing_menu_entries; ++entry) {
            const int code = command_code(menu, entry);
            Editor e;
            EXPECT_TRUE(loop_entry(entry) || handler_for(e, code) != nullptr) << entry_name(code);
            EXPECT_EQ(walked.count(entry), 1u) << entry_name(code);
        }
        Editor e;
        EXPECT_NE(handler_for(e, command_code(menu, 0)), nullptr);  // "Help", by F1
    }
}

void walk_menu(int menu) {
    EditorSession s("CommandWalk." + std::to_string(menu + 1));
    write_walk_drawing();
    Editor& e = s.start("");
    ASSERT_TRUE(s.started());
    const std::string top_geometry = read_file("TOP.BP5"), top_instances = read_file("TOP.CL5");
    for (const auto& [entry, expect] : expectations(menu)) {
        if (expect.kind == Expect::Kind::screen) continue;
        const int code = command_code(menu, entry);
        // Commands that save the cell ("Sort", "Sys") take its marks away from its files.
        ::zota::test::write_file("TOP.BP5", top_geometry);
        ::zota::test::write_file("TOP.CL5", top_instances);
        ASSERT_TRUE(open_cell(e, "TOP")) << entry_name(code);
        if (expect.prepare) expect.prepare(e);
        clear_drawing_area(e);
        const ViewState before = e.view;
        e.dialog.answer.prompt.clear();
        run_entry(e, code);
        switch (expect.kind) {
            case Expect::Kind::question:
                EXPECT_EQ(e.dialog.answer.prompt, expect.text) << entry_name(code);
                break;
            case Expect::Kind::point: {
                const MenuEntry* m = drawing_entry(code);
                const std::string name = e.command.shown_name.empty()
                                             ? std::string(m->label, label_length(m->label, 7))
                                             : e.command.shown_name;
                EXPECT_EQ(name + e.command.prompt_suffix, expect.text) << entry_name(code);
                // It waited for a point: Ctrl+End or Esc ended the wait.
                EXPECT_TRUE(e.quit_now || e.cancelled) << entry_name(code);
                break;
            }
            case Expect::Kind::result:
                EXPECT_TRUE(expect.done(e, before)) << entry_name(code);
                break;
            case Expect::Kind::screen:
                break;
        }
    }
}

TEST(CommandWalk, FirstMenu) {
    walk_menu(0);
}

TEST(CommandWalk, SecondMenu) {
    walk_menu(1);
}

// The listings and the hardcopy's picture, each at its first wait for a key.
TEST(CommandWalk, Listings) {
    for (int menu = 0; menu < drawing_menu_count; ++menu) {
        for (const auto& [entry, expect] : expectations(menu)) {
            if (expect.kind != Expect::Kind::screen) continue;
            const int code = command_code(menu, entry);
            EditorSession s("CommandWalk.listing." + std::to_string(code));
            write_walk_drawing();
            Editor& e = s.start("wait 1000\nshot listing.png\n");
            ASSERT_TRUE(s.started());
            ASSERT_TRUE(open_cell(e, "TOP"));
            run_entry(e, code);
            EXPECT_TRUE(matches_golden(expect.text, read_file("listing.png"))) << entry_name(code);
        }
    }
}

}  // namespace
}  // namespace zota::editor::test
