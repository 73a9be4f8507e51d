// The drawing of cells: the pixel rules, culling and marking, the hierarchy walk, texts,
// wires and polygons, the abort, the cache of cell files, and the goldens of the scene
// drawing (tests/editor/scene_drawing.h) headless and in a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/display/grid.h"
#include "editor/display/pixels.h"
#include "editor/shell/dialog.h"
#include "editor/shell/keyboard.h"
#include "platform/keys.h"
#include "tests/editor/draw_fixture.h"

namespace zota::editor::test {
namespace {

using ::zota::test::matches_golden;
using ::zota::test::read_file;

// The lit pixels of a small square of the screen as "x,y" words, row by row.
std::string lit_pixels(int x1, int y1, int x2, int y2) {
    std::string out;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (DrawFixture::pixel(x, y) != 0)
                out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
    return out;
}

void clear_screen_pixels() {
    const screen::ClipRect all = screen::whole_screen();
    for (int y = all.y1; y <= all.y2; ++y)
        screen::draw_span(all.x1, all.x2, y, 0, 0xFF, all);
}

TEST(DrawPixels, LinesFollowTheStepAndEdgeRules) {
    DrawFixture f;
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        screen::ClipRect clip;
        std::uint8_t dash;
        const char* lit;
    };
    const screen::ClipRect wide{0, 0, 40, 40};
    const Case cases[] = {
        {"horizontal inside", 10, 10, 14, 10, wide, 0xFF, "10,10 11,10 12,10 13,10 14,10"},
        {"ends on or beyond a border are pulled in",
         -5,
         10,
         30,
         10,
         {0, 0, 4, 40},
         0xFF,
         "1,10 2,10 3,10"},
        {"a line on the clip's outermost row is not drawn", 5, 0, 10, 0, wide, 0xFF, ""},
        {"vertical ending on the border", 5, 36, 5, 45, wide, 0xFF, "5,36 5,37 5,38 5,39"},
        {"dash bits from bit 0, one a pixel", 1, 5, 16, 5, wide, 0x88, "4,5 8,5 12,5 16,5"},
        {"dash runs from the first end", 16, 6, 1, 6, wide, 0x88, "1,6 5,6 9,6 13,6"},
        {"slanted, 16.16 steps from one half", 0, 20, 4, 22, wide, 0xFF,
         "0,20 1,21 2,21 3,22 4,22"},
        {"one coordinate swapped walks the major axis back", 0, 32, 4, 30, wide, 0xFF,
         "4,30 2,31 3,31 0,32 1,32"},
        {"clipped pixels take no dash bit", 0, 0, 7, 7, {3, 0, 40, 40}, 0xAA, "4,4 6,6"},
    };
    for (const Case& c : cases) {
        clear_screen_pixels();
        draw_line(c.x1, c.y1, c.x2, c.y2, 15, c.dash, c.clip);
        EXPECT_EQ(lit_pixels(0, 0, 45, 45), c.lit) << c.name;
    }
}

TEST(DrawPixels, RectanglesDashAroundAndFillWithScreenFixedPatterns) {
    DrawFixture f;
    const screen::ClipRect wide{0, 0, 100, 100};
    clear_screen_pixels();
    // The dash goes on from edge to edge: top, left, bottom, right.
    draw_rectangle(10, 10, 13, 12, 15, 0xAA, wide);
    EXPECT_EQ(lit_pixels(0, 0, 20, 20), "11,10 13,10 10,11 10,12 12,12 13,12");
    clear_screen_pixels();
    // Pattern 1 sets bit 7 of row 0 and bit 3 of row 4: columns x mod 8 = 0 and 4.
    fill_rectangle(0, 0, 9, 7, 15, fill_bytes(1), wide);
    EXPECT_EQ(lit_pixels(0, 0, 20, 20), "0,0 8,0 4,4");
    clear_screen_pixels();
    fill_rectangle(5, 1, 5, 3, 15, fill_bytes(13), wide);  // equal ends draw nothing
    EXPECT_EQ(lit_pixels(0, 0, 20, 20), "");
    EXPECT_EQ(fill_bytes(0), nullptr);
    EXPECT_EQ(fill_bytes(15), nullptr);
    EXPECT_EQ(dash_byte(7), 0xFF);
}

TEST(DrawPixels, PolygonRowsCountVerticesByTheWayTheOutlineGoes) {
    DrawFixture f;
    const screen::ClipRect wide{0, 0, 100, 100};
    const std::uint8_t* solid = fill_bytes(13);
    const auto row = [](int y) { return lit_pixels(0, y, 60, y); };
    const auto span = [](int x1, int x2, int y) {
        std::string out;
        for (int x = x1; x <= x2; ++x)
            out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
        return out;
    };
    clear_screen_pixels();
    // A triangle standing on a horizontal edge: the bottom row and the apex give no crossing.
    const IntPoint triangle[] = {{10, 10}, {20, 30}, {30, 10}, {10, 10}};
    fill_polygon(triangle, 4, 15, solid, wide);
    EXPECT_EQ(row(10), "");
    EXPECT_EQ(row(30), "");
    EXPECT_EQ(row(20), span(15, 25, 20));
    clear_screen_pixels();
    // A vertex where the side goes on down counts once.
    const IntPoint square[] = {{10, 10}, {10, 20}, {10, 30}, {30, 30}, {30, 10}, {10, 10}};
    fill_polygon(square, 6, 15, solid, wide);
    EXPECT_EQ(row(20), span(10, 30, 20));
    clear_screen_pixels();
    // Rows on the clip's border rows are not filled.
    fill_polygon(square, 6, 15, solid, {0, 20, 100, 25});
    EXPECT_EQ(row(20), "");
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(row(21), span(10, 30, 21));
}

// A box of 3 by 3 units at a view width of 16000 (detail limit 16) is not drawn and, outside
// the window, not marked; one of 3 by 40 is drawn, or marked.
TEST(Drawing, DetailLimitRejectsSmallBoxesBeforeMarking) {
    struct Case {
        std::int32_t width, height;
        bool in_window;
        bool drawn, marked;
    };
    const Case cases[] = {
        {3, 3, true, false, false},  {3, 3, false, false, false}, {3, 40, true, true, false},
        {3, 40, false, false, true}, {17, 2, true, true, false},
    };
    for (const Case& c : cases) {
        DrawFixture f;
        const std::int32_t x = c.in_window ? 0 : 20000;
        EXPECT_NE(append_box(f.e->store, 1, x, 0, x + c.width, c.height), 0);
        f.open(f.save("LEAF", 1));
        f.unit_view(16000);
        EXPECT_EQ(f.e->view.detail_limit, 16);
        f.draw();
        const bool marked = f.e->store.box_ref(1).flags() & box_flags::outside_view;
        EXPECT_EQ(f.lit() > 0, c.drawn) << c.width << "x" << c.height << " " << c.in_window;
        EXPECT_EQ(marked, c.marked) << c.width << "x" << c.height << " " << c.in_window;
    }
}

// A cell placed turned inside a cell placed turned: orientations compose innermost first.
TEST(Drawing, PlacementsComposeThroughTheHierarchy) {
    DrawFixture f;
    ObjectStore& s = f.e->store;
    f.e->constants.fill_pattern[0] = 13;
    EXPECT_NE(append_box(s, 1, 0, 0, 10, 20), 0);
    const int leaf = f.save("LEAF", 1);
    EXPECT_NE(append_instance(s, 0, leaf, 100, 0, 0), 0);
    const int mid = f.save("MID", 2);
    EXPECT_NE(append_instance(s, 0, mid, 150, -150, 1), 0);
    f.open(f.save("TOP", 3));
    f.draw();
    // In MID the box is (100..110, 0..20); a quarter turn makes it (-20..0, 100..110), and
    // the placement moves it to (130..150, -50..-40).
    EXPECT_NE(DrawFixture::at(135, -45), 0);
    EXPECT_NE(DrawFixture::at(130, -45), 0);
    EXPECT_EQ(DrawFixture::at(128, -45), 0);
    EXPECT_EQ(DrawFixture::at(152, -45), 0);
    EXPECT_EQ(DrawFixture::at(140, -38), 0);
}

TEST(Drawing, ClosedPolygonsAreFilledAndOpenOnesNot) {
    struct Case {
        IntPoint last;
        bool filled;
    };
    for (const Case c : {Case{{-100, -100}, true}, Case{{-99, -100}, false}}) {
        DrawFixture f;
        f.e->constants.fill_pattern[0] = 13;
        const IntPoint points[] = {{-100, -100}, {100, -100}, {0, 100}, c.last};
        EXPECT_NE(append_path(f.e->store, 1, 0, points, 4), 0);
        f.open(f.save("POLY", 1));
        f.draw();
        EXPECT_EQ(DrawFixture::at(0, 0) != 0, c.filled) << c.last.x;
        EXPECT_NE(DrawFixture::at(0, -100), 0) << c.last.x;  // the outline either way
    }
}

// A negative width extends the ends by half the width; a positive one ends flush.
TEST(Drawing, WireEndsAreFlushOrExtended) {
    for (const std::int32_t width : {40, -40}) {
        DrawFixture f;
        const IntPoint points[] = {{-100, 0}, {100, 0}};
        EXPECT_NE(append_path(f.e->store, 1, width, points, 2), 0);
        f.open(f.save("WIRE", 1));
        f.draw();
        EXPECT_NE(DrawFixture::at(-100, 20), 0) << width;
        EXPECT_EQ(DrawFixture::at(-120, 20) != 0, width < 0) << width;
        EXPECT_EQ(DrawFixture::at(120, -20) != 0, width < 0) << width;
        EXPECT_EQ(DrawFixture::at(-121, 0), 0) << width;
    }
}

// A text of size 10 is stored back with size 15 once drawn; one on a layer not in View is not
// drawn and keeps its size.
TEST(Drawing, SmallTextSizesAreStoredBackWhenDrawn) {
    struct Case {
        int layer;
        std::int32_t size, after;
    };
    for (const Case c : {Case{1, 10, 15}, Case{2, 10, 10}, Case{1, 30, 30}, Case{1, -20, 15}}) {
        DrawFixture f;
        f.e->view_layers = parse_layer_list("1");
        EXPECT_NE(append_text(f.e->store, c.layer, {0, 0}, "AB", c.size, 0), 0);
        f.open(f.save("TEXT", 1));
        f.draw();
        EXPECT_EQ(f.e->store.path_ref(1).width(), c.after) << c.layer << " " << c.size;
    }
}

// Glyph polygons land where the drawing puts them: size x grid / 15 plus the advance, turned.
TEST(Drawing, TextGlyphWalkGivesThePlacedPolygons) {
    DrawFixture f;
    EXPECT_NE(append_text(f.e->store, 1, {1000, 2000}, "II", 30, 1), 0);
    f.open(f.save("TEXT", 1));
    std::vector<std::vector<IntPoint>> polygons;
    ASSERT_TRUE(walk_text_glyphs(*f.e, 1, [&](const IntPoint* p, int n) {
        polygons.emplace_back(p, p + n);
        return true;
    }));
    const std::vector<GridPolygon> glyph = character_polygons(f.e->font, 'I');
    ASSERT_EQ(polygons.size(), 2 * glyph.size());
    const long advance = character_advance(30, f.e->constants.text_spacing_ratio);
    for (std::size_t k = 0; k < polygons.size(); ++k) {
        const GridPolygon& g = glyph[k % glyph.size()];
        ASSERT_EQ(polygons[k].size(), g.size());
        for (std::size_t i = 0; i < g.size(); ++i) {
            const long x = 30 * g[i].x / 15 + static_cast<long>(k / glyph.size()) * advance;
            const long y = 30 * g[i].y / 15;
            EXPECT_EQ(polygons[k][i].x, 1000 - y) << k << " " << i;  // a quarter turn
            EXPECT_EQ(polygons[k][i].y, 2000 + x) << k << " " << i;
        }
    }
    // The sink may stop the walk.
    int seen = 0;
    EXPECT_FALSE(walk_text_glyphs(*f.e, 1, [&](const IntPoint*, int) { return ++seen < 1; }));
    EXPECT_EQ(seen, 1);
}

// Instances drawn as outlines: outline-only (dash 0), too small (dash 1), selected outline-only
// hatched, selected contents in the highlight colour.
TEST(Drawing, InstanceOutlinesAndHighlights) {
    DrawFixture f;
    ObjectStore& s = f.e->store;
    EXPECT_NE(append_box(s, 1, 0, 0, 40, 40), 0);
    const int leaf = f.save("LEAF", 1);
    const int a = append_instance(s, 0, leaf, -200, 0, 0);
    const int b = append_instance(s, 0, leaf, -100, 0, 0);
    const int c = append_instance(s, 0, leaf, 0, 0, 0);
    s.instance_ref(0, a).set_tag(s.instance_ref(0, a).tag() | instance_tag::outline_only);
    s.instance_ref(0, b).set_tag(s.instance_ref(0, b).tag() | instance_tag::outline_only |
                                 instance_tag::selected);
    s.instance_ref(0, c).set_tag(s.instance_ref(0, c).tag() | instance_tag::selected);
    f.open(f.save("TOP", 2));
    f.draw();
    const int box_colour = f.e->layer_colour[1];
    EXPECT_EQ(DrawFixture::at(-190, 20), 0);  // outline only: nothing inside
    EXPECT_EQ(DrawFixture::at(-200, 20), outline_colour);
    EXPECT_EQ(DrawFixture::at(-160, 20), outline_colour);  // dash 0 is solid
    EXPECT_EQ(DrawFixture::at(-100, 20), highlight_colour);
    int hatch = 0;  // pattern 14 inside: rows y mod 4 = 0, columns x mod 8 = 1 and 5
    for (int y = 2; y <= 38; ++y)
        for (int x = -98; x <= -62; ++x)
            hatch += DrawFixture::at(x, y) == highlight_colour;
    EXPECT_GT(hatch, 10);
    EXPECT_EQ(DrawFixture::at(0, 20), highlight_colour);  // contents of a selected instance
    EXPECT_NE(box_colour, highlight_colour);
    // Zoomed out until LEAF is at most twice the detail limit: outlined with dash 1.
    f.unit_view(40 * 1000 / 2);
    f.draw();
    EXPECT_EQ(f.e->view.detail_limit, 20);
    int lit = 0;
    for (int x = 0; x < 20; ++x)
        lit += DrawFixture::pixel(271 + x, 239) != 0;
    EXPECT_GT(lit, 0);
}

TEST(Drawing, WrongRankIsShownAndTheRestIsDrawn) {
    DrawFixture f;
    ObjectStore& s = f.e->store;
    EXPECT_NE(append_box(s, 1, 0, 0, 40, 40), 0);
    const int leaf = f.save("LEAF", 1);
    EXPECT_NE(append_instance(s, 0, leaf, 0, 0, 0), 0);
    const int same = f.save("SAME", 2);
    EXPECT_NE(append_instance(s, 0, same, -100, 0, 0), 0);  // rank 2 in rank 2
    EXPECT_NE(append_instance(s, 0, leaf, 100, 0, 0), 0);
    EXPECT_NE(append_box(s, 2, -200, -100, -150, -50), 0);
    f.open(f.save("TOP", 2));
    f.draw();
    EXPECT_EQ(DrawFixture::at(-90, 10), 0);
    EXPECT_NE(DrawFixture::at(100, 20), 0);
    EXPECT_NE(DrawFixture::at(-200, -75), 0);
    // The dialog line shows the message.
    const int row_top = 16 * (f.e->geometry.rows - 1);
    std::vector<std::uint8_t> shown(screen::framebuffer.pixels.begin() + row_top * 640,
                                    screen::framebuffer.pixels.begin() + (row_top + 16) * 640);
    say_on_dialog_line(f.e->dialog, "Wrong Rank!", attr::warning);
    EXPECT_TRUE(
        std::equal(shown.begin(), shown.end(), screen::framebuffer.pixels.begin() + row_top * 640));
}

// Esc during a large drawing: the remaining instances are outlined with dash 2 and the active
// cell's own objects are still drawn. The Esc is taken by the drawing; other keys typed meanwhile
// are kept for the command loops.
TEST(Drawing, EscapeOutlinesTheRemainingInstancesAndStillDrawsOwnObjects) {
    DrawFixture f("wait 3\ntype q\nkey Esc\nwait 1000000000\n");
    ObjectStore& s = f.e->store;
    f.e->constants.fill_pattern[0] = 13;
    EXPECT_NE(append_box(s, 1, 0, 0, 8, 8), 0);
    const int leaf = f.save("LEAF", 1);
    for (int n = 0; n < 2000; ++n)
        EXPECT_NE(append_instance(s, 0, leaf, -250 + (n % 50) * 10, 200 - (n / 50) * 10, 0), 0);
    EXPECT_NE(append_box(s, 2, -250, -220, 250, -200), 0);
    f.open(f.save("TOP", 2));
    f.draw();
    EXPECT_FALSE(drawing_aborted(*f.e));                          // cleared before the own objects
    EXPECT_EQ(DrawFixture::at(-246, 204), f.e->layer_colour[1]);  // the first, drawn
    // The last instance (240..248, -190..-182): nothing inside, its outline in dash 2: bits 3
    // and 7 of every 8 pixels along the top edge from its left, and the right edge's first
    // pixel (phase 27 after three edges of 9).
    EXPECT_EQ(DrawFixture::at(244, -186), 0);
    EXPECT_EQ(lit_pixels(271 + 240, 239 + 182, 271 + 248, 239 + 182), "514,421 518,421 519,421");
    EXPECT_NE(DrawFixture::at(0, -200), 0);  // the own box
    EXPECT_EQ(poll_key_code(), 'q');
    EXPECT_EQ(poll_key_code(), 0);
}

}  // namespace
}  // namespace zota::editor::test

