/*
 * Builds the whole printout of a topic as one string, which the caller can send again unchanged if
 * the printer fails.
 */
#include "help/printout.h"

namespace zota::help {

// Control bytes would drive the printer rather than print; they go out as 0xFE.
static char printable(char c) {
    // The cast keeps characters from 128 up from counting as negative where char is signed, which
    // would turn them into 0xFE as well.
    return static_cast<unsigned char>(c) < 32 ? '\xFE' : c;
}

std::string format_printout(const TopicPage& page) {
    std::string title = std::string(12, ' ') + std::string(50, '=');
    const std::string header = page.header + " ";
    // A header of 3 characters and its blank give 37 - 4 / 2 = 35, a zero-based index. Headers too
    // long to centre start at 0 and, past the 62 characters of the title, lengthen it.
    int start = 37 - static_cast<int>(header.size()) / 2;
    if (start < 0) start = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(start) + i;
        if (at < title.size())
            title[at] = printable(header[i]);
        else
            title += printable(header[i]);
    }
    std::string out = "\r\n" + title;
    for (const std::string& line : page.lines) {
        out += "\r\n";
        for (std::size_t i = 0; i < line.size() && i < printed_width; ++i)
            out += printable(line[i]);
    }
    out += '\f';
    return out;
}

}  // namespace zota::help
