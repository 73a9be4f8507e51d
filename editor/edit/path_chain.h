#pragma once
// Reshaping the vertex chains of paths: "pRev" reverses the selected paths, "Cut" splits a
// path in two at its one picked vertex, "Join" joins the last vertex of one path to the first
// of another, or closes a path whose first and last vertices are the two picked ones. "Cut"
// and "Join" go by the selection counts of the last recount (after a get or put command, or
// after themselves), so that they act only on what the status line shows as picked.
namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

// Turns path n's chain round: its old last vertex becomes first_vertex, every link points
// back, its old first vertex ends the chain. Marks and points stay with their vertices. False
// for a path of fewer than two vertices (nothing to turn) or a bad number.
bool reverse_path(ObjectStore& store, int n);

// The picked vertex "Cut" splits at: the first picked point vertex (tag above 0) of a path
// that is no text, that has a successor and is not its path's first vertex; 0 when there is
// none.
int cut_vertex(ObjectStore& store);

// Splits the path owning vertex v after v: a copy of v, unpicked, starts a new path that takes
// the rest of the chain (the new path copies the old one's flags and width, and is marked
// selected only when one of its vertices is picked); v ends the old path and stays picked.
// Tests vertex and path room first ("Vertex Limit!", "Path Limit!"). Returns the new path's
// number, 0 when refused or v is no vertex with a successor (nothing changes then).
int cut_path_at(ObjectStore& store, int v);

// The two ends "Join" works on, found among the picked vertices of paths that are no texts: F
// the first vertex of its path having a successor, L a vertex without one; a later find of a
// kind replaces an earlier one, and the scan stops once both are found.
struct JoinEnds {
    int first = 0, first_path = 0;  // F and its path
    int last = 0, last_path = 0;    // L and its path
    explicit operator bool() const { return first != 0 && last != 0; }
};
JoinEnds join_ends(ObjectStore& store);

// Both ends on one path: a vertex at F's point appended after L, closing it, with both marks
// and the path's selected bit cleared. Nothing when F and L already lie on one point; false
// when "Vertex Limit!" refused (tested first) or nothing changed.
bool close_path(ObjectStore& store, const JoinEnds& ends);

// Ends on two paths: F's path hung on after L (its vertices owned by L's path, which keeps its
// layer and width); when L and F lie on one point F goes and L takes its place in the chain.
// Both marks and both paths' selected bits are cleared. F's path is left without vertices
// for clean_up to remove (path numbers above it then move down by one). False for ends on one
// path.
bool join_two_paths(ObjectStore& store, const JoinEnds& ends);

// The handlers of "pRev", "Cut" and "Join".
int reverse_paths(Editor& e);
int cut_path(Editor& e);
int join_paths(Editor& e);

}  // namespace zota::editor
