#pragma once
// Cells for the editing tests made record by record with the database's own writers, marks
// included (a picked vertex, a selected edge), and the exact bytes such records give in a
// cell file, for comparisons with what the editor saved.
#include <functional>
#include <string>
#include <vector>

#include "db/store.h"
#include "editor/display/pointer.h"

namespace zota::editor::test {

using FillStore = std::function<void(ObjectStore&)>;

struct RecordCell {
    std::string name;
    int rank = 1;
    FillStore fill;  // puts the cell's records into an empty store
};

// Writes the cells' .BP5 (and, from rank 2, .CL5) files as the records stand, marks and all,
// and CELLS5.DBD with their extents and counts (cells numbered in order from 1).
void write_record_cells(const std::vector<RecordCell>& cells);

// The bytes of the .BP5 and the .CL5 file holding the records `fill` puts into a store.
std::string geometry_bytes(const FillStore& fill);
std::string instance_bytes(const FillStore& fill);

// The records of the store's cell as text, one a line, marks included (geometry_text and
// instances_text of tests/editor/session.h): what the editor holds now.
std::string geometry_records(ObjectStore& store);
std::string instance_records(ObjectStore& store);

// A path record by record: `points` linked in order from vertex count + 1, owned by the new
// path; the vertices listed in `picked` (0-based) get the picked mark and the path `selected`.
int put_path(ObjectStore& store, int layer, std::int32_t width,
             const std::vector<WorldPoint>& points, const std::vector<int>& picked = {});
// A text at `at` (db/cell_builder.h's append_text, orientation 0) whose reference point is
// picked, and the path `selected`, when `picked`.
int put_text(ObjectStore& store, int layer, WorldPoint at, const std::string& characters,
             std::int32_t size, bool picked = false);

}  // namespace zota::editor::test
