#include "db/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "db/text_lines.h"

#include "db/named_file.h"

namespace zota {

// ---- Temporary files under way ------------------------------------------------------------
//
// The temporary files of replacements under way, for the exit and signal handlers. A signal
// handler may run at any moment, on any thread, so the list is a chain of nodes that are never
// freed (a dropped node is marked free and used again) and whose state is atomic: the handler
// only follows the chain and removes the names of live nodes. Each name keeps the process that
// made it: a child that leaves through exit() must not remove its parent's files.
struct PendingTemporary {
    std::atomic<int> state{0};  // free, being written, live
    pid_t owner = 0;
    char* name = nullptr;
    std::size_t capacity = 0;
    PendingTemporary* next = nullptr;
};

namespace {

constexpr int slot_free = 0;
constexpr int slot_writing = 1;
constexpr int slot_live = 2;

std::atomic<PendingTemporary*> pending_head{nullptr};

std::mutex& pending_mutex() {
    static std::mutex* const m = new std::mutex;  // never destroyed: used at exit
    return *m;
}

// Removes this process's live temporary files; async-signal-safe.
void remove_owned_temporaries() {
    const pid_t self = ::getpid();
    for (PendingTemporary* n = pending_head.load(std::memory_order_acquire); n; n = n->next) {
        if (n->state.load(std::memory_order_acquire) != slot_live || n->owner != self) continue;
        ::unlink(n->name);
    }
}

void remove_pending_at_exit() {
    // Another thread may be between its own open and commit; it holds the lock only for a
    // moment, and an exit must never hang on it.
    std::mutex& m = pending_mutex();
    for (int tries = 0; !m.try_lock(); ++tries) {
        if (tries == 1000) return;
        std::this_thread::yield();
    }
    remove_owned_temporaries();
    const pid_t self = ::getpid();
    for (PendingTemporary* n = pending_head.load(); n; n = n->next)
        if (n->owner == self) n->state.store(slot_free);
    m.unlock();
}

PendingTemporary* add_pending(const std::string& name) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(remove_pending_at_exit); });
    const std::lock_guard<std::mutex> lock(pending_mutex());
    PendingTemporary* node = nullptr;
    for (PendingTemporary* n = pending_head.load(); n && !node; n = n->next)
        if (n->state.load() == slot_free && n->capacity > name.size()) node = n;
    if (!node) {
        node = new PendingTemporary;
        node->capacity = std::max<std::size_t>(name.size() + 1, 256);
        node->name = new char[node->capacity];
        node->state.store(slot_writing);
        node->next = pending_head.load();
        pending_head.store(node, std::memory_order_release);
    }
    node->state.store(slot_writing, std::memory_order_release);
    std::memcpy(node->name, name.c_str(), name.size() + 1);
    node->owner = ::getpid();
    node->state.store(slot_live, std::memory_order_release);
    return node;
}

void drop_pending(PendingTemporary*& node) {
    if (!node) return;
    node->state.store(slot_free, std::memory_order_release);
    node = nullptr;
}

constexpr int cleaned_signals[] = {SIGTERM, SIGINT, SIGHUP};

void on_ending_signal(int signal_number) {
    remove_owned_temporaries();
    // The handler was installed over the default with SA_RESETHAND: raised again, the signal
    // takes its default action once this handler returns.
    ::raise(signal_number);
}

