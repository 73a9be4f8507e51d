#pragma once
// Drawing the active cell on the drawing screen.
//
// The full drawing of the hierarchy (placed cells to any depth, layer colours with dash and
// fill, texts in the font, selection marks, the dot grid) replaces draw_cell_contents; what
// is here draws the active cell's own boxes and wires as outlines and its instances as their
// placed outlines, so that the shell and its tests see the cell they work on.
namespace zota::editor {

struct Editor;

// The full redraw: the view is normalised, the frame parts named by `frame_flags`
// (editor/display/screen_layout.h) are painted, the drawing menu and (flag 8) the status
// fields drawn, and the cell drawn into the drawing area when flag 1 is given. The dialog
// line becomes live.
void redraw(Editor& e, unsigned frame_flags);
// Draws the active cell into the drawing area (over what is there).
void draw_cell_contents(Editor& e);
// The View and Open sets of the active rank from its texts or, in layer-table mode, from its
// layer-table masks.
void rebuild_layer_sets(Editor& e);
// Installs the mapping that a script's "world X Y" uses.
void install_world_mapper(Editor& e);

}  // namespace zota::editor
