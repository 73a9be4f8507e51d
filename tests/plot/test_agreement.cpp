// A plot and the editor's screen of the same view draw the same things: the editor opened on
// the drawing goldens' scene as zota opens it, and the plot program's reading of the same
// folder, each hand every stroke of their drawing of TOP to a recorder. The two records must
// be equal line for line: the same objects survive culling, the same instances are outlined
// (outline-only, too small, Wrong Rank!), in the same colours, dashes and fills.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "db/cell_drawing.h"
#include "db/constants.h"
#include "editor/display/painter.h"
#include "editor/display/view.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "editor/shell/startup.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/editor/scene_drawing.h"
#include "tests/support/golden.h"
#include "tools/zotaplot/plot_drawing.h"
#include "tools/zotaplot/plot_page.h"

namespace zota::plot::test {
namespace {

using ::zota::editor::test::close_view;
using ::zota::editor::test::SceneView;
using ::zota::editor::test::wires_view;

int fill_number(const std::uint8_t* fill) {
    for (int k = 1; k <= hatch_fill; ++k)
        if (fill == fill_bytes(k)) return k;
    return 0;
}

class Recorder final : public DrawingPainter {
  public:
    std::vector<std::string> lines;

    void rectangle(const WorldRect& r, int colour, std::uint8_t dash,
                   const std::uint8_t* fill) override {
        add("rect %lld %lld %lld %lld colour %d dash %02X fill %d", static_cast<long long>(r.left),
            static_cast<long long>(r.bottom), static_cast<long long>(r.right),
            static_cast<long long>(r.top), colour, dash, fill_number(fill));
    }
    void polyline(const IntPoint* points, const bool* picked, int count, int colour,
                  int picked_colour, std::uint8_t dash, const std::uint8_t* fill) override {
        std::string line = "line colour " + std::to_string(colour) + "/" +
                           std::to_string(picked_colour) + " dash " + std::to_string(dash) +
                           " fill " + std::to_string(fill_number(fill));
        for (int i = 0; i < count; ++i)
            line += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y) +
                    (picked && picked[i] ? "*" : "");
        lines.push_back(line);
    }
    void segment(IntPoint a, IntPoint b, int colour, std::uint8_t dash) override {
        add("segment %d,%d %d,%d colour %d dash %02X", a.x, a.y, b.x, b.y, colour, dash);
    }
    void text_origin(std::int64_t x, std::int64_t y, int colour) override {
        add("origin %lld,%lld colour %d", static_cast<long long>(x), static_cast<long long>(y),
            colour);
    }
    void wrong_rank(int cell, int parent) override { add("wrong rank %d in %d", cell, parent); }
    void not_drawn(int cell) override { add("not drawn %d", cell); }

    // Lines starting with `start` and holding `part`.
    int count(const std::string& start, const std::string& part = "") const {
        int n = 0;
        for (const std::string& l : lines)
            n += l.rfind(start, 0) == 0 && l.find(part) != std::string::npos;
        return n;
    }

