#pragma once
// The small bitmaps drawn at points of the screen: the two pointer shapes, the vertex and
// corner marks and the origin marker. Each is drawn with its hot spot on the point given, with
// the whole-screen clip, only its set bits, in one colour (+ 128 for XOR).
namespace zota::editor {

namespace marker {
constexpr int pointer = 256;       // a plus with an open centre
constexpr int diamond = 257;       // picked vertices with a successor, reference point, origins
constexpr int plus = 258;          // a box corner just entered
constexpr int cross = 259;         // the last vertex of a path when picked
constexpr int bold_pointer = 261;  // arms three pixels thick
constexpr int origin = 262;        // a ring crossed by a full horizontal and vertical line
}  // namespace marker

// Draws marker `id` at pixel (x, y); an unknown id draws nothing.
void draw_marker_at(int id, int x, int y, int colour);

}  // namespace zota::editor
