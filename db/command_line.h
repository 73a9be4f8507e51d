#pragma once
// What every program of the suite does first with its command line, the same way everywhere:
// --help or -h anywhere asks for the program's usage on standard output and the end of the
// program with status 0, before anything opens; a word starting with "--" that the program
// does not know asks for "PROG: unknown option 'WORD'" and the usage on standard error and the
// end with status 2. Single-dash words stay the program's (cell names, "-o", "/?").
// platform::start_program does this for the programs with screens; the outside programs
// without any do it themselves.
#include <string>
#include <vector>

namespace zota {

// Exit status of a command line that cannot be used (an unknown option, a bad script).
inline constexpr int usage_failed = 2;

struct CommandLineCheck {
    bool go_on = true;  // false: print `text` on `to_output ? stdout : stderr`, exit `status`
    bool to_output = false;
    int status = 0;
    std::string text;
};

// `usage` is the whole text --help shows (ending in a newline). `options` are the program's
// own options besides --help and -h: "--batch"; "--threads=" for one that takes its value
// after "="; "--script " (a trailing blank) for one that takes the next word as its value,
// whatever that word looks like.
CommandLineCheck check_command_line(int argc, char** argv, const char* usage,
                                    const std::vector<const char*>& options);

// The program's name as its users type it: the last part of argv[0].
const char* program_name(char** argv);

}  // namespace zota
