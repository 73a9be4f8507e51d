#pragma once
// Helpers of the editing tests: a drawing whose cells are built with the database's own
// writers, an editor session open on its first cell, and short text forms of the selection
// marks so that expectations read as strings.
#include <functional>
#include <string>
#include <vector>

#include "db/store.h"
#include "tests/editor/session.h"

namespace zota::editor::test {

// A cell to write: its name and rank and the code that appends its records to an empty store
// (db/cell_builder.h). Cells are numbered in order from 1.
struct BuiltCell {
    std::string name;
    int rank = 1;
    std::function<void(ObjectStore&)> build;
};

// Writes the cells' files and CELLS5.DBD in the current folder.
void write_built_drawing(const std::vector<BuiltCell>& cells);

// FORM.DBD for 640 x 480 and CONSTS5.DBD whose views (every rank) are centred on 0 with 2
// basic units a pixel and a working grid of 10, so that a script's "world" points map exactly.
void write_edit_settings();

// The settings, the cells, then the session started with `script` and cell `open` (the last
// cell when empty: placed cells come before the cells that place them) open, with the
// script's "world" points mapped through its view.
Editor& open_edit_session(EditorSession& s, const std::vector<BuiltCell>& cells,
                          const std::string& script = "", const std::string& open = "");

// The edge marks of every box, four characters each in the order left, bottom, right, top
// (the letter when selected, "." when not), boxes separated by blanks: "L.RT ....".
std::string box_marks(ObjectStore& store);
// The picked marks along each path's chain ("*" picked, "." not, "t" a text's character
// vertex), a path's `selected` bit as "+" or "-" in front, paths separated by blanks.
std::string path_marks(ObjectStore& store);
// "K" for each selected list-0 instance and "." for the others, in list order.
std::string instance_marks(ObjectStore& store);

// The bytes a cell's files would have with the records `build` appends to an empty store.
std::string expected_geometry(const std::function<void(ObjectStore&)>& build);
std::string expected_instances(const std::function<void(ObjectStore&)>& build);

}  // namespace zota::editor::test
