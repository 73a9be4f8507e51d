/*
 * Compiles one circuit by running its phases in a fixed order and passing their messages, counts
 * and file text to a sink as events. CircuitCompile drives the phases and is also the receiver
 * that Circuit and NodePasses report to, so their output joins the same stream. When the sink
 * answers a poll with true, that answer is kept and the phases return false up to the caller.
 * CellReader supplies the drawing to circuits on several threads: it lends each source to one
 * thread at a time and keeps connector texts per cell, published through an atomic state.
 */
#include "extract/circuit_job.h"

#include <cstdio>

#include "extract/node_passes.h"
#include "extract/shapes.h"

namespace zota::extract {

// The first source is borrowed and must outlive the reader. The extra slot lets the 1-based cell
// number be the index, and the states start at zero, which is unread.
CellReader::CellReader(CellSource& source, std::size_t cells, int connector_layer)
    : first_source_(source),
      free_sources_{&source},
      connector_layer_(connector_layer),
      state_(cells + 1),
      texts_(cells + 1) {}

CellReader::~CellReader() = default;

// Prefers a free source, then asks for a new one, and waits only when neither is to be had. The
// caller must hand the source back through give_source, or waiting threads may sleep on.
CellSource& CellReader::take_source() {
    std::unique_lock<std::mutex> lock(sources_mutex_);
    for (;;) {
        if (!free_sources_.empty()) {
            CellSource* source = free_sources_.back();
            free_sources_.pop_back();
            return *source;
        }
        if (may_ask_more_) {
            std::unique_ptr<CellSource> made = first_source_.another();
            if (made) {
                // The reader owns the new source from here on. Growth of the vector moves the
                // pointers but not the source, so the returned reference stays valid.
                more_sources_.push_back(std::move(made));
                return *more_sources_.back();
            }
            // One null answer ends the asking for good; later callers go straight to waiting.
            may_ask_more_ = false;
        }
        // The wait lets go of the mutex while asleep. The loop then looks at the list again,
        // because another thread may have taken the source first or the wakeup may be spurious.
        source_free_.wait(lock);
    }
}

void CellReader::give_source(CellSource& source) {
    {
        std::lock_guard<std::mutex> lock(sources_mutex_);
        free_sources_.push_back(&source);
    }
    // One returned source can serve one thread, so one is woken, and only after the lock is
    // dropped so that it need not wait for it.
    source_free_.notify_one();
}

bool CellReader::geometry(int cell, CellGeometry& out) {
    CellSource& source = take_source();
    const bool ok = source.load_geometry(cell, out);
    give_source(source);
    return ok;
}

bool CellReader::instances(int cell, std::vector<Instance>& out) {
    CellSource& source = take_source();
    const bool ok = source.load_instances(cell, out);
    give_source(source);
    return ok;
}

const std::vector<ConnectorText>& CellReader::connector_texts(int cell, bool& readable) {
    const auto k = static_cast<std::size_t>(cell);
    // The acquire pairs with the release store below: a thread that sees a finished state also
    // sees the finished texts and needs no lock.
    std::uint8_t state = state_[k].load(std::memory_order_acquire);
    if (state == unread) {
        std::lock_guard<std::mutex> lock(texts_mutex_);
        // Another thread may have read the cell while this one waited, so the state is tested
        // again. The mutex already orders this load, which is why relaxed is enough.
        state = state_[k].load(std::memory_order_relaxed);
        if (state == unread) {
            CellGeometry geometry;
            // The load runs under texts_mutex_, so first reads take turns even for different
            // cells, and no cell is read twice for its texts. The source lock is taken inside it,
            // which fixes the lock order.
            const bool ok = this->geometry(cell, geometry);
            texts_[k] = extract::connector_texts(geometry, connector_layer_);
            state = ok ? read : unreadable;
            // Stored after the texts are in place, since other threads read them as soon as they
            // see this state. A failed read is final too and is not tried again.
            state_[k].store(state, std::memory_order_release);
        }
    }
    readable = state == read;
    return texts_[k];
}

// This assigns over the cell's vector, so call it before any thread can be using a reference from
// connector_texts for the same cell.
void CellReader::keep_connector_texts(int cell, std::vector<ConnectorText> texts) {
    std::lock_guard<std::mutex> lock(texts_mutex_);
    const auto k = static_cast<std::size_t>(cell);
    texts_[k] = std::move(texts);
    state_[k].store(read, std::memory_order_release);
}

namespace {

// One output file of the circuit, as events.
class EventOutput : public TextOutput {
  public:
    EventOutput(CircuitSink& sink, CircuitEvent::Kind kind) : sink_(sink), kind_(kind) {}
    void write(std::string_view text) override {
        CircuitEvent event;
        event.kind = kind_;
        // The event owns a copy, since the viewed characters may be gone by the time the event is
        // played.
        event.text.assign(text);
        sink_.take(std::move(event));
    }

