/*
 * Runs shell commands, turns the suite's backslash command lines and file names into host ones,
 * sends print jobs, and reports memory, disk, folder, time and thread figures. Command lines pass
 * from split_words through host_path and shell_word into a line for /bin/sh; run_shell and
 * Printer::open both start their child through spawn_shell and collect its status through wait_for
 * or collect_output. Settings come from environment variables that are read again at each call,
 * while the root found from the running program is worked out once and kept. A print job must be
 * opened, written and then closed, since close gives the verdict on the whole job.
 */
#include "platform/system.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/named_files.h"
#include "platform/screen.h"
#include "platform/script.h"

// posix_spawn in spawn_shell takes this list, so a child sees the program's current environment.
extern char** environ;

namespace zota::sys {

namespace {

// An unset variable and an empty one both come back as an empty string, so callers test only for
// empty.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 name stay as they are.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". Repeated calls therefore settle at "/" or
// ".", which root_from_program relies on to end its walk.
std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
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

// readlink adds no NUL and cuts a long path without an error, so a result that fills the buffer
// may be incomplete and is read again with twice the room. Empty when the link cannot be read.
std::string running_program() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string root_from_program() {
    // Worked out on the first call and kept for the life of the process.
    static const std::string root = [] {
        const std::string program = running_program();
        if (program.empty()) return std::string(".");
        const std::string home = folder_of(program);
        // A program at /opt/z/ZOTA5/zhi has the home /opt/z/ZOTA5, so the root is /opt/z.
        if (name_of(home) == "ZOTA5") return folder_of(home);
        for (std::string at = home;; at = folder_of(at)) {
            if (is_directory(at == "/" ? "/ZOTA5" : at + "/ZOTA5")) return at;
            // folder_of returns these two unchanged, so without this test the loop would never
            // end.
            if (at == "/" || at == ".") break;
        }
        return folder_of(home);
    }();
    return root;
}

// Characters that never need quoting in a shell word.
bool plain_shell_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("/._-+,:@%", c) != nullptr;
}

// Leaves simple words readable and quotes the rest. An empty word has to be quoted too, or it
// would vanish from the command line.
std::string shell_word(const std::string& text) {
    if (text.empty()) return quote_argument(text);
    for (char c : text)
        if (!plain_shell_character(c)) return quote_argument(text);
    return text;
}

bool is_drive_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool has_drive(const std::string& s) {
    return s.size() >= 2 && is_drive_letter(s[0]) && s[1] == ':';
}

// Quoted words are refused because they come from quote_argument and must reach the program
// unchanged. "C:\X" and "\X" count as product paths; "C:X" and "/P" do not.
bool is_suite_product_path(const std::string& word) {
    if (word.empty()) return false;
    if (word.find_first_of("'\"") != std::string::npos) return false;
    return word[0] == '\\' || (has_drive(word) && word.size() > 2 && word[2] == '\\');
}

// A half-open range of offsets into the line. Keeping positions instead of text lets host_command
// copy everything between the replaced words exactly as it was.
struct Word {
    std::size_t begin = 0, end = 0;
};

// Splits a command line at blanks outside quotes. Outside quotes a backslash is the suite's
// path separator, not an escape; inside double quotes it escapes as the shell's does.
std::vector<Word> split_words(const std::string& line) {
    std::vector<Word> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= n) break;
        Word w;
        w.begin = i;
        while (i < n && line[i] != ' ' && line[i] != '\t') {
            if (line[i] == '\'') {
                const auto close = line.find('\'', i + 1);
                // A single quote that is never closed takes the rest of the line into the word.
                i = close == std::string::npos ? n : close + 1;
            } else if (line[i] == '"') {
                ++i;
                // A backslash takes the next character with it, so an escaped double quote does
                // not end the quoted piece. At the last character it steps by one, which keeps i
                // within the line.
                while (i < n && line[i] != '"')
                    i += (line[i] == '\\' && i + 1 < n) ? 2 : 1;
                if (i < n) ++i;
            } else {
                ++i;
            }
        }
        w.end = i;
        words.push_back(w);
    }
    return words;
}

