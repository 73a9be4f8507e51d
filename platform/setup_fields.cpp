/*
 * Moves setup values between one array of strings in table order and the field defaults, a text
 * file and KEY=VALUE words. Only its line position ties a stored value to its field, so reordering
 * the table changes the meaning of existing files. Reading leaves values without a line untouched,
 * so defaults have to be set beforehand.
 */
#include "platform/setup_fields.h"

#include "db/atomic_file.h"
#include "db/text_lines.h"

namespace zota::platform {

void set_default_values(std::span<const SetupField> fields, std::span<std::string> values) {
    for (std::size_t k = 0; k < fields.size() && k < values.size(); ++k)
        values[k] = fields[k].default_value;
}

void read_setup_values(std::string_view text, std::span<std::string> values, std::size_t capacity) {
    LineReader lines(text);
    std::string_view line;
    // An empty line still sets its value to the empty string; only lines missing at the end leave
    // values as they were.
    for (std::size_t k = 0; k < values.size() && lines.next(line, capacity); ++k)
        values[k] = std::string(line);
}

bool read_setup_values_file(const std::string& path, std::span<std::string> values,
                            std::size_t capacity) {
    std::string text;
    const TextFileStatus status = read_text_file(path, text);
    if (status == TextFileStatus::missing || status == TextFileStatus::unreadable) return false;
    read_setup_values(text, values, capacity);
    return true;
}

std::string setup_values_text(std::span<const std::string> values) {
    std::string text;
    // A value must not hold a newline, or every later value would be read back into the wrong
    // field.
    for (const std::string& value : values)
        text += value + "\n";
    return text;
}

bool write_setup_values_file(const std::string& path, std::span<const std::string> values) {
    return write_file_atomically(path, setup_values_text(values));
}

std::string apply_setup_setting(std::string_view word, std::span<const SetupField> fields,
                                std::span<std::string> values) {
    // The first '=' splits the word, so "cell=A=B" gives the value "A=B", and "cell=" sets an
    // empty one.
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos)
        return "'" + std::string(word) + "' is not of the form FIELD=VALUE";
    const std::string_view key = word.substr(0, equals);
    const std::string_view value = word.substr(equals + 1);
    for (std::size_t k = 0; k < fields.size() && k < values.size(); ++k) {
        const SetupField& field = fields[k];
        if (ascii_upper(key) != ascii_upper(field.key)) continue;
        // Checked before the assignment, so a refused word leaves the old value in place.
        if (value.size() > static_cast<std::size_t>(field.max_length))
            return "the value of '" + std::string(key) + "' is longer than " +
                   std::to_string(field.max_length) +
                   (field.max_length == 1 ? " character" : " characters");
        values[k] = std::string(value);
        return "";
    }
    return "'" + std::string(key) + "' is not a setup field";
}

}  // namespace zota::platform
