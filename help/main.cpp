// zhi [disk\path\filename] [topic1 or topic2] [topic2]: the help viewer.
#include <cstdio>
#include <string>
#include <vector>

#include "help/viewer.h"
#include "platform/console.h"
#include "platform/script.h"

int main(int argc, char** argv) {
    zota::platform::take_script_argument(argc, argv);
    if (!zota::console::open_console()) {
        std::fprintf(stderr, "zhi: no text screen could be opened\n");
        return zota::help::viewer_no_console;
    }
    const std::vector<std::string> words(argv + 1, argv + argc);
    const int status = zota::help::run_viewer(words);
    zota::console::close_console();
    return status;
}
