#pragma once
// How the layers look wherever a cell is drawn: the colour index of each layer's letter, the
// 16 colours behind the indices, the line styles and the fill patterns. The editor's screen
// and the plot take them from here, so a layer looks the same in both.
#include <array>
#include <cstdint>
#include <string>

namespace zota {

// Colour indices of the drawing (0..15): black is the background, instance outlines are light
// grey, the contents of a selected instance and picked stretches white.
inline constexpr int background_colour = 0;
inline constexpr int outline_colour = 7;
inline constexpr int highlight_colour = 15;

// The 16 colours, red, green and blue each 0..63: the standard VGA colours with orange 5, blue
// 9, cyan 11 and red 12 replaced; with `mono` indices 1..6 and 9..14 are all light grey, so
// every layer shows as light grey on black.
using Palette = std::array<std::array<std::uint8_t, 3>, 16>;
Palette drawing_palette(bool mono);
// A palette component 0..63 as 0..255, as pictures of the drawing show it.
constexpr std::uint8_t colour_component_8bit(std::uint8_t v) {
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

// Layer colour letters r o y g c b m w and their colour indices. An index that is none of the
// eight is written as 'w'; a letter that is none of them reads as 7 (white's index).
int colour_for_letter(char letter);
char letter_for_colour(int colour);
// The letters layers 1..64 take in turn before any constants file is read.
inline constexpr const char* default_colour_letters = "roygcbmw";

// Colour indices of layers 1..64 (entry 0 unused): the default letters, then each layer that
// has a letter in `letters` (the constants file's line, one letter a layer) takes its colour.
using LayerColours = std::array<std::uint8_t, 65>;
LayerColours default_layer_colours();
void apply_colour_letters(const std::string& letters, LayerColours& colours);

// Line styles: one bit per drawn pixel along a line, from bit 0 upwards, repeating every 8
// pixels. Dash 0 and any number above 6 are solid.
inline constexpr std::uint8_t solid_dash = 0xFF;
inline constexpr int dash_pattern_count = 7;   // 0..6 may be chosen; 0 is solid
inline constexpr int fill_pattern_count = 14;  // 0..13 may be chosen; 0 is no fill
inline constexpr int solid_fill = 13;
inline constexpr int hatch_fill = 14;  // only for selected outline-only instances

namespace layer_style_tables {
inline constexpr std::uint8_t dashes[dash_pattern_count] = {0xFF, 0xAA, 0x88, 0x80,
                                                            0xCC, 0xF0, 0xE4};
// clang-format off
inline constexpr std::uint8_t fills[hatch_fill + 1][8] = {
    {},
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},
    {0x08, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x11, 0x00},
    {0x00, 0x00, 0x22, 0x00, 0x00, 0x00, 0x22, 0x00},
    {0x11, 0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00},
    {0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88, 0x00},
    {0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55},
    {0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA},
    {0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x80},
    {0x40, 0x80, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20},
    {0x04, 0x02, 0x01, 0x80, 0x40, 0x20, 0x10, 0x08},
    {0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x01, 0x02},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x44, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00},
};
// clang-format on
}  // namespace layer_style_tables

inline std::uint8_t dash_byte(int dash) {
    return dash >= 0 && dash < dash_pattern_count ? layer_style_tables::dashes[dash] : solid_dash;
}
// Fill patterns 1..14: 8 bytes, byte y mod 8 for pixel row y, bit 7 - (x mod 8) for column x,
// so patterns are fixed to the picture and meet without seams. Null for 0 or above 14 (no
// fill).
inline const std::uint8_t* fill_bytes(int fill) {
    return fill >= 1 && fill <= hatch_fill ? layer_style_tables::fills[fill] : nullptr;
}

}  // namespace zota