// Holds SIGPIPE blocked while bytes go to a pipe whose reader may have gone, so a print
// command that ends early gives a failed write instead of ending the program.
class PipeSignalGuard {
  public:
    PipeSignalGuard() {
        sigset_t pipe_only;
        sigemptyset(&pipe_only);
        sigaddset(&pipe_only, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_only, &old_);
    }
    ~PipeSignalGuard() {
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE raised by the guarded writes is still pending here and would be delivered as
        // soon as the old mask returns, so it is taken off first. If the caller already had the
        // signal blocked, it is left pending for the caller.
        if (sigismember(&pending, SIGPIPE) && !sigismember(&old_, SIGPIPE)) {
            sigset_t pipe_only;
            sigemptyset(&pipe_only);
            sigaddset(&pipe_only, SIGPIPE);
            // A zero timeout makes sigtimedwait return at once instead of waiting for a signal.
            const timespec none{0, 0};
            sigtimedwait(&pipe_only, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalGuard(const PipeSignalGuard&) = delete;
    PipeSignalGuard& operator=(const PipeSignalGuard&) = delete;

  private:
    sigset_t old_;
};

// Follows the shell's convention: exit 3 gives 3, and death by SIGTERM (15) gives 128 + 15 = 143.
int status_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

int wait_for(pid_t pid) {
    int wait_status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &wait_status, 0);
        if (r == pid) return status_of(wait_status);
        // A signal handler that interrupts the wait is no reason to stop; any other failure means
        // there is no status to fetch.
        if (r < 0 && errno != EINTR) return -1;
    }
}

// Starts /bin/sh -c line with the caller's signal mask and default SIGINT/SIGQUIT; when
// `input` is not negative it becomes the child's standard input. Returns the process id, or
// -1 when no process could be made; 0 when the shell could not be run.
pid_t spawn_shell(const std::string& line, int input, int close_in_child,
                  const sigset_t& child_mask, int output = -1, bool errors_only = false) {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, and run_shell ignores SIGINT and SIGQUIT before it
    // gets here. Without this reset the child could not be stopped from the keyboard.
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &child_mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (input >= 0) {
        // The file actions run in the child in the order added, so the descriptor is copied before
        // it is closed. The copy does not inherit close-on-exec, so it survives into the shell
        // although the pipe ends are made with O_CLOEXEC.
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, input);
    }
    if (close_in_child >= 0) posix_spawn_file_actions_addclose(&actions, close_in_child);
    if (output >= 0) {
        // With errors_only the child keeps the caller's standard output and only its standard
        // error goes to the pipe.
        if (!errors_only) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, output);
    }
    // posix_spawn wants writable char pointers, hence the local copies of the line and of the
    // fixed arguments.
    std::string command = line;
    char shell[] = "/bin/sh";
    char dash_c[] = "-c";
    char* argv[] = {shell, dash_c, command.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, shell, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error == 0) return pid;
    return (error == ENOENT || error == EACCES || error == ENOEXEC) ? 0 : -1;
}

constexpr long fixed_figure_k = 524288;

}  // namespace

namespace {

constexpr std::size_t capture_limit = 64 * 1024;

// Drops the oldest bytes once the limit is passed: 65530 held plus 4096 new make 69626, so 4090 go
// from the front and 65536 stay.
void keep_captured(std::string& captured, const char* bytes, std::size_t count) {
    captured.append(bytes, count);
    if (captured.size() > capture_limit) captured.erase(0, captured.size() - capture_limit);
}

// Reads what the program writes into `captured` until the stream ends or the program has ended
// and nothing more is there (a child left running in the background may hold the stream open
// for ever); then the program's status.
int collect_output(pid_t pid, int fd, std::string& captured) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    char buffer[4096];
    // No result of status_of can be -2, so it can mark a program that is still running.
    int status = -2;  // not yet ended
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // While the program runs, waits up to 50 ms for output before looking whether it has
        // ended. After that it takes only what is already there.
        const int r = ::poll(&ready, 1, status == -2 ? 50 : 0);
        if (r > 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                keep_captured(captured, buffer, static_cast<std::size_t>(n));
                // Reading goes on before the program's state is looked at again, so output already
                // in the pipe is drained first.
                continue;
            }
            // Zero bytes means that no process holds the write end any more. The program itself
            // may still be running, which is why the return below may have to wait for it.
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) break;
        } else if (r < 0 && errno != EINTR) {
            break;
        }
        if (status != -2) break;  // ended, and nothing more came at once
        int wait_status = 0;
        const pid_t w = ::waitpid(pid, &wait_status, WNOHANG);
        if (w == pid) status = status_of(wait_status);
        if (w < 0 && errno != EINTR) status = -1;
    }
    return status == -2 ? wait_for(pid) : status;
}