namespace zota::editor::test {
namespace {

// Every placed cell's files are read at most once by a drawing, the next drawing reads none, and
// a cell file rewritten by someone else is read again.
TEST(Drawing, ARedrawReadsEachFileOnceAndTheNextReadsNone) {
    DrawFixture f;
    ObjectStore& s = f.e->store;
    EXPECT_NE(append_box(s, 1, 0, 0, 40, 40), 0);
    const int leaf = f.save("LEAF", 1);
    EXPECT_NE(append_instance(s, 0, leaf, 0, 0, 0), 0);
    EXPECT_NE(append_instance(s, 0, leaf, 50, 0, 0), 0);
    const int mid = f.save("MID", 2);
    for (int n = 0; n < 3; ++n)
        EXPECT_NE(append_instance(s, 0, mid, -200 + n * 120, 0, 0), 0);
    EXPECT_NE(append_box(s, 2, -200, -100, 200, -80), 0);
    const int top = f.save("TOP", 3);
    CellFileCache& cache = f.e->files.cache;
    cache.clear();  // as at a start of the program: the files were written by another run
    f.open(top);
    const long opened = cache.files_read;
    EXPECT_EQ(opened, 2);
    f.draw();
    EXPECT_EQ(cache.files_read - opened, 3);  // MID.CL5, LEAF.BP5, MID.BP5
    f.draw();
    EXPECT_EQ(cache.files_read - opened, 3);
    EXPECT_EQ(f.e->files.state.resident_cell, f.e->active_cell);

    // An edit of the active cell is parked with the drawing and comes back from memory.
    EXPECT_NE(append_box(s, 3, 100, 100, 120, 120), 0);
    f.draw();
    EXPECT_EQ(cache.files_read - opened, 3);
    EXPECT_EQ(s.box_count, 2);
    EXPECT_NE(DrawFixture::at(100, 110), 0);

    // LEAF rewritten by another program.
    {
        ObjectStore other;
        CellDirectory directory;
        CellFiles files(other, directory);
        EXPECT_NE(directory.add_entry("LEAF", 1), 0);
        EXPECT_NE(append_box(other, 1, 10, 10, 30, 30), 0);
        ASSERT_EQ(files.save_geometry(1), 0);
    }
    f.draw();
    EXPECT_EQ(cache.files_read - opened, 4);
    EXPECT_EQ(DrawFixture::at(-200, 20), 0);
    EXPECT_NE(DrawFixture::at(-190, 20), 0);
}

}  // namespace
}  // namespace zota::editor::test

