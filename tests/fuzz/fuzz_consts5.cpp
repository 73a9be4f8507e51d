// CONSTS5.DBD readers on any bytes. Beyond surviving the input, whatever the full reader kept
// must write as a file that reads back valid and writes the same bytes again: the editor
// writes the file at every save, and a file it cannot read back would stop its next start.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "db/constants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zota::Constants constants;
    static_cast<void>(zota::parse_constants(bytes, constants));
    std::string written = zota::format_constants(constants);
    zota::Constants again;
    if (zota::parse_constants(written, again) != 1) std::abort();
    if (zota::format_constants(again) != written) std::abort();

    for (auto reader : {zota::ScaleReader::extractor, zota::ScaleReader::checker}) {
        zota::ConstantsScale scale;
        if (zota::parse_constants_scale(bytes, reader, scale) == 1 &&
            !(scale.units_per_physical > 0)) {
            std::abort();
        }
        if (scale.unit_name.size() > 41) std::abort();
    }
    return 0;
}
