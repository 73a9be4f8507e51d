#pragma once
// One circuit of a run, compiled apart from the run: all it would show, report or write is
// handed on as events, in the order a run in one thread does it, for the run to play in
// circuit order. A circuit reads only the drawing and what the run found before its first
// circuit (the global symbols), never another circuit's results, so circuits may compile on
// several threads while the files, the screen and the messages stay those of a run in order.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "extract/cell_geometry.h"
#include "extract/circuit.h"
#include "extract/interconnect.h"
#include "extract/pass_events.h"
#include "extract/run_display.h"
#include "extract/thread_share.h"

namespace zota::extract {

// How the run gets the cells of the drawing.
class CellSource {
  public:
    virtual ~CellSource() = default;
    // The cell's geometry; false when its file cannot be read (what was read is kept).
    [[nodiscard]] virtual bool load_geometry(int cell, CellGeometry& out) = 0;
    // The cell's instances; false when its file cannot be read.
    [[nodiscard]] virtual bool load_instances(int cell, std::vector<Instance>& out) = 0;
    // A source of the same cells that another thread may use while this one is in use, or
    // null when there is none (the threads then take turns with this one). Called while this
    // source may be in use on another thread.
    virtual std::unique_ptr<CellSource> another() { return nullptr; }
};

struct CircuitEvent {
    enum class Kind : std::uint8_t {
        progress,      // text: a phase or pass message
        error,         // text, style: an error of the error list
        counts,        // counts: the counts table
        poll,          // the run looks for ESC here
        pause,         // ticks: the pause for the eye after the counts
        error_list,    // text for the error list
        node_list,     // text for the node list
        circuit_file,  // text for the circuit file
        unreadable,    // cell: its file could not be read (reported once per run)
        compiled,      // the subcircuit is being written: the cell's compiled mark
    };
    Kind kind = Kind::progress;
    ErrorStyle style = ErrorStyle::normal;
    int cell = 0;
    long ticks = 0;
    CountsRow counts;
    std::string text;
};

// Takes a circuit's events in order. For a poll it answers whether the run is to stop; the
// circuit then stops at once, as the phases do.
class CircuitSink {
  public:
    virtual ~CircuitSink() = default;
    virtual bool take(CircuitEvent&& event) = 0;
};

// The cells as the circuits of one run read them: connector texts of each placed cell once
// per run, everything else when asked. Thread-safe: each source is used by one thread at a
// time, and threads that find every source in use get another one (CellSource::another).
class CellReader {
  public:
    CellReader(CellSource& source, std::size_t cells, int connector_layer);
    ~CellReader();
    bool geometry(int cell, CellGeometry& out);
    bool instances(int cell, std::vector<Instance>& out);
    // The connector texts of `cell`, read on first use; `readable` is false when its file
    // could not be read (the texts are then what was read). The reference stays valid for
    // the reader's life.
    const std::vector<ConnectorText>& connector_texts(int cell, bool& readable);
    // The texts of a cell read already (the search for global symbols reads every rank-1 cell).
    void keep_connector_texts(int cell, std::vector<ConnectorText> texts);

  private:
    enum State : std::uint8_t { unread, read, unreadable };
    CellSource& take_source();
    void give_source(CellSource& source);

    CellSource& first_source_;
    std::mutex sources_mutex_;
    std::condition_variable source_free_;
    std::vector<CellSource*> free_sources_;
    std::vector<std::unique_ptr<CellSource>> more_sources_;
    bool may_ask_more_ = true;

    std::mutex texts_mutex_;  // taken before sources_mutex_, never after
    int connector_layer_;
    // Per cell; once read (or unreadable) its texts never change, so they are taken without
    // the lock.
    std::vector<std::atomic<std::uint8_t>> state_;
    std::vector<std::vector<ConnectorText>> texts_;
};

// What every circuit of a run shares; none of it changes while circuits compile.
struct CircuitRun {
    const std::vector<CellRecord>& cells;  // directory cell k at k - 1
    const std::vector<int>& global_of_cell;
    const std::vector<std::string>& global_names;
    const InterconnectGroups& groups;
    CircuitSettings settings;
    std::string prefix;  // Virtual Node Prefix
    CellReader& reader;
    ThreadShare* share;  // threads the circuits may borrow, or null
};

// Compiles the circuit of `cell` with its placed cells `instances` (at least one) into
// `sink`: its section of the error list, the connectors of the placed cells, the named and
// virtual nodes, the cell's ports, the checks, the .SUBCKT line (unless `main`), the device
// statements, the parasitic capacitors and the node list. False when a poll said stop.
bool compile_circuit_events(const CircuitRun& run, int cell, const std::vector<Instance>& instances,
                            bool main, CircuitSink& sink);

// The pause after a circuit's counts, in clock ticks.
constexpr long counts_pause_ticks = 100;

}  // namespace zota::extract
