// zotahcpy as the editor and the checker start it: the handed-over picture as PNG and PDF
// files (the PDF rendered back gives the same pixels), numbered names, printing through lp,
// and its refusals.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/golden.h"
#include "xfr_fixture.h"

namespace zota::xfr::test {
namespace {

namespace fs = std::filesystem;
using zota::test::read_file;
using zota::test::run;
using zota::test::write_file;

// A 64 x 48 picture of a few coloured blocks, as a screen shot would hold.
void write_picture(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 48);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 4, 4, 20, 10);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 1, 1);
    cairo_rectangle(cr, 30, 20, 3, 25);
    cairo_fill(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

// The RGB pixels of a PNG, or "" when it cannot be read; with `step`, the centre pixel of each
// step x step block (a picture rendered at `step` times its size).
std::string pixels(const std::string& path, int step = 1) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::string out;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = step / 2; y < cairo_image_surface_get_height(s); y += step)
            for (int x = step / 2; x < cairo_image_surface_get_width(s); x += step) {
                const unsigned char* p = data + y * stride + 4 * x;
                out.append(reinterpret_cast<const char*>(p), 3);
            }
    }
    cairo_surface_destroy(s);
    return out;
}

TEST(Hardcopy, WritesThePictureAsPngAndPdf) {
    zota::test::ScratchDir dir;
    write_picture("SCREEN.PNG");
    const std::string handed = "ZOTA_SCREEN_PNG=" + dir.file("SCREEN.PNG") + " ";
    // The editor's own markers in its HCOPY= line are passed over.
    const auto png = run(handed + zotahcpy() + " .90 X -o 'shot#.png' 2>&1");
    ASSERT_EQ(png.status, 0) << png.output;
    EXPECT_EQ(read_file("shot1.png"), read_file("SCREEN.PNG"));
    ASSERT_EQ(run(handed + zotahcpy() + " -o 'shot#.png'").status, 0);
    EXPECT_TRUE(fs::exists("shot2.png"));
    const auto pdf = run(zotahcpy() + " --input SCREEN.PNG -o shot.PDF 2>&1");
    ASSERT_EQ(pdf.status, 0) << pdf.output;
    EXPECT_EQ(read_file("shot.PDF").rfind("%PDF-", 0), 0u);
    ASSERT_EQ(run(zotahcpy() + " --input SCREEN.PNG --pdf -o shot.any").status, 0);
    EXPECT_EQ(read_file("shot.any").rfind("%PDF-", 0), 0u);
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed: the PDF is not rendered back";
    // Rendered at five times 96 pixels to the inch, each screen pixel is a 5 x 5 block of its
    // own colour (a renderer may soften the blocks' edges, not their centres).
    ASSERT_EQ(run("pdftoppm -r 480 -png -singlefile shot.PDF back").status, 0);
    const std::string back = pixels("back.png", 5);
    EXPECT_TRUE(back == pixels("SCREEN.PNG")) << "the PDF renders other pixels";
}

TEST(Hardcopy, PrintsThroughLp) {
    zota::test::ScratchDir dir;
    write_picture("SCREEN.PNG");
    // A stand-in for CUPS' lp that keeps its arguments and the file it was given.
    fs::create_directory("bin");
    ASSERT_TRUE(write_file("bin/lp", "#!/bin/sh\necho \"$@\" > " + dir.file("lp.args") +
                                         "\nfor last; do :; done\ncp \"$last\" " +
                                         dir.file("printed") + "\n"));
    fs::permissions("bin/lp", fs::perms::owner_all);
    const std::string path = "PATH=" + dir.file("bin") + ":/usr/bin:/bin ";
    const auto r = run(path + zotahcpy() + " --input SCREEN.PNG --printer office 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string args = read_file("lp.args");
    EXPECT_EQ(args.rfind("-s -t ZOTA hardcopy -o fit-to-page -d office /tmp/zotahcpy.", 0), 0u)
        << args;
    EXPECT_EQ(read_file("printed").rfind("%PDF-", 0), 0u);
    // Without -o the picture is printed.
    fs::remove("printed");
    ASSERT_EQ(run(path + zotahcpy() + " --input SCREEN.PNG").status, 0);
    EXPECT_TRUE(fs::exists("printed"));
    // A print command that fails is reported.
    ASSERT_TRUE(write_file("bin/lp", "#!/bin/sh\nexit 3\n"));
    const auto failed = run(path + zotahcpy() + " --input SCREEN.PNG 2>&1");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.output.find("lp could not print"), std::string::npos);
}

TEST(Hardcopy, Refusals) {
    zota::test::ScratchDir dir;
    ASSERT_TRUE(write_file("NOT.PNG", "not a picture"));
    write_picture("SCREEN.PNG");
    struct Case {
        std::string line;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"env -u ZOTA_SCREEN_PNG " + zotahcpy() + " -o a.png", 1, "ZOTA_SCREEN_PNG is not set"},
        {zotahcpy() + " --input NOSUCH.PNG -o a.png", 1, "cannot be read"},
        {zotahcpy() + " --input NOT.PNG -o a.png", 1, "not a PNG picture"},
        {zotahcpy() + " --input SCREEN.PNG -o a.jpg", 1, "name a .png or .pdf file"},
        {zotahcpy() + " --input SCREEN.PNG -o /no/such/folder/a.png", 1, "cannot be written"},
        {"PATH=/nonexistent " + zotahcpy() + " --input SCREEN.PNG", 1, "lp is not installed"},
        {zotahcpy() + " --input SCREEN.PNG stray", 2, "unexpected word"},
        {zotahcpy() + " -o", 2, "missing value"},
    };
    for (const Case& c : cases) {
        const auto r = run(c.line + " 2>&1");
        EXPECT_EQ(r.status, c.status) << c.line << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.line << ": " << r.output;
    }
}

}  // namespace
}  // namespace zota::xfr::test
