#pragma once
// Small drawings made by code for the checker's tests: cells built record by record, saved as
// real cell files with their directory, constants and form file in the current folder.
#include <string>
#include <vector>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/store.h"

namespace zota::drc::test {

class DrawingBuilder {
  public:
    // Starts the next cell (an empty store).
    void begin();
    void box(int layer, int left, int bottom, int right, int top);
    void path(int layer, int width, const std::vector<IntPoint>& points);
    void text(int layer, int x, int y, const std::string& text);
    void instance(int cell, int x, int y, int orientation = 0);
    // Saves the cell begun last; returns its directory number.
    int save(const std::string& name, int rank);
    // Writes CELLS5.DBD, CONSTS5.DBD (the given scale and unit) and FORM.DBD.
    void finish(double scale = 1000, const std::string& unit = "um");

    ObjectStore store;
    CellDirectory directory;
    CellFiles files{store, directory};
};

// The checker program of the install tree.
std::string zotadrc();

// The summary's flag lines ("L=... B=... R=... T=...") in order.
std::vector<std::string> flag_lines(const std::string& summary);

}  // namespace zota::drc::test
