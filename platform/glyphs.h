#pragma once
// Character pictures for the screens, made at build time from the Debian console fonts (the
// PSF fonts of console-setup-linux) by platform/tools/make_glyphs.cpp. Each glyph is one byte
// per row, top row first, bit 7 the leftmost pixel.
#include <cstdint>

namespace zota::platform {

constexpr int glyph_width = 8;
constexpr int cell_glyph_height = 16;
constexpr int small_glyph_height = 12;

// All 256 characters of code page 437 as 8 x 16 cells, as the text console shows them in a
// window: 0 and 255 are blank, 1..31 and 127 the screen symbols.
extern const std::uint8_t cp437_glyphs[256][cell_glyph_height];

// The 8 x 12 glyphs of the pixel screen's text cells, drawn 2 rows below the cell top: 32..126
// ASCII, 24..27 the arrows up, down, right, left, 127 a delta. Every other code is blank here
// (draw_text_cells leaves such cells alone).
extern const std::uint8_t small_glyphs[256][small_glyph_height];

}  // namespace zota::platform
