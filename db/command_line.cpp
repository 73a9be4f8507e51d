/*
 * Sorts the words of a command line into known and unknown options and returns the outcome in a
 * CommandLineCheck, leaving printing and exiting to the caller. Each word starting with "--" is
 * matched against the program's option list, whose last character tells how a value is given.
 */
#include "db/command_line.h"

#include <cstring>

namespace zota {

namespace {

enum class OptionKind { unknown, plain, next_word };

OptionKind kind_of(const char* word, const std::vector<const char*>& options) {
    for (const char* option : options) {
        const std::size_t n = std::strlen(option);
        if (n == 0) continue;
        if (option[n - 1] == '=') {
            if (std::strncmp(word, option, n) == 0) return OptionKind::plain;
        } else if (option[n - 1] == ' ') {
            // The blank is left out of the comparison and the word must end there: "--script"
            // matches "--script ", but "--scripts" does not.
            if (std::strncmp(word, option, n - 1) == 0 && word[n - 1] == '\0')
                return OptionKind::next_word;
        } else if (std::strcmp(word, option) == 0) {
            return OptionKind::plain;
        }
    }
    return OptionKind::unknown;
}

}  // namespace

const char* program_name(char** argv) {
    const char* name = argv[0] ? argv[0] : "";
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

CommandLineCheck check_command_line(int argc, char** argv, const char* usage,
                                    const std::vector<const char*>& options) {
    CommandLineCheck check;
    // Help is looked for in a pass of its own, so it wins even after an unknown option.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            check = {false, true, 0, usage};
            return check;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strncmp(word, "--", 2) != 0) continue;
        const OptionKind kind = kind_of(word, options);
        // Steps over the value, so one that starts with "--" is not taken for an option.
        if (kind == OptionKind::next_word) ++i;
        if (kind != OptionKind::unknown) continue;
        check = {false, false, usage_failed,
                 std::string(program_name(argv)) + ": unknown option '" + word + "'\n" + usage};
        return check;
    }
    return check;
}

}  // namespace zota
