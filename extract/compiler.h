#pragma once
// One run of the extractor (F10, or zotacir --batch): the output files with their headers,
// include-file copies, ".END" and error total, and the circuits compiled depth first, each
// subcircuit once per program run.
#include <cstdint>
#include <string>
#include <vector>

#include "extract/circuit.h"
#include "extract/output_file.h"
#include "extract/pass_events.h"
#include "extract/run_display.h"
#include "extract/setup.h"

namespace zota::extract {

// How the run gets the cells of the drawing.
class CellSource {
  public:
    virtual ~CellSource() = default;
    // The cell's geometry; false when its file cannot be read (what was read is kept).
    [[nodiscard]] virtual bool load_geometry(int cell, CellGeometry& out) = 0;
    // The cell's instances; false when its file cannot be read.
    [[nodiscard]] virtual bool load_instances(int cell, std::vector<Instance>& out) = 0;
};

enum class RunStatus {
    completed,  // ran to the end ("%d Errors" written); errors() tells whether there were any
    aborted,    // ESC or Ctrl+C
    failed,     // an output could not be opened or written
};

class Compiler : public PassEvents {
  public:
    // `cells[k - 1]` is directory cell k. The compiled marks live as long as the Compiler.
    Compiler(const std::vector<CellRecord>& cells, double units_per_physical, CellSource& source,
             RunDisplay& display);

    // One run with the setup as it stands (normalise_setup done by the caller).
    RunStatus compile_cell(const Setup& setup);
    int errors() const { return errors_of_last_run_; }

    // PassEvents, for the phases.
    void progress(const std::string& text) override;
    void error(const std::string& text, ErrorStyle style) override;
    void counts_changed() override;
    bool poll_abort() override;

  private:
    int compile_circuit(int cell, const std::vector<Instance>& instances, bool main);
    void find_global_symbols();
    void copy_include_file(const std::string& name);
    const std::vector<ConnectorText>& connector_texts_of(int cell);
    [[nodiscard]] bool load_geometry_reported(int cell, CellGeometry& out);
    bool composite(int cell) const;
    void show_counts();
    [[nodiscard]] bool write_failed(OutputFile& file, const std::string& name);

    const std::vector<CellRecord>& cells_;
    double units_per_physical_;
    CellSource& source_;
    RunDisplay& display_;

    std::vector<std::uint8_t> compiled_;  // per cell: its subcircuit has been written
    std::vector<int> global_of_cell_;     // per cell: its global symbol number, 0 none
    std::vector<std::string> global_names_;

    // Run state, reset at each run.
    const Setup* setup_ = nullptr;
    CircuitSettings settings_;
    std::string prefix_;
    bool pause_on_error_ = false;
    bool abort_requested_ = false;
    int error_count_ = 0;
    int errors_of_last_run_ = 0;
    OutputFile error_list_, node_list_, circuit_;
    std::vector<std::vector<ConnectorText>> connector_cache_;
    std::vector<std::uint8_t> connector_cached_;
    std::vector<std::uint8_t> load_reported_;
    CountsRow counts_;
    const class NodePasses* passes_ = nullptr;
    const Circuit* circuit_state_ = nullptr;
};

}  // namespace zota::extract
