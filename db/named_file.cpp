/*
 * Finds a file by name and opens it for reading, with the outcome in a status. find_named_file
 * asks the installed finder or falls back on as_given; open_found_file turns the answer into a
 * stream or a failure status, and the other open functions end there. The overloads without a
 * problem argument write to last_problem, which last_named_file_problem returns.
 */
#include "db/named_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace zota {

namespace {

FoundName as_given(const std::string& name) {
    std::error_code error;
    // symlink_status does not follow a link, so a dangling link counts as there; opening it then
    // reports missing.
    const bool there = std::filesystem::exists(std::filesystem::symlink_status(name, error));
    return {there ? NameMatch::exact : NameMatch::missing, name, {}};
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

std::FILE* open_named_file(const std::string& name, NamedOpen& status, std::string& problem) {
    return open_found_file(find_named_file(name), status, problem);
}

std::FILE* open_found_file(const FoundName& found, NamedOpen& status, std::string& problem) {
    // Cleared first, so that no message of an earlier refusal survives this call.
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
    // Checked on the open descriptor, not the path, so the file tested is the one read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        status = NamedOpen::refused;
        problem = found.path + " is not an ordinary file";
        return nullptr;
    }
    // Non-blocking mode was needed only for the open, so it is taken off again before reading.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    // Until fdopen succeeds the descriptor belongs to this function; afterwards fclose on the
    // stream closes it.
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