// The umask, read once: reading it means setting it, which other threads must not see.
mode_t creation_mask() {
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

// The file a chain of symbolic links leads to (at most 40 links, as the system follows);
// `path` itself when it is no link. A link to a missing file leads to that name, which the
// replacement then creates.
std::string follow_links(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat s;
        if (::lstat(at.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) return at;
        std::string link(static_cast<std::size_t>(s.st_size > 0 ? s.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return at;
        link.resize(static_cast<std::size_t>(n));
        if (link[0] == '/') {
            at = link;
        } else {
            const std::size_t slash = at.rfind('/');
            at = (slash == std::string::npos ? std::string() : at.substr(0, slash + 1)) + link;
        }
    }
    return at;
}

// "TARGET.tmpPID.XXXXXX": the process number and six characters of mkstemp.
std::string temporary_pattern(const std::string& target) {
    return target + ".tmp" + std::to_string(::getpid()) + ".XXXXXX";
}

// The process of a temporary file's name and the target it replaces; false when the name is
// not of the pattern.
bool temporary_parts(std::string_view name, pid_t& owner, std::string_view& target) {
    if (name.size() < 7 || name[name.size() - 7] != '.') return false;
    for (std::size_t k = name.size() - 6; k < name.size(); ++k) {
        const char c = name[k];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    const std::string_view head = name.substr(0, name.size() - 7);
    const std::size_t tmp = head.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp == 0) return false;
    const std::string_view digits = head.substr(tmp + 4);
    if (digits.empty() || digits.size() > 9) return false;
    long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value <= 0) return false;
    owner = static_cast<pid_t>(value);
    target = head.substr(0, tmp);
    return true;
}

bool process_gone(pid_t pid) {
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A name of the current folder: no folder part, not "." or "..", nothing a journal line could
// not carry.
bool plain_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name)
        if (c == '/' || c == '\n' || c == '\r' || c == '\t' || c == '\0') return false;
    return true;
}

// "FOLDER/NAME" with FOLDER a staging folder (the temporary pattern) and NAME a plain name.
bool staged_name(std::string_view name) {
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos) return false;
    pid_t owner = 0;
    std::string_view target;
    const std::string_view folder = name.substr(0, slash);
    return plain_name(folder) && temporary_parts(folder, owner, target) &&
           plain_name(name.substr(slash + 1));
}

// A journal may only replace a file with a temporary file of its own name.
bool replacement_of(std::string_view temporary, std::string_view target) {
    pid_t owner = 0;
    std::string_view named;
    if (temporary.find_first_of("\n\r\t") != std::string_view::npos) return false;
    return temporary_parts(temporary, owner, named) && named == target;
}

bool remove_path(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

// ---- AtomicFile ---------------------------------------------------------------------------

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(const std::string& path) {
    discard();
    // A name that a read finds in another case is that file: it is replaced, not joined by a
    // second spelling.
    const std::string target = follow_links(name_to_replace(path));
    // Only ordinary files are replaced: renaming over a device (/dev/null, a printer) or a
    // pipe would put a plain file in its place, which as root breaks the whole machine.
    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return false;
    // The temporary file must live in the target's folder so that the rename cannot cross
    // file systems.
    std::string pattern = temporary_pattern(target);
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    // mkstemp creates the file with mode 0600: a replacement keeps what the old file had (a
    // read-only cell stays read-only), a new file is an ordinary user file.
    ::fchmod(fd, exists ? (existing.st_mode & 07777) : (0666 & ~creation_mask()));
    if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        // Only a privileged process may give a file away; for others the new file stays
        // theirs, which is no failure of the replacement.
        const bool given = ::fchown(fd, existing.st_uid, existing.st_gid) == 0;
        static_cast<void>(given);
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return false;
    }
    target_ = target;
    temporary_ = pattern;
    pending_ = add_pending(temporary_);
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (!file_) return false;
    return size == 0 || std::fwrite(data, 1, size, file_) == size;
}

bool AtomicFile::finish() {
    if (!file_) return false;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    ok = ok && ::fsync(::fileno(file_)) == 0;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (!ok) discard();
    return ok;
}

bool AtomicFile::commit() {
    if (!finish()) return false;
    const bool ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) ::unlink(temporary_.c_str());
    drop_pending(pending_);
    temporary_.clear();
    return ok;
}

void AtomicFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    drop_pending(pending_);
}

bool write_file_atomically(const std::string& path, const std::string& bytes) {
    AtomicFile file;
    return file.open(path) && file.write(bytes) && file.commit();
}

// ---- FileTransaction ----------------------------------------------------------------------

FileTransaction::~FileTransaction() {
    discard();
}

bool FileTransaction::adopt(AtomicFile& file) {
    if (!file.finish()) {
        failed_ = true;
        return false;
    }
    steps_.push_back({Kind::replace, file.temporary_, file.target_, file.pending_});
    file.pending_ = nullptr;
    file.temporary_.clear();
    return true;
}

