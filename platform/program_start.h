#pragma once
// What every program of the suite does first with its command line, the same way everywhere:
// --help and -h print the program's usage on standard output and end it with status 0 before
// anything opens; an option the program does not know prints the usage on standard error and
// ends it with status 2; "--script FILE" is taken out (platform/script.h) and the script read
// at once, so that a missing or bad script is reported for what it is and the program ends
// with status 2 before it opens a screen; and the database is made to find named files as the
// platform does (platform/named_files.h).
#include <initializer_list>

namespace zota::platform {

// Exit status of a command line that cannot be used (an unknown option, a bad script).
inline constexpr int usage_failed = 2;

// `usage` is the whole text --help shows (ending in a newline). `options` are the program's
// own options besides --script, --help and -h: "--batch", or "--threads=" for one that takes
// its value after "=". Only words starting with "--" are options; every other word is left
// for the program (cell names, topics, FIELD=VALUE). Returns with argc and argv without the
// script words.
void start_program(int& argc, char** argv, const char* usage,
                   std::initializer_list<const char*> options = {});

}  // namespace zota::platform
