#pragma once
// Names typed or stored in any case: the suite's users name files the way a case-free file
// system let them ("spacing.chk" for SPACING.CHK), and its drawing folders come from such
// systems. Every program opens a named file by its name as given and, when no such file
// exists, by the one file of that folder whose name equals it ignoring case (ASCII letters);
// several such files are an error naming them. Only the last part of a name is compared so;
// its folders are taken as given.
#include <cstdio>
#include <string>

#include "db/named_file.h"

namespace zota::sys {

// The finder: exact when `name` exists as given (of whatever kind, a dangling link too),
// other_case with the path of the one file that equals it ignoring case, ambiguous with the
// message "NAME matches several files ignoring case: A, B" (the names in byte order), else
// missing.
FoundName find_named_file(const std::string& name);

// Opens a named file for reading as the database does (db/named_file.h open_named_file), with
// this finder whatever is installed; for the programs that use no database (the help viewer).
// A refusal's message is kept for last_named_file_problem().
[[nodiscard]] std::FILE* open_named_file(const std::string& name, NamedOpen& status);
using zota::last_named_file_problem;

// True when `name` ends in `tail` ignoring the case of ASCII letters (".gds", ".EXE").
bool ends_with_ignoring_case(const std::string& name, const char* tail);

// Makes the database open its named files through find_named_file. Every program does this
// at start-up (platform::start_program).
void install_name_finder();

}  // namespace zota::sys
