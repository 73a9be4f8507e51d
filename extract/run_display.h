#pragma once
// Where a run shows what it does: the run screen of the interactive program, standard error
// in a batch run, or a recorder in the tests. The run itself (Compiler) decides what to show
// and when; a display only shows it and reports the user's ESC.
#include <string>

#include "extract/pass_events.h"

namespace zota::extract {

// One line of the counts table.
struct CountsRow {
    int devices = 0;        // instances of the cell being compiled
    int named = 0;          // named node texts found
    int virtual_nodes = 0;  // virtual nodes made
    int connectors = 0;     // entries of the connector table
    int on_named = 0, on_virtual = 0, on_global = 0;
};

class RunDisplay {
  public:
    virtual ~RunDisplay() = default;
    virtual void begin_run() = 0;
    virtual void show_progress(const std::string& text) = 0;
    virtual void show_analyzing(const std::string& cell_name) = 0;
    virtual void show_counts(const CountsRow& counts) = 0;
    // Shows one error. With `pause` (errors go nowhere but the screen) waits for a key and
    // returns true when it was ESC; otherwise shows it for a moment and returns false.
    virtual bool show_error(const std::string& text, ErrorStyle style, bool pause) = 0;
    // Reads a pending key without waiting; true when the user asked to stop (ESC, Ctrl+C).
    virtual bool escape_pending() = 0;
    // A pause for the eye (the counts before the checks); ESC cuts it short.
    virtual void wait(long ticks) = 0;
    virtual void show_aborted() = 0;
    // A run that cannot go on (an output file that cannot be written): shown, then the run
    // ends. The message is the system's own.
    virtual void show_failure(const std::string& text) = 0;
    virtual void end_run() = 0;
};

}  // namespace zota::extract