  private:
    CircuitSink& sink_;
    CircuitEvent::Kind kind_;
};

// The phases of one circuit, in the order of a run in one thread, with what they show and
// report turned into events.
class CircuitCompile : public PassEvents {
  public:
    CircuitCompile(const CircuitRun& run, CircuitSink& sink)
        : run_(run),
          sink_(sink),
          error_list_(sink, CircuitEvent::Kind::error_list),
          node_list_(sink, CircuitEvent::Kind::node_list),
          circuit_file_(sink, CircuitEvent::Kind::circuit_file) {}

    bool compile(int cell, const std::vector<Instance>& instances, bool main);

    void progress(const std::string& text) override {
        CircuitEvent event;
        event.text = text;
        sink_.take(std::move(event));
    }
    void error(const std::string& text, ErrorStyle style) override {
        CircuitEvent event;
        event.kind = CircuitEvent::Kind::error;
        event.style = style;
        event.text = text;
        sink_.take(std::move(event));
    }
    void counts_changed() override {
        // Until compile has set up the node passes there is nothing to ask, and the node counts
        // stay at zero.
        if (passes_) {
            counts_.named = passes_->named_count();
            counts_.virtual_nodes = passes_->virtual_count();
        }
        show_counts();
    }
    bool poll_abort() override {
        // Once the sink has said stop, the answer is kept and no further poll event is sent, so
        // callers may poll again freely on the way out.
        if (!stopped_) {
            CircuitEvent event;
            event.kind = CircuitEvent::Kind::poll;
            stopped_ = sink_.take(std::move(event));
        }
        return stopped_;
    }

  private:
    void show_counts() {
        if (circuit_) counts_.connectors = static_cast<int>(circuit_->connectors().size());
        CircuitEvent event;
        event.kind = CircuitEvent::Kind::counts;
        event.counts = counts_;
        sink_.take(std::move(event));
    }
    void unreadable(int cell) {
        CircuitEvent event;
        event.kind = CircuitEvent::Kind::unreadable;
        event.cell = cell;
        sink_.take(std::move(event));
    }
    void simple(CircuitEvent::Kind kind, int cell = 0, long ticks = 0) {
        CircuitEvent event;
        event.kind = kind;
        event.cell = cell;
        event.ticks = ticks;
        sink_.take(std::move(event));
    }

    const CircuitRun& run_;
    CircuitSink& sink_;
    EventOutput error_list_, node_list_, circuit_file_;
    CountsRow counts_;
    const NodePasses* passes_ = nullptr;
    const Circuit* circuit_ = nullptr;
    bool stopped_ = false;
};

// The cell number is used as an index untested, so it must be in the directory. The main flag
// changes only the headings, the compiled event and the .SUBCKT and .ENDS lines.
bool CircuitCompile::compile(int cell, const std::vector<Instance>& instances, bool main) {
    const CircuitSettings& settings = run_.settings;
    const std::string& name = run_.cells[static_cast<std::size_t>(cell - 1)].name;
    error_list_.write(main ? std::string("\r\n== MAIN CIRCUIT ==\r\n")
                           : "\r\n== SUBCKT " + name + " ==\r\n");

    Circuit circuit(run_.cells, run_.global_of_cell, run_.global_names, instances, settings, *this);
    // This pointer, like passes_ below, refers to a local of this call and is of no use once it
    // returns.
    circuit_ = &circuit;
    // Unknown cells are included in this count, although they bring no connectors.
    counts_.devices = static_cast<int>(instances.size());
    progress("Searching for Devices ...");
    show_counts();
    for (std::size_t n = 1; n <= instances.size(); ++n) {
        if (poll_abort()) return false;
        const Instance& instance = instances[n - 1];
        // The test must come before connector_texts, which uses the cell number as an index
        // without checking it.
        if (!circuit.known(instance)) {
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "Unknown Cell #%d at X=%d Y=%d", instance.cell,
                          instance.x, instance.y);
            error(buffer, ErrorStyle::normal);
            continue;
        }
        bool readable = true;
        const std::vector<ConnectorText>& texts =
            run_.reader.connector_texts(instance.cell, readable);
        // An unreadable cell does not stop the circuit: whatever texts were read are still
        // collected.
        if (!readable) unreadable(instance.cell);
        circuit.collect_connectors(static_cast<int>(n), texts);
    }

