#pragma once
// zotadrc as a program: start-up with its checks of the drawing folder, then either the setup
// screen with its keys and runs, or a batch run without a screen.
#include <string>

#include "db/reduced_drawing.h"
#include "drc/run.h"

namespace zota::drc {

// Start-up in the drawing folder (the current directory): FORM.DBD (its POOL= and MMODE=),
// CELLS5.DBD and CONSTS5.DBD (scale and unit name) read, the object store's memory mode chosen,
// the setup at its defaults with res = 1/scale (db/reduced_drawing.h: startup_message gives the
// message of a failure). ZOTADRC.SET is the caller's.
[[nodiscard]] StartupStatus start_up(Checker& checker);

// True when a run got as far as its checks (completed, aborted, or stopped by a fatal error):
// such a run writes its report database.
bool ran_checks(const RunResult& result);
// Writes the flags of the checker's last run to `path` as a report database for KLayout
// (drc/report_database.h); false when it cannot be written (the old file then stays).
[[nodiscard]] bool write_run_report(const Checker& checker, const std::string& path);

// The whole program; returns the exit status.
int zotadrc_main(int argc, char** argv);

}  // namespace zota::drc
