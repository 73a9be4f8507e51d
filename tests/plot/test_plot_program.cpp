// The plot program run as a user runs it: the pictures it makes in each format (looked at as
// pixels: the layers' colours, a fill pattern, a dash, a placed and turned cell, the title
// line), its command line and its failures, and the editor's "Plot" making one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/layer_style.h"
#include "db/store.h"
#include "tests/editor/session.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/golden.h"
#include "tools/zotaplot/plot_page.h"

namespace zota::plot::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;
using ::zota::test::write_file;

// Page pixel of a world point of the small drawing's view (see small_view).
int page_x(int x) {
    return static_cast<int>(262.5 + x / 2.0);
}
int page_y(int y) {
    return static_cast<int>(206.5 - y / 2.0);
}

constexpr std::uint32_t black = 0x000000, white = 0xFFFFFF;

// What every format must show of the small drawing, pixel by pixel.
void expect_small_drawing(const Image& image, const std::string& format) {
    SCOPED_TRACE(format);
    ASSERT_EQ(image.width, 525);
    ASSERT_EQ(image.height, 413 + 37);  // the title line under the picture
    const std::uint32_t orange = palette_rgb(5), yellow = palette_rgb(14), green = palette_rgb(10),
                        cyan = palette_rgb(11);
    // LEAF's box: fill 8 fixed to the page, row y takes byte y mod 8, column x bit 7 - x mod 8.
    const std::uint8_t* fill = fill_bytes(8);
    int wrong = 0;
    for (int y = page_y(-110); y <= page_y(-195); ++y)
        for (int x = page_x(-190); x <= page_x(190); ++x) {
            const bool lit = (fill[y & 7] >> (7 - (x & 7))) & 1u;
            wrong += image.at(x, y) != (lit ? orange : black);
        }
    EXPECT_EQ(wrong, 0) << "pixels of the fill pattern";
    // LEAF's wire, dash 1 (0xAA) from its first point: every second pixel from the second.
    wrong = 0;
    const int row = page_y(100), first = page_x(-399);
    for (int k = 8; k < 390; ++k)
        wrong += image.at(first + k, row) != ((0xAA >> (k & 7)) & 1 ? yellow : black);
    EXPECT_EQ(wrong, 0) << "pixels of the dash";
    EXPECT_EQ(image.at(first + 20, row - 2), black);
    // TOP's own box, and BAR turned a quarter about its origin at (-300, 200): it stands
    // from (-320, 200) to (-300, 300), where unturned it would lie flat to the right.
    EXPECT_EQ(image.at(page_x(350), page_y(350)), green);
    EXPECT_EQ(image.at(page_x(-310), page_y(250)), cyan);
    EXPECT_EQ(image.at(page_x(-250), page_y(210)), black);
    EXPECT_EQ(image.at(500, 380), black);
    // The title line: a rule across the page, the cell's name and date on the left and the
    // scale bar with its length on the right.
    for (int x : {0, 100, 524})
        EXPECT_EQ(image.at(x, 413), white) << x;
    int left = 0, right = 0;
    for (int y = 414; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            (x < 262 ? left : right) += image.at(x, y) != black;
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
}

TEST(PlotProgram, EachFormatShowsTheLayersStylesAndTheHierarchy) {
    ScratchDir dir;
    write_small_drawing();
    for (const char* file : {"small.png", "small.svg", "small.pdf"}) {
        const PlotRun r = run_plot(std::string("-o ") + file + " " + small_view);
        ASSERT_EQ(r.status, 0) << file << "\n" << r.out << r.err;
        EXPECT_EQ(r.out, std::string("zotaplot: ") + file + " written\n");
        EXPECT_EQ(r.err, "");
        Image image;
        ASSERT_TRUE(read_plot(file, image)) << file;
        expect_small_drawing(image, file);
    }
    // The picture as a whole, looked at and kept.
    EXPECT_TRUE(::zota::test::matches_golden("plot/small.png", read_file("small.png")));
}

TEST(PlotProgram, WithoutAViewTheWholeCellIsFittedAndTheFormatComesFromTheOptions) {
    ScratchDir dir;
    write_small_drawing();
    PlotRun r = run_plot("top");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "zotaplot: TOP.PDF written\n");
    EXPECT_EQ(read_file("TOP.PDF").rfind("%PDF-", 0), 0u);
    r = run_plot("--format=svg TOP");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file("TOP.SVG").find("<svg"), std::string::npos);
    r = run_plot("--format=png -o picture.pdf TOP");
    ASSERT_EQ(r.status, 0) << r.err;
    Image image;
    ASSERT_TRUE(read_png("picture.pdf", image));
    // The default width, and the editor's drawing-area proportions under the title.
    EXPECT_EQ(image.width, 1050);
    EXPECT_EQ(image.height, 826 + 74);
    // Fitted: TOP's extent (-399 .. 401 wide) fills the width with a 5% margin, so LEAF's
    // dashed wire runs almost from edge to edge.
    int lit = 0;
    for (int x = 0; x < 1050; ++x)
        for (int y = 0; y < 826; ++y)
            if (image.at(x, y) == palette_rgb(14)) {
                ++lit;
                break;
            }
    EXPECT_GT(lit, 400);
    // Dated by ZOTA_FIXED_TIME, the same plot gives the same bytes.
    const std::string before = read_file("TOP.PDF");
    ASSERT_EQ(run_plot("TOP").status, 0);
    EXPECT_EQ(read_file("TOP.PDF"), before);
    EXPECT_NE(before.find("/CreationDate (20000101000000)"), std::string::npos);
}

