#include "extract/setup.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "db/text_lines.h"
#include "platform/printer_names.h"

namespace zota::extract {

const std::array<SetupField, setup_field_count> setup_fields = {{
    {"Name of Cell ", 6, 10, 28, "???", 8, "cell"},
    {"Header File ", 8, 10, 26, "", 45, "header"},
    {"Footer File ", 9, 10, 26, "", 45, "footer"},
    {"Interconnect Layers ", 11, 10, 27, "0", 40, "layers"},
    {"Interconnect Capacitance ", 12, 10, 27, "0", 15, "capacitance"},
    {"Named Node Text Layer ", 14, 10, 25, "0", 2, "named"},
    {"Connector Text Layer ", 14, 45, 25, "0", 2, "connector"},
    {"Device Name Text Layer ", 15, 10, 25, "0", 2, "device"},
    {"Parameter Text Layer ", 15, 45, 25, "0", 2, "parameter"},
    {"Check:  Opens ", 17, 10, 30, "y", 1, "opens"},
    {"Shorts ", 17, 28, 30, "y", 1, "shorts"},
    {"Floats ", 17, 39, 30, "y", 1, "floats"},
    {"Devices ", 17, 50, 30, "y", 1, "devices"},
    {"Virtual Node Prefix ", 19, 10, 29, "n", 8, "prefix"},
    {"Error Destination ", 19, 45, 29, "FILE", 4, "errors"},
}};

namespace {

// A text layer value as a whole number limited to 1..64; text that is no number reads as 0.
std::string clamp_layer(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    const long layer = value < 1 ? 1 : value > 64 ? 64 : value;
    return std::to_string(layer);
}

}  // namespace

Setup default_setup() {
    Setup setup;
    platform::set_default_values(setup_fields, setup.values);
    parse_interconnect_layers(setup.values[interconnect_layers_field], setup.groups);
    return setup;
}

void read_setup_text(const std::string& text, Setup& setup) {
    platform::read_setup_values(text, setup.values, setup_value_capacity);
}

bool read_setup_file(const std::string& path, Setup& setup) {
    return platform::read_setup_values_file(path, setup.values, setup_value_capacity);
}

std::string setup_text(const Setup& setup) {
    return platform::setup_values_text(setup.values);
}

bool write_setup_file(const std::string& path, const Setup& setup) {
    return platform::write_setup_values_file(path, setup.values);
}

float capacitance_value(const std::string& text) {
    const auto value = static_cast<float>(std::strtod(text.c_str(), nullptr));
    return std::isfinite(value) && value >= 0 ? value : 0.0f;
}

bool capacitance_usable(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(static_cast<float>(value)) && value >= 0;
}

void normalise_setup(Setup& setup) {
    auto& v = setup.values;
    // The cell name is a cell-directory name (upper case); header and footer name files
    // and keep their case.
    v[cell_name_field] = ascii_upper(v[cell_name_field]);
    for (const int field : {named_node_layer_field, connector_layer_field, device_name_layer_field,
                            parameter_layer_field})
        v[static_cast<std::size_t>(field)] = clamp_layer(v[static_cast<std::size_t>(field)]);
    for (const int field :
         {check_opens_field, check_shorts_field, check_floats_field, check_devices_field})
        if (v[static_cast<std::size_t>(field)] != "y") v[static_cast<std::size_t>(field)] = "n";
    parse_interconnect_layers(v[interconnect_layers_field], setup.groups);
    // "inf" and "nan" read as reals too, and a negative value would write negative
    // capacitors: none of them is a capacitance per area, and each means none.
    setup.capacitance = capacitance_value(v[capacitance_field]);
    // Seven digits do not always give the 32-bit real back (near the top of a decade two of
    // them meet one real): the text is taken round again until reading it gives the real that
    // writes it, so that normalising the normalised setup changes nothing.
    std::string text;
    for (int round = 0; round < 4; ++round) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(setup.capacitance));
        if (text == buffer) break;
        text = buffer;
        setup.capacitance = capacitance_value(text);
    }
    v[capacitance_field] = text;
    sys::normalise_destination(v[error_destination_field]);
}

std::string apply_override(const std::string& word, Setup& setup) {
    return platform::apply_setup_setting(word, setup_fields, setup.values);
}

}  // namespace zota::extract
