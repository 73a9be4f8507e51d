#pragma once
// Every file the suite writes goes through here: the bytes go to a temporary file in the same
// folder, and only a complete, flushed file is renamed over the old one. A crash, a full disk
// or a failed write therefore leaves the previous file as it was.
//
// Temporary files are named TARGET.tmpPID.XXXXXX (PID the process that made them), so that a
// program starting in a folder can tell the leftovers of a process that is gone from the
// replacements of one still running. They are removed when the program ends through exit(),
// and on SIGTERM, SIGINT and SIGHUP once remove_temporaries_on_signals() was called.
//
// Changes of several files that belong together (a cell's files and the directory that
// counts them) go through a FileTransaction: every new file is written and flushed first,
// then a journal naming them is put in place, then they replace the old ones and the journal
// goes. A process killed before the journal is complete leaves every old file; one killed
// after it leaves a journal that the next program starting in the folder completes
// (recover_folder), so the files are all old or all new.
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zota {

struct PendingTemporary;

class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();  // discards the temporary file unless it was committed or handed over
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts a replacement of `path` (binary, so "\n" stays one byte; write "\r\n" where a
    // file needs CR LF). When `path` is not on the disk as given but a read finds it in another
    // case (db/named_file.h name_to_replace), that file is the one replaced. A symbolic link is
    // written through: the file it leads to is replaced (its temporary file beside it) and the
    // link stays. An existing file keeps its permission bits and, where the process may set
    // them, its owner and group; a new one gets 0666 less the umask. False when the temporary
    // file cannot be created, or when the file exists and is not an ordinary file (a device, a
    // pipe, a folder), which is never replaced.
    [[nodiscard]] bool open(const std::string& path);
    // The stream to write to; null before a successful open().
    std::FILE* stream() const { return file_; }
    [[nodiscard]] bool write(const void* data, std::size_t size);
    [[nodiscard]] bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes, closes and renames over the target. False when any write, the flush, the close
    // or the rename failed; the old file is then untouched and the temporary file removed.
    [[nodiscard]] bool commit();
    // Drops the replacement; the old file stays.
    void discard();

    // The file replaced: `path` of open() after its symbolic links.
    const std::string& target() const { return target_; }

  private:
    friend class FileTransaction;
    // Flushes and closes the temporary file, keeping it; false (and removed) on any failure.
    bool finish();
    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
    PendingTemporary* pending_ = nullptr;
};

// Replaces `path` with exactly `bytes`, atomically. False on any failure.
[[nodiscard]] bool write_file_atomically(const std::string& path, const std::string& bytes);

// The name of the journal of a transaction under way, in the current folder.
inline constexpr const char* journal_file_name = "CELLS5.JNL";

// Replacements and removals of files that take effect together.
class FileTransaction {
  public:
    FileTransaction() = default;
    ~FileTransaction();  // an uncommitted transaction changes nothing
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    // Takes a replacement written through `file` (opened and written by the caller): it is
    // flushed and closed now and replaces its target at commit(). False when that failed;
    // commit() then changes nothing.
    [[nodiscard]] bool adopt(AtomicFile& file);
    // A replacement of `path` with `bytes`, as adopt() of a file holding them.
    [[nodiscard]] bool replace(const std::string& path, const std::string& bytes);
    // `path` (the file a read finds, in whatever case) is removed at commit() (a missing file
    // is no failure). Plain names of the current folder only; false for any other.
    [[nodiscard]] bool remove(const std::string& path);
    // `from` (found as for remove) is renamed to `to` at commit(), before the replacements
    // (plain names of the current folder only).
    [[nodiscard]] bool rename(const std::string& from, const std::string& to);
    // `staged`, a plain file in a staging folder of the current one (make_staging_folder:
    // "FOLDER/NAME"), is renamed to `to` at commit(), as rename() does: files made there by a
    // change of many cells go into place with the journal that the others have.
    [[nodiscard]] bool move_in(const std::string& staged, const std::string& to);
    bool empty() const { return steps_.empty(); }

    enum class Result { done, failed, partly };
    // Makes every change, in the order renames, replacements, removals (so the directory,
    // adopted last, is replaced after the cells' files). `failed`: nothing changed (a write or
    // the journal failed before any change took effect; a replacement failing in the middle,
    // which a file system that took the journal does not do, leaves the files as far as they
    // got). `partly`: a rename or a removal failed (its file stays as it was); everything else
    // took effect.
    [[nodiscard]] Result commit();
    // Drops every replacement; nothing changes.
    void discard();

  private:
    enum class Kind { rename, replace, remove };
    struct Step {
        Kind kind;
        std::string from;  // the temporary file of a replacement, the old name of a rename
        std::string to;    // the file replaced, renamed to or removed
        PendingTemporary* pending = nullptr;
    };
    std::vector<Step> steps_;
    bool failed_ = false;
};

// ---- Recovery at start-up -----------------------------------------------------------------

// Installs, for SIGTERM, SIGINT and SIGHUP where their disposition is still the default, a
// handler that removes the temporary files of this process's replacements under way and then
// ends the process as the default action would. A signal the program ignores or handles
// itself (a batch run's Ctrl+C) is left alone. Called once the program's screen is open, so
// that a window's own handling of SIGTERM stays.
void remove_temporaries_on_signals();

// What a program starting in `folder` does before reading it: completes a journal left by a
// process that is gone (its renames, replacements and removals), then removes every temporary
// file of the naming pattern above whose process is gone. Files of running processes, and
// files that only look like temporary files in part, are left alone. Returns the number of
// files it removed or completed.
int recover_folder(const std::string& folder = ".");

// A folder in the current one for staging the files of a change of many cells, named by the
// temporary pattern for `name` ("NAME.tmpPID.XXXXXX"); empty when it cannot be made. Should the
// process end without removing it, recover_folder removes it with the plain files in it once
// the process is gone.
std::string make_staging_folder(const std::string& name);
// Removes a staging folder: its plain files, then the folder (which stays when it holds
// anything else, since that was not put there by the suite). False when the folder stays.
bool remove_staging_folder(const std::string& path);

// A journal's text, for recovery and the fuzz target: the process that wrote it and its steps
// in order. False when the text is no complete journal (it is then left unused).
struct JournalStep {
    char kind;  // 'M' rename, 'R' replacement (from: the temporary file), 'D' removal
    std::string from, to;
};
[[nodiscard]] bool parse_journal(std::string_view text, pid_t& owner,
                                 std::vector<JournalStep>& steps);

}  // namespace zota
