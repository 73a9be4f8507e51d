/*
 * Surrounds a run of zotaplot with its input and its result: a small drawing is written into the
 * current folder, the program is run there, and the plot it makes is turned into plain pixels. The
 * drawing and the run meet only through files in that folder, so a test must stay in the same one
 * from writing to reading.
 */
#include "tests/plot/plot_fixture.h"

#include <cairo.h>

#include <memory>

#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/layer_style.h"
#include "db/store.h"
#include "tests/support/golden.h"

namespace zota::plot::test {

void write_small_drawing() {
    Constants c;
    set_constant_defaults(c);
    // The arrays count from 0 and the layers from 1, so index 1 is layer 2 and index 4 is layer 5.
    c.fill_pattern[1] = 8;
    c.dash_pattern[2] = 1;
    c.fill_pattern[3] = 13;
    c.fill_pattern[4] = 13;
    c.colour_letters.clear();
    // The eight letters repeat over the layers: layer 2 gets "o", layer 5 "c", and layer 9 "r"
    // again.
    for (int layer = 1; layer <= Constants::layers; ++layer)
        c.colour_letters.push_back("roygcbmw"[(layer - 1) % 8]);
    EXPECT_NE(write_constants(c), 0);

    auto store = std::make_unique<ObjectStore>();
    CellDirectory directory;
    CellFiles files(*store, directory);
    ObjectStore& s = *store;
    // The one store is started afresh for each cell. LEAF and BAR are saved before TOP because its
    // instances need the numbers those saves return.
    s.start_cell();
    EXPECT_NE(append_box(s, 2, -201, -201, 201, -101), 0);
    const IntPoint line[] = {{-399, 100}, {399, 100}};
    EXPECT_NE(append_path(s, 3, 0, line, 2), 0);
    const int leaf = save_new_cell(files, "LEAF", 1);
    s.start_cell();
    EXPECT_NE(append_box(s, 5, 0, 0, 100, 20), 0);
    const int bar = save_new_cell(files, "BAR", 1);
    s.start_cell();
    EXPECT_NE(append_instance(s, 0, leaf, 0, 0, 0), 0);
    EXPECT_NE(append_instance(s, 0, bar, -300, 200, 1), 0);
    EXPECT_NE(append_box(s, 4, 301, 301, 401, 401), 0);
    EXPECT_NE(save_new_cell(files, "TOP", 2), 0);
    // Written last, when all three cells have been entered.
    EXPECT_NE(write_directory(directory), 0);
}

bool read_png(const std::string& path, Image& image) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns a surface object even on failure, and that too has to be released.
        cairo_surface_destroy(s);
        return false;
    }
    // Whatever the file's format, drawn onto an opaque surface of known layout.
    image.width = cairo_image_surface_get_width(s);
    image.height = cairo_image_surface_get_height(s);
    // A new surface of this format is black, so transparent parts of the picture come out black.
    cairo_surface_t* rgb =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(rgb);
    const unsigned char* data = cairo_image_surface_get_data(rgb);
    // Rows may be padded, so they are stepped by the stride and not by the width. The top byte of
    // each pixel is unused and is masked off below.
    const int stride = cairo_image_surface_get_stride(rgb);
    image.pixels.resize(static_cast<std::size_t>(image.width) *
                        static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)] =
                reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFFu;
    cairo_surface_destroy(rgb);
    cairo_surface_destroy(s);
    return true;
}

bool read_plot(const std::string& path, Image& image) {
    // Anything but png or svg, including a name without a dot, is handled as PDF.
    const std::string extension = path.substr(path.rfind('.') + 1);
    if (extension == "png" || extension == "PNG") return read_png(path, image);
    // pdftoppm adds ".png" itself, so it is given the name only up to ".seen".
    const std::string picture = path + ".seen.png";
    if (extension == "svg" || extension == "SVG") {
        return ::zota::test::run("rsvg-convert -d 72 -p 72 -o '" + picture + "' '" + path + "'")
                       .status == 0 &&
               read_png(picture, image);
    }
    // pdftoppm smooths an image pattern drawn at its own size, so the page is rendered four
    // times finer and each pixel taken from the middle of its 4 x 4 block.
    constexpr int finer = 4;
    Image fine;
    if (::zota::test::run("pdftoppm -r " + std::to_string(72 * finer) + " -png -singlefile '" +
                          path + "' '" + path + ".seen'")
                .status != 0 ||
        !read_png(picture, fine))
        return false;
    // A partial block at the edge is dropped: 2101 / 4 = 525. Pixel 3 is taken from 3 * 4 + 2 =
    // 14, within its block 12 to 15.
    image.width = fine.width / finer;
    image.height = fine.height / finer;
    image.pixels.resize(static_cast<std::size_t>(image.width) *
                        static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)] =
                fine.at(x * finer + finer / 2, y * finer + finer / 2);
    return true;
}

PlotRun run_plot(const std::string& arguments, const std::string& environment) {
    PlotRun r;
    // The arguments reach the shell as written, so callers quote them where needed. Errors go to a
    // file of their own to keep them apart from the output, and each run overwrites it.
    const ::zota::test::RunResult result = ::zota::test::run(
        "env ZOTA_FIXED_TIME=1 " + environment + " " + ::zota::test::product_dir() + "/zotaplot " +
        arguments + " 2> plot_err.txt");
    r.status = result.status;
    r.out = result.output;
    r.err = ::zota::test::read_file("plot_err.txt");
    return r;
}

std::uint32_t palette_rgb(int colour) {
    // The colour is used directly as an index, so it must lie within the palette. Components 255,
    // 128, 0 give 0xFF8000, the same form as the pixels of an Image.
    const auto c = drawing_palette(false)[static_cast<std::size_t>(colour)];
    return (std::uint32_t{colour_component_8bit(c[0])} << 16) |
           (std::uint32_t{colour_component_8bit(c[1])} << 8) | colour_component_8bit(c[2]);
}

}  // namespace zota::plot::test
