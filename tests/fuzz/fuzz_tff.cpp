// Any bytes as a text font file: every record decodes, and encoding the decoded polygons
// again stays inside the record.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "db/text_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zota::TextFont font;
    font.bytes.fill(255);
    std::memcpy(font.bytes.data(), data, std::min(size, font.bytes.size()));
    for (int code = 0; code < 256; ++code) {
        const auto polygons = zota::character_polygons(font, code);
        std::uint8_t record[zota::font_record_size];
        const int used = zota::encode_character(polygons, record);
        if (used < 1 || used > zota::font_record_size || record[zota::font_record_size - 1] != 255)
            __builtin_trap();
        for (const auto& polygon : polygons)
            for (const auto& point : polygon)
                zota::place_character_point(point, code, static_cast<long>(size) - 1000, code - 64,
                                            code & 7, {static_cast<long>(size), -1});
    }
    return 0;
}
