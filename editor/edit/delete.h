#pragma once
// Deleting the selection of the active cell ("Del") and the removals it is built from, which
// "uDup" and the other editing commands share. Every removal keeps record numbers dense: the
// later records move down and every reference to them is renumbered (db/store.h).
namespace zota::editor {

struct Editor;

// Removes every list-0 instance with `selected` when the active cell's rank is at least 2
// (a rank-1 cell holds none); with `erase` each is taken off the screen first, from the last
// to the first. Returns the number removed.
int delete_instances(Editor& e, bool erase);
// Removes every box with all four edge bits, on a selectable layer unless `include_protected`;
// with `erase` each is taken off the screen first, from the last to the first. Returns the
// number removed.
int delete_boxes(Editor& e, bool erase, bool include_protected);
// Every path with `selected` (on a selectable layer unless `include_protected`), from the
// last to the first: with `erase` it is taken off the screen. With `whole`, and for a text
// always, the path is removed (its vertices stay for clean_up). Otherwise its picked vertices
// are unlinked from its chain (first_vertex moves on past a picked first vertex), its
// `selected` bit is cleared and, with `erase`, it is drawn again. A path left with fewer than
// two vertices goes at the next clean_up. Returns the number of paths removed.
int delete_paths(Editor& e, bool erase, bool include_protected, bool whole);

// "Del": "Deleting ...", the DSSBKUP backup, then the selected instances, the wholly selected
// boxes and the selected texts are deleted and the picked vertices unlinked (protected
// layers keep theirs), and clean_up with its percentage. When the backup cannot be written
// nothing is deleted and "File Error!" is shown.
void delete_selection(Editor& e);
int delete_command(Editor& e);

}  // namespace zota::editor
