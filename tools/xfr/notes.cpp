/*
 * Collects remarks in one list, where a `times` of 0 marks a line of its own and a positive one a
 * counted kind; print() writes what lines() builds from it.
 */
#include "tools/xfr/notes.h"

namespace zota::xfr {

void Notes::count(const std::string& text, long times) {
    // Testing `times` keeps a count from merging into a separate line with the same text.
    for (Entry& e : entries_)
        if (e.times > 0 && e.text == text) {
            e.times += times;
            return;
        }
    entries_.push_back({text, times});
}

void Notes::line(const std::string& text) {
    entries_.push_back({text, 0});
}

std::vector<std::string> Notes::lines() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        out.push_back(e.times == 0 ? e.text : std::to_string(e.times) + " x " + e.text);
    return out;
}

void Notes::print(std::FILE* out, const char* prefix) const {
    for (const std::string& l : lines())
        std::fprintf(out, "%s%s\n", prefix, l.c_str());
}

}  // namespace zota::xfr
