#include "extract/program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "db/store.h"
#include "extract/batch.h"
#include "extract/compiler.h"
#include "extract/drawing.h"
#include "extract/run_screen.h"
#include "extract/setup_screen.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/script.h"
#include "platform/system.h"

namespace zota::extract {

namespace {

constexpr const char* usage =
    "usage: zotacir [--script FILE]\n"
    "       zotacir --batch [--threads=N] [FIELD=VALUE ...]\n"
    "FIELD: cell header footer layers capacitance named connector device parameter\n"
    "       opens shorts floats devices prefix errors\n";

int interactive() {
    Drawing drawing;
    const StartupStatus status = load_drawing(drawing);
    if (status != StartupStatus::ok) {
        std::printf("%s\n", startup_message(status));
        return 1;
    }
    ObjectStore store(StoreLayout::extractor, HeapRule::tool);
    store.survey_memory({sys::free_memory_k(), sys::free_disk_k()});
    std::string mmode = drawing.form.memory_mode_text;
    store.choose_memory_mode(mmode);
    if (!console::open_console()) {
        std::fprintf(stderr, "zotacir: no text screen to show the setup on (try --batch)\n");
        return 1;
    }
    // Out of a script, ESC leaves the setup screen (saving the setup), as a user would.
    console::set_end_of_script_keys({keys::escape});

    Setup setup = default_setup();
    read_setup_file(setup_file_name, setup);
    normalise_setup(setup);

    StoreCellSource source(store, drawing);
    ConsoleRunDisplay display;
    Compiler compiler(drawing.cells, drawing.scale.units_per_physical, source, display);
    compiler.set_threads(sys::default_thread_count("ZOTACIR_THREADS"));
    for (;;) {
        const SetupExit exit = run_setup_screen(setup, [&] { return store.status_text(); });
        if (exit == SetupExit::exit) break;
        if (exit == SetupExit::help) {
            sys::run_command(sys::help_viewer_command("ZOTACIR.HLP"));
            continue;
        }
        compiler.compile_cell(setup);
    }
    store.reset_store();
    console::close_console();
    if (store.ran_out_of_memory) std::printf("Not Enough Memory for Drawing Objects!\n");
    return 0;
}

}  // namespace

int zotacir_main(int argc, char** argv) {
    platform::take_script_argument(argc, argv);
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) return interactive();
    if (words[0] == "--batch") return run_batch({words.begin() + 1, words.end()});
    std::fputs(usage, stderr);
    return batch_failed;
}

}  // namespace zota::extract
