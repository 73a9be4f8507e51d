// Any bytes as a character cell's .BP5 file: reading within the font maker's limits, walking
// the vertex chains (broken or circular) and installing the character must neither crash nor
// hang, and the record must stay whole.
#include <cstdint>
#include <cstdio>

#include "fontgen/character_cell.h"
#include "fontgen/font_maker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb")
                               : std::fopen("/dev/null", "rb");
    if (!file) return 0;
    zota::fontgen::CharacterCell cell;
    const bool ok = zota::fontgen::read_character_cell(file, cell);
    std::fclose(file);
    if (!ok) return 0;
    zota::TextFont font;
    font.bytes.fill(255);
    zota::fontgen::install_character(font, 'A', zota::fontgen::cell_polygons(cell));
    if (font.bytes[static_cast<std::size_t>(zota::font_record_offset('A') + zota::font_record_size -
                                            1)] != 255)
        __builtin_trap();
    return 0;
}