bool FileTransaction::replace(const std::string& path, const std::string& bytes) {
    AtomicFile file;
    if (!file.open(path) || !file.write(bytes)) {
        failed_ = true;
        return false;
    }
    return adopt(file);
}

bool FileTransaction::remove(const std::string& path) {
    // The file a read finds, in whatever case its name is on the disk.
    const std::string found = name_to_replace(path);
    if (!plain_name(found)) {
        failed_ = true;
        return false;
    }
    steps_.push_back({Kind::remove, std::string(), found, nullptr});
    return true;
}

bool FileTransaction::rename(const std::string& from, const std::string& to) {
    const std::string found = name_to_replace(from);
    if (!plain_name(found) || !plain_name(to)) {
        failed_ = true;
        return false;
    }
    steps_.push_back({Kind::rename, found, to, nullptr});
    return true;
}

bool FileTransaction::move_in(const std::string& staged, const std::string& to) {
    if (!staged_name(staged) || !plain_name(to)) {
        failed_ = true;
        return false;
    }
    steps_.push_back({Kind::rename, staged, to, nullptr});
    return true;
}

void FileTransaction::discard() {
    for (Step& s : steps_) {
        if (s.kind == Kind::replace && s.pending) ::unlink(s.from.c_str());
        drop_pending(s.pending);
    }
    steps_.clear();
    failed_ = false;
}

FileTransaction::Result FileTransaction::commit() {
    if (failed_) {
        discard();
        return Result::failed;
    }
    if (steps_.empty()) return Result::done;
    std::vector<Step*> order;
    for (const Kind kind : {Kind::rename, Kind::replace, Kind::remove})
        for (Step& s : steps_)
            if (s.kind == kind) order.push_back(&s);
    // One replacement alone is atomic by itself.
    const bool journal = !(order.size() == 1 && order[0]->kind == Kind::replace);
    if (journal) {
        std::string text = "ZOTA5 JOURNAL\nPID " + std::to_string(::getpid()) + "\n";
        for (const Step* s : order) {
            if (s->kind == Kind::rename) text += "M\t" + s->from + "\t" + s->to + "\n";
            if (s->kind == Kind::replace) text += "R\t" + s->from + "\n";
            if (s->kind == Kind::remove) text += "D\t" + s->to + "\n";
            if (s->kind == Kind::replace && !replacement_of(s->from, s->to)) {
                discard();
                return Result::failed;
            }
        }
        text += "END\n";
        // The new files stop being this process's to remove before the journal names them: a
        // signal must never remove a file a journal in place needs. A process ended between
        // the two leaves them as the leftovers of a process that is gone, with the old files.
        for (Step* s : order)
            drop_pending(s->pending);
        if (!write_file_atomically(journal_file_name, text)) {
            for (const Step* s : order)
                if (s->kind == Kind::replace) ::unlink(s->from.c_str());
            steps_.clear();
            return Result::failed;
        }
    }
    bool replaced = true, renamed = true;  // renamed: every rename and removal too
    for (Step* s : order) {
        switch (s->kind) {
            case Kind::rename:
                renamed = std::rename(s->from.c_str(), s->to.c_str()) == 0 && renamed;
                break;
            case Kind::replace:
                if (std::rename(s->from.c_str(), s->to.c_str()) != 0) {
                    ::unlink(s->from.c_str());
                    replaced = false;
                }
                break;
            case Kind::remove:
                renamed = remove_path(s->to) && renamed;
                break;
        }
        drop_pending(s->pending);
    }
    if (journal) ::unlink(journal_file_name);
    steps_.clear();
    if (!replaced) return Result::failed;
    return renamed ? Result::done : Result::partly;
}

// ---- Recovery -----------------------------------------------------------------------------

void remove_temporaries_on_signals() {
    for (const int signal_number : cleaned_signals) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) != 0) continue;
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO)) continue;
        struct sigaction ours {};
        ours.sa_handler = on_ending_signal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESETHAND;
        ::sigaction(signal_number, &ours, nullptr);
    }
}

