/*
 * Holds the table of setup fields and brings their values into the form a run expects. Values
 * arrive from the defaults, the setup file, an override word or the screen editor, and are stored
 * as given; normalise_setup is the one step that checks them and carries resolution and distance
 * into the quantities. It therefore has to come after any change and before a run. Reading,
 * writing and overrides are passed on to the shared platform functions.
 */
#include "drc/setup.h"

#include <cstdio>

#include "db/text_lines.h"
#include "drc/check_language.h"
#include "platform/printer_names.h"

namespace zota::drc {

// Entries must stand in the order of Field, which indexes both this table and the values. The
// setup file goes by the same order, so moving an entry would give saved values to the wrong
// fields.
const std::array<SetupField, setup_field_count> setup_fields = {{
    {"Name of Cell to DRC ", 6, 10, 28, "???", 8, "cell"},
    {"Name of Check File ", 8, 10, 26, "???.CHK", 36, "check"},
    {"Name of Summary File ", 9, 10, 26, "ZOTADRC.SUM", 40, "summary"},
    {"Summary Destination ", 11, 10, 29, "FILE", 4, "destination"},
    {"Starting Check Number ", 13, 10, 27, "1", 2, "start"},
    {"Finishing Check Number ", 13, 45, 27, "1", 2, "finish"},
    {"Enable HCPY Command ", 15, 10, 30, "y", 1, "hcpy"},
    {"Enable PAUSE Command ", 15, 45, 30, "y", 1, "pause"},
    {"HCPY Command Line ", 16, 10, 30, "", 40, "hcpyline"},
    {"Resolution= ", 18, 10, 26, "", 12, "resolution"},
    {"Distance= ", 18, 45, 26, "", 12, "distance"},
    {"Area Left= ", 20, 10, 25, "", 12, "left"},
    {"Area Bottom= ", 20, 45, 25, "", 12, "bottom"},
}};

Setup default_setup() {
    Setup setup;
    platform::set_default_values(setup_fields, setup.values);
    return setup;
}

void read_setup_text(std::string_view text, Setup& setup) {
    platform::read_setup_values(text, setup.values, setup_value_capacity);
}

bool read_setup_file(const std::string& path, Setup& setup) {
    return platform::read_setup_values_file(path, setup.values, setup_value_capacity);
}

// Only `values` is written. hardcopy_command is not saved and has to be derived again by
// normalise_setup after a read.
std::string setup_text(const Setup& setup) {
    return platform::setup_values_text(setup.values);
}

bool write_setup_file(const std::string& path, const Setup& setup) {
    return platform::write_setup_values_file(path, setup.values);
}

std::string number_field_text(double value, const std::string& unit_name, Field field) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    std::string text = buffer + unit_name;
    const auto limit =
        static_cast<std::size_t>(setup_fields[static_cast<std::size_t>(field)].max_length);
    // The cut takes the unit first: 1234567 with "um" gives "1.23457e+06um", 13 characters, and a
    // field of 12 keeps "1.23457e+06u".
    if (text.size() > limit) text.resize(limit);
    return text;
}

namespace {

// The name part of a path: a "." in a folder name does not give the file an extension.
bool has_extension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // The search starts after the last slash: in "lib.v2/main" it begins at "main", finds no dot,
    // and so ".CHK" is added.
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.find('.', name) != std::string::npos;
}

std::string general_text(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

// The setup screen also calls this from its left_field hook, so values already in canonical form
// come through here again; a check file name that has its ".CHK", for instance, is not extended
// twice.
void normalise_setup(Setup& setup, CheckQuantities& q, const SetupContext& context) {
    // Only the cell name is a directory name; the check and summary names are files of a
    // case-sensitive system and are kept as typed.
    setup[cell_name_field] = ascii_upper(setup[cell_name_field]);
    std::string& check_file = setup[check_file_field];
    if (!has_extension(check_file)) check_file += ".CHK";
    // The lookup needs the upper-case name, so it follows the conversion. With no lookup function
    // given, no cell counts as present.
    if (!context.cell_exists || !context.cell_exists(setup[cell_name_field]))
        setup[cell_name_field] = "???";
    for (const Field f : {starting_check_field, finishing_check_field})
        if (read_count(setup[f]) == 0) setup[f] = "1";
    // Only a lower-case "y" enables; "Y", "yes" and an empty field all become "n".
    for (const Field f : {enable_pause_field, enable_hcpy_field})
        if (setup[f] != "y") setup[f] = "n";
    const bool printer =
        sys::normalise_destination(setup[summary_destination_field], context.printer_ready);
    // A pause offers its own hardcopy key.
    if (printer || setup[enable_pause_field] == "y") setup[enable_hcpy_field] = "n";
    // Copied whatever the enable field says, so a command here does not mean that HCPY is enabled.
    setup.hardcopy_command = setup[hcpy_command_field];
    apply_resolution_rules(q, setup[resolution_field], setup[distance_field]);
    // The fields take back what the rules left in `q`, which may differ from what was typed. An
    // empty field stays empty even though `q` holds a value.
    if (!setup[resolution_field].empty()) setup[resolution_field] = general_text(q.res);
    if (!setup[distance_field].empty()) setup[distance_field] = general_text(q.dst);
    // The unit is added last, from the field's own text, so resolution and distance must already
    // have been written back from `q`. An area edge typed as 12.50 becomes "12.5um" when the unit
    // is "um".
    for (const Field f : {resolution_field, distance_field, area_left_field, area_bottom_field})
        if (!setup[f].empty())
            setup[f] = number_field_text(read_real(setup[f]), context.unit_name, f);
}

std::string apply_override(std::string_view word, Setup& setup) {
    return platform::apply_setup_setting(word, setup_fields, setup.values);
}

}  // namespace zota::drc
