#pragma once
// "cCel": the selected instances of the active cell made to place another cell, keeping their
// orientations, positions and outline-only marks.
namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

// Every selected instance of list 0 gets `cell` in bits 0-9 and loses its `selected` bit; the
// rest of its tag and its position stay. Returns the number changed.
int change_instance_cell(ObjectStore& store, int cell);

// The handler of "cCel": nothing in a cell of rank 1. "New Cell ?" (8 characters; Esc ends
// it); a name the directory lacks gives "No Object!", a cell whose rank is not below the
// active cell's "Wrong Rank!" (each left on the dialog line after a pause); otherwise
// change_instance_cell and everything drawn again.
int change_cell_command(Editor& e);

}  // namespace zota::editor
