// The layer attribute commands ("Dash", "Fill", "Clrs" on the Layer Attributes screen), the
// settings of new objects ("Layr", "tLyr", "Wdth", "tSiz", "Obj") and the layer table in the
// menu column, driven by the keys and clicks of a script.
#include <gtest/gtest.h>

#include "db/constants.h"
#include "editor/display/layer_attributes.h"
#include "editor/display/layer_settings.h"
#include "editor/display/view_commands.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "platform/screen.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::matches_golden;
using ::zota::test::read_file;

// A session on cell CELLA (rank 1, empty) in the given screen size, with `form` lines added
// and the layer table in use when `table_mode`.
Editor& open_cell_a(EditorSession& s, const std::string& script, const char* mode = "VGA",
                    std::vector<std::string> form = {}, bool table_mode = false) {
    form.insert(form.begin(), std::string("VMODE=") + mode);
    write_form(form);
    write_drawing({{"CELLA", 1, {}, {}, {}, false}});
    Constants c;
    c.layer_table_mode = table_mode ? 1 : 0;
    EXPECT_EQ(write_constants(c), 1);
    Editor& e = s.start(script);
    EXPECT_TRUE(s.started());
    EXPECT_TRUE(open_cell(e, "CELLA"));
    return e;
}

TEST(LayerAttributes, AnswersSetPatternsColoursAndTheDrawingSwitches) {
    struct Case {
        const char* name;
        int (*command)(Editor&);
        const char* keys;
        int fill5, dash5, colour5;
        bool fill_enabled, fill_solid, dashes_off;
    };
    // Layer 5 starts with fill 0, dash 0 and colour c (11); the switches start the other way
    // round from their defaults, so that each round's reset shows.
    const Case cases[] = {
        {"fill 5 then 14 is ignored", &fill_command, "line 5\nline 14\nkey Esc\n", 0, 0, 11, true,
         false, true},
        {"fill 5 then 13 is solid", &fill_command, "line 5\nline 13\nkey Esc\n", 13, 0, 11, true,
         false, true},
        {"fill N turns filling off", &fill_command, "line n\n", 0, 0, 11, false, false, true},
        {"fill S makes fills solid", &fill_command, "line S\n", 0, 0, 11, true, true, true},
        {"Esc at the pattern asks for a layer", &fill_command,
         "line 5\nkey Esc\nline 5\nline 3\nkey Esc\n", 3, 0, 11, true, false, true},
        {"layers outside 1..64 ask again", &fill_command,
         "line 65\nline 0\nline 5\nline 2\nkey Esc\n", 2, 0, 11, true, false, true},
        {"an empty pattern changes nothing", &fill_command, "line 5\nkey Enter\nkey Esc\n", 0, 0,
         11, true, false, true},
        {"dash N makes lines solid", &dash_command, "line N\n", 0, 0, 11, false, true, true},
        {"dash 5 then 4", &dash_command, "line 5\nline 4\nkey Esc\n", 0, 4, 11, false, true, false},
        {"dash 5 then 7 is ignored", &dash_command, "line 5\nline 7\nkey Esc\n", 0, 0, 11, false,
         true, false},
        {"colour O is orange", &colour_command, "line 5\nline O\nkey Esc\n", 0, 0, 5, false, true,
         true},
        {"colour x changes nothing", &colour_command, "line 5\nline x\nkey Esc\n", 0, 0, 11, false,
         true, true},
        {"colour b is blue", &colour_command, "line 5\nline b\nkey Esc\n", 0, 0, 9, false, true,
         true},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("LayerAttributes.") + c.name);
        Editor& e = open_cell_a(s, c.keys);
        e.drawing.fill_enabled = false;
        e.drawing.fill_solid = true;
        e.drawing.dashes_off = true;
        c.command(e);
        EXPECT_EQ(e.constants.fill_pattern[4], c.fill5) << c.name;
        EXPECT_EQ(e.constants.dash_pattern[4], c.dash5) << c.name;
        EXPECT_EQ(e.layer_colour[5], c.colour5) << c.name;
        EXPECT_EQ(e.drawing.fill_enabled, c.fill_enabled) << c.name;
        EXPECT_EQ(e.drawing.fill_solid, c.fill_solid) << c.name;
        EXPECT_EQ(e.drawing.dashes_off, c.dashes_off) << c.name;
    }
}

TEST(LayerAttributes, ClosingTheScreenRepaintsOnlyWhatTheFrameCovered) {
    struct Case {
        const char* mode;
        bool menu_kept, margin_kept;
    };
    const Case cases[] = {{"VGA", false, false}, {"SVGA", false, true}, {"XVGA", true, true}};
    for (const Case& c : cases) {
        EditorSession s(std::string("LayerAttributes.close.") + c.mode);
        Editor& e = open_cell_a(s, "key Esc\n", c.mode);
        const ScreenGeometry& g = e.geometry;
        const screen::ClipRect all = screen::whole_screen();
        auto pixel = [](int x, int y) {
            return screen::framebuffer
                .pixels[static_cast<std::size_t>(y) * screen::framebuffer.width + x];
        };
        // Marks of a colour the screen never uses: in the menu column's first row, in the left
        // margin beside the status rows and in the drawing area.
        const int menu_x = 8 * g.menu_left + 2, margin_x = 2, area_x = g.area_left + 5;
        for (int x : {menu_x, margin_x, area_x})
            screen::put_pixel(x, 3, 3, all);
        screen::put_pixel(area_x, g.area_top + 5, 3, all);
        colour_command(e);
        EXPECT_EQ(pixel(menu_x, 3) == 3, c.menu_kept) << c.mode;
        EXPECT_EQ(pixel(margin_x, 3) == 3, c.margin_kept) << c.mode;
        EXPECT_NE(pixel(area_x, g.area_top + 5), 3) << c.mode;
    }
}

