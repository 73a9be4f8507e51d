/*
 * Runs the extractor from the command line with standard error in place of the screen. run_batch
 * loads the drawing, builds the setup from the defaults, the setup file and the override words in
 * that order, checks it and hands it to the compiler, which is given a BatchRunDisplay to report
 * through. The display holds back the latest pass of a named node, so its other printing methods
 * flush that line first to keep the log in order.
 */
#include "extract/batch.h"

#include <cstdio>

#include "db/store.h"
#include "extract/compiler.h"
#include "extract/drawing.h"
#include "extract/setup.h"
#include "platform/host_checks.h"
#include "platform/system.h"

namespace zota::extract {

namespace {

bool starts_with(const std::string& text, const char* head) {
    return text.rfind(head, 0) == 0;
}

}  // namespace

void BatchRunDisplay::flush() {
    if (!pass_line_.empty()) std::fprintf(stderr, "%s\n", pass_line_.c_str());
    pass_line_.clear();
}

// A named phase writes one line, with its last pass number; the passes of virtual nodes,
// one series for every virtual node, are left out.
void BatchRunDisplay::show_progress(const std::string& text) {
    if (starts_with(text, "Connecting Named Node ")) {
        // "Connecting Named Node OUT ... Pass 1" and the same text with Pass 2 agree up to " ...
        // Pass ", so the held line is just replaced; a phase that does not match writes the held
        // line out first.
        const std::string phase = text.substr(0, text.find(" ... Pass "));
        if (pass_line_.rfind(phase, 0) != 0) flush();
        pass_line_ = text;
        return;
    }
    flush();
    if (!starts_with(text, "Connecting Virtual Node ")) std::fprintf(stderr, "%s\n", text.c_str());
}

void BatchRunDisplay::show_analyzing(const std::string& cell_name) {
    // The screen shows the name again after each subcircuit; a log needs it once per change.
    flush();
    if (cell_name == analyzing_) return;
    analyzing_ = cell_name;
    std::fprintf(stderr, "Analyzing %s ...\n", cell_name.c_str());
}

// Nothing waits for a key here: style and pause are ignored and the answer is false every time.
bool BatchRunDisplay::show_error(const std::string& text, ErrorStyle, bool) {
    flush();
    std::fprintf(stderr, "Error: %s\n", text.c_str());
    return false;
}

bool BatchRunDisplay::escape_pending() {
    return sys::interrupt_requested();
}

// Does not sleep: the ticks are ignored, and the counts last stored by show_counts are printed
// instead.
void BatchRunDisplay::wait(long) {
    flush();
    // The moment the counts of a circuit are complete: the batch run shows them once.
    const CountsRow& c = last_counts_;
    std::fprintf(stderr,
                 "  %d devices; nodes %d named, %d virtual; connectors %d: %d named, %d virtual, "
                 "%d global\n",
                 c.devices, c.named, c.virtual_nodes, c.connectors, c.on_named, c.on_virtual,
                 c.on_global);
}

void BatchRunDisplay::show_aborted() {
    flush();
    std::fprintf(stderr, "*** Aborted! ***\n");
}

void BatchRunDisplay::show_failure(const std::string& text) {
    flush();
    std::fprintf(stderr, "%s\n", text.c_str());
}

int run_batch(const std::vector<std::string>& overrides) {
    Drawing drawing;
    const StartupStatus status = load_drawing(drawing);
    if (status != StartupStatus::ok) {
        std::fprintf(stderr, "%s\n", startup_failure_text(status).c_str());
        return batch_failed;
    }
    Setup setup = default_setup();
    // A missing setup file leaves the defaults.
    static_cast<void>(read_setup_file(setup_file_name, setup));
    int threads = sys::default_thread_count("ZOTACIR_THREADS");
    // Words apply in order, so a later --threads replaces an earlier one, and the first bad word
    // ends the run before anything is compiled.
    for (const std::string& word : overrides) {
        if (word.rfind("--threads=", 0) == 0) {
            // Ten is the length of "--threads=", so "--threads=4" passes on "4".
            threads = sys::thread_count_of(word.c_str() + 10);
            if (threads < 1) {
                std::fprintf(stderr, "zotacir: '%s' needs a number of threads from 1 up\n",
                             word.c_str());
                return batch_failed;
            }
            continue;
        }
        const std::string problem = apply_override(word, setup);
        if (!problem.empty()) {
            std::fprintf(stderr, "zotacir: %s\n", problem.c_str());
            return batch_failed;
        }
    }
    // Checked only after the overrides, since either the setup file or a word may have set the
    // field.
    if (!capacitance_usable(setup.values[capacitance_field])) {
        std::fprintf(stderr,
                     "zotacir: capacitance %s is no capacitance (pF per square unit, 0 or more)\n",
                     setup.values[capacitance_field].c_str());
        return batch_failed;
    }
    normalise_setup(setup);
    // Looked up once the setup is normalised and kept for the exit status; an unknown cell still
    // goes to the compiler.
    const bool known = drawing.directory.find_cell(setup.values[cell_name_field]) != 0;

    // Declared in this order so that each object is destroyed before those it was built from.
    ObjectStore store(StoreLayout::extractor, HeapRule::tool);
    StoreCellSource source(store, drawing);
    BatchRunDisplay display;
    Compiler compiler(drawing.cells, drawing.scale.units_per_physical, source, display);
    compiler.set_threads(threads);
    if (!sys::catch_interrupt_key())
        std::fprintf(stderr, "zotacir: Ctrl+C cannot be caught; it ends the run at once\n");
    const RunStatus result = compiler.compile_cell(setup);
    // Printed whatever the result was; by itself it does not change the exit status.
    if (store.ran_out_of_memory) std::fprintf(stderr, "Not Enough Memory for Drawing Objects!\n");
    if (result != RunStatus::completed) return batch_failed;
    // The run said so (Cell ... is Not in CELLS5.DBD!) and wrote only the error total.
    if (!known) return batch_failed;
    return compiler.errors() == 0 ? batch_clean : batch_errors;
}

}  // namespace zota::extract
