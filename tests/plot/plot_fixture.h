#pragma once
// The plot tests' helpers: a small drawing made with the database's writers, running the
// built zotaplot as a user does, and reading back the pictures it makes (PNG itself, SVG
// through rsvg-convert, PDF through pdftoppm) as pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace zota::plot::test {

// The small drawing, in the current folder, 10 basic units to the um. Layers: 2 orange with
// fill 8, 3 yellow with dash 1, 4 green filled solid, 5 cyan filled solid.
//   LEAF  (rank 1): a box of layer 2 from (-201, -201) to (201, -101) and a wire of width 0
//                   on layer 3 from (-399, 100) to (399, 100)
//   BAR   (rank 1): a box of layer 5 from (0, 0) to (100, 20)
//   TOP   (rank 2): LEAF at (0, 0); BAR at (-300, 200) turned a quarter (orientation 1); its
//                   own box of layer 4 from (301, 301) to (401, 401)
// Plotted as "TOP 0 0 105 --size=525x413" a basic unit is half a pixel and world (x, y) is at
// page (262.5 + x / 2, 206.5 - y / 2).
void write_small_drawing();
inline constexpr const char* small_view = "--size=525x413 TOP 0 0 105";

// A picture as 0xRRGGBB per pixel.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};
// Reads a PNG file; false when it cannot be read.
bool read_png(const std::string& path, Image& image);
// The picture of a plot file of any of the three formats, one pixel a point for SVG and PDF.
bool read_plot(const std::string& path, Image& image);

struct PlotRun {
    int status = -1;
    std::string out, err;
};
// Runs the built zotaplot in the current folder with `arguments` (ZOTA_FIXED_TIME set).
PlotRun run_plot(const std::string& arguments, const std::string& environment = "");

// The drawing palette's colours as pictures show them.
std::uint32_t palette_rgb(int colour);

}  // namespace zota::plot::test
