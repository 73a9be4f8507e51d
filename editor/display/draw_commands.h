#pragma once
// The drawing-menu commands that draw the picture: "Draw", the layer sequences "sDrw", "rDrw"
// and "lDrw", and the grid commands of editor/display/grid.h. Handlers for the command table.
namespace zota::editor {

struct Editor;

// "Draw": the full redraw of the drawing area alone, keeping the outside_view marks.
int draw_command(Editor& e);
// "sDrw" and "rDrw": every layer of View in turn over the whole hierarchy, ascending or
// descending.
int ascending_layers_command(Editor& e);
int descending_layers_command(Editor& e);
// "lDrw": asks "Layer ?" (the last answer offered again) and draws that layer alone.
int one_layer_command(Editor& e);

}  // namespace zota::editor