int run_shell(const std::string& command_line, bool capture, bool errors_only,
              std::string* captured) {
    // The line is handed over as a C string, so a NUL would silently cut the command short.
    if (command_line.find('\0') != std::string::npos) return -1;
    const bool screen_open = screen::screen_is_open();
    const bool console_open = console::console_is_open();
    if (screen_open) screen::suspend();
    if (console_open) console::suspend();
    // Text still in the stdio buffers would otherwise appear after the program's own output.
    std::fflush(stdout);
    std::fflush(stderr);

    // As a shell's own system(): the caller ignores the interrupt keys while it waits, and
    // holds SIGCHLD so that no handler of its own reaps the child first.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction old_int {
    }, old_quit{};
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    sigset_t child_only, old_mask;
    sigemptyset(&child_only);
    sigaddset(&child_only, SIGCHLD);
    // The earlier mask is kept both for restoring below and for the child, which should not start
    // with SIGCHLD blocked.
    sigprocmask(SIG_BLOCK, &child_only, &old_mask);

    int ends[2] = {-1, -1};
    // Both ends at -1 mean no capture: spawn_shell then redirects nothing, and the plain wait_for
    // is used below.
    if (capture && ::pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
    int result = -1;
    const pid_t pid = spawn_shell(command_line, -1, ends[0], old_mask, ends[1], errors_only);
    // The parent's copy of the write end has to go before reading starts, or the stream would
    // never end for collect_output.
    if (ends[1] >= 0) ::close(ends[1]);
    if (pid > 0)
        result = ends[0] >= 0 ? collect_output(pid, ends[0], *captured) : wait_for(pid);
    else if (pid == 0)
        result = 127;
    if (ends[0] >= 0) ::close(ends[0]);

    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    // Resumed in the reverse of the order in which they were suspended, and only what was open
    // before.
    if (console_open) console::resume();
    if (screen_open) screen::resume();
    return result;
}

}  // namespace

int run_command(const std::string& command_line) {
    return run_shell(command_line, false, false, nullptr);
}

int run_command_captured(const std::string& command_line, Capture what, std::string& captured) {
    captured.clear();
    return run_shell(command_line, true, what == Capture::errors, &captured);
}

// Nothing can be escaped inside single quotes, so each quote in the text closes the quoted piece,
// adds a quote in double quotes and opens a new piece. An empty text gives a pair of quotes, which
// the shell still sees as an argument.
std::string quote_argument(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\"'\"'";
        else
            out += c;
    }
    out += '\'';
    return out;
}

std::string product_root() {
    std::string root = environment("ZOTADRIVE");
    if (root.empty()) root = environment("zotadrive");
    if (root.empty()) return root_from_program();
    // "/srv/z//" becomes "/srv/z", but a lone "/" is kept, and callers that append to the root
    // test for it.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

std::string product_dir() {
    const std::string root = product_root();
    return root == "/" ? "/ZOTA5" : root + "/ZOTA5";
}

bool product_drive_set() {
    return !environment("ZOTADRIVE").empty() || !environment("zotadrive").empty();
}

std::string drive_prefix() {
    return {};
}

// With the root /opt/z, "C:\ZOTA5\ZHI.EXE" becomes "/ZOTA5/ZHI.EXE", then "/opt/z/ZOTA5/ZHI.EXE"
// and at last "/opt/z/ZOTA5/zhi". A name without a leading slash stays relative, so "C:X.DAT" is
// just "X.DAT".
std::string host_path(const std::string& suite_path) {
    std::string s = suite_path;
    for (char& c : s)
        if (c == '\\') c = '/';
    if (has_drive(s)) s.erase(0, 2);
    if (!s.empty() && s[0] == '/') {
        const std::string root = product_root();
        // A root of "/" adds nothing, which avoids a path that starts with two slashes.
        s = (root == "/" ? std::string() : root) + s;
    }
    const std::size_t name_start = s.rfind('/') == std::string::npos ? 0 : s.rfind('/') + 1;
    // More than four characters are needed in the last part, so a file named just ".EXE" is not
    // reduced to an empty name.
    if (s.size() - name_start > 4 &&
        (ends_with_ignoring_case(s, ".EXE") || ends_with_ignoring_case(s, ".COM"))) {
        s.resize(s.size() - 4);
        for (std::size_t i = name_start; i < s.size(); ++i)
            s[i] = lower(s[i]);
    }
    return s;
}

// With the root /opt/z, "\ZOTA5\ZHI /P \ZOTA5\A.HLP" becomes "/opt/z/ZOTA5/zhi /P
// /opt/z/ZOTA5/A.HLP". A line with nothing to map comes back unchanged.
std::string host_command(const std::string& line) {
    const std::vector<Word> words = split_words(line);
    std::string out;
    // The offset up to which the input has already been written out or replaced.
    std::size_t copied = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const Word& w = words[k];
        const std::string word = line.substr(w.begin, w.end - w.begin);
        std::string mapped;
        bool replace = false;
        if (k == 0 && word.find_first_of("'\"") == std::string::npos &&
            (word.find('\\') != std::string::npos || has_drive(word) ||
             ends_with_ignoring_case(word, ".EXE") || ends_with_ignoring_case(word, ".COM"))) {
            mapped = host_path(word);
            // host_path lowers the name only when it drops an extension, so a program given
            // without one is lowered here. The folders before it keep their case.
            const std::size_t slash = mapped.rfind('/');
            for (std::size_t i = slash == std::string::npos ? 0 : slash + 1; i < mapped.size(); ++i)
                mapped[i] = lower(mapped[i]);
            replace = true;
        } else if (k > 0 && is_suite_product_path(word)) {
            mapped = host_path(word);
            replace = true;
        }
        if (!replace) continue;
        // Copies the untouched words and blanks since the last replacement exactly as they stand.
        out.append(line, copied, w.begin - copied);
        out += shell_word(mapped);
        copied = w.end;
    }
    out.append(line, copied, std::string::npos);
    return out;
}

