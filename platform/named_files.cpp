/*
 * Finds the file a name stands for, first as given and then by a scan of its folder that ignores
 * ASCII case. The same search serves open_named_file directly and, once install_name_finder has
 * run, the database.
 */
#include "platform/named_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "db/text_lines.h"

namespace zota::sys {

namespace {

bool same_ignoring_case(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    // Both must end together, or "AB" would equal "ABC".
    return i == a.size() && b[i] == '\0';
}

FoundName finder(const std::string& name) {
    return find_named_file(name);
}

}  // namespace

bool ends_with_ignoring_case(const std::string& name, const char* tail) {
    const std::string t(tail);
    if (name.size() < t.size()) return false;
    return same_ignoring_case(t, name.c_str() + (name.size() - t.size()));
}

FoundName find_named_file(const std::string& name) {
    FoundName found;
    found.path = name;
    struct stat st;
    if (name.empty()) return found;
    // lstat does not follow links, so a dangling link counts as an exact match.
    if (::lstat(name.c_str(), &st) == 0) {
        found.match = NameMatch::exact;
        return found;
    }
    const std::size_t slash = name.rfind('/');
    // Keeps its trailing slash, so a match can be appended directly, also for a file in the root
    // folder.
    const std::string folder =
        slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // A name ending in a slash leaves nothing to compare.
    if (base.empty()) return found;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        if (same_ignoring_case(base, entry->d_name)) matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.empty()) return found;
    if (matches.size() == 1) {
        found.match = NameMatch::other_case;
        found.path = folder + matches[0];
        return found;
    }
    // readdir gives no fixed order; sorting makes the message the same each time.
    std::sort(matches.begin(), matches.end());
    found.match = NameMatch::ambiguous;
    found.problem = name + " matches several files ignoring case:";
    for (std::size_t k = 0; k < matches.size(); ++k)
        found.problem += (k == 0 ? " " : ", ") + matches[k];
    return found;
}

std::FILE* open_named_file(const std::string& name, NamedOpen& status) {
    return open_found_file(find_named_file(name), status);
}

void install_name_finder() {
    set_name_finder(finder);
}

}  // namespace zota::sys
