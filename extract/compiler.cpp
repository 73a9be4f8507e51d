#include "extract/compiler.h"

#include <cstdio>

#include "db/cell_directory.h"
#include "db/named_file.h"
#include "db/text_lines.h"
#include "extract/node_passes.h"
#include "extract/shapes.h"
#include "platform/printer_names.h"
#include "platform/system.h"

namespace zota::extract {

namespace {

constexpr const char* error_list_name = "ZOTACIR.ERR";
constexpr int global_symbol_capacity = 15;
constexpr long counts_pause_ticks = 100;

}  // namespace

Compiler::Compiler(const std::vector<CellRecord>& cells, double units_per_physical,
                   CellSource& source, RunDisplay& display)
    : cells_(cells),
      units_per_physical_(units_per_physical),
      source_(source),
      display_(display),
      compiled_(cells.size() + 1, 0),
      global_of_cell_(cells.size() + 1, 0) {}

void Compiler::progress(const std::string& text) {
    display_.show_progress(text);
}

void Compiler::error(const std::string& text, ErrorStyle style) {
    if (display_.show_error(text, style, pause_on_error_)) abort_requested_ = true;
    error_list_.write(text + "\r\n");
    ++error_count_;
}

bool Compiler::poll_abort() {
    if (!abort_requested_ && display_.escape_pending()) abort_requested_ = true;
    return abort_requested_;
}

void Compiler::counts_changed() {
    if (passes_) {
        counts_.named = passes_->named_count();
        counts_.virtual_nodes = passes_->virtual_count();
    }
    show_counts();
}

void Compiler::show_counts() {
    if (circuit_state_) {
        counts_.connectors = static_cast<int>(circuit_state_->connectors().size());
    }
    display_.show_counts(counts_);
}

bool Compiler::composite(int cell) const {
    return cell >= 1 && static_cast<std::size_t>(cell) <= cells_.size() &&
           cells_[static_cast<std::size_t>(cell - 1)].instance_total != 0;
}

bool Compiler::load_geometry_reported(int cell, CellGeometry& out) {
    if (source_.load_geometry(cell, out)) return true;
    if (!load_reported_[static_cast<std::size_t>(cell)]) {
        load_reported_[static_cast<std::size_t>(cell)] = 1;
        error("Unable to Load File(s) of " + cells_[static_cast<std::size_t>(cell - 1)].name,
              ErrorStyle::normal);
    }
    return false;
}

const std::vector<ConnectorText>& Compiler::connector_texts_of(int cell) {
    const auto k = static_cast<std::size_t>(cell);
    if (!connector_cached_[k]) {
        CellGeometry geometry;
        load_geometry_reported(cell, geometry);
        connector_cache_[k] = connector_texts(geometry, settings_.connector_layer);
        connector_cached_[k] = 1;
    }
    return connector_cache_[k];
}

void Compiler::find_global_symbols() {
    progress("Finding Global Symbol Cells ...");
    global_names_.clear();
    std::fill(global_of_cell_.begin(), global_of_cell_.end(), 0);
    for (std::size_t k = 1; k <= cells_.size() && global_names_.size() < global_symbol_capacity;
         ++k) {
        if (cells_[k - 1].rank != 1) continue;
        CellGeometry geometry;
        // A rank-1 cell whose file is missing is reported when a circuit uses it.
        if (!source_.load_geometry(static_cast<int>(k), geometry)) continue;
        connector_cache_[k] = connector_texts(geometry, settings_.connector_layer);
        connector_cached_[k] = 1;
        for (const GeoPath& path : geometry.paths) {
            if (!is_text(path.flags) || layer_of(path.flags) != settings_.named_node_layer)
                continue;
            global_names_.push_back(path.text);
            global_of_cell_[k] = static_cast<int>(global_names_.size());
            break;
        }
    }
}

void Compiler::copy_include_file(const std::string& name) {
    if (name.empty()) return;
    NamedOpen opened = NamedOpen::ok;
    std::FILE* file = open_named_file(name, opened);
    if (!file) {
        // Skipped without a word when it is not there; a file refused (a pipe, several
        // spellings of the name) is an error the user must hear of.
        if (opened == NamedOpen::refused) error(last_named_file_problem(), ErrorStyle::normal);
        return;
    }
    char buffer[1 << 15];
    std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    // A folder opens but reads nothing: it is no include file.
    if (got == 0 && std::ferror(file)) {
        std::fclose(file);
        return;
    }
    circuit_.write("\n* START OF " + name + "\n");
    char last = '\n';
    while (got > 0) {
        circuit_.write(std::string_view(buffer, got));
        last = buffer[got - 1];
        got = std::fread(buffer, 1, sizeof buffer, file);
    }
    std::fclose(file);
    // A file whose last line has no line end would otherwise run into the end mark and
    // turn the last statement of the include file into nonsense.
    if (last != '\n') circuit_.write("\n");
    circuit_.write("* END OF " + name + "\n");
}

bool Compiler::write_failed(OutputFile& file, const std::string& name) {
    if (file.close()) return false;
    display_.show_failure("Unable to Write " + name + "!");
    return true;
}

RunStatus Compiler::compile_cell(const Setup& setup) {
    setup_ = &setup;
    const auto& v = setup.values;
    const sys::DateTime now = sys::now();
    char date[16], time[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", now.month % 100, now.day % 100,
                  now.year % 100);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                  now.second % 100);

