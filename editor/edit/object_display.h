#pragma once
// Showing and erasing one changed object of the active cell, as every editing command does
// around a change: an object is erased before its coordinates change and shown again after,
// with its selection marks (highlighted box edges, vertex markers, a selected instance in the
// highlight colour). Numbers are the store's boxes and paths and list 0's instances.
namespace zota::editor {

struct Editor;

// The box in its layer's colours, then its selected edges highlighted.
void show_box(Editor& e, int n);
// The box's highlighted edges and the box itself in colour 0.
void erase_box(Editor& e, int n);
// Takes away the highlight of the box's selected edges (call before clearing edge bits), then
// shows the box in its layer's colours: the box as it looks once they are cleared.
void unhighlight_box(Editor& e, int n);

// The path (picked stretches highlighted), then the markers of its picked vertices.
void show_path(Editor& e, int n);
// The markers of its picked vertices and the path in colour 0.
void erase_path(Editor& e, int n);
// The marker of one picked vertex in colour 0 (call while it is still picked or before its
// successor changes: the marker depends on whether the vertex has one).
void erase_vertex_marker(Editor& e, int v);

// The instance with its contents (highlighted when selected); an outline-only one as its
// outline, first taking away an earlier selection hatch.
void show_instance(Editor& e, int k);
void erase_instance(Editor& e, int k);

}  // namespace zota::editor
