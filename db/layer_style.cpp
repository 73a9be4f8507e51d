/*
 * Builds the palette and the per-layer colour indices from small constant tables. Letters become
 * indices through letter_colours, and an index gets its red, green and blue only in the array
 * drawing_palette returns. The layer colours start from default_layer_colours, and
 * apply_colour_letters then overwrites those that have a letter.
 */
#include "db/layer_style.h"

namespace zota {

namespace {

// Standard VGA colours, components 0..63.
constexpr Palette vga_colours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};
struct Replacement {
    int index;
    std::uint8_t rgb[3];
};
constexpr Replacement replaced_colours[] = {
    {5, {63, 42, 21}}, {9, {21, 42, 63}}, {11, {0, 63, 63}}, {12, {63, 0, 21}}};
constexpr std::uint8_t mono_grey = 42;

struct LetterColour {
    char letter;
    int colour;
};
constexpr LetterColour letter_colours[] = {{'r', 12}, {'o', 5}, {'y', 14}, {'g', 10},
                                           {'c', 11}, {'b', 9}, {'m', 13}, {'w', 7}};

}  // namespace

Palette drawing_palette(bool mono) {
    Palette p = vga_colours;
    if (mono) {
        // Indices 0 and 15 keep black and white; 7 already is this grey and 8 stays darker.
        for (int i = 1; i <= 14; ++i)
            if (i != 7 && i != 8)
                p[static_cast<std::size_t>(i)] = {mono_grey, mono_grey, mono_grey};
        return p;
    }
    for (const Replacement& r : replaced_colours)
        p[static_cast<std::size_t>(r.index)] = {r.rgb[0], r.rgb[1], r.rgb[2]};
    return p;
}

int colour_for_letter(char letter) {
    for (const LetterColour& lc : letter_colours)
        if (lc.letter == letter) return lc.colour;
    return 7;
}

char letter_for_colour(int colour) {
    for (const LetterColour& lc : letter_colours)
        if (lc.colour == colour) return lc.letter;
    return 'w';
}

LayerColours default_layer_colours() {
    LayerColours colours{};
    // Layer 1 takes letter 0; layer 9 gives (9 - 1) % 8 = 0 and starts the eight letters again.
    for (std::size_t layer = 1; layer < colours.size(); ++layer)
        colours[layer] =
            static_cast<std::uint8_t>(colour_for_letter(default_colour_letters[(layer - 1) % 8]));
    return colours;
}

void apply_colour_letters(const std::string& letters, LayerColours& colours) {
    // A short line leaves the later layers as they were, and letters past the 64th are not read.
    for (std::size_t layer = 1; layer < colours.size(); ++layer)
        if (layer - 1 < letters.size())
            colours[layer] = static_cast<std::uint8_t>(colour_for_letter(letters[layer - 1]));
}

}  // namespace zota
