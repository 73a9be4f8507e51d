// ZOTADRC.SET of any bytes, normalised, written back and read again; every line also tried as
// a command-line setting.
#include <cstdint>
#include <string>

#include "drc/setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zota::drc;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Setup setup = default_setup();
    read_setup_text(text, setup);
    // Each scale starts from the setup as read, through a copy, so the changes made for one do not
    // reach the next.
    for (const double scale : {1000.0, 0.001, 1e9}) {
        CheckQuantities q = initial_quantities(scale);
        SetupContext context;
        // Only TOP exists and no printer is ready, so a cell name can pass or fail while a printer
        // always fails.
        context.cell_exists = [](std::string_view name) { return name == "TOP"; };
        context.printer_ready = [](std::string_view) { return false; };
        context.unit_name = "um";
        Setup copy = setup;
        normalise_setup(copy, q, context);
        Setup again = default_setup();
        read_setup_text(setup_text(copy), again);
        normalise_setup(again, q, context);
    }
    std::size_t start = 0;
    // With <= an empty text still gives one empty line, and a text that closes with a line break
    // gives a last empty one.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        apply_override(line, setup);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return 0;
}
