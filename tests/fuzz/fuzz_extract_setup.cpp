// ZOTACIR.SET as the extractor reads it, then brought into canonical form, written out and
// read back: the canonical form must be a fixed point, and every value must fit its field.
#include <cstddef>
#include <cstdint>
#include <string>

#include "extract/setup.h"

using namespace zota::extract;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup setup = default_setup();
    read_setup_text(std::string(reinterpret_cast<const char*>(data), size), setup);
    for (const std::string& value : setup.values)
        if (value.size() > setup_value_capacity) __builtin_trap();
    normalise_setup(setup);
    const std::string written = setup_text(setup);
    Setup again = default_setup();
    read_setup_text(written, again);
    // A value holding a line end, or ending in the CR that the reader takes for part of a
    // CR LF, cannot survive the file; everything else must.
    bool plain = true;
    for (const std::string& value : setup.values)
        plain = plain && value.find('\n') == std::string::npos &&
                (value.empty() || value.back() != '\r');
    if (plain) {
        normalise_setup(again);
        if (again.values != setup.values) __builtin_trap();
    }
    return 0;
}
