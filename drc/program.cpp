/*
 * Turns the command line into one of two ways of running the design rule checker: a setup screen
 * the user returns to after each run, or a batch run without a screen. The interactive way keeps
 * one Checker for the whole session; start_up fills it from the drawing's files, the setup screen
 * edits its setup, and each run leaves in it the report that can then be written to a file. The
 * order matters: the drawing is read before a screen is opened, and closing messages are printed
 * once the console is closed.
 */
#include "drc/program.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/atomic_file.h"

#include "db/cell_files.h"
#include "db/constants.h"
#include "db/form.h"
#include "drc/batch.h"
#include "drc/parallel.h"
#include "drc/run_display.h"
#include "drc/setup_screen.h"
#include "platform/console.h"
#include "platform/host_checks.h"
#include "platform/keys.h"
#include "platform/program_start.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace zota::drc {

// The form and the scale live only for this call, so whatever later steps need must be put into
// the checker here. On a failed read it returns before start_checker, and the checker must then
// not be used for a run.
StartupStatus start_up(Checker& checker) {
    // A processor test has nothing to find on this system, and the drive prefix is the
    // platform's (sys::drive_prefix).
    ReducedForm form;
    ConstantsScale scale;
    const StartupStatus status =
        read_reduced_drawing(form, checker.directory, scale, ScaleReader::checker);
    if (status != StartupStatus::ok) return status;
    start_checker(checker, scale.units_per_physical, scale.unit_name);
    // Without a pool folder the prefix stays empty; folder_prefix is only asked about a real
    // folder name.
    checker.pool_prefix = form.pool_dir.empty() ? std::string() : folder_prefix(form.pool_dir);
    // The figures for free memory and disk are handed to the store before the memory mode is
    // chosen.
    checker.store.survey_memory({sys::free_memory_k(), sys::free_disk_k()});
    std::string mmode = form.memory_mode_text;
    checker.store.choose_memory_mode(mmode);
    return StartupStatus::ok;
}

// A run that was aborted or met a fatal error counts too, so its report is still written; with any
// other end an existing report file is left untouched.
bool ran_checks(const RunResult& result) {
    return result.end == RunEnd::completed || result.end == RunEnd::aborted ||
           result.end == RunEnd::fatal;
}

// The cell name is taken from the setup as it stands at the call, so call this before the user can
// edit the setup again.
bool write_run_report(const Checker& checker, const std::string& path) {
    return write_report_database(path, checker.report, checker.setup[cell_name_field],
                                 checker.scale, checker.unit_name);
}

