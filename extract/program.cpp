/*
 * Runs the extractor from its command line: with no words it enters the setup screen loop, with
 * --batch first it hands the other words to run_batch, and with anything else it prints the usage
 * text. The interactive path loads the drawing, prepares the object store and opens the console,
 * in that order, and ends with status 1 if the drawing or the console fails. One store, display
 * and compiler then serve every run until the user leaves.
 */
#include "extract/program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "db/atomic_file.h"

#include "db/store.h"
#include "extract/batch.h"
#include "extract/compiler.h"
#include "extract/drawing.h"
#include "extract/run_screen.h"
#include "extract/setup_screen.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/program_start.h"
#include "platform/system.h"

namespace zota::extract {

namespace {

constexpr const char* usage =
    "usage: zotacir [--script FILE]\n"
    "       zotacir --batch [--threads=N] [FIELD=VALUE ...]\n"
    "The SPICE circuit file compiler, on the drawing directory (the current directory, with\n"
    "FORM.DBD, CELLS5.DBD and CONSTS5.DBD). Without arguments it shows its setup screen on\n"
    "the terminal (or in a window, or headless with a script); F10 runs, Esc leaves, and the\n"
    "setup is kept in ZOTACIR.SET.\n"
    "\n"
    "  --batch        run what F10 runs with ZOTACIR.SET, without a screen; progress and\n"
    "                 errors on standard error, Ctrl+C stops; ZOTACIR.SET is not changed\n"
    "  --threads=N    after --batch: circuits compiled on N threads (default: every core);\n"
    "                 the files and messages are those of one thread\n"
    "  FIELD=VALUE    after --batch: a setup field for this run; FIELD is one of\n"
    "                 cell header footer layers capacitance named connector device parameter\n"
    "                 opens shorts floats devices prefix errors\n"
    "  --script FILE  play FILE instead of the keyboard and mouse, headless\n"
    "  -h, --help     show this text\n"
    "\n"
    "Environment:\n"
    "  ZOTADRIVE              the folder standing for the product drive (ZOTADRIVE/ZOTA5)\n"
    "  ZOTA_SCRIPT            a script, as --script\n"
    "  ZOTA_CONSOLE           headless, terminal or window: where the setup screen is shown\n"
    "  ZOTACIR_THREADS        threads, as --threads (default: every core)\n"
    "  ZOTA_LPT1..ZOTA_LPT3   a file, or |command, standing for a printer port\n"
    "  ZOTA_FIXED_TIME        fix the date and time, for repeatable files\n"
    "\n"
    "Exit status: 0 the run completed without errors (or the setup screen was left); 1 it\n"
    "completed with errors (or the program could not start: a drawing file missing, no\n"
    "screen); 2 a batch run that could not run (a drawing file missing, a bad setting, a cell\n"
    "not in CELLS5.DBD, an output that cannot be written) or was stopped with Ctrl+C, or a\n"
    "bad command line or script; 3 a script that ran out without the program leaving.\n";

int interactive() {
    Drawing drawing;
    const StartupStatus status = load_drawing(drawing);
    // The drawing is checked before the console opens, so this message goes to ordinary standard
    // output and there is no screen to close.
    if (status != StartupStatus::ok) {
        std::printf("%s\n", startup_failure_text(status).c_str());
        return 1;
    }
    ObjectStore store(StoreLayout::extractor, HeapRule::tool);
    store.survey_memory({sys::free_memory_k(), sys::free_disk_k()});
    // The store is handed a copy, so drawing.form keeps its own text whatever choose_memory_mode
    // does with the argument.
    std::string mmode = drawing.form.memory_mode_text;
    store.choose_memory_mode(mmode);
    if (!console::open_console()) {
        std::fprintf(stderr, "zotacir: no text screen to show the setup on (try --batch)\n");
        return 1;
    }
    // Out of a script, ESC leaves the setup screen (saving the setup), as a user would.
    console::set_end_of_script_keys({keys::escape});

    Setup setup = default_setup();
    // A missing setup file leaves the defaults.
    static_cast<void>(read_setup_file(setup_file_name, setup));
    // Applied to the defaults as well as to values read from the file, so the setup screen starts
    // from a normalised setup either way.
    normalise_setup(setup);

    // The order of these declarations matters: the compiler comes last and is therefore destroyed
    // first, while the source, display, store and drawing it was built with still exist.
    StoreCellSource source(store, drawing);
    ConsoleRunDisplay display;
    Compiler compiler(drawing.cells, drawing.scale.units_per_physical, source, display);
    compiler.set_threads(sys::default_thread_count("ZOTACIR_THREADS"));
    for (;;) {
        const SetupExit exit = run_setup_screen(setup, [&] { return store.status_text(); });
        if (exit == SetupExit::exit) break;
        if (exit == SetupExit::help) {
            // The viewer shows its own errors; the setup screen comes back either way.
            static_cast<void>(sys::run_command(sys::help_viewer_command("ZOTACIR.HLP")));
            continue;
        }
        // The same setup goes back to the setup screen after the run, and nothing from the run
        // reaches the exit status.
        compiler.compile_cell(setup);
    }
    store.reset_store();
    console::close_console();
    // Printed after the console is closed, so that it lands on ordinary output and not on the
    // setup screen; the status is 0 with or without it.
    if (store.ran_out_of_memory) std::printf("Not Enough Memory for Drawing Objects!\n");
    return 0;
}

}  // namespace

int zotacir_main(int argc, char** argv) {
    platform::start_program(argc, argv, usage, {"--batch", "--threads="});
    // Before any screen: a console's own handler then passes these signals on to this one.
    remove_temporaries_on_signals();
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) return interactive();
    if (words[0] == "--batch") return run_batch({words.begin() + 1, words.end()});
    std::fputs(usage, stderr);
    // A bad command line shares the status of a batch run that could not run, which the usage text
    // gives as 2.
    return batch_failed;
}

}  // namespace zota::extract
