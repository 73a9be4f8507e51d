#pragma once
// The extractor without a screen: zotacir --batch [--threads=N] [FIELD=VALUE ...] runs
// exactly what F10 runs, with ZOTACIR.SET of the current directory and the given fields put
// over it (the setup file itself is left as it is), progress and errors on standard error,
// and Ctrl+C in the part of ESC. Circuits compile on N worker threads (default
// ZOTACIR_THREADS, else every core).
#include <string>
#include <vector>

#include "extract/run_display.h"

namespace zota::extract {

class BatchRunDisplay : public RunDisplay {
  public:
    void begin_run() override { analyzing_.clear(); }
    void show_progress(const std::string& text) override;
    void show_analyzing(const std::string& cell_name) override;
    void show_counts(const CountsRow& counts) override { last_counts_ = counts; }
    bool show_error(const std::string& text, ErrorStyle style, bool pause) override;
    bool escape_pending() override;
    void wait(long ticks) override;
    void show_aborted() override;
    void show_failure(const std::string& text) override;
    void end_run() override { flush(); }

  private:
    void flush();
    CountsRow last_counts_;
    std::string pass_line_;  // the latest pass of a named phase, not yet written
    std::string analyzing_;  // the cell last named by "Analyzing"
};

// Exit statuses.
constexpr int batch_clean = 0;   // completed without errors
constexpr int batch_errors = 1;  // completed with errors
constexpr int batch_failed = 2;  // could not run, or stopped with Ctrl+C

// The batch run in the current directory; `overrides` are the --threads=N and FIELD=VALUE
// words. Returns the exit status.
int run_batch(const std::vector<std::string>& overrides);

}  // namespace zota::extract
