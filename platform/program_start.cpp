/*
 * Checks the command line before a program does its own work, and ends the process on a help
 * request, an unknown option or an unreadable script. Only then is the file name finder installed.
 */
#include "platform/program_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/named_files.h"
#include "platform/script.h"

namespace zota::platform {

namespace {

// An option ending in '=' matches as a prefix, others must match whole: "--size=" accepts
// "--size=3", but "--size" does not.
bool known_option(const char* word, std::initializer_list<const char*> options) {
    for (const char* option : options) {
        const std::size_t n = std::strlen(option);
        const bool takes_value = n > 0 && option[n - 1] == '=';
        if (takes_value ? std::strncmp(word, option, n) == 0 : std::strcmp(word, option) == 0)
            return true;
    }
    return false;
}

const char* program_name(char** argv) {
    const char* name = argv[0] ? argv[0] : "";
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

}  // namespace

void start_program(int& argc, char** argv, const char* usage,
                   std::initializer_list<const char*> options) {
    // Runs over all the words first, so a help request wins over an unknown option before it.
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            std::fputs(usage, stdout);
            std::exit(0);
        }
    }
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--script") == 0) {
            ++i;  // its file name, whatever it looks like
            continue;
        }
        // Words without a leading "--" pass unchecked and stay for the program.
        if (std::strncmp(word, "--", 2) != 0 || std::strncmp(word, "--script=", 9) == 0 ||
            known_option(word, options))
            continue;
        std::fprintf(stderr, "%s: unknown option '%s'\n", program_name(argv), word);
        std::fputs(usage, stderr);
        std::exit(usage_failed);
    }
    // Must come before script_path(), which is asked for the name taken here.
    take_script_argument(argc, argv);
    const std::string script = script_path();
    if (!script.empty()) {
        // Loaded only to report errors early; the events are discarded.
        std::vector<ScriptEvent> events;
        std::string error;
        if (!load_script(script, events, error)) {
            std::fprintf(stderr, "%s: %s\n", program_name(argv), error.c_str());
            std::exit(usage_failed);
        }
    }
    sys::install_name_finder();
}

}  // namespace zota::platform
