#pragma once
// The setup of a text-screen program (the extractor's ZOTACIR.SET, the checker's ZOTADRC.SET):
// a table of fields with their screen places, defaults, editing limits and command-line keys;
// the values, one string per field in table order; the setup file that keeps them between
// runs, line k holding the value of field k; and command-line settings "KEY=VALUE". Each
// program brings the values into its own canonical form; the rest is the same everywhere.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zota::platform {

struct SetupField {
    const char* label;
    int row;  // 1-based screen place of the label; the value is shown right after it
    int column;
    int colour;  // the label's foreground in the low four bits (16..31 are the same colours)
    const char* default_value;
    int max_length;   // the most characters the field holds
    const char* key;  // the field's name in command-line settings (`cell=INV`)
};

// Every value at its field's default.
void set_default_values(std::span<const SetupField> fields, std::span<std::string> values);

// Setup-file text: line k is the value of field k. Lines past the values and missing lines
// are left alone; a line's newline (and a CR before it) is dropped, a NUL ends it, and it
// keeps at most `capacity` characters (the rest of a longer line is passed over).
void read_setup_values(std::string_view text, std::span<std::string> values, std::size_t capacity);
// The same from a file; false (values unchanged) when it is missing or cannot be read.
[[nodiscard]] bool read_setup_values_file(const std::string& path, std::span<std::string> values,
                                          std::size_t capacity);
// The values as lines, each ended by "\n".
std::string setup_values_text(std::span<const std::string> values);
// Replaces the file atomically; false when it cannot be written (the old file is kept).
[[nodiscard]] bool write_setup_values_file(const std::string& path,
                                           std::span<const std::string> values);

// Applies "KEY=VALUE" (KEY one of the fields' keys, without regard to case) to its value.
// Returns an empty string on success, otherwise what is wrong with the word: "'WORD' is not
// of the form FIELD=VALUE", "'KEY' is not a setup field", "the value of 'KEY' is longer than
// N characters" (N the field's max_length; "1 character").
std::string apply_setup_setting(std::string_view word, std::span<const SetupField> fields,
                                std::span<std::string> values);

}  // namespace zota::platform
