#include "db/named_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "db/text_lines.h"  // ascii_upper

namespace zota {

namespace {

FoundName as_given(const std::string& name) {
    std::error_code error;
    const bool there = std::filesystem::exists(std::filesystem::symlink_status(name, error));
    return {there ? NameMatch::exact : NameMatch::missing, name, {}};
}

bool same_ignoring_case(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return i == a.size() && b[i] == '\0';
}

NameFinder installed = nullptr;

thread_local std::string last_problem;

}  // namespace

NameFinder set_name_finder(NameFinder finder) {
    NameFinder previous = installed;
    installed = finder;
    return previous;
}

FoundName find_named_file(const std::string& name) {
    return installed ? installed(name) : as_given(name);
}

FoundName find_name_in_any_case(const std::string& name) {
    FoundName found;
    found.path = name;
    struct stat st;
    if (name.empty()) return found;
    if (::lstat(name.c_str(), &st) == 0) {
        found.match = NameMatch::exact;
        return found;
    }
    const std::size_t slash = name.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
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
    std::sort(matches.begin(), matches.end());
    found.match = NameMatch::ambiguous;
    found.problem = name + " matches several files ignoring case:";
    for (std::size_t k = 0; k < matches.size(); ++k)
        found.problem += (k == 0 ? " " : ", ") + matches[k];
    return found;
}

std::FILE* open_named_file(const std::string& name, NamedOpen& status, std::string& problem) {
    return open_found_file(find_named_file(name), status, problem);
}

std::FILE* open_found_file(const FoundName& found, NamedOpen& status, std::string& problem) {
    problem.clear();
    if (found.match == NameMatch::missing) {
        status = NamedOpen::missing;
        return nullptr;
    }
    if (found.match == NameMatch::ambiguous) {
        status = NamedOpen::refused;
        problem = found.problem;
        return nullptr;
    }
    // Opened without waiting, so that a pipe with no writer cannot hold the program; only an
    // ordinary file is then read.
    const int fd = ::open(found.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        status = errno == ENOENT ? NamedOpen::missing : NamedOpen::unreadable;
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        status = NamedOpen::refused;
        problem = found.path + " is not an ordinary file";
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        status = NamedOpen::unreadable;
        return nullptr;
    }
    status = NamedOpen::ok;
    return file;
}

std::FILE* open_named_file(const std::string& name, NamedOpen& status) {
    return open_found_file(find_named_file(name), status, last_problem);
}

std::FILE* open_found_file(const FoundName& found, NamedOpen& status) {
    return open_found_file(found, status, last_problem);
}

const std::string& last_named_file_problem() {
    return last_problem;
}

bool named_file_exists(const std::string& name) {
    const NameMatch match = find_named_file(name).match;
    return match == NameMatch::exact || match == NameMatch::other_case;
}

std::string name_to_replace(const std::string& name) {
    const FoundName found = find_named_file(name);
    return found.match == NameMatch::other_case ? found.path : name;
}

}  // namespace zota
