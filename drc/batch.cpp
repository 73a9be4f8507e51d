/*
 * Runs the checker without a screen and turns the outcome into an exit status. run_batch builds
 * the setup in layers, first the setup file, then the words of the command line, then
 * normalisation, and refuses to start when the cell or the summary destination did not survive
 * that. It then hands the checker and a BatchDisplay to run_checks, which reports back through the
 * display's methods. The display shares one piece of state between them, whether an unfinished
 * progress line stands on the terminal, so that other output first moves to a fresh line.
 */
#include "drc/batch.h"

#include <unistd.h>

#include <chrono>

#include "db/named_file.h"
#include "drc/check_language.h"
#include "drc/parallel.h"
#include "drc/program.h"
#include "drc/summary.h"
#include "platform/host_checks.h"
#include "platform/system.h"

namespace zota::drc {

namespace {

// Milliseconds of the steady clock, so that setting the system time cannot stall or flood the
// progress line. Only differences between two values mean anything.
long now_ms() {
    using namespace std::chrono;
    return static_cast<long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

BatchDisplay::BatchDisplay(std::FILE* out) : out_(out), terminal_(::isatty(::fileno(out)) != 0) {}

// Moves off a progress line that was left without a line end. It does nothing when none is open,
// so the printing methods call it without asking first.
void BatchDisplay::end_progress_line() {
    if (!progress_shown_) return;
    std::fputc('\n', out_);
    progress_shown_ = false;
}

// The heading is printed once per check, when the number differs from the last one seen;
// last_check_ starts at 0. The counter below it is redrawn in place.
void BatchDisplay::status(const RunStatus& s) {
    if (s.check_number != last_check_) {
        end_progress_line();
        last_check_ = s.check_number;
        std::fprintf(out_, "Cell: %s   Check %d: %s\n", s.cell.c_str(), s.check_number,
                     s.title.c_str());
    }
    if (!terminal_) return;
    const long now = now_ms();
    // At most one redraw in 200 ms: after one at 1000, a call at 1199 is dropped and one at 1200
    // draws. With no progress line open the count is drawn at once, whatever the time.
    if (progress_shown_ && now - last_progress_ms_ < 200) return;
    last_progress_ms_ = now;
    // The carriage return overwrites the previous count, and as no line end follows, the flush is
    // what brings the text out on a buffered stream.
    std::fprintf(out_, "\r%ld of %ld Areas Completed", s.done, s.total);
    std::fflush(out_);
    progress_shown_ = true;
}

void BatchDisplay::syntax_error(const std::string& line) {
    end_progress_line();
    std::fprintf(out_, "Syntax Error: \"%s\"\n", line.c_str());
}

void BatchDisplay::flag(const std::string& text) {
    end_progress_line();
    std::fprintf(out_, "%s\n", text.c_str());
}

void BatchDisplay::refused(const std::string& text) {
    end_progress_line();
    std::fprintf(out_, "%s\n", text.c_str());
}

bool BatchDisplay::poll_abort() {
    return sys::interrupt_requested();
}

namespace {

// "zotadrc: the check file X cannot be opened", with the reason when it was refused.
void report_unreadable(const char* what, const std::string& name) {
    const std::string& problem = last_named_file_problem();
    if (!problem.empty())
        std::fprintf(stderr, "zotadrc: the %s cannot be opened: %s\n", what, problem.c_str());
    else
        std::fprintf(stderr, "zotadrc: the %s %s cannot be opened\n", what, name.c_str());
}

}  // namespace

void BatchDisplay::fatal(const std::string& message) {
    end_progress_line();
    std::fprintf(out_, "%s\n", message.c_str());
}

void BatchDisplay::write_failed(const std::string& file) {
    end_progress_line();
    std::fprintf(out_, "Unable to Write %s!\n", file.c_str());
}

// The last word wins where two set the same thing, since they are applied from left to right.
// Problems found before the run return batch_failed without starting it.
int run_batch(const std::vector<std::string>& words, const std::string& lyrdb) {
    Checker checker;
    const StartupStatus status = start_up(checker);
    if (status != StartupStatus::ok) {
        std::fprintf(stderr, "%s\n", startup_failure_text(status).c_str());
        return batch_failed;
    }
    // A missing setup file leaves the defaults.
    static_cast<void>(read_setup_file(setup_file_name, checker.setup));
    // Set before the words are read, so that --threads=N replaces it.
    checker.threads = default_thread_count();
    for (const std::string& word : words) {
        // rfind with position 0 is a test for the prefix, which is 10 characters long:
        // "--threads=4" passes "4" on.
        if (word.rfind("--threads=", 0) == 0) {
            const int n = sys::thread_count_of(word.c_str() + 10);
            if (n < 1) {
                std::fprintf(stderr, "zotadrc: '%s' needs a number of threads from 1 up\n",
                             word.c_str());
                return batch_failed;
            }
            checker.threads = n;
            continue;
        }
        const std::string problem = apply_override(word, checker.setup);
        if (!problem.empty()) {
            std::fprintf(stderr, "zotadrc: %s\n", problem.c_str());
            return batch_failed;
        }
    }
    // Kept from before normalisation, which may empty the field; the message below needs the text
    // the user gave.
    const std::string destination_given = checker.setup[summary_destination_field];
    normalise_setup(checker.setup, checker.q, setup_context(checker));
    if (checker.setup[cell_name_field] == "???") {
        std::fprintf(stderr, "zotadrc: no cell of that name in CELLS5.DBD\n");
        return batch_failed;
    }
    if (checker.setup[summary_destination_field].empty()) {
        // The screen lets a run go to nowhere and shows its flags; a batch run that writes no
        // summary leaves nothing behind, which a script must not take for a clean check.
        if (destination_given.empty())
            std::fprintf(stderr,
                         "zotadrc: the summary destination is empty, so no summary "
                         "would be written (destination=FILE writes one)\n");
        else
            std::fprintf(stderr,
                         "zotadrc: summary destination '%s' is neither FILE nor a ready printer, "
                         "so no summary would be written (destination=FILE writes one)\n",
                         destination_given.c_str());
        return batch_failed;
    }
    // These copies are taken before the run because run_checks may change checker.setup, and the
    // messages afterwards speak of what the run started with.
    const std::string check_file = checker.setup[check_file_field];
    const std::string start_given = checker.setup[starting_check_field];
    const std::string summary_file = checker.setup[summary_file_field];
    if (!sys::catch_interrupt_key())
        std::fprintf(stderr, "zotadrc: Ctrl+C cannot be caught; it ends the run at once\n");
    BatchDisplay display;
    const RunResult result = run_checks(checker, display);
    // A run that could not leave its files reports nothing a script may rely on.
    const bool written = result.unwritten.empty();
    // Stands before the switch, so that a run which was aborted after getting to its checks leaves
    // its report too.
    if (!lyrdb.empty() && ran_checks(result) && !write_run_report(checker, lyrdb)) {
        std::fprintf(stderr, "zotadrc: %s cannot be written\n", lyrdb.c_str());
        return batch_failed;
    }
    switch (result.end) {
        case RunEnd::check_file_missing:
            report_unreadable("check file", check_file);
            return batch_failed;
        case RunEnd::no_summary:
            // With the destination "FILE" the name to report is that of the summary file;
            // otherwise the destination itself is what could not be opened.
            report_unreadable("summary", checker.setup[summary_destination_field] == "FILE"
                                             ? summary_file
                                             : checker.setup[summary_destination_field]);
            return batch_failed;
        case RunEnd::cell_missing:
            std::fprintf(stderr, "zotadrc: no cell of that name in CELLS5.DBD\n");
            return batch_failed;
        case RunEnd::aborted:
            // As Esc does on the screen: the resume point is kept for the next run.
            if (!write_setup_file(setup_file_name, checker.setup))
                display.write_failed(setup_file_name);
            // Reads the fields from checker.setup and not from the copies above, since here the
            // resume point is wanted.
            std::fprintf(stderr, "Aborted!  %ld Flags; resumes at check %s, %s %s\n", result.flags,
                         checker.setup[starting_check_field].c_str(),
                         checker.setup[area_left_field].c_str(),
                         checker.setup[area_bottom_field].c_str());
            return batch_failed;
        case RunEnd::fatal:
            return batch_failed;
        case RunEnd::completed:
            break;
    }
    // A run that found nothing to do has no flags either, and would otherwise return batch_clean.
    if (result.checks == 0) {
        std::fprintf(stderr, "zotadrc: no check was run: %s has no check %s\n", check_file.c_str(),
                     start_given.c_str());
        return batch_failed;
    }
    std::fprintf(stderr, "Completed!  %ld Flags in %d Checks\n", result.flags, result.checks);
    // Unwritten files outweigh the flag count: even a run with 0 flags returns batch_failed,
    // though its totals are still printed.
    if (!written) return batch_failed;
    return result.flags > 0 || result.errors > 0 ? batch_flagged : batch_clean;
}

}  // namespace zota::drc
