#pragma once
// xfrin [--replace] [--no-split] SRC DRAWING [NAMES...], as the editor's "XFR-In" starts it
// ("xfrin SRC . NAMES"): reads the GDSII or CIF file SRC into the drawing folder DRAWING, the
// named cells of the file with every cell they place, or every cell of the file without names.
// The rules of the conversion are those of tools/xfr/import_plan.h; the files are written as
// tools/xfr/import.h says, so a refused, failed or stopped import leaves the drawing as it was.
// The options may stand anywhere among the arguments (an option is never a cell name: it is
// longer than eight characters).
#include <string>
#include <vector>

#include "tools/xfr/library.h"

namespace zota::xfr {

// Exit statuses.
inline constexpr int xfrin_done = 0;
inline constexpr int xfrin_failed = 1;  // nothing imported: see standard error
inline constexpr int xfrin_usage = 2;   // a bad command line

// Reads SRC's bytes as GDSII (a file that starts with a HEADER record) or CIF (anything
// else); SRC is found as every named file is (platform/named_files.h: as given, else in
// another case) and must be an ordinary file. False with `message` when it cannot be read or
// is not a complete file of its format.
bool read_source(const std::string& path, Library& library, std::string& message);

int xfrin_main(int argc, char** argv);

}  // namespace zota::xfr
