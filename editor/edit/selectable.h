#pragma once
// Which of the active cell's objects the editing commands may pick: those on a layer that is
// both shown (View) and open (Open) for the active cell's rank, or, in layer-table mode, in
// both sets of the table.
namespace zota::editor {

struct Editor;

// True when `layer` (1..64) is in the View and in the Open set in force.
bool selectable_layer(const Editor& e, int layer);

}  // namespace zota::editor
