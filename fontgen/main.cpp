// fontgen [fontfile]: installs character cells into a text font file.
#include <cstdio>
#include <string>
#include <vector>

#include "db/atomic_file.h"
#include "fontgen/font_maker.h"
#include "platform/console.h"
#include "platform/script.h"

int main(int argc, char** argv) {
    zota::platform::take_script_argument(argc, argv);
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
