/*
 * Runs the checks of a check file over one cell and carries their results to the display, the
 * summary, the map files and the flag report. run_checks opens the files, skips to the starting
 * check and calls run_check for one check after another; that works out the tiles and has them run
 * in order through DirectHost or on threads. What a run holds open lives in Run, while setup,
 * quantities and report belong to the Checker and outlive it. Completed, aborted and fatal ends
 * differ in what they leave in the setup, which the next run starts from.
 */
#include "drc/run.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "db/named_file.h"
#include "db/text_lines.h"
#include "drc/interpreter.h"
#include "drc/map_files.h"
#include "drc/parallel.h"
#include "drc/summary.h"
#include "platform/printer_names.h"
#include "platform/system.h"

namespace zota::drc {

// The quantities depend on the scale, so a changed scale needs this call again; it also discards
// what was typed in the setup.
void start_checker(Checker& checker, double scale, const std::string& unit_name) {
    checker.scale = scale;
    checker.unit_name = unit_name;
    checker.q = initial_quantities(scale);
    checker.setup = default_setup();
}

SetupContext setup_context(const Checker& checker) {
    SetupContext context;
    // The context keeps a pointer into the checker, which must therefore stay alive and in place
    // for as long as cell_exists may be called.
    const CellDirectory* directory = &checker.directory;
    context.cell_exists = [directory](std::string_view name) {
        return directory->find_cell(name) != 0;
    };
    context.printer_ready = [](std::string_view name) { return sys::printer_name_ready(name); };
    context.unit_name = checker.unit_name;
    return context;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// Completed also covers a check that was refused, so that the run goes on to the next one; the
// other three values end the run.
enum class CheckEnd { completed, aborted, cell_missing, fatal };

// Everything one run holds open.
struct Run {
    // References, not copies: changes to the setup and the quantities during the run remain in the
    // checker after it.
    Checker& checker;
    RunDisplay& display;
    SummaryOutput summary;
    MapFileStore maps;
    Hierarchy hierarchy;
    Registers registers;
    RunResult result;
    int check_number = 0;

    Run(Checker& c, RunDisplay& d)
        : checker(c), display(d), hierarchy(c.directory, c.store, c.pool_prefix) {}

    Setup& setup() { return checker.setup; }

    // A file can fail at several flushes but is listed once, so the user sees one message for it.
    void unwritten(const std::string& file) {
        std::vector<std::string>& u = result.unwritten;
        if (std::find(u.begin(), u.end(), file) == u.end()) u.push_back(file);
    }
    void flush_maps() {
        for (const std::string& file : maps.flush())
            unwritten(file);
    }
    // The summary's name as the user knows it: its file, or the printer it went to.
    std::string summary_name() {
        const std::string& destination = setup()[summary_destination_field];
        return destination == "FILE" ? setup()[summary_file_field] : destination;
    }
    // Ends the summary and writes the map files, as every end of a run does.
    void close_files() {
        if (!summary.close()) unwritten(summary_name());
        flush_maps();
    }
    // Shows what could not be written; the run's end comes after.
    void report_unwritten() {
        for (const std::string& file : result.unwritten)
            display.write_failed(file);
    }
};

// The host of a tile run in order on the calling thread: everything goes to the display and
// the summary as it happens.
class DirectHost : public TileHost {
  public:
    DirectHost(Run& run, const CheckDefinition& check, long& flags)
        : run_(run), check_(check), flags_(flags) {}
    // Must be set before each tile, since flags and shown maps are reported at this position.
    TileWindow window;

    void operator_message(const std::string& text) override { run_.display.operator_message(text); }
    bool poll_abort() override { return run_.display.poll_abort(); }
    void flag() override {
        ++flags_;
        const std::string line = flag_line(window, run_.checker.scale, run_.checker.unit_name);
        run_.summary.write(line);
        run_.checker.report.add_flag(window);
        // The display gets the line without its last two characters, the place where the summary's
        // other lines carry \r\n.
        run_.display.flag(line.substr(0, line.size() - 2));
    }
    void show_map(const Map& map, int colour, int step) override {
        run_.display.show_map(map, colour, step, window, run_.checker.q, run_.checker.unit_name);
    }
    bool pause() override {
        // A hardcopy chosen at the pause is made whatever enable_hcpy_field says; that field
        // governs the hardcopy operation below. After the hardcopy the tile goes on, as only abort
        // returns false.
        const PauseChoice choice = run_.display.pause(run_.setup()[enable_pause_field] == "y");
        if (choice == PauseChoice::hardcopy) run_hardcopy();
        return choice != PauseChoice::abort;
    }
    void hardcopy() override {
        if (run_.setup()[enable_hcpy_field] == "y") run_hardcopy();
    }
    void syntax_error(const std::string& line) override {
        ++run_.result.errors;
        run_.display.syntax_error(line);
    }

  private:
    void run_hardcopy() {
        const std::string& command = run_.setup().hardcopy_command;
        if (command.empty()) return;
        // The outside program may look at the map files: they must be on disk first.
        run_.flush_maps();
        const sys::DateTime when = sys::now();
        char check_text[160];
        // A long title is cut to fit the 160 bytes, the closing null included.
        std::snprintf(check_text, sizeof check_text, "Check %d: %s", run_.check_number,
                      check_.title.c_str());
        const std::string cell_text = "Cell: " + run_.setup()[cell_name_field] +
                                      "   Date: " + date_text(when) + "   Time: " + time_text(when);
        run_.display.hardcopy(sys::host_command(sys::drive_prefix() + "\\ZOTA5\\" + command),
                              check_text, cell_text);
    }

    Run& run_;
    const CheckDefinition& check_;
    long& flags_;
};

// Run after each check that completes: a resume point or typed value holds for one check, and an
// emptied area field lets the next check's location in.
void empty_number_fields(Setup& setup) {
    for (const Field f : {resolution_field, distance_field, area_left_field, area_bottom_field})
        setup[f].clear();
}

// What a check read from the file sets: resolution and distance go straight into the run's
// state; a location fills only area fields that are empty, so that an area typed in the setup
// or a stored resume point wins over it for the first check, as the resolution and distance
// fields do.
void apply_check_values(Checker& checker, const CheckDefinition& check, bool location) {
    // These values stay in q until another check sets them, so a check without a resolution of its
    // own takes over the one before it, even from a skipped check.
    if (check.has_resolution) checker.q.res = check.resolution;
    if (check.has_distance) checker.q.dst = check.distance;
    if (!location || !check.has_location) return;
    if (checker.setup[area_left_field].empty())
        checker.setup[area_left_field] = check.location_left;
    if (checker.setup[area_bottom_field].empty())
        checker.setup[area_bottom_field] = check.location_bottom;
}

bool open_summary(Run& run) {
    const std::string& destination = run.setup()[summary_destination_field];
    const int port = sys::printer_port_of(destination);
    if (port >= 0) return run.summary.open_printer(port);
    if (destination == "FILE") return run.summary.open_file(run.setup()[summary_file_field]);
    // Any other destination means a run without a summary, which counts as success; writes then
    // need no special case.
    run.summary.open_null();
    return true;
}

CheckEnd fatal_end(Run& run, FatalError error) {
    const std::string message = fatal_message(error);
    // The message must go out before close_files ends the summary. The setup is left alone, so
    // unlike an abort this stores no resume point.
    run.summary.write(message + "\r\n");
    run.close_files();
    run.result.fatal = error;
    run.display.fatal(message);
    return CheckEnd::fatal;
}

CheckEnd abort_end(Run& run, const TileWindow& window, long flags) {
    run.summary.write(end_line("Aborted!", flags));
    run.close_files();
    Setup& setup = run.setup();
    const double scale = run.checker.scale;
    // The resume point is the corner of the interrupted tile in physical units: wl = 2500 at scale
    // 100 is stored as 25. With the check number below, the next run skips to this check and
    // starts at this tile, because filled area fields win over the check's location.
    setup[area_left_field] = number_field_text(static_cast<double>(window.wl) / scale,
                                               run.checker.unit_name, area_left_field);
    setup[area_bottom_field] = number_field_text(static_cast<double>(window.wb) / scale,
                                                 run.checker.unit_name, area_bottom_field);
    setup[starting_check_field] = std::to_string(run.check_number);
    return CheckEnd::aborted;
}

// The tiles of a check in order on this thread.
CheckEnd run_tiles_in_order(Run& run, const CheckDefinition& check, int cell, const TileArea& area,
                            TileWindow window, RunStatus& status, long& flags) {
    CheckQuantities& q = run.checker.q;
    DirectHost host(run, check, flags);
    TileContext context{run.registers, run.maps, run.hierarchy, host, cell, q, window};
    for (;;) {
        // count_tiles gives the tiles from this window on, so with 40 in total and 33 left, done
        // is 7. A resumed check therefore starts with the skipped tiles counted as done.
        status.done = status.total - count_tiles(q, area, window.wl, window.wb);
        status.window = window;
        run.display.status(status);
        // The host and the context each hold a window of their own; both must move together, or
        // flags would be reported at another tile than the one examined.
        host.window = window;
        context.window = window;
        const TileEnd end = run_tile(check.operators, context);
        if (end == TileEnd::fatal) return fatal_end(run, context.fatal);
        if (end == TileEnd::aborted) return abort_end(run, window, flags);
        if (!next_tile(q, area, window)) return CheckEnd::completed;
    }
}

CheckEnd run_tiles_on_threads(Run& run, const CheckDefinition& check, int cell,
                              const TileArea& area, TileWindow window, RunStatus& status,
                              long& flags) {
    CheckQuantities& q = run.checker.q;
    ParallelJob job;
    // The job points at objects of this frame and of the run, which stay in place until
    // run_tiles_parallel returns.
    job.operators = &check.operators;
    job.hierarchy = &run.hierarchy;
    job.maps = &run.maps;
    job.cell = cell;
    job.q = &q;
    job.area = area;
    job.first = window;
    job.threads = run.checker.threads;
    FatalError fatal = FatalError::none;
    TileWindow resume = window;
    const TilesEnd end = run_tiles_parallel(
        job, [&] { return run.display.poll_abort(); },
        [&](TileOutcome& outcome) {
            status.done = status.total - count_tiles(q, area, outcome.window.wl, outcome.window.wb);
            status.window = outcome.window;
            run.display.status(status);
            // Replays what the tile recorded, with the same effects as DirectHost::flag and
            // DirectHost::syntax_error. Any event that is not a flag is taken as a syntax error,
            // so a new kind of event needs a branch here.
            for (const TileEvent& event : outcome.events) {
                if (event.kind == TileEvent::Kind::flag) {
                    ++flags;
                    const std::string line =
                        flag_line(outcome.window, run.checker.scale, run.checker.unit_name);
                    run.summary.write(line);
                    run.checker.report.add_flag(outcome.window);
                    run.display.flag(line.substr(0, line.size() - 2));
                } else {
                    ++run.result.errors;
                    run.display.syntax_error(event.line);
                }
            }
            outcome.files->merge_into(run.maps);
            if (outcome.registers) std::swap(run.registers, *outcome.registers);
            // Tested after the events and maps are taken over, so what a failing tile found before
            // its error still counts. fatal must be set before returning false, since fatal_end
            // reads it once the tiles have stopped.
            if (outcome.end == TileEnd::fatal) {
                fatal = outcome.fatal;
                return false;
            }
            return true;
        },
        resume);
    if (end == TilesEnd::stopped) return fatal_end(run, fatal);
    if (end == TilesEnd::aborted) return abort_end(run, resume, flags);
    return CheckEnd::completed;
}

CheckEnd run_check(Run& run, const CheckDefinition& check) {
    Checker& checker = run.checker;
    Setup& setup = run.setup();
    CheckQuantities& q = checker.q;
    // Comes before the tile calls below, since first_tile, count_tiles and start_tile all work
    // from q.
    apply_resolution_rules(q, setup[resolution_field], setup[distance_field]);
    const int cell = checker.directory.find_cell(setup[cell_name_field]);
    const CellEntry* entry = checker.directory.entry(cell);
    // The question marks show the user which field to correct. This return comes before the header
    // and begin_check, so the check leaves no trace in the summary or report.
    if (!entry) {
        setup[cell_name_field] = "???";
        return CheckEnd::cell_missing;
    }
    const TileArea area{entry->left, entry->bottom, entry->right, entry->top};
    TileWindow window = first_tile(q, area, setup[area_left_field], setup[area_bottom_field]);
    // Allocated at the first check and then kept for the rest of the run.
    if (!run.registers.allocated() && !run.registers.allocate())
        return fatal_end(run, FatalError::maps_memory);
    run.summary.write(summary_header(setup[cell_name_field], run.check_number, check.title,
                                     sys::now(), q, checker.unit_name));
    checker.report.begin_check(run.check_number, check.title);
    run.display.begin_check();

    // Too many operators is tested first and hides the other reason when both apply.
    const char* refusal = check.too_many_operators ? too_many_operators_message
                          : q.wstp < 1             ? distance_too_large_message
                                                   : nullptr;
    if (refusal) {
        // A check that cannot be run as written is not run in part: a tile loop without all
        // its rules, or one that could never leave its first tile, would report falsely.
        run.summary.write(std::string(refusal) + "\r\n");
        ++run.result.errors;
        run.display.refused(refusal);
        return CheckEnd::completed;
    }

    RunStatus status;
    // Counted from the first tile of the whole area, not from window, so that a resumed check
    // shows its progress against the full number.
    status.total = count_tiles(q, area, area.al - q.ugard, area.ab - q.ugard);
    status.cell = setup[cell_name_field];
    status.check_number = run.check_number;
    status.title = check.title;
    status.q = &q;
    status.unit_name = &checker.unit_name;
    long flags = 0;
    CheckEnd end = CheckEnd::completed;
    // When start_tile finds no tile to run, end and flags keep their first values and the check
    // completes with 0 flags.
    if (start_tile(q, area, window)) {
        // Threads need more than one to be asked for and operators whose tiles do not depend on
        // each other; whether the display is watched also enters that decision.
        const bool threads =
            checker.threads > 1 && tiles_independent(check.operators, run.display.watched());
        end = threads ? run_tiles_on_threads(run, check, cell, area, window, status, flags)
                      : run_tiles_in_order(run, check, cell, area, window, status, flags);
    }
    // Added before the test of end, so the flags of an aborted or fatally ended check count in the
    // result too.
    run.result.flags += flags;
    if (end != CheckEnd::completed) return end;
    run.summary.write(end_line("Completed!", flags));
    run.flush_maps();
    return CheckEnd::completed;
}

}  // namespace

RunResult run_checks(Checker& checker, RunDisplay& display) {
    Setup& setup = checker.setup;
    // Cleared before anything can fail, so a run that does not start leaves an empty report and
    // not the flags of the run before.
    checker.report.clear();
    NamedOpen opened = NamedOpen::ok;
    // Opened ahead of the summary: with no check file, the summary's file or printer is not
    // touched.
    std::unique_ptr<std::FILE, FileCloser> file(open_named_file(setup[check_file_field], opened));
    if (!file) {
        setup[check_file_field] = "???.CHK";
        RunResult missing;
        missing.end = RunEnd::check_file_missing;
        return missing;
    }
    Run run(checker, display);
    if (!open_summary(run)) {
        run.result.end = RunEnd::no_summary;
        return run.result;
    }
    CheckReader reader(file.get());
    CheckDefinition check;
    const long start = read_count(setup[starting_check_field]);
    const long finish = read_count(setup[finishing_check_field]);
    // Starting at check 3 reads checks 1 and 2 here and leaves check_number at 2. They are parsed,
    // not just passed over, because their resolution and distance carry on; their locations are
    // not applied.
    while (run.check_number < start - 1) {
        parse_next_check(reader, check);
        ++run.check_number;
        apply_check_values(checker, check, false);
    }
    for (;;) {
        parse_next_check(reader, check);
        ++run.check_number;
        // An empty title marks the end of the checks. A starting number beyond the last check also
        // ends here, as a completed run of no checks.
        if (check.title.empty()) break;
        apply_check_values(checker, check, true);
        const CheckEnd end = run_check(run, check);
        if (end == CheckEnd::completed) ++run.result.checks;
        if (end == CheckEnd::aborted) {
            run.result.end = RunEnd::aborted;
            run.report_unwritten();
            return run.result;
        }
        if (end == CheckEnd::fatal) {
            run.result.end = RunEnd::fatal;
            run.report_unwritten();
            return run.result;
        }
        if (end == CheckEnd::cell_missing) {
            run.close_files();
            run.result.end = RunEnd::cell_missing;
            run.report_unwritten();
            return run.result;
        }
        // Tested after the check has run, so the starting check runs even when the finishing
        // number is lower: start 5 and finish 3 still run check 5.
        if (run.check_number >= finish) break;
        empty_number_fields(setup);
    }
    empty_number_fields(setup);
    // Only a completed run gets here and saves its setup. The aborted one returned above with its
    // resume point still in the fields.
    setup[starting_check_field] = "1";
    if (!write_setup_file(setup_file_name, setup)) run.unwritten(setup_file_name);
    if (run.summary.to_printer()) run.summary.write("\r\n");
    // Closing may add further names to the unwritten list, so it comes before report_unwritten.
    run.close_files();
    file.reset();
    run.result.end = RunEnd::completed;
    run.report_unwritten();
    display.completed();
    return run.result;
}

}  // namespace zota::drc
