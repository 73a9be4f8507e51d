#pragma once
// A run (F10, or zotadrc --batch): every check from the setup's starting check to its
// finishing check, each over every tile of the checked cell, with the summary written as it
// goes. How the run is seen (the graphics screen, or standard error in a batch run) is a
// RunDisplay; the run itself is the same for both.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/cell_directory.h"
#include "db/store.h"
#include "drc/check_language.h"
#include "drc/hierarchy.h"
#include "drc/map.h"
#include "drc/report_database.h"
#include "drc/setup.h"
#include "drc/tiling.h"

namespace zota::drc {

// What the progress display shows before each tile.
struct RunStatus {
    long done = 0;   // tiles of the check already done
    long total = 0;  // tiles of the check (both at most tile_count_limit)
    std::string cell;
    int check_number = 0;
    std::string title;
    TileWindow window;
    const CheckQuantities* q = nullptr;
    const std::string* unit_name = nullptr;
};

enum class PauseChoice { go_on, hardcopy, abort };

class RunDisplay {
  public:
    virtual ~RunDisplay() = default;
    // True for a screen a person watches: checks that show pictures or wait then run their
    // tiles in order.
    virtual bool watched() const = 0;
    // Before the first tile of a check (the graphics screen).
    virtual void begin_check() = 0;
    virtual void status(const RunStatus& status) = 0;
    virtual void operator_message(const std::string& text) = 0;
    virtual void syntax_error(const std::string& line) = 0;
    // A flag line (without its CR LF) after it went to the summary.
    virtual void flag(const std::string& text) = 0;
    // A check the run refused, with the reason.
    virtual void refused(const std::string& text) = 0;
    // True when the user asks to stop (Esc, Ctrl+C). Never waits.
    virtual bool poll_abort() = 0;
    virtual void show_map(const Map& map, int colour, int step, const TileWindow& window,
                          const CheckQuantities& q, const std::string& unit_name) = 0;
    // PAUSE. `enabled` is Enable PAUSE Command; without it the pause is a short wait.
    virtual PauseChoice pause(bool enabled) = 0;
    // Runs the hardcopy program: `check_text` and `cell_text` are written at the foot of the
    // screen first. Does nothing where there is no screen.
    virtual void hardcopy(const std::string& command_line, const std::string& check_text,
                          const std::string& cell_text) = 0;
    // A fatal error, after it went to the summary.
    virtual void fatal(const std::string& message) = 0;
    // A file of the run that could not be written (the summary, a map file, the setup file;
    // its old content stays), once for each, before the run's end is shown.
    virtual void write_failed(const std::string& file) = 0;
    // "Completed ... Press a Key!" and the key.
    virtual void completed() = 0;
};

// Everything of the program that lives from run to run.
struct Checker {
    Setup setup = default_setup();
    double scale = 10;  // basic units per physical unit
    std::string unit_name = "um";
    CheckQuantities q;  // res and dst carry over from check to check and run to run
    CellDirectory directory;
    std::string pool_prefix;  // POOL= folder as a prefix ("" = none)
    ObjectStore store;
    // Worker threads for checks whose tiles are independent (1 = all in order).
    int threads = 1;
    // The flags of the last run, for --lyrdb: started afresh by every run.
    FlagReport report;
};

// Starts a checker for the drawing folder's values: q from the scale, the setup at its
// defaults.
void start_checker(Checker& checker, double scale, const std::string& unit_name);

// The context normalise_setup needs: the checker's directory, the printers, its unit name.
SetupContext setup_context(const Checker& checker);

enum class RunEnd {
    completed,           // every check ran; the setup was written
    aborted,             // stopped by the user; the resume point is in the setup
    check_file_missing,  // the check file name became "???.CHK"
    no_summary,          // the summary could not be opened
    cell_missing,        // the cell name became "???"
    fatal,               // a fatal error: the program ends
};

struct RunResult {
    RunEnd end = RunEnd::completed;
    long flags = 0;   // over all checks of the run
    long errors = 0;  // syntax errors and refused checks
    FatalError fatal = FatalError::none;
    int checks = 0;  // checks run
    // The files of the run that could not be written, each once, in the order they failed:
    // whatever else the run did, it did not leave what it reports (a batch run exits 2).
    std::vector<std::string> unwritten;
};

// The run of F10 with the checker's setup (normalised by the caller). Writes the summary, the
// map files and, at the end of a completed run, ZOTADRC.SET; each that cannot be written is
// in `unwritten` and shown with write_failed.
RunResult run_checks(Checker& checker, RunDisplay& display);

// The messages of refused checks.
inline constexpr const char* too_many_operators_message = "Too Many Operators in Check!";
inline constexpr const char* distance_too_large_message = "Distance Too Large for Resolution!";

}  // namespace zota::drc