    auto layer = [&](int field) { return std::atoi(v[static_cast<std::size_t>(field)].c_str()); };
    auto check = [&](int field) { return ascii_upper(v[static_cast<std::size_t>(field)]) != "N"; };
    settings_ = {};
    settings_.named_node_layer = layer(named_node_layer_field);
    settings_.connector_layer = layer(connector_layer_field);
    settings_.device_name_layer = layer(device_name_layer_field);
    settings_.parameter_layer = layer(parameter_layer_field);
    settings_.check_opens = check(check_opens_field);
    settings_.check_shorts = check(check_shorts_field);
    settings_.check_floats = check(check_floats_field);
    settings_.check_devices = check(check_devices_field);
    settings_.units_per_physical = units_per_physical_;
    settings_.capacitance = setup.capacitance;
    prefix_ = v[virtual_prefix_field];
    abort_requested_ = false;
    error_count_ = 0;
    counts_ = {};
    connector_cache_.assign(cells_.size() + 1, {});
    connector_cached_.assign(cells_.size() + 1, 0);
    load_reported_.assign(cells_.size() + 1, 0);

    display_.begin_run();
    const std::string& destination = v[error_destination_field];
    pause_on_error_ = destination.empty();
    bool opened = true;
    if (destination.empty())
        error_list_.open_null();
    else if (sys::printer_port_of(destination) >= 0)
        opened = error_list_.open_printer(sys::printer_port_of(destination));
    else
        opened = error_list_.open_file(error_list_name, false);
    if (!opened) {
        display_.show_failure("Unable to Open the Error List " + destination + "!");
        display_.end_run();
        return RunStatus::failed;
    }

    find_global_symbols();
    const std::string& name = v[cell_name_field];
    int cell = 0;
    for (std::size_t k = 0; k < cells_.size() && cell == 0; ++k)
        if (ascii_upper(cells_[k].name) == ascii_upper(name)) cell = static_cast<int>(k + 1);

    RunStatus status = RunStatus::completed;
    if (cell != 0) {
        const std::string& cell_name = cells_[static_cast<std::size_t>(cell - 1)].name;
        error_list_.write("=== Error List for " + cell_name + " made by ZOTACIR on " + date + " " +
                          time + " ===\r\n");
        const std::string lst_name = cell_name + ".LST";
        const std::string cir_name = cell_name + ".CIR";
        if (!node_list_.open_file(lst_name, true) || !circuit_.open_file(cir_name, false)) {
            node_list_.discard();
            error_list_.discard();
            display_.show_failure("Unable to Create " +
                                  (node_list_.is_open() ? cir_name : lst_name) + "!");
            display_.end_run();
            return RunStatus::failed;
        }
        node_list_.write("=== Node List of " + cell_name + " made by ZOTACIR on " + date + " " +
                         time + " ===\n");
        circuit_.write("*** SPICE Circuit File of " + cell_name + " made by ZOTACIR on " + date +
                       " " + time + " ***\n");
        copy_include_file(v[header_file_field]);
        bool aborted = false;
        if (composite(cell)) {
            std::vector<Instance> instances;
            if (!source_.load_instances(cell, instances))
                error("Unable to Load File(s) of " + cell_name, ErrorStyle::normal);
            aborted = compile_circuit(cell, instances, true) < 0;
        }
        if (aborted) {
            display_.show_aborted();
            status = RunStatus::aborted;
        } else {
            copy_include_file(v[footer_file_field]);
            circuit_.write(".END\n");
        }
        const bool cir_failed = write_failed(circuit_, cir_name);
        const bool lst_failed = write_failed(node_list_, lst_name);
        if (cir_failed || lst_failed) status = RunStatus::failed;
    } else {
        // Nothing is compiled and the error list gets only its total: a run that wrote no
        // circuit must not pass for one that did.
        display_.show_failure("Cell " + name + " is Not in " + directory_file_name + "!");
    }
    if (status == RunStatus::completed && !destination.empty()) {
        char total[32];
        std::snprintf(total, sizeof total, "%d Errors", error_count_);
        error_list_.write(std::string("\r\n") + total + "\r\n\r\n");
    }
    if (write_failed(error_list_, destination == "FILE" ? error_list_name : destination))
        status = RunStatus::failed;
    errors_of_last_run_ = error_count_;
    error_count_ = 0;
    abort_requested_ = false;
    display_.end_run();
    return status;
}

