#pragma once
// One run of the extractor (F10, or zotacir --batch): the output files with their headers,
// include-file copies, ".END" and error total, and the circuits compiled depth first, each
// subcircuit once per program run.
//
// The run first follows the placed cells down from the cell named, depth first as a run in
// one thread takes them, and writes down what that descent shows and reports and which
// circuits it compiles, in their order. The circuits (extract/circuit_job.h) then compile on
// the worker threads, taken in that order as threads come free, while the calling thread
// plays the descent and each circuit's events strictly in order: the circuit file, the node
// list, the error list, the screen and every message are those of a run in one thread, byte
// for byte. ESC is looked for where a run in one thread looks for it, so an aborted run's
// files end where that run's would.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "extract/circuit.h"
#include "extract/circuit_job.h"
#include "extract/output_file.h"
#include "extract/pass_events.h"
#include "extract/run_display.h"
#include "extract/setup.h"

namespace zota::extract {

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

    // Worker threads for the circuits; 1 compiles each circuit on the calling thread as the
    // run reaches it.
    void set_threads(int threads) { threads_ = threads < 1 ? 1 : threads; }

    // One run with the setup as it stands (normalise_setup done by the caller).
    RunStatus compile_cell(const Setup& setup);
    int errors() const { return errors_of_last_run_; }

    // PassEvents, for the run's own phases (the search for global symbols).
    void progress(const std::string& text) override;
    void error(const std::string& text, ErrorStyle style) override;
    bool poll_abort() override;

    // Plays one event of a circuit as the run shows, reports and writes it; false when the
    // run is to stop (a poll that found ESC).
    bool play(CircuitEvent& event);

  private:
    // A step of the descent in the order of a run in one thread.
    struct Step {
        enum class Kind { analyzing, poll, error, circuit } kind;
        std::string text;         // the cell name shown, or the error
        std::size_t circuit = 0;  // into circuits_
    };
    struct PlannedCircuit {
        int cell = 0;
        std::vector<Instance> instances;
        bool main = false;
    };
    // The descent below `cell`, as steps, each composite cell once.
    void plan_circuit(int cell, const std::vector<Instance>& instances, bool main);
    // Plays the steps, compiling the circuits; false when the run was aborted.
    bool run_plan();
    bool run_circuits_on_threads(const CircuitRun& run);
    void find_global_symbols();
    void copy_include_file(const std::string& name);
    bool composite(int cell) const;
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
    std::unique_ptr<CellReader> reader_;
    std::vector<std::uint8_t> load_reported_;
    std::vector<Step> steps_;
    std::vector<PlannedCircuit> circuits_;
    std::vector<std::uint8_t> planned_;  // per cell: its subcircuit is among circuits_
    int threads_ = 1;
};

}  // namespace zota::extract
