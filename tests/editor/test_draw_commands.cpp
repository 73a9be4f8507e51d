// The commands that draw the picture: the dot grid and its spacings, the layer sequences.
#include <gtest/gtest.h>

#include <vector>

#include "editor/display/draw_commands.h"
#include "editor/display/grid.h"
#include "editor/shell/dialog.h"
#include "tests/editor/draw_fixture.h"

namespace zota::editor::test {
namespace {

std::vector<std::uint8_t> drawing_area(const DrawFixture& f) {
    std::vector<std::uint8_t> out;
    const ScreenGeometry& g = f.e->geometry;
    for (int y = g.area_top; y <= g.area_bottom; ++y)
        for (int x = g.area_left; x <= g.area_right; ++x)
            out.push_back(static_cast<std::uint8_t>(DrawFixture::pixel(x, y)));
    return out;
}

int dots(const DrawFixture& f) {
    int n = 0;
    const ScreenGeometry& g = f.e->geometry;
    for (int y = g.area_top; y <= g.area_bottom; ++y)
        for (int x = g.area_left; x <= g.area_right; ++x)
            n += DrawFixture::pixel(x, y) == 7;
    return n;
}

TEST(DotGrid, GridTogglesTheDotsWithXorAndKeepsTheFourPixelRule) {
    DrawFixture f;
    EXPECT_NE(append_box(f.e->store, 1, -100, -100, 100, 100), 0);
    f.open(f.save("CELL", 1));
    f.e->constants.dot_grids[0] = 50;
    f.draw();
    const std::vector<std::uint8_t> plain = drawing_area(f);
    grid_command(*f.e);
    EXPECT_TRUE(f.e->grid.dot_grid_on);
    EXPECT_EQ(DrawFixture::at(50, 50), 7);
    EXPECT_EQ(DrawFixture::at(49, 50), 0);
    EXPECT_EQ(DrawFixture::at(-100, 100), 2 ^ 7);  // on the box's corner: XOR
    // The window is x -263..263, y -207..207: 11 columns and 9 rows of dots every 50, 16 of
    // them on the box's outline, where the XOR gives another colour.
    EXPECT_EQ(dots(f), 11 * 9 - 16);
    grid_command(*f.e);
    EXPECT_FALSE(f.e->grid.dot_grid_on);
    EXPECT_EQ(drawing_area(f), plain);

    // Dots exactly 4 pixels apart are not drawn; a little more apart they are.
    f.e->grid.dot_grid_on = true;
    for (const auto& [size, drawn] :
         {std::pair{50.0 * 525 / 4, false}, std::pair{50.0 * 525 / 4.01, true}}) {
        f.unit_view(size);
        paint_screen_frame(f.e->geometry, frame::drawing_area);
        draw_drawing_area(*f.e);
        EXPECT_EQ(dots(f) > 0, drawn) << size;
    }
}

TEST(DotGrid, DotGridSpacingChangesReplaceTheDotsOnTheScreen) {
    DrawFixture f;
    f.open(f.save("CELL", 1));
    f.e->constants.dot_grids[0] = 50;
    f.e->constants.dot_grids[1] = 100;
    f.e->constants.dot_grid_count = 2;
    f.e->grid.dot_grid_on = true;
    f.draw();
    draw_drawing_area(*f.e);
    EXPECT_EQ(DrawFixture::at(50, 0), 7);
    dot_grid_command(*f.e);
    EXPECT_EQ(f.e->grid.dot_grid_choice, 2);
    EXPECT_EQ(DrawFixture::at(50, 0), 0);
    EXPECT_EQ(DrawFixture::at(100, 0), 7);
    dot_grid_command(*f.e);  // after the count, back to 1
    EXPECT_EQ(f.e->grid.dot_grid_choice, 1);
    EXPECT_EQ(DrawFixture::at(50, 0), 7);

    // From a function key with a value: "Dot Grid ?" gives spacing number 0, in physical units.
    f.e->command.chosen_by_key = true;
    set_queued_words(f.e->dialog, {"2.5"});
    dot_grid_command(*f.e);
    EXPECT_EQ(f.e->grid.dot_grid_choice, 0);
    EXPECT_EQ(f.e->grid.typed_dot_grid, 25);
    EXPECT_EQ(DrawFixture::at(25, 0), 7);
    EXPECT_EQ(DrawFixture::at(100, 0), 7);
    EXPECT_EQ(DrawFixture::at(10, 0), 0);
    EXPECT_EQ(f.e->drawing.grid_on_screen, 25);

    f.e->command.chosen_by_key = false;
    f.e->constants.working_grid_count = 3;
    for (int expected : {2, 3, 1, 2}) {
        working_grid_command(*f.e);
        EXPECT_EQ(f.e->grid.grid_choice, expected);
    }
}

TEST(LayerSequences, DrawLayersOfViewOrOneLayerAlone) {
    DrawFixture f;
    ObjectStore& s = f.e->store;
    EXPECT_NE(append_box(s, 3, 0, 0, 20, 20), 0);
    const int leaf = f.save("LEAF", 1);
    const int outline_only = append_instance(s, 0, leaf, 100, 0, 0);
    s.instance_ref(0, outline_only)
        .set_tag(s.instance_ref(0, outline_only).tag() | instance_tag::outline_only);
    EXPECT_NE(append_instance(s, 0, leaf, 200, 0, 0), 0);
    EXPECT_NE(append_box(s, 1, -100, 0, -80, 20), 0);
    EXPECT_NE(append_box(s, 2, -50, 0, -30, 20), 0);
    f.open(f.save("TOP", 2));
    f.e->view_layers = parse_layer_list("1 3");
    normalise_view(f.e->view, f.e->geometry, f.e->constants.drawing_resolution);
    for (int code : {0, 1}) {
        if (code == 0)
            ascending_layers_command(*f.e);
        else
            descending_layers_command(*f.e);
        EXPECT_NE(DrawFixture::at(-100, 10), 0);
        EXPECT_EQ(DrawFixture::at(-50, 10), 0);  // layer 2 is not in View
        EXPECT_NE(DrawFixture::at(200, 10), 0);  // LEAF's layer 3 over the hierarchy
        EXPECT_NE(DrawFixture::at(100, 10), 0);  // an outline-only instance is outlined
    }
    set_queued_words(f.e->dialog, {"2"});
    f.e->command.chosen_by_key = true;
    one_layer_command(*f.e);
    EXPECT_EQ(f.e->drawing.single_layer, 2);
    EXPECT_NE(DrawFixture::at(-50, 10), 0);  // drawn though not in View
    EXPECT_EQ(DrawFixture::at(-100, 10), 0);
    EXPECT_EQ(DrawFixture::at(200, 10), 0);
}

}  // namespace
}  // namespace zota::editor::test