bool parse_journal(std::string_view text, pid_t& owner, std::vector<JournalStep>& steps) {
    steps.clear();
    owner = 0;
    LineReader lines(text);
    std::string_view line;
    constexpr std::size_t line_limit = 4096;
    if (!lines.next(line, line_limit) || line != "ZOTA5 JOURNAL") return false;
    if (!lines.next(line, line_limit) || line.substr(0, 4) != "PID ") return false;
    long pid = 0;
    for (const char c : line.substr(4)) {
        if (c < '0' || c > '9' || pid > 99999999) return false;
        pid = pid * 10 + (c - '0');
    }
    if (pid <= 0) return false;
    owner = static_cast<pid_t>(pid);
    while (lines.next(line, line_limit)) {
        if (line == "END") return true;
        if (line.size() < 3 || line[1] != '\t') return false;
        const std::string_view rest = line.substr(2);
        JournalStep step{line[0], {}, {}};
        if (step.kind == 'M') {
            const std::size_t tab = rest.find('\t');
            if (tab == std::string_view::npos) return false;
            step.from = rest.substr(0, tab);
            step.to = rest.substr(tab + 1);
            // A rename names files of the folder, or brings one in from a staging folder.
            if (!(plain_name(step.from) || staged_name(step.from)) || !plain_name(step.to))
                return false;
        } else if (step.kind == 'R') {
            pid_t made_by = 0;
            std::string_view target;
            if (rest.find('\t') != std::string_view::npos ||
                !temporary_parts(rest, made_by, target))
                return false;
            step.from = rest;
            step.to = target;
        } else if (step.kind == 'D') {
            if (!plain_name(rest)) return false;
            step.to = rest;
        } else {
            return false;
        }
        steps.push_back(std::move(step));
    }
    return false;
}

int recover_folder(const std::string& folder) {
    int done = 0;
    const std::string prefix = folder.empty() || folder == "." ? "" : folder + "/";
    // Names in a journal are relative to the folder, unless a link led a replacement out of it.
    auto in_folder = [&prefix](const std::string& name) {
        return !name.empty() && name[0] == '/' ? name : prefix + name;
    };
    const std::string journal = prefix + journal_file_name;
    std::string text;
    const TextFileStatus status = read_text_file(journal, text);
    if (status != TextFileStatus::missing) {
        pid_t owner = 0;
        std::vector<JournalStep> steps;
        const bool whole = status == TextFileStatus::ok && parse_journal(text, owner, steps);
        // A journal is only ever put in place whole; one that is not was written by something
        // else, names nothing that can be trusted and goes (its temporary files go below).
        // A whole one of a process still running is that process's own business.
        if (!whole) steps.clear();
        if (!whole || process_gone(owner)) {
            for (const JournalStep& s : steps) {
                const std::string to = in_folder(s.to);
                if (s.kind == 'D') {
                    remove_path(to);
                    continue;
                }
                const std::string from = in_folder(s.from);
                if (::access(from.c_str(), F_OK) == 0 && std::rename(from.c_str(), to.c_str()) == 0)
                    ++done;
            }
            ::unlink(journal.c_str());
        }
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return done;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        pid_t owner = 0;
        std::string_view target;
        if (!temporary_parts(name, owner, target) || !process_gone(owner)) continue;
        struct stat s;
        const std::string path = prefix + name;
        if (::lstat(path.c_str(), &s) != 0) continue;
        if (S_ISDIR(s.st_mode)) {
            if (remove_staging_folder(path)) ++done;
            continue;
        }
        if (!S_ISREG(s.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++done;
    }
    ::closedir(dir);
    return done;
}

bool remove_staging_folder(const std::string& path) {
    if (DIR* d = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string file = path + "/" + e->d_name;
            struct stat s;
            if (::lstat(file.c_str(), &s) == 0 && S_ISREG(s.st_mode)) ::unlink(file.c_str());
        }
        ::closedir(d);
    }
    return ::rmdir(path.c_str()) == 0;
}

std::string make_staging_folder(const std::string& name) {
    std::string pattern = temporary_pattern(name);
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace zota