    progress("Searching for Named Nodes ...");
    CellGeometry geometry;
    if (!run_.reader.geometry(cell, geometry)) unreadable(cell);
    ShapeTable table;
    build_shape_table(geometry, run_.groups, table, run_.share);
    NodeNamer names{&geometry, run_.prefix, &run_.global_names};
    NodePasses passes(
        table, geometry, names,
        {settings.named_node_layer, settings.check_shorts, settings.units_per_physical}, *this,
        run_.share);
    passes_ = &passes;
    passes.assign_named_nodes();
    counts_changed();
    // A stop takes nothing back: events already sent stay with the sink, and the caller learns of
    // it only from the false result.
    if (!passes.connect_named_lines() || !passes.connect_named_areas() || poll_abort())
        return false;

    progress("Searching for Virtual Nodes ...");
    if (!passes.assign_virtual_nodes() || poll_abort()) return false;
    if (!passes.check_missing_nodes() || poll_abort()) return false;

    progress("Searching for Connectors ...");
    // Connectors and ports take their nodes from the shape table, so the passes above must have
    // numbered the shapes first.
    circuit.attach(geometry, table, names);
    circuit.collect_ports();
    show_counts();

    progress("Assigning Nodes to Connectors ...");
    circuit.assign_connector_nodes();
    circuit.sort_connectors();
    // The symbols come last because they fill only what is still open, and the counts below are
    // taken once all connectors have had their chance.
    circuit.assign_global_symbols();
    const ConnectorCounts on = circuit.connector_counts();
    counts_.on_named = on.named;
    counts_.on_virtual = on.virtual_nodes;
    counts_.on_global = on.global;
    show_counts();
    // Nothing waits here; the length of the pause travels in the event.
    simple(CircuitEvent::Kind::pause, 0, counts_pause_ticks);

    if (settings.check_opens && !circuit.check_opens()) return false;
    if (settings.check_shorts && (!circuit.check_shorts() || poll_abort())) return false;
    if (settings.check_floats && !circuit.check_floats()) return false;
    if (poll_abort()) return false;

    progress("Writing Device Statements ...");
    if (main) {
        node_list_.write("\n== MAIN CIRCUIT ==\n");
        circuit_file_.write("\n* MAIN CIRCUIT\n");
    } else {
        simple(CircuitEvent::Kind::compiled, cell);
        node_list_.write("\n== SUBCKT " + name + " ==\n");
        circuit.write_subckt_line(name, circuit_file_);
    }
    if (!circuit.write_device_statements(circuit_file_)) return false;

    // The capacitors go out before .ENDS, so in a subcircuit they stand inside its definition. A
    // capacitance of exactly 0 skips the phase.
    if (settings.capacitance != 0) {
        progress("Writing Parasitic Capacitors ...");
        if (!circuit.write_parasitic_caps(table, circuit_file_)) return false;
    }
    if (!main) circuit_file_.write(".ENDS\n");

    progress("Sorting Node List ...");
    circuit.sort_node_list();
    progress("Writing Node List ...");
    circuit.write_node_list(node_list_);
    return true;
}

}  // namespace

bool compile_circuit_events(const CircuitRun& run, int cell, const std::vector<Instance>& instances,
                            bool main, CircuitSink& sink) {
    // Each circuit gets a fresh object, so counts, the stop answer and the pointers to locals
    // never carry over from one circuit to the next.
    CircuitCompile compile(run, sink);
    return compile.compile(cell, instances, main);
}

}  // namespace zota::extract
