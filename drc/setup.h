#pragma once
// The checker setup: the 13 fields of the setup screen with their places and editing limits,
// their values, the setup file ZOTADRC.SET that keeps them between runs (line k is field k's
// value), and the canonical form the values are brought into before a run.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "drc/tiling.h"
#include "platform/setup_fields.h"

namespace zota::drc {

inline constexpr int setup_field_count = 13;
inline constexpr std::size_t setup_value_capacity = 41;  // what a value (and a file line) holds
inline constexpr std::size_t setup_edit_limit = 40;      // what the screen editor accepts
inline constexpr const char* setup_file_name = "ZOTADRC.SET";

// The fields of the setup screen (platform/setup_fields.h): labels stand on the setup's
// background.
using SetupField = platform::SetupField;

enum Field : int {
    cell_name_field,
    check_file_field,
    summary_file_field,
    summary_destination_field,
    starting_check_field,
    finishing_check_field,
    enable_hcpy_field,
    enable_pause_field,
    hcpy_command_field,
    resolution_field,
    distance_field,
    area_left_field,
    area_bottom_field,
};

extern const std::array<SetupField, setup_field_count> setup_fields;

struct Setup {
    std::array<std::string, setup_field_count> values;
    // Derived by normalise_setup: the command line of the hardcopy program ("" = none).
    std::string hardcopy_command;

    std::string& operator[](Field f) { return values[static_cast<std::size_t>(f)]; }
    const std::string& operator[](Field f) const { return values[static_cast<std::size_t>(f)]; }
};

Setup default_setup();

// ZOTADRC.SET text: line k is the value of field k. Missing lines keep the current values; a
// line's newline (and a CR before it) is dropped, a NUL ends it, and it holds at most
// setup_value_capacity characters.
void read_setup_text(std::string_view text, Setup& setup);
// False (setup unchanged) when the file cannot be read.
[[nodiscard]] bool read_setup_file(const std::string& path, Setup& setup);
// The 13 lines, each ended by "\n".
std::string setup_text(const Setup& setup);
// Replaces the file atomically; false when it cannot be written (the old file is kept).
[[nodiscard]] bool write_setup_file(const std::string& path, const Setup& setup);

// What normalisation needs besides the values.
struct SetupContext {
    // Whether the cell directory holds a cell of this (upper-case) name.
    std::function<bool(std::string_view)> cell_exists;
    // Whether the printer of this destination name reports ready (none: no printer is).
    std::function<bool(std::string_view)> printer_ready;
    std::string unit_name;
};

// Brings every value into its canonical form: the cell name in upper case and "???" when the
// directory lacks it; the check file name with ".CHK" appended when its own name has no "."
// (file names keep their case: they name files on a case-sensitive system); check numbers that
// read as 0 made "1"; the enable fields "y" or "n"; the summary destination a ready printer,
// "FILE" or empty; HCPY disabled when the summary goes to a printer or PAUSE is enabled; the
// resolution and distance rules applied to `q` (which they change as they would at the start of
// a check) and the four number fields written as numbers with the unit name. Also derives
// `hardcopy_command`.
void normalise_setup(Setup& setup, CheckQuantities& q, const SetupContext& context);

// A number field's value as written back: "%g" of `value` followed by the unit name, cut to
// the field's maximum length.
std::string number_field_text(double value, const std::string& unit_name, Field field);

// Applies "KEY=VALUE" (KEY one of the fields' `key` names, without regard to case) to `setup`.
// Returns an empty string on success, otherwise what is wrong with the word.
std::string apply_override(std::string_view word, Setup& setup);

}  // namespace zota::drc