TEST(PlotProgram, HelpAndBadCommandLines) {
    ScratchDir dir;
    write_small_drawing();
    PlotRun r = run_plot("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: zotaplot ", 0), 0u);
    for (const char* part : {"CX CY SIZE", "Environment:", "ZOTA_FIXED_TIME", "Exit status:"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    EXPECT_EQ(r.err, "");

    struct Case {
        const char* arguments;
        const char* message;  // the first line on standard error
    };
    const Case cases[] = {
        {"--frobnicate TOP", "zotaplot: unknown option '--frobnicate'"},
        {"", "zotaplot: the cell to plot is missing"},
        {"TOP 1 2", "zotaplot: give the cell alone, or the cell, CX, CY and SIZE"},
        {"TOP x 0 10", "zotaplot: CX 'x' is not a number"},
        {"TOP 0 1e999 10", "zotaplot: CY '1e999' is not a number"},
        {"TOP 0 0 nan", "zotaplot: SIZE 'nan' is not a number"},
        {"TOP 0 0 -5", "zotaplot: SIZE '-5' is not above 0"},
        {"-o picture.gif TOP",
         "zotaplot: the format of 'picture.gif' is unknown: name it .png, "
         ".svg or .pdf, or give --format"},
        {"-o", "zotaplot: -o needs the name of the file to write"},
        {"--format=jpeg TOP", "zotaplot: unknown format 'jpeg': png, svg or pdf"},
        {"--size=10 TOP", "zotaplot: bad picture size '10': W or WxH, each 16 to 8000"},
        {"--size=100x TOP", "zotaplot: bad picture size '100x': W or WxH, each 16 to 8000"},
        {"--background=grey TOP", "zotaplot: unknown background 'grey': black or white"},
        {"'../X'", "zotaplot: '../X' is not a cell name"},
    };
    for (const Case& c : cases) {
        r = run_plot(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message) << c.arguments;
        EXPECT_NE(r.err.find("usage: zotaplot "), std::string::npos) << c.arguments;
    }
    // Nothing was written for any of them.
    EXPECT_FALSE(std::filesystem::exists("TOP.PDF"));
}

TEST(PlotProgram, FailuresSayWhyAndLeaveTheOldFile) {
    ScratchDir dir;
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"missing cell", [] {}, "NOSUCH", "zotaplot: Cell NOSUCH is Not in CELLS5.DBD!\n"},
        {"missing directory", [] { std::filesystem::remove("CELLS5.DBD"); }, "TOP",
         "zotaplot: CELLS5.DBD cannot be read!\n"},
        {"bad constants", [] { write_file("CONSTS5.DBD", "5.0\n10\num\n"); }, "TOP",
         "zotaplot: CONSTS5.DBD file is Incorrect!\n"},
        {"cell's geometry missing", [] { std::filesystem::remove("TOP.BP5"); }, "TOP",
         "zotaplot: Unable to Load File(s) of TOP!\n"},
        {"form refused", [] { std::filesystem::create_directory("FORM.DBD"); }, "TOP",
         "zotaplot: FORM.DBD cannot be read!\nFORM.DBD is not an ordinary file\n"},
        {"font missing", [] { write_file("FORM.DBD", "TEXT=NOFONT.DBD\n"); }, "TOP",
         "zotaplot: Text Font File NOFONT.DBD is Incorrect or Missing!\n"},
        {"output folder missing", [] {}, "-o nowhere/TOP.PDF TOP",
         "zotaplot: nowhere/TOP.PDF: cannot be written; an old file of that name is left as it "
         "was\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator("."))
            std::filesystem::remove_all(entry.path());
        write_small_drawing();
        write_file("TOP.PDF", "an older plot");
        c.damage();
        const PlotRun r = run_plot(c.arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_file("TOP.PDF"), "an older plot");
        EXPECT_FALSE(std::filesystem::exists("NOSUCH.PDF"));
        // No temporary file of a replacement is left beside it.
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << entry.path();
    }
}

TEST(PlotProgram, ProblemsInsideTheHierarchyAreReportedAndOutlinedAsOnTheScreen) {
    ScratchDir dir;
    write_small_drawing();
    std::filesystem::remove("BAR.BP5");
    const PlotRun r = run_plot(std::string("-o small.png ") + small_view);
    // Written, but with a cell that could not be drawn: the status says so.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "zotaplot: small.png written\n");
    EXPECT_EQ(r.err, "zotaplot: Unable to Load File(s) of BAR! it is drawn as its outline\n");
    Image image;
    ASSERT_TRUE(read_png("small.png", image));
    EXPECT_EQ(image.at(page_x(-310), page_y(250)), black);  // not filled: only outlined
    EXPECT_EQ(image.at(page_x(350), page_y(350)), palette_rgb(10));
}

