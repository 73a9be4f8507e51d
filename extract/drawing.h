#pragma once
// What the extractor reads of the drawing directory: the pool folder of FORM.DBD, the cell
// directory and the physical scale, read once at start-up, and each cell's files read
// through the object store whenever a run needs them.
#include <memory>
#include <string>
#include <vector>

#include "db/cell_directory.h"
#include "db/constants.h"
#include "db/form.h"
#include "db/reduced_drawing.h"
#include "db/store.h"
#include "extract/cell_geometry.h"
#include "extract/circuit.h"
#include "extract/compiler.h"

namespace zota::extract {

struct Drawing {
    ReducedForm form;
    CellDirectory directory;
    ConstantsScale scale;
    std::vector<CellRecord> cells;  // directory cell k at k - 1
};

// Reads FORM.DBD, CELLS5.DBD and CONSTS5.DBD of the current directory, in that order,
// stopping at the first that fails (db/reduced_drawing.h: startup_message gives the message;
// the extractor divides by the scale, so a scale that is no positive number stops it).
[[nodiscard]] StartupStatus load_drawing(Drawing& drawing);

// The store's geometry as the extractor's working copy: boxes and paths in number order,
// every chain followed with a bounded walk. A vertex reached by an earlier path's chain ends
// the chain (in a sound file no two paths share a vertex), so a damaged file costs at most
// one step per vertex however its links run. Coordinates are limited to +-2^23 and widths to
// the drawing's span, as a sound file holds them.
void copy_geometry(ObjectStore& store, CellGeometry& out);
// List 0 of the store as instances.
void copy_instances(ObjectStore& store, std::vector<Instance>& out);

// Cells read through an extractor-layout object store. Another source for another thread
// has an ordinary-heap store of its own; when it is done, a lack of memory it met is noted in
// the first store (ObjectStore::ran_out_of_memory), which the program reports at its end.
class StoreCellSource : public CellSource {
  public:
    StoreCellSource(ObjectStore& store, const Drawing& drawing)
        : store_(store), drawing_(drawing) {}
    ~StoreCellSource() override;
    [[nodiscard]] bool load_geometry(int cell, CellGeometry& out) override;
    [[nodiscard]] bool load_instances(int cell, std::vector<Instance>& out) override;
    std::unique_ptr<CellSource> another() override;

  private:
    StoreCellSource(std::unique_ptr<ObjectStore> own, ObjectStore& first, const Drawing& drawing);
    std::unique_ptr<ObjectStore> own_;
    ObjectStore* first_ = nullptr;  // the store of the source this one was made from
    ObjectStore& store_;
    const Drawing& drawing_;
};

}  // namespace zota::extract
