/*
 * Finds the product folder and tells the time for the programs of the suite. The environment is
 * asked first and read afresh at each call; only when it gives no root is one worked out from the
 * running program's own path, once per process. The clock can be replaced by a fixed date, which
 * the caller chooses through an argument.
 */
#include "db/host_system.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace zota {

namespace {

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    // "." and "/" each come back as themselves, so a loop that climbs with this function must test
    // for both to end.
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string running_program() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink cuts a long path without an error and adds no NUL, so a completely filled
        // buffer may hold a cut path and is doubled for another try.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string root_from_program() {
    // Worked out on the first call and kept. A program in /opt/ZOTA5 gives /opt. One in
    // /build/tests looks for a ZOTA5 folder in /build/tests, /build and then /, and falls back to
    // /build.
    static const std::string root = [] {
        const std::string program = running_program();
        if (program.empty()) return std::string(".");
        const std::string home = folder_of(program);
        if (name_of(home) == "ZOTA5") return folder_of(home);
        for (std::string at = home;; at = folder_of(at)) {
            if (is_directory(at == "/" ? "/ZOTA5" : at + "/ZOTA5")) return at;
            if (at == "/" || at == ".") break;
        }
        return folder_of(home);
    }();
    return root;
}

}  // namespace

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string product_root() {
    std::string root = environment_value("ZOTADRIVE");
    if (root.empty()) root = environment_value("zotadrive");
    if (root.empty()) return root_from_program();
    // The size test keeps a root of "/" from becoming empty: "/srv/" gives "/srv" and "///" gives
    // "/".
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

std::string product_dir() {
    const std::string root = product_root();
    return root == "/" ? "/ZOTA5" : root + "/ZOTA5";
}

bool product_drive_set() {
    return !environment_value("ZOTADRIVE").empty() || !environment_value("zotadrive").empty();
}

bool fixed_time_requested() {
    return !environment_value("ZOTA_FIXED_TIME").empty();
}

DateTime local_date_time(bool fixed) {
    DateTime t;
    if (fixed) {
        t.year = 2000;
        t.month = 1;
        t.day = 1;
        t.weekday = 6;
        return t;
    }
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    struct tm local {};
    const time_t seconds = clock.tv_sec;
    ::localtime_r(&seconds, &local);
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    // One hundredth is 10000000 ns, so 987654321 ns gives 98. Seconds and hundredths come from the
    // same clock reading and therefore agree.
    t.hundredths = static_cast<int>(clock.tv_nsec / 10000000);
    t.weekday = local.tm_wday;
    return t;
}

}  // namespace zota
