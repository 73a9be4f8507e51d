#include "extract/compiler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "db/cell_directory.h"
#include "db/named_file.h"
#include "db/text_lines.h"
#include "platform/printer_names.h"
#include "platform/system.h"

namespace zota::extract {

namespace {

constexpr const char* error_list_name = "ZOTACIR.ERR";
constexpr int global_symbol_capacity = 15;

bool is_file_text(CircuitEvent::Kind kind) {
    return kind == CircuitEvent::Kind::error_list || kind == CircuitEvent::Kind::node_list ||
           kind == CircuitEvent::Kind::circuit_file;
}

// A circuit's events as it compiles on a worker, for the calling thread to take in batches.
// The worker wakes the taker only for a batch worth its while or at the end (a wake-up costs
// more than playing many events); the taker looks again now and then in any case, so that
// progress keeps showing. Text for one file written in a row is kept as one event.
class CircuitQueue : public CircuitSink {
  public:
    explicit CircuitQueue(const std::atomic<bool>& stop) : stop_(stop) {}

    bool take(CircuitEvent&& event) override {
        const bool poll = event.kind == CircuitEvent::Kind::poll;
        std::lock_guard<std::mutex> lock(mutex_);
        if (is_file_text(event.kind) && !events_.empty() && events_.back().kind == event.kind)
            events_.back().text += event.text;
        else
            events_.push_back(std::move(event));
        if (waiting_ && events_.size() >= batch) ready_.notify_one();
        return poll && stop_.load(std::memory_order_relaxed);
    }
    void finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        if (waiting_) ready_.notify_one();
    }
    // The events so far into `out` (emptied first), after waiting while there are few and the
    // circuit goes on; false once the circuit is finished and every event taken.
    bool next(std::vector<CircuitEvent>& out) {
        out.clear();
        std::unique_lock<std::mutex> lock(mutex_);
        while (!finished_ && events_.size() < batch) {
            waiting_ = true;
            const bool timed_out =
                ready_.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout;
            waiting_ = false;
            if (timed_out && !events_.empty()) break;
        }
        out.swap(events_);
        return !out.empty() || !finished_;
    }

  private:
    static constexpr std::size_t batch = 256;
    const std::atomic<bool>& stop_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<CircuitEvent> events_;
    bool waiting_ = false;
    bool finished_ = false;
};

// Plays a circuit's events on the calling thread as they come: the run in one thread.
class LiveSink : public CircuitSink {
  public:
    explicit LiveSink(Compiler& compiler) : compiler_(compiler) {}
    bool take(CircuitEvent&& event) override { return !compiler_.play(event); }

