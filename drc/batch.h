#pragma once
// The checker without a screen: zotadrc --batch [--threads=N] [FIELD=VALUE ...] runs exactly
// what F10 runs with ZOTADRC.SET of the current directory, the given fields put over it first
// (FIELD is one of the setup fields' keys: cell check summary destination start finish hcpy
// pause hcpyline resolution distance left bottom). The setup file is then written as F10
// writes it: at the end of a completed run, and with the resume point when Ctrl+C stops the
// run (the way Esc aborts an interactive one), so that the next run goes on where it stopped.
// Progress, flags and errors go to standard error; PAUSE waits for nothing, and DSP, DSPR and
// HCPY show and print nothing, as there is no screen.
#include <cstdio>
#include <string>
#include <vector>

#include "drc/run.h"

namespace zota::drc {

// Exit statuses.
constexpr int batch_clean = 0;    // completed without flags or errors
constexpr int batch_flagged = 1;  // completed with flags or errors
constexpr int batch_failed = 2;   // could not run, stopped by Ctrl+C, a fatal error, or a file
                                  // of the run could not be written

class BatchDisplay : public RunDisplay {
  public:
    explicit BatchDisplay(std::FILE* out = stderr);
    bool watched() const override { return false; }
    void begin_check() override {}
    void status(const RunStatus& status) override;
    void operator_message(const std::string&) override {}
    void syntax_error(const std::string& line) override;
    void flag(const std::string& text) override;
    void refused(const std::string& text) override;
    bool poll_abort() override;
    void show_map(const Map&, int, int, const TileWindow&, const CheckQuantities&,
                  const std::string&) override {}
    PauseChoice pause(bool) override { return PauseChoice::go_on; }
    void hardcopy(const std::string&, const std::string&, const std::string&) override {}
    void fatal(const std::string& message) override;
    // "Unable to Write %s!"; the run then ends with batch_failed.
    void write_failed(const std::string& file) override;
    void completed() override {}

  private:
    void end_progress_line();
    std::FILE* out_;
    bool terminal_;  // progress is drawn in place only on a terminal
    bool progress_shown_ = false;
    int last_check_ = 0;
    long last_progress_ms_ = 0;
};

// The batch run in the current directory with the words after --batch; with `lyrdb`, a run
// that got to its checks also writes its flags there as a report database. Returns the exit
// status.
int run_batch(const std::vector<std::string>& words, const std::string& lyrdb = "");

}  // namespace zota::drc
