#pragma once
// The full redraw of the drawing screen (the drawing itself is editor/display/draw.h).
namespace zota::editor {

struct Editor;

// The full redraw: the view is normalised, the frame parts named by `frame_flags`
// (editor/display/screen_layout.h) are painted and the drawing menu drawn; with flag 1 the
// hierarchy is drawn into the drawing area, then the origin marker (R switch) and the dot grid
// when it is on; with flag 8 the status fields are drawn. The dialog line becomes live.
void redraw(Editor& e, unsigned frame_flags);
// The View and Open sets of the active rank from its texts or, in layer-table mode, from its
// layer-table masks.
void rebuild_layer_sets(Editor& e);
// Installs the mapping that a script's "world X Y" uses.
void install_world_mapper(Editor& e);

}  // namespace zota::editor