TEST(LayerSettings, LayersWidthsSizesAndObjectsAskAgainOrFallBack) {
    struct Case {
        const char* name;
        int (*command)(Editor&);
        const char* keys;
        long (*value)(const Editor&);
        long expected;
    };
    auto box_layer = [](const Editor& e) -> long { return e.constants.box_layer; };
    auto text_layer = [](const Editor& e) -> long { return e.constants.text_layer; };
    auto width = [](const Editor& e) -> long { return e.constants.path_width; };
    auto size = [](const Editor& e) -> long { return e.constants.text_size; };
    auto kind = [](const Editor& e) -> long { return e.object_kind * 1000 + e.object_cell; };
    // A physical unit is 10 basic units; the path width starts at 50, the layers at 1.
    const Case cases[] = {
        {"layer 0 and 65 ask again", &box_layer_command, "line 0\nline 65\nline 7\n", box_layer, 7},
        {"layer question cancelled", &box_layer_command, "key Esc\n", box_layer, 1},
        {"text layer", &text_layer_command, "line 12\n", text_layer, 12},
        {"width of 1 basic unit asks again, 0 is taken", &width_command, "line 0.1\nline 0\n",
         width, 0},
        {"width 65536 is taken", &width_command, "line 6553.6\n", width, 65536},
        {"width 65537 asks again", &width_command, "line 6553.7\nkey Esc\n", width, 50},
        {"negative widths are kept", &width_command, "line -2.5\n", width, -25},
        {"the default is the width", &width_command, "key Enter\n", width, 50},
        {"text size 44 is 30", &text_size_command, "line 4.4\n", size, 30},
        {"text size 7 is 15", &text_size_command, "line 0.7\n", size, 15},
        {"text size 40000 is 30720", &text_size_command, "line 4000\n", size, 30720},
        {"object P", &object_command, "line p\n", kind, 2000},
        {"object of a cell", &object_command, "line cella\n", kind, 3001},
        {"object naming nothing", &object_command, "line nosuch\n", kind, 1000},
    };
    for (const Case& c : cases) {
        EditorSession s(std::string("LayerSettings.") + c.name);
        Editor& e = open_cell_a(s, c.keys);
        e.constants.path_width = 50;
        c.command(e);
        EXPECT_EQ(c.value(e), c.expected) << c.name;
    }
}

// The script lines that right-click entry k of the layer table of a 640 x 480 screen.
std::string table_entry(int k) {
    return "cell 72 " + std::to_string(2 + k) + "\nwait 1\nclick right\nwait 2\n";
}

const std::vector<std::string> layer_lines = {"LAYER=DIFF 1", "LAYER=POLY 2", "LAYER=MET1 3",
                                              "LAYER=NONE 0", "LAYER=MET2 40"};

TEST(LayerTable, RightClicksToggleViewAndOpenAndPickALayer) {
    EditorSession s("LayerTable.clicks");
    // View: POLY off, the empty slot does nothing, Esc. Open: DIFF and MET2 on, then a click
    // left of the menu column. tLyr: MET1. Layr: Esc.
    std::string script = "pointer 320 240\nwait 1\n" + table_entry(1) + table_entry(3) +
                         "key Esc\nwait 1\n" + table_entry(0) + table_entry(4) +
                         "pointer 200 200\nwait 1\nclick right\nwait 2\n" + table_entry(2) +
                         "key Esc\n";
    Editor& e = open_cell_a(s, script, "VGA", layer_lines, true);
    view_layers_command(e);
    open_layers_command(e);
    text_layer_command(e);
    box_layer_command(e);
    EXPECT_EQ(e.constants.view_menu_mask[0], ~2);
    EXPECT_EQ(e.constants.open_menu_mask[0], 0x11);
    for (int layer : {1, 3, 40})
        EXPECT_TRUE(e.view_layers.has(layer)) << layer;
    EXPECT_FALSE(e.view_layers.has(2));
    EXPECT_TRUE(e.open_layers.has(1));
    EXPECT_TRUE(e.open_layers.has(40));
    EXPECT_FALSE(e.open_layers.has(3));
    EXPECT_EQ(e.constants.text_layer, 3);
    EXPECT_EQ(e.constants.box_layer, 1);
}

TEST(LayerScreens, LayerAttributesAndTheLayerTableInVgaAndXvga) {
    struct Case {
        const char* mode;
        int table_column, table_row;  // the cell of entry 0 of the layer table
    };
    for (const Case& c : {Case{"VGA", 72, 2}, Case{"XVGA", 120, 11}}) {
        std::string mode = c.mode;
        EditorSession s("LayerScreens." + mode);
        // Fill of layer 5 made 13 and layer 9 coloured green, then the screen's picture; then
        // the layer table while View is edited, with POLY toggled off.
        std::string script =
            "pointer 320 240\nwait 1\nline 5\nline 13\nwait 1\nkey Esc\n"
            "line 9\nline g\nwait 1\nshot attributes.png\nkey Esc\nwait 2\n"
            "cell " +
            std::to_string(c.table_column) + " " + std::to_string(c.table_row + 1) +
            "\nwait 1\nclick right\nwait 3\nshot table.png\nkey Esc\n";
        Editor& e = open_cell_a(s, script, c.mode, layer_lines, true);
        fill_command(e);
        colour_command(e);
        view_layers_command(e);
        EXPECT_TRUE(matches_golden("editor/layer_attributes_" + mode + ".png",
                                   read_file("attributes.png")));
        EXPECT_TRUE(matches_golden("editor/layer_table_" + mode + ".png", read_file("table.png")));
    }
}

}  // namespace
}  // namespace zota::editor::test