  private:
    Compiler& compiler_;
};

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

bool Compiler::composite(int cell) const {
    return cell >= 1 && static_cast<std::size_t>(cell) <= cells_.size() &&
           cells_[static_cast<std::size_t>(cell - 1)].instance_total != 0;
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
        reader_->keep_connector_texts(static_cast<int>(k),
                                      connector_texts(geometry, settings_.connector_layer));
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
    reader_ = std::make_unique<CellReader>(source_, cells_.size(), settings_.connector_layer);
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
        const bool lst_opened = node_list_.open_file(lst_name, true);
        if (!lst_opened || !circuit_.open_file(cir_name, false)) {
            node_list_.discard();
            error_list_.discard();
            display_.show_failure("Unable to Create " + (lst_opened ? cir_name : lst_name) + "!");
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
            steps_.clear();
            circuits_.clear();
            planned_.assign(cells_.size() + 1, 0);
            plan_circuit(cell, instances, true);
            aborted = !run_plan();
            steps_.clear();
            circuits_.clear();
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
    // The sources made for the threads go with the reader, noting a lack of memory they met.
    reader_.reset();
    display_.end_run();
    return status;
}

void Compiler::plan_circuit(int cell, const std::vector<Instance>& instances, bool main) {
    const auto k = static_cast<std::size_t>(cell);
    if (compiled_[k] || planned_[k]) return;
    const CellRecord& record = cells_[k - 1];
    steps_.push_back({Step::Kind::analyzing, record.name});

    // Every composite sub-cell first, depth first, so that each subcircuit is written
    // before the circuit that uses it. A cell may hold only cells of lower rank: an instance
    // breaking that (a damaged drawing, perhaps a cell placed in itself) is not descended,
    // which also bounds the depth.
    for (const Instance& instance : instances) {
        steps_.push_back({Step::Kind::poll, {}});
        if (!composite(instance.cell)) continue;
        const CellRecord& sub = cells_[static_cast<std::size_t>(instance.cell - 1)];
        if (sub.rank >= record.rank) {
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "Cell %s at X=%d Y=%d has Wrong Rank",
                          sub.name.c_str(), instance.x, instance.y);
            steps_.push_back({Step::Kind::error, buffer});
            continue;
        }
        const auto s = static_cast<std::size_t>(instance.cell);
        if (compiled_[s] || planned_[s]) continue;
        std::vector<Instance> sub_instances;
        if (!reader_->instances(instance.cell, sub_instances))
            steps_.push_back({Step::Kind::error, "Unable to Load File(s) of " + sub.name});
        plan_circuit(instance.cell, sub_instances, false);
    }
    steps_.push_back({Step::Kind::analyzing, record.name});
    if (instances.empty()) return;  // a cell without instances produces no circuit
    circuits_.push_back({cell, instances, main});
    steps_.push_back({Step::Kind::circuit, {}, circuits_.size() - 1});
    // Its circuit writes its subcircuit; a later placement is not compiled again.
    if (!main) planned_[k] = 1;
}

bool Compiler::play(CircuitEvent& event) {
    switch (event.kind) {
        case CircuitEvent::Kind::progress:
            progress(event.text);
            break;
        case CircuitEvent::Kind::error:
            error(event.text, event.style);
            break;
        case CircuitEvent::Kind::counts:
            display_.show_counts(event.counts);
            break;
        case CircuitEvent::Kind::poll:
            return !poll_abort();
        case CircuitEvent::Kind::pause:
            display_.wait(event.ticks);
            break;
        case CircuitEvent::Kind::error_list:
            error_list_.write(event.text);
            break;
        case CircuitEvent::Kind::node_list:
            node_list_.write(event.text);
            break;
        case CircuitEvent::Kind::circuit_file:
            circuit_.write(event.text);
            break;
        case CircuitEvent::Kind::unreadable: {
            const auto k = static_cast<std::size_t>(event.cell);
            if (load_reported_[k]) break;
            load_reported_[k] = 1;
            error("Unable to Load File(s) of " + cells_[k - 1].name, ErrorStyle::normal);
            break;
        }
        case CircuitEvent::Kind::compiled:
            compiled_[static_cast<std::size_t>(event.cell)] = 1;
            break;
    }
    return true;
}

bool Compiler::run_plan() {
    // Circuits allocate and free large tables; on one thread or several, keeping them is the
    // cheaper (and the figures of either compare).
    sys::keep_freed_memory();
    // With one circuit (or none) to compile there is nothing to run beside it: its pieces get
    // every thread but the one it runs on.
    const bool one_circuit = circuits_.size() <= 1;
    ThreadShare share(one_circuit ? threads_ - 1 : 0);
    const CircuitRun run{
        cells_,    global_of_cell_, global_names_, setup_->groups,
        settings_, prefix_,         *reader_,      threads_ > 1 ? &share : nullptr};
    if (threads_ > 1 && !one_circuit) return run_circuits_on_threads(run);
    LiveSink live(*this);
    for (const Step& step : steps_) {
        switch (step.kind) {
            case Step::Kind::analyzing:
                display_.show_analyzing(step.text);
                break;
            case Step::Kind::poll:
                if (poll_abort()) return false;
                break;
            case Step::Kind::error:
                error(step.text, ErrorStyle::normal);
                break;
            case Step::Kind::circuit: {
                const PlannedCircuit& c = circuits_[step.circuit];
                if (!compile_circuit_events(run, c.cell, c.instances, c.main, live)) return false;
                break;
            }
        }
    }
    return true;
}

bool Compiler::run_circuits_on_threads(const CircuitRun& run) {
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<CircuitQueue>> queues;
    queues.reserve(circuits_.size());
    for (std::size_t k = 0; k < circuits_.size(); ++k)
        queues.push_back(std::make_unique<CircuitQueue>(stop));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            const std::size_t k = next.fetch_add(1);
            if (k >= circuits_.size() || stop.load()) break;
            const PlannedCircuit& c = circuits_[k];
            compile_circuit_events(run, c.cell, c.instances, c.main, *queues[k]);
            queues[k]->finish();
        }
        // No circuit left for this thread: the circuits still compiling may borrow it.
        if (run.share) run.share->give(1);
    };
    std::vector<std::thread> workers;
    const std::size_t count = std::min(static_cast<std::size_t>(threads_), circuits_.size());
    for (std::size_t k = 0; k < count; ++k)
        workers.emplace_back(work);

    // The descent and the circuits' events in order, as the run in one thread has them.
    bool completed = true;
    std::vector<CircuitEvent> batch;
    for (const Step& step : steps_) {
        if (step.kind == Step::Kind::analyzing) {
            display_.show_analyzing(step.text);
        } else if (step.kind == Step::Kind::poll) {
            completed = !poll_abort();
        } else if (step.kind == Step::Kind::error) {
            error(step.text, ErrorStyle::normal);
        } else {
            CircuitQueue& queue = *queues[step.circuit];
            while (completed && queue.next(batch))
                for (CircuitEvent& event : batch)
                    if (!play(event)) {
                        completed = false;
                        break;
                    }
        }
        if (!completed) break;
    }
    stop.store(true);
    for (std::thread& worker : workers)
        worker.join();
    return completed;
}

}  // namespace zota::extract
