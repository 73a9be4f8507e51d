// Draws every character of a text font as a PNG, to look at the glyphs:
//   font_sheet [FONT.DBD [OUT.png]]   (defaults: the install tree's TFF.DBD, font_sheet.png)
// The upper part shows codes 32..127 in six rows of sixteen, each on its own faint 16 x 16
// grid with the baseline marked; below, sample lines set with the editor's character advance
// (0.75 x size), so spacing and descenders show as in a drawing.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/text_font.h"

namespace {

constexpr int cell = 72;        // pixels per glyph box
constexpr int glyph_size = 60;  // text size in pixels: grid step 4
constexpr int margin = 12;
constexpr int width = 16 * cell + 2 * margin;
constexpr int sheet_rows = 6;
constexpr int sample_lines = 3;
constexpr int height = sheet_rows * cell + sample_lines * cell + 2 * margin;

struct Image {
    std::vector<unsigned char> rgb = std::vector<unsigned char>(width * height * 3, 255);
    void put(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    void line(int x0, int y0, int x1, int y1, unsigned char r, unsigned char g, unsigned char b) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            for (int ox = 0; ox < 2; ++ox)
                for (int oy = 0; oy < 2; ++oy)
                    put(x0 + ox, y0 + oy, r, g, b);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }
};

// Strokes one text with its origin (grid (0, 0) of the first character) at pixel (x, y).
void draw_text(Image& image, const zota::TextFont& font, const std::string& text, int x, int y,
               long size) {
    const long advance = zota::character_advance(size, 0.75);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        for (const zota::GridPolygon& polygon : zota::character_polygons(font, code)) {
            for (std::size_t k = 0; k < polygon.size(); ++k) {
                const std::size_t from = k == 0 ? 0 : k - 1;
                const zota::FontPoint a = zota::place_character_point(
                    polygon[from], static_cast<int>(i), size, advance, 0, {x, y});
                const zota::FontPoint b = zota::place_character_point(
                    polygon[k], static_cast<int>(i), size, advance, 0, {x, y});
                // The font's y is upwards, the image's downwards.
                image.line(static_cast<int>(a.x), static_cast<int>(2 * y - a.y),
                           static_cast<int>(b.x), static_cast<int>(2 * y - b.y), 0, 0, 0);
            }
        }
    }
}

bool write_png(const Image& image, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, &image.rgb[static_cast<std::size_t>(y * width * 3)]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string font_path = argc > 1 ? argv[1] : ZOTA_PRODUCT_DIR "/TFF.DBD";
    const char* out = argc > 2 ? argv[2] : "font_sheet.png";
    zota::TextFont font;
    if (zota::load_font(font_path, font) != 1) {
        std::fprintf(stderr, "font_sheet: cannot read %s\n", font_path.c_str());
        return 1;
    }
    Image image;
    const int step = glyph_size / 15;
    for (int k = 0; k < zota::font_characters; ++k) {
        const int left = margin + (k % 16) * cell + 4;
        const int bottom = margin + (k / 16) * cell + cell - 6;
        for (int g = 0; g <= 15; ++g) {
            const unsigned char shade = g == 3 ? 150 : 225;  // grid row 3 is the baseline
            image.line(left, bottom - g * step, left + 15 * step, bottom - g * step, shade, 225,
                       255);
            image.line(left + g * step, bottom, left + g * step, bottom - 15 * step, 225, 225, 255);
        }
        draw_text(image, font, std::string(1, static_cast<char>(32 + k)), left, bottom, glyph_size);
    }
    const char* samples[sample_lines] = {"The quick brown fox jumps over the lazy dog.",
                                         "SPHINX OF BLACK QUARTZ, JUDGE MY VOW! 0123456789",
                                         "gjpqy {[(<#$%&@>)]} ~^_|\\/ \"'`*+-=:;?"};
    for (int s = 0; s < sample_lines; ++s)
        draw_text(image, font, samples[s], margin,
                  margin + sheet_rows * cell + s * cell + cell / 2 + 10, 30);
    if (!write_png(image, out)) {
        std::fprintf(stderr, "font_sheet: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
