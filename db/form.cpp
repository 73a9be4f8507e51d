/*
 * Turns the text of a form file into settings, as a full set, a reduced pair of values or a plain
 * listing. The read functions fetch the bytes and report a missing or unreadable file, while the
 * parse functions work on memory alone and first reset their result, so nothing survives from an
 * earlier read. Each line is tested against the keys, and when a single-value key is repeated the
 * last line wins. The pool folder is tidied, and the full set's font default applied, only after
 * the last line.
 */
#include "db/form.h"

#include <cstdlib>

#include "db/text_lines.h"

namespace zota {

namespace {

// Keys whose value replaces one field. Those that name files, folders or commands keep the
// case and the length of the line as read; the rest take the upper-cased 40-character cut.
struct FormKey {
    const char* key;
    std::string FormSettings::*field;
    bool keeps_case;
};
// A line with nothing after the "=" still replaces its field, so a bare "FDISK=" leaves floppy
// empty instead of "A:".
constexpr FormKey form_keys[] = {
    {"RDISK=", &FormSettings::ram_disk, true},
    {"FDISK=", &FormSettings::floppy, true},  // the interchange commands' default folder
    {"VMODE=", &FormSettings::video_mode, false},
    {"HCOPY=", &FormSettings::hardcopy_command, true},
    {"PLOT=", &FormSettings::plot_program, true},
    {"TEXT=", &FormSettings::font_path, true},
    {"POOL=", &FormSettings::pool_dir, true},
    {"MMODE=", &FormSettings::memory_mode_text, false},
};

struct CommandKey {
    const char* key;
    bool rescmd;
};
constexpr CommandKey command_keys[] = {{"ONECMD=", false}, {"RESCMD=", true}};

constexpr std::string_view fkey_key = "FKEY=";
constexpr std::string_view layer_key = "LAYER=";
constexpr std::size_t layer_name_chars = 4;
constexpr int highest_layer = 64;

// The integer at the front of `text` as atoi takes it: blanks, a sign, digits; 0 for none.
long long leading_integer(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    // The value stops growing once it reaches 1000000, so a long run of digits cannot overflow:
    // 123456789 gives 1234567, still far above the highest layer.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < 1000000) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// The pool folder is a folder of this system: "\" separators become "/", and it always ends
// in "/" so cell names can be put straight after it.
void normalise_pool(std::string& pool) {
    for (char& c : pool) {
        if (c == '\\') c = '/';
    }
    // An empty folder must stay empty, because a "/" added to it would turn "no pool" into the
    // root folder.
    if (!pool.empty() && pool.back() != '/') pool += '/';
}

void add_layer_entry(FormSettings& settings, std::string_view cut) {
    if (settings.layer_count >= FormSettings::layer_table_capacity) return;
    LayerTableEntry& entry = settings.layer_table[settings.layer_count++];
    entry = LayerTableEntry();
    entry.name.assign(cut.substr(layer_key.size(), layer_name_chars));
    // The search starts at the front of the line, so "LAYER=POLY 12" gives the name "POLY" and the
    // number 12. With 65 or -1 in place of 12 the entry still takes up a slot, with layer number
    // 0.
    std::size_t blank = cut.find(' ');
    long long number = blank == std::string_view::npos ? 0 : leading_integer(cut.substr(blank + 1));
    // A number that is no layer would index past the per-layer tables: an empty slot instead.
    entry.layer_number = number >= 0 && number <= highest_layer ? static_cast<std::int16_t>(number)
                                                                : std::int16_t{0};
}

}  // namespace

void parse_form(std::string_view bytes, FormSettings& settings,
                const std::string& default_font_path, const FormCommandHook& on_command) {
    settings = FormSettings();
    LineReader lines(bytes);
    std::string_view line;
    while (lines.next(line, form_line_chars)) {
        // Matched on the uncut line, so a binding keeps its case and up to 74 characters. The
        // count starts at 1 because slot 0 is taken, so the first binding lands in slot 1 and a
        // 40th is passed over.
        if (starts_with_no_case(line, fkey_key) && settings.fkey_count < FormSettings::fkey_slots) {
            settings.fkey_texts[settings.fkey_count++].assign(line.substr(fkey_key.size()));
        }
        // The 40 characters include the key, so a VMODE= value keeps at most 34. The cut is a
        // separate copy, which leaves the line as read for the fields that keep their case.
        std::string cut = ascii_upper(line.substr(0, form_value_chars));
        std::string_view upper(cut);
        if (upper.starts_with(layer_key)) add_layer_entry(settings, upper);
        for (const FormKey& key : form_keys) {
            std::string_view name(key.key);
            if (!upper.starts_with(name)) continue;
            // The key is matched in the upper-cased cut, but its length skips the same characters
            // in the line as read.
            settings.*key.field =
                key.keeps_case ? line.substr(name.size()) : upper.substr(name.size());
        }
        for (const CommandKey& key : command_keys) {
            std::string_view name(key.key);
            // The label points into this line's cut and is valid only during the call, so a hook
            // that needs it later must copy it. The hook runs while later lines are still unread.
            // Calling an empty std::function would throw, hence the test.
            if (upper.starts_with(name) && on_command)
                on_command(upper.substr(name.size()), key.rescmd);
        }
    }
    // This also covers a TEXT= line without a value, and has to follow the loop so that any TEXT=
    // line can come first.
    if (settings.font_path.empty()) settings.font_path = default_font_path;
    normalise_pool(settings.pool_dir);
}

bool read_form(FormSettings& settings, const std::string& default_font_path,
               const FormCommandHook& on_command, const std::string& path) {
    std::string bytes;
    TextFileStatus status = read_text_file(path, bytes);
    // Any other status goes on to be parsed with the bytes delivered. On failure the font path
    // stays empty, since the default is applied only in parse_form.
    if (status == TextFileStatus::missing || status == TextFileStatus::unreadable) {
        settings = FormSettings();
        return false;
    }
    parse_form(bytes, settings, default_font_path, on_command);
    return true;
}

std::vector<std::string> form_listing(std::string_view bytes) {
    std::vector<std::string> listing;
    LineReader lines(bytes);
    std::string_view line;
    while (lines.next(line, form_line_chars)) {
        if (!starts_with_no_case(line, fkey_key)) listing.emplace_back(line);
    }
    return listing;
}

bool read_form_listing(std::vector<std::string>& lines, const std::string& path) {
    std::string bytes;
    TextFileStatus status = read_text_file(path, bytes);
    // Cleared before the status is tested, so a failed read leaves no old listing behind.
    lines.clear();
    if (status == TextFileStatus::missing || status == TextFileStatus::unreadable) return false;
    lines = form_listing(bytes);
    return true;
}

void parse_form_reduced(std::string_view bytes, ReducedForm& form) {
    constexpr std::string_view pool_key = "POOL=";
    constexpr std::string_view mmode_key = "MMODE=";
    form = ReducedForm();
    LineReader lines(bytes);
    std::string_view line;
    while (lines.next(line, form_line_chars)) {
        if (starts_with_no_case(line, pool_key)) form.pool_dir.assign(line.substr(pool_key.size()));
        std::string_view cut = line.substr(0, form_value_chars);
        if (cut.starts_with(mmode_key)) form.memory_mode_text.assign(cut.substr(mmode_key.size()));
    }
    normalise_pool(form.pool_dir);
}

bool read_form_reduced(ReducedForm& form, const std::string& path) {
    std::string bytes;
    TextFileStatus status = read_text_file(path, bytes);
    if (status == TextFileStatus::missing || status == TextFileStatus::unreadable) {
        form = ReducedForm();
        return false;
    }
    parse_form_reduced(bytes, form);
    return true;
}

bool find_product_drive(std::string& value) {
    value.clear();
    for (const char* name : {"ZOTADRIVE", "zotadrive"}) {
        const char* set = std::getenv(name);
        // A variable that is set but empty counts as not set, so the lower-case name is tried
        // next.
        if (set && *set) {
            value = set;
            return true;
        }
    }
    return false;
}

}  // namespace zota
