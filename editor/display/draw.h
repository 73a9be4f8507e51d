#pragma once
// Placeholder of the single-object drawing calls until the drawing of cells lands; the
// declarations are those of the drawing module, the bodies draw nothing.
#include <cstdint>

namespace zota::editor {

struct Editor;

constexpr int outline_colour = 7;
constexpr int highlight_colour = 15;

enum class DrawMode : std::uint8_t { normal, erase, highlight };

void draw_instance(Editor& e, int k, DrawMode mode);
void draw_instance_outline(Editor& e, int k, DrawMode mode, bool clear_hatch = false);
void draw_box(Editor& e, int n, DrawMode mode);
void draw_path(Editor& e, int n, DrawMode mode);
void draw_box_edges(Editor& e, int n, int colour);
void draw_vertex_marks(Editor& e, int path, int colour);
void draw_marker(Editor& e, int id, int x, int y, int colour);
void draw_marker_at_world(Editor& e, int id, long x, long y, int colour);

}  // namespace zota::editor
