// zhi [disk\path\filename] [topic1 or topic2] [topic2]: the help viewer.
#include <cstdio>
#include <string>
#include <vector>

#include "help/viewer.h"
#include "platform/console.h"
#include "platform/program_start.h"

namespace {

// Adjacent string literals join into one text, so each line needs its own \n. The environment
// names and exit codes listed here have to be kept in step with the code by hand.
constexpr const char* usage =
    "usage: zhi [--script FILE] [FILE.HLP] [TOPIC1 or TOPIC2] [TOPIC2]\n"
    "The help viewer: shows the topics of a help file on the terminal (or in a window, or\n"
    "headless with a script). /? as the first argument shows its rules on the screen.\n"
    "\n"
    "  FILE.HLP       the help file (any word holding .HLP); a name with a drive letter\n"
    "                 (C:\\HELP\\A.HLP) is on the product drive; default \\ZOTA5\\ZHI50.HLP\n"
    "  TOPIC1         a primary topic, or a secondary one of any primary\n"
    "  TOPIC2         a secondary topic of TOPIC1\n"
    "  --script FILE  play FILE instead of the keyboard and mouse, headless\n"
    "  -h, --help     show this text\n"
    "\n"
    "Environment:\n"
    "  ZOTADRIVE              the folder standing for the product drive (ZOTADRIVE/ZOTA5)\n"
    "  ZOTA_SCRIPT            a script, as --script\n"
    "  ZOTA_CONSOLE           headless, terminal or window: where the viewer is shown\n"
    "  ZOTA_LPT1              a file, or |command, standing for the printer (PRN)\n"
    "\n"
    "Exit status: 0 the user left the viewer; 1 the help file was missing or not a help\n"
    "file; 2 no text screen could be opened, or a bad command line or script; 3 a script\n"
    "that ran out without the viewer leaving.\n";

}  // namespace

// The status of run_viewer is kept in a variable so that the console can be closed before it
// becomes the exit status of the program.
int main(int argc, char** argv) {
    zota::platform::start_program(argc, argv, usage);
    // Nothing can be drawn without a screen, so the message goes to stderr, and close_console is
    // not called on this path.
    if (!zota::console::open_console()) {
        std::fprintf(stderr, "zhi: no text screen could be opened\n");
        return zota::help::viewer_no_console;
    }
    // The program name in argv[0] is skipped; with no arguments the range is empty and so is the
    // list.
    const std::vector<std::string> words(argv + 1, argv + argc);
    const int status = zota::help::run_viewer(words);
    zota::console::close_console();
    return status;
}