std::string help_viewer_command(const std::string& file_name) {
    const std::string drive = drive_prefix();
    // The file name goes in unquoted, so it has to be a single plain word for host_command to map
    // it whole.
    return host_command(drive + "\\ZOTA5\\ZHI " + drive + "\\ZOTA5\\" + file_name);
}

// ---- printers ----

namespace {

struct PrinterTarget {
    std::string name;  // a path, or a command after "|"
    bool command = false;
    bool from_setting = false;  // named by ZOTA_LPTn rather than the default device
};

bool printer_target(int port, PrinterTarget& target) {
    if (port == 0) port = 1;
    if (port < 1 || port > 3) return false;
    char variable[16];
    // The variables count from 1 and the devices from 0: port 2 reads ZOTA_LPT2 and falls back to
    // /dev/lp1.
    std::snprintf(variable, sizeof variable, "ZOTA_LPT%d", port);
    const std::string setting = environment(variable);
    if (setting.empty()) {
        char device[16];
        std::snprintf(device, sizeof device, "/dev/lp%d", port - 1);
        target = {device, false, false};
    } else if (setting[0] == '|') {
        target = {setting.substr(1), true, true};
    } else {
        target = {setting, false, true};
    }
    return true;
}

PrinterStatus port_state(int fd) {
    int state = 0;
    // A character device that does not know this request, such as a terminal, has no printer state
    // to report and counts as ready.
    if (::ioctl(fd, LPGETSTATUS, &state) != 0) return PrinterStatus::ready;
    // The paper bit is set when paper is out, while the error and busy bits signal trouble when
    // they are clear. Paper is tested first, so it wins when several conditions hold.
    if (state & LP_POUTPA) return PrinterStatus::out_of_paper;
    if (!(state & LP_PERRORP)) return PrinterStatus::error;
    if (!(state & LP_PBUSY)) return PrinterStatus::busy;
    return PrinterStatus::ready;
}

// A write may take only part of the data, so the rest is offered again until all of it is gone. On
// failure some bytes may already have been written.
bool write_all(int fd, const char* data, std::size_t size) {
    PipeSignalGuard guard;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

PrinterStatus printer_status(int port) {
    PrinterTarget target;
    if (!printer_target(port, target)) return PrinterStatus::error;
    if (target.command) return PrinterStatus::ready;
    // O_NONBLOCK keeps the check from hanging on a device that is not ready, and leaving out
    // O_CREAT means that asking for the status never makes a file.
    const int fd = ::open(target.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EBUSY) return PrinterStatus::busy;
        if (errno == ENOENT && target.from_setting) {
            const std::string folder = folder_of(target.name);
            // Creating a file needs both write and search permission on its folder.
            return (is_directory(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0)
                       ? PrinterStatus::ready
                       : PrinterStatus::error;
        }
        return PrinterStatus::error;
    }
    struct stat st;
    PrinterStatus status = PrinterStatus::ready;
    if (::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) status = port_state(fd);
    ::close(fd);
    return status;
}

bool printer_write(int port, const std::string& bytes) {
    Printer printer;
    if (!printer.open(port)) return false;
    const bool written = printer.write(bytes);
    // close stands first so that it runs even after a failed write; otherwise the short-circuit
    // would skip it and its result would be lost.
    return printer.close() && written;
}

Printer::~Printer() {
    // A job's owner closes it and looks at the result; this only ends one left open.
    static_cast<void>(close());
}

bool Printer::open(int port) {
    static_cast<void>(close());  // a job still open belongs to an earlier, ended print
    failed_ = false;
    PrinterTarget target;
    if (!printer_target(port, target)) return false;
    if (target.command) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        sigset_t mask;
        // With a null new mask this only reads the current one, which the print command is then
        // given unchanged.
        pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        const pid_t pid = spawn_shell(target.name, ends[0], ends[1], mask);
        ::close(ends[0]);
        // Both 0 (the shell could not be run) and -1 (no process) leave nothing to write to.
        if (pid <= 0) {
            ::close(ends[1]);
            return false;
        }
        fd_ = ends[1];
        child_ = pid;
        return true;
    }
    if (printer_status(port) != PrinterStatus::ready) return false;
    // The default devices are never created: a missing /dev/lp0 is a missing printer, not a
    // file to make.
    const int flags =
        O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | (target.from_setting ? O_CREAT : 0);
    fd_ = ::open(target.name.c_str(), flags, 0666);
    return fd_ >= 0;
}

bool Printer::write(const std::string& bytes) {
    if (fd_ < 0) return false;
    if (!write_all(fd_, bytes.data(), bytes.size())) {
        // Kept until the next open, so close reports the job as failed even when later writes
        // succeed.
        failed_ = true;
        return false;
    }
    return true;
}

bool Printer::close() {
    if (fd_ < 0) return false;
    bool ok = !failed_;
    // Closing the pipe is what tells a print command that its input has ended. Waiting for the
    // command first could block for ever, as it would still be reading.
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (child_ > 0) {
        if (wait_for(child_) != 0) ok = false;
        child_ = -1;
    }
    return ok;
}

// ---- figures, folder, time ----

long free_memory_k() {
    if (headless_run() || !environment("ZOTA_FIXED_TIME").empty()) return fixed_figure_k;
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        long value = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %ld kB", &value) == 1) break;
        std::fclose(f);
        // Reached with -1 when the file has no MemAvailable line; the free pages are used then.
        if (value >= 0) return value;
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages < 0 || page_size <= 0) return 0;
    // Splitting the pages keeps the product from overflowing a small long: 2500 pages of 4096
    // bytes give 2 * 4096 + 452 * 4096 / 1024 = 8192 + 1808 = 10000 K.
    return pages / 1024 * page_size + pages % 1024 * page_size / 1024;
}

