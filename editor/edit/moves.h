#pragma once
// Moves and copies of the active cell's geometry by a displacement (dx, dy) in basic units.
// "Mov" moves the selection exactly: selected box edges (so a partly selected box stretches,
// normalise_box keeping it ordered and its edge bits with their edges), picked vertices and
// selected instances. "Cpy" copies wholly selected boxes, the picked vertices of each path as
// one new path, and selected instances; the copies take the selection from their sources. The
// window moves move what lies in a region whatever is selected, objects outside the view
// included. Coordinates are added in 32-bit arithmetic without a range check.
#include <cstdint>

#include "editor/edit/window_pick.h"

namespace zota::editor {

struct Editor;

// How move_box_edges and move_vertex change coordinates.
enum class EdgeMode : std::uint8_t {
    flagged = 0,   // the edges named by `edges` move by (dx, dy) (the window moves)
    selected = 1,  // the edges whose edge-selection bit is set move by (dx, dy)
    snap = 2,      // the selected edges snap to the nearest multiple of `distance` (snap_box)
};
struct CoordinateMove {
    EdgeMode mode = EdgeMode::selected;
    std::int32_t dx = 0, dy = 0;
    std::int32_t distance = 1;  // snap: at least 1
    std::uint16_t edges = 0;    // flagged: box_flags edge bits of the edges that move
};

// Box n: erased, its edges changed by the mode, normalise_box, shown with its marks.
void move_box_edges(Editor& e, int n, const CoordinateMove& move);
// Vertex v: moved by (dx, dy), or (snap mode) x and y snapped; the store only, no drawing.
void move_vertex(Editor& e, int v, const CoordinateMove& move);
// Path n: erased, its picked vertices with a positive tag moved, shown again.
void move_picked_vertices(Editor& e, int n, std::int32_t dx, std::int32_t dy);
// Path n: when a vertex with a positive tag lies in the region, erased, every such vertex
// moved, shown again. True when it moved.
bool move_vertices_in_region(Editor& e, int n, const Window& region, std::int32_t dx,
                             std::int32_t dy);

// "Mov" after its pick: selected instances, paths with `selected`, boxes with edge bits.
// Layers and outside_view are not tested.
void move_selection(Editor& e, std::int32_t dx, std::int32_t dy);

// Box n when wholly selected: a copy displaced by (dx, dy) appended with the source's flags
// less outside_view (so wholly selected), the source deselected. False when it was not wholly
// selected or "Box Limit!" refused.
bool copy_whole_box(Editor& e, int n, std::int32_t dx, std::int32_t dy);
// Path n with `selected`: a new path of its flags and width made of its picked vertices in
// chain order (a text's character vertices come along undisplaced), displaced, picked as the
// sources were; the source's vertices unpicked. False when "Path Limit!" or "Vertex Limit!"
// refused the path; a copy that runs out of vertex room midway keeps what it has.
bool copy_picked_vertices(Editor& e, int n, std::int32_t dx, std::int32_t dy);
// "Cpy" after its pick: instances, then paths, then boxes, each over the objects present when
// its step starts. Capacity refusals skip the object and the copy goes on. "Step" calls it
// once per step.
void copy_selection(Editor& e, std::int32_t dx, std::int32_t dy);

enum class WindowMoveKind : std::uint8_t {
    window,  // "wMov": instances and box edges wholly inside, vertices inside
    quick,   // "qMov": box edges crossing the region, vertices inside; no instances
    cells,   // "cMov": instances inside (touching after a double pick) only
};
// The window moves after their picks: what lies in `region` moves by (dx, dy).
void move_region(Editor& e, WindowMoveKind kind, const Window& region, std::int32_t dx,
                 std::int32_t dy);
// The region outline in `colour` (7 to show it, 0 to take it away).
void draw_region_outline(Editor& e, const Window& region, int colour);
// The whole command: region pick ("win-", "qck-", "cel-"), its outline, the displacement pick
// ("-Mov"; the outline comes back after a transparent command), then move_region.
void window_move(Editor& e, WindowMoveKind kind);

// The commands.
int move_command(Editor& e);         // "Mov"
int copy_command(Editor& e);         // "Cpy"
int window_move_command(Editor& e);  // "wMov"
int quick_move_command(Editor& e);   // "qMov"
int cell_move_command(Editor& e);    // "cMov"

}  // namespace zota::editor