namespace {

// Also printed after a bad command line. The exit statuses listed here have to agree with what
// interactive, run_batch and zotadrc_main return.
constexpr const char* usage =
    "usage: zotadrc [--lyrdb FILE] [--script FILE]\n"
    "       zotadrc --batch [--threads=N] [--lyrdb FILE] [FIELD=VALUE ...]\n"
    "The layer logic design rule checker, on the drawing directory (the current directory,\n"
    "with FORM.DBD, CELLS5.DBD and CONSTS5.DBD). Without arguments it shows its setup screen\n"
    "on the terminal (or in a window, or headless with a script) and its runs on a pixel\n"
    "screen, which needs a display (DISPLAY or WAYLAND_DISPLAY) or ZOTA_SCREEN=headless; F10\n"
    "runs, Esc leaves, and the setup is kept in ZOTADRC.SET.\n"
    "\n"
    "  --batch        run what F10 runs with ZOTADRC.SET, without a screen; progress, flags\n"
    "                 and errors on standard error, Ctrl+C stops and keeps the resume point\n"
    "  --threads=N    after --batch: worker threads for checks whose tiles are independent\n"
    "  FIELD=VALUE    after --batch: a setup field, kept in ZOTADRC.SET like a typed one;\n"
    "                 FIELD is one of cell check summary destination start finish hcpy pause\n"
    "                 hcpyline resolution distance left bottom\n"
    "  --lyrdb FILE   also write the flags of each run to FILE, a KLayout report database\n"
    "                 (one category per check, one box per flagged tile, in micrometres)\n"
    "  --script FILE  play FILE instead of the keyboard and mouse, headless\n"
    "  -h, --help     show this text\n"
    "\n"
    "Environment:\n"
    "  ZOTADRIVE              the folder standing for the product drive (ZOTADRIVE/ZOTA5)\n"
    "  ZOTA_SCRIPT            a script, as --script\n"
    "  ZOTA_CONSOLE           headless, terminal or window: where the setup screen is shown\n"
    "  ZOTA_SCREEN=headless   the run's pixel screen without a window\n"
    "  ZOTADRC_THREADS        worker threads, as --threads (default: every core)\n"
    "  ZOTA_LPT1..ZOTA_LPT3   a file, or |command, standing for a printer port\n"
    "  ZOTA_FIXED_TIME        fix the date and time, for repeatable files\n"
    "\n"
    "Exit status: 0 the run completed without flags (or the setup screen was left); 1 it\n"
    "completed with flags or errors (or the program could not start: a drawing file missing,\n"
    "no screen); 2 a batch run that could not run (a drawing file missing, a bad setting, a\n"
    "cell or check file that cannot be found, no summary written, no check run), met a fatal\n"
    "error or was stopped with Ctrl+C, or a bad command line or script; 3 a script that ran\n"
    "out without the program leaving.\n";

// Returns the exit status: 1 when the program cannot start, a run met a fatal error or a report
// could not be written, else 0. Flags found by the runs do not change it.
int interactive(const std::string& lyrdb) {
    Checker checker;
    const StartupStatus status = start_up(checker);
    if (status != StartupStatus::ok) {
        std::printf("%s\n", startup_failure_text(status).c_str());
        return 1;
    }
    // The runs need a graphics screen: a window needs a display, a headless run nothing.
    if (!sys::graphics_adapter_present()) {
        std::printf("VGA or SVGA Required!\n");
        return 1;
    }
    // Once this succeeds, every way out of the function passes through close_console below.
    if (!console::open_console()) {
        std::fprintf(stderr, "zotadrc: no text screen to show the setup on (try --batch)\n");
        return 1;
    }
    // Out of a script, ESC leaves the setup screen (saving the setup), as a user would; a key
    // also ends a pause or the completed message.
    console::set_end_of_script_keys({keys::escape});
    screen::set_end_of_script_keys({keys::escape});
    // A missing setup file leaves the defaults.
    static_cast<void>(read_setup_file(setup_file_name, checker.setup));
    // Done whether or not a file was read, so the defaults go through the same step as stored
    // values.
    normalise_setup(checker.setup, checker.q, setup_context(checker));
    // Taken once, so all runs of the session use the same number of threads.
    checker.threads = default_thread_count();

    std::string fatal;
    bool report_failed = false;
    for (;;) {
        const SetupExit exit = run_setup_screen(checker);
        // Tested ahead of the switch, because a break inside the switch would leave only the
        // switch and show the setup screen again.
        if (exit == SetupExit::exit) break;
        switch (exit) {
            case SetupExit::help:
                // The viewer shows its own errors; the setup screen comes back either way.
                static_cast<void>(sys::run_command(sys::help_viewer_command("ZOTADRC.HLP")));
                break;
            case SetupExit::read:
                list_checks(checker);
                break;
            case SetupExit::shell:
                run_shell_command();
                break;
            case SetupExit::reset:
                reset_setup(checker.setup);
                break;
            case SetupExit::go: {
                // Each run gets a display of its own, closed before the report is written and
                // before the setup screen returns.
                ScreenDisplay display;
                const RunResult result = run_checks(checker, display);
                display.close();
                if (result.end == RunEnd::fatal) fatal = fatal_message(result.fatal);
                // The tests run from left to right, so nothing is written without a file name or
                // for a run that did not get going. One failure stays recorded even if a later
                // run's report succeeds.
                if (!lyrdb.empty() && ran_checks(result) && !write_run_report(checker, lyrdb))
                    report_failed = true;
                break;
            }
            default:
                break;
        }
        // A fatal error ends the session, but only after that run's report has been tried; its
        // text is kept until the console is closed.
        if (!fatal.empty()) break;
    }
    checker.store.reset_store();
    console::close_console();
    if (report_failed) std::fprintf(stderr, "zotadrc: %s cannot be written\n", lyrdb.c_str());
    if (!fatal.empty()) {
        std::printf("%s\n", fatal.c_str());
        return 1;
    }
    return report_failed ? 1 : 0;
}

}  // namespace

int zotadrc_main(int argc, char** argv) {
    // The --lyrdb option is listed in two spellings, with the file as the next word or after an
    // equals sign.
    platform::start_program(argc, argv, usage, {"--batch", "--threads=", "--lyrdb", "--lyrdb="});
    // Before any screen: a console's own handler then passes these signals on to this one.
    remove_temporaries_on_signals();
    std::vector<std::string> words(argv + 1, argv + argc);
    std::string lyrdb, problem;
    // The option and its file must be gone from the words afterwards, since the choice below goes
    // by what is left: "--lyrdb out --batch --threads=4" leaves "--batch" first and passes
    // "--threads=4" to run_batch, while "--lyrdb out" alone leaves nothing and opens the setup
    // screen.
    if (!take_lyrdb_option(words, lyrdb, problem)) {
        std::fprintf(stderr, "zotadrc: %s\n%s", problem.c_str(), usage);
        return batch_failed;
    }
    if (words.empty()) return interactive(lyrdb);
    // Only the first remaining word selects batch mode; with anything else in that place the usage
    // text is printed and batch_failed returned.
    if (words[0] == "--batch") return run_batch({words.begin() + 1, words.end()}, lyrdb);
    std::fputs(usage, stderr);
    return batch_failed;
}

}  // namespace zota::drc
