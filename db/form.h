#pragma once
// FORM.DBD: the installation's settings, one KEY=value per line, read once at start-up from the
// drawing directory. Keys are case-free. Values of TEXT=, POOL=, RDISK=, HCOPY= and PLOT= name
// files, folders or commands: they keep their case and may use the whole line, because an
// upper-cased or cut path breaks on a case-sensitive file system. Every other value is taken
// in upper case from the line cut to 40 characters.
//
// Lines: a line ends at "\n" (a "\r" before it is dropped) and keeps at most 79 characters; the
// rest of a longer line is passed over, so it can never be read as a line of its own. A NUL
// byte ends a line's text. Only the first text_file_limit bytes (db/text_lines.h) are read.
//
// Product drive: on this system the product folder is found by the platform layer
// (sys::product_root(), sys::host_path()), which db does not include. Callers therefore build
// the suite form of a product file with an empty drive prefix ("\ZOTA5\TFF.DBD"), map it with
// sys::host_path and hand the result to read_form as the default font path.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zota {

inline constexpr const char* form_file_name = "FORM.DBD";
inline constexpr int form_line_chars = 79;   // characters kept of a line
inline constexpr int form_value_chars = 40;  // the cut line of case-free keys and values

// One entry of the layer table shown in layer-table mode.
struct LayerTableEntry {
    std::string name;               // at most 4 characters, upper case
    std::int16_t layer_number = 0;  // 1..64; 0 is an empty slot
    bool in_view = false;           // marks of the layer-attribute screen
    bool in_open = false;
};

struct FormSettings {
    static constexpr int fkey_slots = 40;  // slot 0 "HELP" and 39 bindings
    static constexpr int layer_table_capacity = 28;

    // Function-key bindings in file order, case kept; slot 0 is always "HELP".
    std::array<std::string, fkey_slots> fkey_texts;
    int fkey_count = 1;  // filled slots, slot 0 included
    std::array<LayerTableEntry, layer_table_capacity> layer_table;
    int layer_count = 0;

    std::string ram_disk;          // only its first letter is used; empty: no RAM disk
    std::string floppy = "A:";     // default source and destination of the interchange
    std::string video_mode;        // the display's name for the screen size
    std::string hardcopy_command;  // run by "Hcpy"
    std::string plot_program;      // empty: "Plot" does nothing
    std::string font_path;         // never empty after a read_form that found the file
    std::string pool_dir;          // empty, or a folder ending in "/"
    std::string memory_mode_text;  // "DOS", "EMS", "XMS", "DISK" or empty (chosen later)

    FormSettings() { fkey_texts[0] = "HELP"; }
};

// Called for each ONECMD= (rescmd false) and RESCMD= (rescmd true) line, in file order, with
// the label as the line gives it after the "=" (upper case, within the 40-character cut). The
// editor applies it to its command tables.
using FormCommandHook = std::function<void(std::string_view label, bool rescmd)>;

// Reads `path` into `settings`, which starts from the defaults. An empty font path after the
// last line becomes `default_font_path`; a non-empty pool folder gets its backslashes turned
// into "/" and a "/" appended when it does not end in one. More than 39 FKEY= or 28 LAYER=
// lines, unknown keys and malformed lines are ignored. LAYER=: the name is the first 4
// characters after "=" and the layer number the integer after the first blank of the line (0
// when there is none, or when it lies outside 0..64). Returns false when the file cannot be
// opened or read (settings then hold the defaults).
[[nodiscard]] bool read_form(FormSettings& settings, const std::string& default_font_path,
                             const FormCommandHook& on_command = {},
                             const std::string& path = form_file_name);
// The same on bytes in memory.
void parse_form(std::string_view bytes, FormSettings& settings,
                const std::string& default_font_path, const FormCommandHook& on_command = {});

// The lines of the form file listing: every line that does not begin with "FKEY=" (case
// ignored), as read (at most 79 characters, line end dropped), in file order. False when the
// file cannot be opened or read.
[[nodiscard]] bool read_form_listing(std::vector<std::string>& lines,
                                     const std::string& path = form_file_name);
std::vector<std::string> form_listing(std::string_view bytes);

// What the extractor and the checker take of FORM.DBD. POOL= is found with the key in any
// case; MMODE= only as written in upper case, and its value is kept exactly as written, so a
// caller compares it with "DOS", "EMS", "XMS" or "DISK" as it stands. Lines are not turned to
// upper case; the pool folder follows the rule of read_form.
struct ReducedForm {
    std::string pool_dir;
    std::string memory_mode_text;
};
// False when the file cannot be opened or read (`form` then holds empty fields).
[[nodiscard]] bool read_form_reduced(ReducedForm& form, const std::string& path = form_file_name);
void parse_form_reduced(std::string_view bytes, ReducedForm& form);

// Reports whether ZOTADRIVE (or, when that is not set, zotadrive) is set, and its value in
// `value` (empty when neither is). On this system it names the folder that plays the part of
// the product drive's root; the platform layer resolves product paths from it.
bool find_product_drive(std::string& value);

}  // namespace zota
