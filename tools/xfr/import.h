#pragma once
// Putting an ImportPlan into the drawing folder (the current directory) as one piece of work:
// every cell file is written first into a staging folder inside the drawing folder
// (".xfrin.tmp", the process number, "." and six characters: the temporary pattern, so that a
// run that was killed leaves nothing the next program's start-up does not remove), by the
// database's own writers (the cells of one rank on several threads, each with a store of its
// own); the directory's new bytes are made ready; only then, with the stop signals held off,
// the files are renamed into place, a stale NAME.CL5 of a new rank-1 cell is removed,
// CONSTS5.DBD is written when the drawing had none, and CELLS5.DBD is replaced last. A failure
// or a stop before that point leaves the drawing as it was and removes the staging folder.
#include <string>

#include "db/cell_directory.h"
#include "db/constants.h"
#include "db/store.h"
#include "tools/xfr/import_plan.h"

namespace zota::xfr {

struct ImportWrite {
    // The drawing's directory: replaced by the new one on success.
    CellDirectory* directory = nullptr;
    // The POOL= prefix, for reading cells of the drawing whose entries are refreshed.
    std::string pool_prefix;
    // Written when set (the drawing had no CONSTS5.DBD).
    const Constants* new_constants = nullptr;
    // Asked between cells, from any of the writing threads; true stops the import (the drawing
    // stays as it was).
    bool (*stop_requested)() = nullptr;
};

// False with `message` when the import could not be finished; the drawing then is as it was.
bool write_import(const ImportPlan& plan, const ImportWrite& write, ObjectStore& store,
                  std::string& message);

// Fills the store with a planned cell's records: boxes, paths with their vertices numbered
// from 1, instances of list 0 naming their cells by directory number (`plan` gives them).
// False when a record could not be given a page (the store then holds part of the cell).
[[nodiscard]] bool fill_store(const ImportPlan& plan, const PlannedCell& cell, ObjectStore& store);

}  // namespace zota::xfr
