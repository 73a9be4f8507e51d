#pragma once
// zotadrc as a program: start-up with its checks of the drawing folder, then either the setup
// screen with its keys and runs, or a batch run without a screen.
#include <string>

#include "drc/run.h"

namespace zota::drc {

enum class StartupStatus { ok, form_missing, cells_missing, constants_missing, constants_bad };
const char* startup_message(StartupStatus status);

// Start-up in the drawing folder (the current directory): FORM.DBD (its POOL= and MMODE=),
// CELLS5.DBD and CONSTS5.DBD (scale and unit name) read, the object store's memory mode chosen,
// the setup at its defaults with res = 1/scale. ZOTADRC.SET is the caller's.
StartupStatus start_up(Checker& checker);

// The whole program; returns the exit status.
int zotadrc_main(int argc, char** argv);

}  // namespace zota::drc