  private:
    template <class... Args>
    void add(const char* format, Args... args) {
        char text[256];
        std::snprintf(text, sizeof text, format, args...);
        lines.emplace_back(text);
    }
};

// The editor's drawing of TOP in `view` (basic units) as zota opens it from the folder.
std::vector<std::string> editor_strokes(const SceneView& view) {
    auto e = std::make_unique<::zota::editor::Editor>();
    EXPECT_TRUE(::zota::editor::start_editor(*e));
    EXPECT_TRUE(::zota::editor::open_cell(*e, ::zota::editor::test::scene_cell));
    e->view.view_cx = view.centre_x;
    e->view.view_cy = view.centre_y;
    e->view.view_size = view.size;
    ::zota::editor::normalise_view(e->view, e->geometry, e->constants.drawing_resolution);
    Recorder recorder;
    const DrawingStyle style = ::zota::editor::drawing_style(*e);
    const DrawingWindow window = ::zota::editor::drawing_window(*e);
    ObjectDrawing objects(e->store, e->font, style, window, e->drawing.memory, recorder);
    DrawingAbort abort;
    const ActiveCell active{&e->files, e->active_cell, e->active_rank, ParkRule::save};
    EXPECT_TRUE(draw_active_cell(active, objects, abort, 0));
    screen::close_screen();
    return recorder.lines;
}

// The plot program's drawing of TOP in the same view, given in physical units as the
// editor's "Plot" gives it, at the default page.
std::vector<std::string> plot_strokes(const SceneView& view) {
    PlotDrawing drawing;
    std::string error;
    EXPECT_TRUE(drawing.read(error)) << error;
    EXPECT_TRUE(drawing.open_cell(::zota::editor::test::scene_cell, error)) << error;
    const double u = drawing.constants().units_per_physical;
    const PageLayout page = page_layout(PlotOptions{});
    const PlotView v =
        drawing.view_of(view.centre_x / u, view.centre_y / u, view.size / u,
                        static_cast<double>(page.picture_height) / page.picture_width);
    Recorder recorder;
    EXPECT_TRUE(drawing.draw(v, recorder));
    return recorder.lines;
}

class Agreement : public ::testing::Test {
  protected:
    void SetUp() override {
        ::zota::editor::test::write_scene_drawing("VGA", ::zota::test::product_dir() + "/TFF.DBD");
        ::zota::test::write_file("wait.txt", "wait 1000000000\n");
        setenv("ZOTA_SCREEN", "headless", 1);
        platform::set_script_path("wait.txt");
    }
    void TearDown() override { platform::set_script_path(""); }
    // The display switches of the constants file that add to the drawing: cell names (N),
    // centre lines (C), text origins (T), instance outlines (I).
    static void switches_on() {
        Constants c;
        ASSERT_EQ(read_constants(c), 1);
        c.switch_n = c.switch_c = c.switch_t = c.switch_i = 1;
        ASSERT_EQ(write_constants(c), 1);
    }
    ::zota::test::ScratchDir dir_;
};

TEST_F(Agreement, TheFittedSceneIsDrawnAlike) {
    // "Fit" of TOP's extent in the editor's drawing area (413 / 525).
    const SceneView fitted = [] {
        CellDirectory directory;
        EXPECT_TRUE(read_directory(directory));
        const CellEntry* top = directory.entry(directory.find_cell("TOP"));
        const double w = static_cast<double>(top->right) - top->left;
        const double h = static_cast<double>(top->top) - top->bottom;
        return SceneView{(static_cast<double>(top->left) + top->right) * 0.5,
                         (static_cast<double>(top->bottom) + top->top) * 0.5,
                         std::max(w, h / (413.0 / 525)) * 1.0499999523162842};
    }();
    const std::vector<std::string> screen = editor_strokes(fitted);
    EXPECT_EQ(plot_strokes(fitted), screen);
    // What the comparison covers: outlined instances (outline-only in dash 0, too small in
    // dash 1), the rank rule, filled and dashed objects.
    Recorder r;
    r.lines = screen;
    EXPECT_EQ(r.count("wrong rank"), 1);
    EXPECT_GT(r.count("rect", "colour 7 dash FF fill 0"), 0);    // outline-only
    EXPECT_GT(r.count("rect", "colour 7 dash AA fill 0"), 0);    // too small
    EXPECT_GT(r.count("rect", "colour 15 dash FF fill 14"), 0);  // selected outline-only
    EXPECT_GT(r.count("rect", "fill 13"), 0);
    EXPECT_GT(r.count("line", "fill 10"), 0);  // the closed polygon
}

TEST_F(Agreement, CloseViewsWithTheDisplaySwitchesAreDrawnAlike) {
    switches_on();
    for (const SceneView& view : {wires_view, close_view}) {
        const std::vector<std::string> screen = editor_strokes(view);
        EXPECT_EQ(plot_strokes(view), screen) << view.centre_x << " " << view.size;
        Recorder r;
        r.lines = screen;
        EXPECT_GT(r.count("origin"), 0);   // T
        EXPECT_GT(r.count("segment"), 0);  // C
    }
}

}  // namespace
}  // namespace zota::plot::test