namespace zota::editor::test {
namespace {

constexpr const char* scenes[] = {"fit", "wires", "close"};

TEST(DrawingGoldens, SceneDrawingInVgaAndXvga) {
    for (const char* mode : {"VGA", "XVGA"}) {
        ::zota::test::ScratchDir dir(std::string("DrawingGoldens.") + mode);
        const ::zota::test::RunResult r =
            ::zota::test::run(std::string(ZOTA_DRAW_SCENES) + " " + mode + " 2>&1");
        ASSERT_EQ(r.status, 0) << r.output;
        for (const char* scene : scenes)
            EXPECT_TRUE(matches_golden(std::string("editor/scene_") + scene + "_" + mode + ".png",
                                       read_file(std::string(scene) + ".png")))
                << scene << " " << mode;
    }
}

// The same session in a real window: the window shows the framebuffer, and the framebuffer
// holds the headless pixels.
TEST(DrawingGoldens, TheSessionInAWindowShowsTheHeadlessPixels) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed, so no window can be opened here";
    ::zota::test::ScratchDir dir;
    // As for the other window tests: the display's libraries keep a few allocations to the end.
    const ::zota::test::RunResult r = ::zota::test::run(
        std::string("env -u ZOTA_SCREEN -u ZOTA_SCRIPT ASAN_OPTIONS=detect_leaks=0 ZOTA_SCALE=1 "
                    "xvfb-run -a -s '-screen 0 1280x1024x24' ") +
        ZOTA_DRAW_SCENES + " --window VGA 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* scene : scenes) {
        EXPECT_NE(r.output.find(std::string(scene) + ": 0 pixels differ"), std::string::npos)
            << r.output;
        EXPECT_TRUE(matches_golden(std::string("editor/scene_") + scene + "_VGA.png",
                                   read_file(std::string(scene) + ".png")))
            << scene;
    }
}

}  // namespace
}  // namespace zota::editor::test
