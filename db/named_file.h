#pragma once
// Files opened by name: the drawing's files, setup, check, header, footer, map and help files.
// Users of the suite type names in any case, so a name that is not on the disk as given may
// still name a file: the one file of its folder whose name equals it ignoring case. Finding
// that one is the platform's (sys::install_name_finder); the database only asks through the
// finder installed here, so every program that installs it finds names the same way. Without
// one a name is only ever itself.
//
// Opening refuses what is not an ordinary file: a pipe or a device in the place of a drawing
// file would block a reader or feed it without end.
#include <cstdio>
#include <string>

namespace zota {

enum class NameMatch {
    exact,       // a file of that very name exists
    other_case,  // none of that name, and one file of its folder equals it ignoring case
    missing,     // neither
    ambiguous,   // none of that name, and several files of its folder equal it ignoring case
};

struct FoundName {
    NameMatch match = NameMatch::missing;
    std::string path;     // the file to use: the one found, or the name as given
    std::string problem;  // for ambiguous: a message naming the files ("" otherwise)
};

// The finder; null puts back the default, which takes the name as given.
using NameFinder = FoundName (*)(const std::string& name);
NameFinder set_name_finder(NameFinder finder);

FoundName find_named_file(const std::string& name);

enum class NamedOpen {
    ok,
    missing,     // no such file in any case
    refused,     // several files match, or the file is not an ordinary file
    unreadable,  // it exists but cannot be opened (no permission, an I/O error)
};

// Opens the file `name` finds, for reading in binary; null when it cannot be used, with the
// reason in `status` and, for a refusal, the message in `problem` ("NAME is not an ordinary
// file", or the files that match). Never waits on a pipe or a device.
[[nodiscard]] std::FILE* open_named_file(const std::string& name, NamedOpen& status,
                                         std::string& problem);
// The same for readers that report only their own kinds of failure: the message of a refusal
// is kept for last_named_file_problem().
[[nodiscard]] std::FILE* open_named_file(const std::string& name, NamedOpen& status);
// Both for a name already found (by a finder of the caller's choice).
[[nodiscard]] std::FILE* open_found_file(const FoundName& found, NamedOpen& status,
                                         std::string& problem);
[[nodiscard]] std::FILE* open_found_file(const FoundName& found, NamedOpen& status);

// The message of the last open_named_file on this thread that refused its file; empty when
// that open did not refuse. Callers that report a failed read add it to their own message.
const std::string& last_named_file_problem();

// True when `name` finds a file (exact or in another case), of whatever kind.
bool named_file_exists(const std::string& name);

// The file that a write meant to replace `name` should replace: the one a read would open,
// so that saving never leaves two spellings of one file; the name as given when none is found
// or several match.
std::string name_to_replace(const std::string& name);

}  // namespace zota
