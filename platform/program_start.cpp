#include "platform/program_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/command_line.h"
#include "platform/named_files.h"
#include "platform/script.h"

namespace zota::platform {

void start_program(int& argc, char** argv, const char* usage,
                   std::initializer_list<const char*> options) {
    std::vector<const char*> known(options);
    known.push_back("--script ");
    known.push_back("--script=");
    const CommandLineCheck check = check_command_line(argc, argv, usage, known);
    if (!check.go_on) {
        std::fputs(check.text.c_str(), check.to_output ? stdout : stderr);
        std::exit(check.status);
    }
    take_script_argument(argc, argv);
    const std::string script = script_path();
    if (!script.empty()) {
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
