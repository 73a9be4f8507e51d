// fontgen [fontfile]: installs character cells into a text font file.
#include <cstdio>
#include <string>
#include <vector>

#include "db/atomic_file.h"
#include "fontgen/font_maker.h"
#include "platform/console.h"
#include "platform/program_start.h"

namespace {

constexpr const char* usage =
    "usage: fontgen [--script FILE] [FONTFILE]\n"
    "The font maker: asks for a character cell (NAME.BP5 of the current directory, drawn in\n"
    "the editor) and the key of its character, and installs it into the text font file, on\n"
    "the terminal (or in a window, or headless with a script). An empty name ends.\n"
    "\n"
    "  FONTFILE       the font file to make or change; default TFF.DBD\n"
    "  --script FILE  play FILE instead of the keyboard, headless\n"
    "  -h, --help     show this text\n"
    "\n"
    "Environment:\n"
    "  ZOTA_SCRIPT            a script, as --script\n"
    "  ZOTA_CONSOLE           headless, terminal or window: where the questions are shown\n"
    "\n"
    "Exit status: 0 done; 1 the font file has the wrong length; 2 no text screen could be\n"
    "opened, or a bad command line or script; 3 a script that ran out without the program\n"
    "leaving.\n";

}  // namespace

int main(int argc, char** argv) {
    zota::platform::start_program(argc, argv, usage);
    // Its files are those of the current folder: what an earlier run left half done goes
    // first, and a replacement under way is cleaned up if the program is ended by a signal.
    zota::recover_folder();
    zota::remove_temporaries_on_signals();
    if (!zota::console::open_console()) {
        std::fprintf(stderr, "fontgen: no text screen could be opened\n");
        return zota::fontgen::font_maker_no_console;
    }
    const std::vector<std::string> words(argv + 1, argv + argc);
    const int status = zota::fontgen::run_font_maker(words);
    zota::console::close_console();
    if (status == zota::fontgen::font_maker_wrong_length)
        std::fprintf(stderr, "fontgen: Font File is the Wrong Length!\n");
    return status;
}