int Compiler::compile_circuit(int cell, const std::vector<Instance>& instances, bool main) {
    const auto k = static_cast<std::size_t>(cell);
    if (compiled_[k]) return 0;
    const CellRecord& record = cells_[k - 1];
    display_.show_analyzing(record.name);
    counts_ = {};
    passes_ = nullptr;
    circuit_state_ = nullptr;

    // Every composite sub-cell first, depth first, so that each subcircuit is written
    // before the circuit that uses it. A cell may hold only cells of lower rank: an instance
    // breaking that (a damaged drawing, perhaps a cell placed in itself) is not descended,
    // which also bounds the depth.
    for (const Instance& instance : instances) {
        if (poll_abort()) return -1;
        if (!composite(instance.cell)) continue;
        const CellRecord& sub = cells_[static_cast<std::size_t>(instance.cell - 1)];
        if (sub.rank >= record.rank) {
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "Cell %s at X=%d Y=%d has Wrong Rank",
                          sub.name.c_str(), instance.x, instance.y);
            error(buffer, ErrorStyle::normal);
            continue;
        }
        if (compiled_[static_cast<std::size_t>(instance.cell)]) continue;
        std::vector<Instance> sub_instances;
        if (!source_.load_instances(instance.cell, sub_instances))
            error("Unable to Load File(s) of " + sub.name, ErrorStyle::normal);
        if (compile_circuit(instance.cell, sub_instances, false) < 0) return -1;
    }
    display_.show_analyzing(record.name);
    if (instances.empty()) return 0;

    error_list_.write(main ? std::string("\r\n== MAIN CIRCUIT ==\r\n")
                           : "\r\n== SUBCKT " + record.name + " ==\r\n");

    Circuit circuit(cells_, global_of_cell_, global_names_, instances, settings_, *this);
    circuit_state_ = &circuit;
    counts_.devices = static_cast<int>(instances.size());
    progress("Searching for Devices ...");
    show_counts();
    for (std::size_t n = 1; n <= instances.size(); ++n) {
        if (poll_abort()) return -1;
        const Instance& instance = instances[n - 1];
        if (!circuit.known(instance)) {
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "Unknown Cell #%d at X=%d Y=%d", instance.cell,
                          instance.x, instance.y);
            error(buffer, ErrorStyle::normal);
            continue;
        }
        circuit.collect_connectors(static_cast<int>(n), connector_texts_of(instance.cell));
    }

    progress("Searching for Named Nodes ...");
    CellGeometry geometry;
    load_geometry_reported(cell, geometry);
    ShapeTable table;
    build_shape_table(geometry, setup_->groups, table);
    NodeNamer names{&geometry, prefix_, &global_names_};
    NodePasses passes(table, geometry, names,
                      {settings_.named_node_layer, settings_.check_shorts, units_per_physical_},
                      *this);
    passes_ = &passes;
    passes.assign_named_nodes();
    counts_changed();
    if (!passes.connect_named_lines() || !passes.connect_named_areas() || poll_abort()) return -1;

    progress("Searching for Virtual Nodes ...");
    if (!passes.assign_virtual_nodes() || poll_abort()) return -1;
    if (!passes.check_missing_nodes() || poll_abort()) return -1;

    progress("Searching for Connectors ...");
    circuit.attach(geometry, table, names);
    circuit.collect_ports();
    show_counts();

    progress("Assigning Nodes to Connectors ...");
    circuit.assign_connector_nodes();
    circuit.sort_connectors();
    circuit.assign_global_symbols();
    const ConnectorCounts on = circuit.connector_counts();
    counts_.on_named = on.named;
    counts_.on_virtual = on.virtual_nodes;
    counts_.on_global = on.global;
    show_counts();
    display_.wait(counts_pause_ticks);

    if (settings_.check_opens && !circuit.check_opens()) return -1;
    if (settings_.check_shorts && (!circuit.check_shorts() || poll_abort())) return -1;
    if (settings_.check_floats && !circuit.check_floats()) return -1;
    if (poll_abort()) return -1;

    progress("Writing Device Statements ...");
    if (main) {
        node_list_.write("\n== MAIN CIRCUIT ==\n");
        circuit_.write("\n* MAIN CIRCUIT\n");
    } else {
        compiled_[k] = 1;
        node_list_.write("\n== SUBCKT " + record.name + " ==\n");
        circuit.write_subckt_line(record.name, circuit_);
    }
    if (!circuit.write_device_statements(circuit_)) return -1;

    if (settings_.capacitance != 0) {
        progress("Writing Parasitic Capacitors ...");
        if (!circuit.write_parasitic_caps(table, circuit_)) return -1;
    }
    if (!main) circuit_.write(".ENDS\n");

    progress("Sorting Node List ...");
    circuit.sort_node_list();
    progress("Writing Node List ...");
    circuit.write_node_list(node_list_);
    counts_ = {};
    passes_ = nullptr;
    circuit_state_ = nullptr;
    return static_cast<int>(instances.size());
}

}  // namespace zota::extract
