#pragma once
// "Add": new geometry in the active cell, one object a run (the command repeats). While a
// path is being drawn (editor/edit/path_end.h) every "Add" puts a vertex into it, whatever
// the object kind; otherwise the kind chosen with "Obj" decides: a box from two corners, the
// first vertex of a new path (a wire of path_width, or a polygon when it is 0), or an
// instance of the named cell. Points are snapped to the working grid (A and Alt change that
// as for every placing pick) and come from the mouse, from typed X and Y, or from a function
// key's answers alike.
//
// A cancelled pick ends the command at once; what it stored before stays. A full store ends
// it with the store's message ("Box Limit!", "Path Limit!", "Vertex Limit!", "Cell Limit!"),
// which stays on the dialog line through the status refresh that follows.
namespace zota::editor {

struct Editor;

// The handler of "Add".
int add_object(Editor& e);

// The three ways of "Add", each one pick (two for a box) and one new object.
// A box: the first corner (" (Box Pt.1)"), room for one more box tested, the corner marked
// with a plus and a rubber box shown from it, the second corner (" (Box Pt.2)"); the box is
// stored on box_layer with its corners ordered and drawn. Degenerate boxes are kept.
void add_box(Editor& e);
// A vertex (" (Vertex)"): inserted after the path end, with rubber lines from the end and,
// when the end has a successor, from that successor too; without a path end, the first
// vertex of a new path.
void add_vertex(Editor& e);
// An instance of the cell "Obj" names (" (Cell Pt.)"), at orientation 0, drawn with its
// contents. A cell whose rank is not below the active cell's gives "Wrong Rank!" and nothing.
void place_instance(Editor& e);

}  // namespace zota::editor
