#pragma once
// "Smsh": the selection of the active cell flattened by one level. Selected texts become the
// polygons of their glyphs, wholly selected boxes five-point polygons, and selected instances
// the contents of their cells: boxes, paths and texts placed as the instance places them, and
// the cell's own instances brought in unselected with their orientations composed (deeper
// levels stay instances). The cell as it was is written as DSSBKUP first, so "UnDo" with d
// gives it back. A conversion the store has no room for keeps its object.
namespace zota::editor {

struct Editor;

// Box n as a polygon appended to the paths: width 0, the box's layer as its flag word, five
// vertices (left, bottom), (right, bottom), (right, top), (left, top), (left, bottom), none
// picked. The box itself stays (the caller removes it). False, with nothing appended, when a
// room check refused ("Path Limit!", "Vertex Limit!").
[[nodiscard]] bool box_to_polygon(Editor& e, int n);

// The glyph polygons of text path n appended as paths of width 0 on the text's layer (flag word
// the layer alone), placed, sized and turned as the text is drawn; the text itself stays (the
// caller removes it). False when a room check refused: the polygons made before stay, the one
// that did not fit is not kept.
[[nodiscard]] bool text_to_polygons(Editor& e, int n);

// Instance n of list 0 replaced by nothing yet: its cell's geometry appended to the store (the
// links moved into the merged numbering), every box's corners, every point vertex and every
// text's reference point transformed by the instance's orientation and moved to its position
// (boxes ordered again), every text's orientation composed with the instance's; when the cell's
// entry counts instances, its instance file appended to list 0, each placed by the instance,
// its orientation composed and `selected` cleared. The instance itself stays (the caller
// removes it). False when the cell's files could not be read or the store has no room for them
// (the capacity text, "NAME Boxes" and the like, is then in the loader's last_message): every
// record appended is taken back, so the store is as it was.
[[nodiscard]] bool smash_instance(Editor& e, int n);

// "Smashing ... Continue ? (y or n)"; anything but y ends it. The DSSBKUP backup (when it
// cannot be written, "File Error!" and nothing changes). Then, each from the last to the first:
// every selected text converted and, when it all fitted, removed and the store cleaned up;
// every wholly selected box converted and removed; every selected instance smashed and
// removed, or, when that failed, "Not Enough Memory to Smash %s!" (the capacity text, or the
// cell's name) and the instance kept. Finally every path loses `selected` and every vertex
// `picked` (box edges and instances keep their marks) and everything is drawn again.
void smash_selection(Editor& e);

// The handler of "Smsh".
int smash_command(Editor& e);

}  // namespace zota::editor
