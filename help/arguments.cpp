/*
 * Sorts the words by position: a usage request in first place ends the parsing at once, otherwise
 * that word may name the help file and the next ones are topics.
 */
#include "help/arguments.h"

#include "platform/system.h"

namespace zota::help {

static bool contains_hlp(const std::string& word) {
    for (std::size_t i = 0; i + 4 <= word.size(); ++i) {
        if (word[i] != '.') continue;
        const std::string ext = word.substr(i + 1, 3);
        bool match = true;
        // Setting bit 0x20 turns an ASCII capital into its small letter, so 'H' (0x48) compares as
        // 'h' (0x68).
        for (int k = 0; k < 3; ++k)
            if ((ext[static_cast<std::size_t>(k)] | 0x20) != "hlp"[k]) match = false;
        if (match) return true;
    }
    return false;
}

static bool is_usage_request(const std::string& word) {
    return word == "/?" ||
           (word.size() >= 2 && word[0] == '/' && (word[1] == 'h' || word[1] == 'H'));
}

std::string help_file_path(const std::string& argument) {
    if (argument.size() >= 2 && argument[1] == ':') return sys::host_path(argument);
    return argument;
}

Arguments parse_arguments(const std::vector<std::string>& words) {
    Arguments arguments;
    std::size_t next = 0;
    if (!words.empty() && is_usage_request(words[0])) {
        arguments.usage = true;
        return arguments;
    }
    if (!words.empty() && contains_hlp(words[0])) {
        arguments.file = help_file_path(words[0]);
        next = 1;
    } else {
        arguments.file = sys::host_path(sys::drive_prefix() + "\\ZOTA5\\ZHI50.HLP");
    }
    // next is 1 when the first word was the file, so A.HLP X Y Z keeps X and Y and drops Z.
    for (; next < words.size() && arguments.topics.size() < 2; ++next)
        arguments.topics.push_back(words[next]);
    return arguments;
}

}  // namespace zota::help
