#pragma once
// The compiler setup: the 15 fields of the setup screen with their screen places and editing
// limits, their values, the setup file ZOTACIR.SET that keeps them between runs, and the
// canonical form every value is brought into before a run.
#include <array>
#include <cstdint>
#include <string>

#include "extract/interconnect.h"
#include "platform/setup_fields.h"

namespace zota::extract {

constexpr int setup_field_count = 15;
constexpr std::size_t setup_value_capacity = 45;  // characters of any value
constexpr const char* setup_file_name = "ZOTACIR.SET";

// The fields of the setup screen (platform/setup_fields.h): labels stand on background 8.
using SetupField = platform::SetupField;

enum Field : int {
    cell_name_field,
    header_file_field,
    footer_file_field,
    interconnect_layers_field,
    capacitance_field,
    named_node_layer_field,
    connector_layer_field,
    device_name_layer_field,
    parameter_layer_field,
    check_opens_field,
    check_shorts_field,
    check_floats_field,
    check_devices_field,
    virtual_prefix_field,
    error_destination_field,
};

extern const std::array<SetupField, setup_field_count> setup_fields;

struct Setup {
    std::array<std::string, setup_field_count> values;
    // Derived by normalise_setup from the values.
    InterconnectGroups groups;
    float capacitance = 0.0f;  // picofarads per square physical unit; 0 = no parasitic caps
};

// Every field at its default value, groups and capacitance derived from them.
Setup default_setup();

// Reads ZOTACIR.SET-format text: line k is the value of field k. Missing lines keep the
// current values; a line's newline (and a CR before it) is dropped, a NUL ends the value,
// and anything past 45 characters is cut.
void read_setup_text(const std::string& text, Setup& setup);
// Reads the file into `setup`; false (setup unchanged) when it cannot be opened.
[[nodiscard]] bool read_setup_file(const std::string& path, Setup& setup);
// The 15 lines of the file, each ended by "\n".
std::string setup_text(const Setup& setup);
// Replaces the file atomically; false when it cannot be written (the old file is kept).
[[nodiscard]] bool write_setup_file(const std::string& path, const Setup& setup);

// Interconnect Capacitance as normalise_setup takes it: a finite real of 0 or more, else 0.
float capacitance_value(const std::string& text);
// Whether a typed capacitance is one (finite and not negative); a batch run refuses others.
bool capacitance_usable(const std::string& text);

// Brings every value into its canonical form: the cell name and the error destination in
// upper case (file names keep their case: they name files on a case-sensitive system), text
// layers as whole numbers limited to 1..64, checks "y" or "n" (only exactly "y" stays "y"),
// the capacitance as a 32-bit real written with 7 significant digits, the error destination
// "FILE", a ready printer's name or empty. Also derives `groups` and `capacitance`.
void normalise_setup(Setup& setup);

// Applies "KEY=VALUE" (KEY one of the fields' `key` names, case-free) to `setup`. Returns an
// empty string on success, otherwise a message saying what is wrong with the word.
std::string apply_override(const std::string& word, Setup& setup);

}  // namespace zota::extract
