// CELLS5.DBD: both readers, then the writer's text read back must give the same entries.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/cell_directory.h"

using namespace zota;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (bool reduced : {false, true}) {
        CellDirectory d;
        parse_directory(bytes, d, reduced);
        if (d.cell_count() > directory_capacity) __builtin_trap();
        for (int n = 1; n <= d.cell_count(); ++n) {
            is_valid_cell_name(d.entry(n)->name, d.cell_count());
            d.find_cell(d.entry(n)->name);
        }
        // A name with a blank or an empty name cannot survive the text form; such entries
        // come only from the builders, never from the reader.
        std::string text = format_directory(d);
        CellDirectory back;
        parse_directory(text, back, true);
        if (back.cell_count() != d.cell_count() || format_directory(back) != text) __builtin_trap();
    }
    return 0;
}
