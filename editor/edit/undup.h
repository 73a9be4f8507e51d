#pragma once
// "uDup": removing degenerate and duplicate objects of the active cell.
//
// The duplicate scans give exactly the result of comparing every record with every later one
// (a record is removed when a later record equals it, so of a group of equal records the last
// survives, and a SPACE before record i leaves i and the records after it unmarked), but they
// find the groups by sorting, in n log n.
namespace zota::editor {

struct Editor;

// "Unduping (SPACE=Abort) ...": the selection cleared, then, on every layer and without
// drawing: boxes of zero width or height removed; in every path a vertex at the point of the
// vertex before it (both with positive tags) unlinked; instances of cells whose rank is not
// below the active cell's removed; then boxes equal to a later box in flags and corners,
// paths equal to a later path in flags, width and the points of their chains (texts compare
// by their characters this way), and instances equal to a later one in tag and position,
// followed by clean_up. A SPACE stops the duplicate scans; what they marked is still removed.
void undup(Editor& e);
int undup_command(Editor& e);

}  // namespace zota::editor