long free_disk_k() {
    if (headless_run() || !environment("ZOTA_FIXED_TIME").empty()) return fixed_figure_k;
    struct statvfs fs;
    if (::statvfs(".", &fs) != 0) return 0;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Both are widened
    // before the product so that it does not overflow on large disks.
    const unsigned long long bytes =
        static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_frsize);
    return static_cast<long>(bytes / 1024);
}

std::string current_directory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        // Only a buffer that is too small is worth another try. Doubling from 256 bytes, the last
        // attempt is made with 2 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

DateTime now() {
    DateTime t;
    if (headless_run() || !environment("ZOTA_FIXED_TIME").empty()) {
        // The time fields keep their zero defaults, which gives midnight.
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
    // A hundredth of a second is 10,000,000 ns, so 987,654,321 ns gives 98.
    t.hundredths = static_cast<int>(clock.tv_nsec / 10000000);
    t.weekday = local.tm_wday;
    return t;
}

bool headless_run() {
    if (environment("ZOTA_CONSOLE") == "headless" || environment("ZOTA_SCREEN") == "headless")
        return true;
    if (!platform::script_path().empty()) return true;
    // The console and the screen are asked for their mode only when they are open.
    if (console::console_is_open() && console::headless()) return true;
    return screen::screen_is_open() && screen::headless();
}

int thread_count_of(const char* text) {
    long value = 0;
    for (const char* c = text; c && *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        // Stopping at the limit also keeps a long row of digits from overflowing value. "12x"
        // gives 12, while a null text, "-3" and "x" give 0.
        if (value >= max_worker_threads) return max_worker_threads;
    }
    return static_cast<int>(value);
}

int default_thread_count(const char* variable) {
    // An unset variable arrives here as a null pointer, which thread_count_of turns into 0, so the
    // core count is used.
    if (const int n = thread_count_of(std::getenv(variable)); n >= 1) return n;
    // The library returns 0 when it cannot tell the number of cores.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1
                      : static_cast<int>(cores > max_worker_threads ? max_worker_threads : cores);
}

void keep_freed_memory() {
    static std::once_flag done;
    std::call_once(done, [] {
        // Blocks up to the largest the allocator allows come from its own heaps, and its
        // heaps are not trimmed.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        // The top of a heap goes back to the system only when more than 1 GiB of it is free.
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    });
}

}  // namespace zota::sys