// Objects reaching the world's edges seen through the smallest window: their points lie
// millions of pixels off the page, and what the picture shows of them must still be right.
TEST(PlotProgram, ObjectsFarBeyondThePictureAreCutToIt) {
    ScratchDir dir;
    write_small_drawing();
    auto store = std::make_unique<ObjectStore>();
    CellDirectory directory;
    ASSERT_TRUE(read_directory(directory));
    CellFiles files(*store, directory);
    store->start_cell();
    // A polygon round the middle of the world, and a wire crossing the window upwards.
    const IntPoint triangle[] = {
        {-8000000, -8000000}, {8000000, -8000000}, {0, 8000000}, {-8000000, -8000000}};
    EXPECT_NE(append_path(*store, 4, 0, triangle, 4), 0);
    const IntPoint wire[] = {{10, -8000000}, {10, 8000000}};
    EXPECT_NE(append_path(*store, 5, 4, wire, 2), 0);
    ASSERT_NE(save_new_cell(files, "HUGE", 1), 0);
    ASSERT_TRUE(write_directory(directory));
    // 64 basic units across 525 pixels: 8.2 pixels a unit.
    const PlotRun r = run_plot("--size=525x413 -o huge.png HUGE 0 0 6.4");
    ASSERT_EQ(r.status, 0) << r.err;
    Image image;
    ASSERT_TRUE(read_png("huge.png", image));
    int cyan = 0, green = 0;
    for (int y = 0; y < 413; ++y)
        for (int x = 0; x < 525; ++x) {
            cyan += image.at(x, y) == palette_rgb(11);
            green += image.at(x, y) == palette_rgb(10);
        }
    // The wire (drawn over the polygon, its layer is higher) is 4 units wide, a band of
    // about 33 pixels down the whole picture right of the middle; the polygon's fill covers
    // the rest.
    EXPECT_GT(cyan, 30 * 413);
    EXPECT_LT(cyan, 36 * 413);
    EXPECT_GT(green, 525 * 413 - 40 * 413);
    for (int y : {5, 206, 407}) {
        EXPECT_EQ(image.at(262 + 82, y), palette_rgb(11)) << y;
        EXPECT_EQ(image.at(100, y), palette_rgb(10)) << y;
    }
}

TEST(PlotProgram, TheScaleBarIsARoundLengthAndTheDateIsTheEditors) {
    struct Case {
        double per_unit, most, length;
    };
    const Case cases[] = {{1, 100, 100},       {1, 99, 50},
                          {2.625, 262.5, 100}, {2.625, 131, 20},  // 50 would be 131.25
                          {0.001, 1, 1000},    {40, 100, 2},
                          {3, 0.5, 0.1},       {1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(scale_bar_length(c.per_unit, c.most), c.length)
            << c.per_unit << " " << c.most;
    sys::DateTime when;
    when.year = 2000;
    when.month = 1;
    when.day = 2;
    EXPECT_EQ(title_date(when), "01-02-2000");
}

// The editor's "Plot" on the demo drawing: CHAIN's last view goes to zotaplot, which writes
// CHAIN.PDF, the same file zotaplot writes from the shell for that view.
TEST(PlotProgram, TheEditorsPlotOfTheDemoWritesThePlot) {
    ScratchDir dir;
    ASSERT_EQ(::zota::test::run(std::string(ZOTA_MAKE_DEMO) + " .").status, 0);
    write_file("FORM.DBD", read_file(::zota::test::source_dir() + "/data/demo/FORM.DBD"));
    const std::string script = ::zota::editor::test::switch_menu() +
                               ::zota::editor::test::drawing_menu(55) + "wait 2\n" +
                               ::zota::editor::test::cell_menu(5) + "wait 3\n";
    const ::zota::test::RunResult r =
        ::zota::editor::test::run_zota(script, "CHAIN", "ZOTA_FIXED_TIME=1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("zotaplot: CHAIN.PDF written"), std::string::npos) << r.output;
    const std::string from_editor = read_file("CHAIN.PDF");
    ASSERT_FALSE(from_editor.empty());
    // CHAIN's view kept in the demo's constants: centre (120, 0), 400 um wide.
    ASSERT_EQ(run_plot("-o BYHAND.PDF CHAIN 120 0 400").status, 0);
    EXPECT_EQ(read_file("BYHAND.PDF"), from_editor);
    Image image;
    ASSERT_TRUE(read_plot("CHAIN.PDF", image));
    EXPECT_EQ(image.width, 525);
    int cyan = 0;
    for (std::uint32_t p : image.pixels)
        cyan += p == palette_rgb(11);
    EXPECT_GT(cyan, 100);  // the n-wells' fill
}

}  // namespace
}  // namespace zota::plot::test
