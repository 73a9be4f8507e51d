#pragma once
// Small steps shared by the cell-menu commands.
#include <string>

#include "db/atomic_file.h"

namespace zota::editor {

struct Editor;

// Asks a cell name (8 characters) on the next row of the dialog area; false on Esc. The
// answer comes back upper case and cut to 8 characters.
bool ask_name(Editor& e, const char* prompt, std::string& name);
// Shows a warning in the dialog area; returns cell_poll, so that it stays.
int say_warning(Editor& e, const char* message);
// Whether the cell's .CL5 file is in the drawing directory.
bool has_instances_file(const Editor& e, int cell);
// Adds CELLS5.DBD as the directory in memory now to the cells' files staged in `t`, last,
// and makes the changes together: failed when any file could not be written (nothing
// changed then).
[[nodiscard]] FileTransaction::Result commit_with_directory(Editor& e, FileTransaction& t);

}  // namespace zota::editor
