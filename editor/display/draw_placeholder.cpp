/*
 * Gives the drawing entry points empty bodies, so that calls to them link and return without
 * painting or changing the editor.
 */
#include "editor/display/draw.h"

namespace zota::editor {

void draw_instance(Editor&, int, DrawMode) {}
void draw_instance_outline(Editor&, int, DrawMode, bool) {}
void draw_box(Editor&, int, DrawMode) {}
void draw_path(Editor&, int, DrawMode) {}
void draw_box_edges(Editor&, int, int) {}
void draw_vertex_marks(Editor&, int, int) {}
void draw_marker(Editor&, int, int, int, int) {}
void draw_marker_at_world(Editor&, int, long, long, int) {}

}  // namespace zota::editor
