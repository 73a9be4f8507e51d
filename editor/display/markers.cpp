/*
 * Draws a bitmap found by id in a constant table, set bit by set bit, shifted so that its hot spot
 * falls on the given pixel.
 */
#include "editor/display/markers.h"

#include <cstdint>

#include "platform/screen.h"

namespace zota::editor {

namespace {

struct Marker {
    int id;
    int width, height;
    int hot_x, hot_y;
    // One row is 16 bits, so a marker can have at most 16 columns and 15 rows. The diamond's first
    // row, 0x1000, has only the bit of column 3 set, which is also its hot_x, so that pixel lands
    // exactly on x.
    std::uint16_t rows[15];  // leftmost pixel in the top bit
};

// clang-format off
constexpr Marker markers[] = {
    {marker::pointer, 11, 11, 5, 5,
     {0x0400, 0x0400, 0x0400, 0x0400, 0x0000, 0xF1E0, 0x0000, 0x0400, 0x0400, 0x0400, 0x0400}},
    {marker::diamond, 7, 7, 3, 3, {0x1000, 0x2800, 0x4400, 0x8200, 0x4400, 0x2800, 0x1000}},
    {marker::plus, 7, 7, 3, 3, {0x1000, 0x1000, 0x1000, 0xFE00, 0x1000, 0x1000, 0x1000}},
    {marker::cross, 7, 7, 3, 3, {0x8200, 0x4400, 0x2800, 0x1000, 0x2800, 0x4400, 0x8200}},
    {marker::bold_pointer, 11, 11, 5, 5,
     {0x0E00, 0x0E00, 0x0E00, 0x0E00, 0xF1E0, 0xF1E0, 0xF1E0, 0x0E00, 0x0E00, 0x0E00, 0x0E00}},
    {marker::origin, 15, 15, 7, 7,
     {0x0100, 0x0100, 0x0100, 0x07C0, 0x0920, 0x1110, 0x1110, 0xFFFE, 0x1110, 0x1110, 0x0920,
      0x07C0, 0x0100, 0x0100, 0x0100}},
};
// clang-format on

}  // namespace

void draw_marker_at(int id, int x, int y, int colour) {
    const screen::ClipRect all = screen::whole_screen();
    for (const Marker& m : markers) {
        if (m.id != id) continue;
        for (int r = 0; r < m.height; ++r)
            for (int c = 0; c < m.width; ++c)
                if (m.rows[r] & (0x8000u >> c))
                    screen::put_pixel(x - m.hot_x + c, y - m.hot_y + r, colour, all);
        // Ids are unique in the table, so the search ends with the first match.
        return;
    }
}

}  // namespace zota::editor
