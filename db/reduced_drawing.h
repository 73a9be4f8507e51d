#pragma once
// What the extractor and the checker read of the drawing folder (the current directory) at
// start-up: FORM.DBD's POOL= and MMODE=, the cell directory CELLS5.DBD and the physical scale
// of CONSTS5.DBD, with their reduced readers, in that order.
#include <string>

#include "db/cell_directory.h"
#include "db/constants.h"
#include "db/form.h"

namespace zota {

enum class StartupStatus { ok, form_missing, cells_missing, constants_missing, constants_bad };

// Reads the three files, stopping at the first that fails. A constants file whose scale is no
// number above 0 is constants_bad: every length of a run would be meaningless. Once FORM.DBD
// is read the folder is a drawing folder, and recover_folder (db/atomic_file.h) runs on it
// before the directory is read.
[[nodiscard]] StartupStatus read_reduced_drawing(ReducedForm& form, CellDirectory& directory,
                                                 ConstantsScale& scale, ScaleReader reader);
// "FORM.DBD is Missing!", "CELLS5.DBD is Missing!", "CONSTS5.DBD is Missing!",
// "CONSTS5.DBD is Incorrect!"; empty for ok.
const char* startup_message(StartupStatus status);
// The message of a failed start-up as the programs print it: startup_message, and on a line of
// its own the reason when the file was refused (db/named_file.h: not an ordinary file, several
// files matching its name). Right after read_reduced_drawing.
std::string startup_failure_text(StartupStatus status);

}  // namespace zota
