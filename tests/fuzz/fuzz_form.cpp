// FORM.DBD readers (the editor's, the listing and the extractor's and checker's reduced one)
// on any bytes: they must survive it and keep every table and text within its bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "db/form.h"

namespace {

// Run on the pool folder of both readers: it may be empty, but otherwise it must end in '/', and
// no backslash may be left in it.
void check_pool(const std::string& pool) {
    if (!pool.empty() && pool.back() != '/') std::abort();
    if (pool.find('\\') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zota::FormSettings settings;
    std::size_t labels = 0;
    zota::parse_form(bytes, settings, "/ZOTA5/TFF.DBD", [&](std::string_view label, bool) {
        if (label.size() > zota::form_value_chars) std::abort();
        ++labels;
    });
    // A label cannot come from less than one byte, so more labels than input bytes means the
    // parser reported text it never read.
    if (labels > size) std::abort();
    if (settings.fkey_count < 1 || settings.fkey_count > zota::FormSettings::fkey_slots)
        std::abort();
    // The first key text must stay HELP whatever the input holds.
    if (settings.fkey_texts[0] != "HELP") std::abort();
    if (settings.layer_count < 0 ||
        settings.layer_count > zota::FormSettings::layer_table_capacity) {
        std::abort();
    }
    // The count was checked just above, so this loop cannot leave the table. Layer number 0 is
    // accepted as well as 1 to 64.
    for (int i = 0; i < settings.layer_count; ++i) {
        const zota::LayerTableEntry& entry = settings.layer_table[i];
        if (entry.name.size() > 4 || entry.layer_number < 0 || entry.layer_number > 64)
            std::abort();
    }
    // Unlike the pool folder, the font path may not be empty, even for empty input.
    if (settings.font_path.empty() || settings.font_path.size() > zota::form_line_chars)
        std::abort();
    check_pool(settings.pool_dir);

    for (const std::string& line : zota::form_listing(bytes)) {
        if (line.size() > zota::form_line_chars) std::abort();
    }

    zota::ReducedForm reduced;
    zota::parse_form_reduced(bytes, reduced);
    check_pool(reduced.pool_dir);
    if (reduced.memory_mode_text.size() > zota::form_value_chars) std::abort();
    return 0;
}
