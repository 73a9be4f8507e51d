#pragma once
// What the drawing of cells keeps between calls: the fill and dash switches the layer commands
// set, the abort flags, the hierarchy being walked, the layer "lDrw" draws and the dot grid now
// on the screen. One per editor (Editor::drawing).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "db/cell_directory.h"          // CellExtent
#include "db/wide_path.h"               // IntPoint, Outline
#include "editor/display/screen_map.h"  // ScreenPolygon

namespace zota::editor {

// One depth of the hierarchy being drawn: depth 0 is an instance of the active cell's own
// list, depth k + 1 an instance inside the cell of depth k.
struct HierarchyLevel {
    int cell = 0;  // directory number
    int rank = 0;
    // The instance's position turned by the orientations of all enclosing depths, and the sum
    // of the positions of depths 0..k: where the cell's origin lands in the active cell.
    std::int64_t offset_x = 0, offset_y = 0;
    std::int64_t origin_x = 0, origin_y = 0;
    int orientation = 0;        // the instance's own, 0..7
    int total_orientation = 0;  // depths k, k - 1, ..., 0 applied in turn
    CellExtent extent;          // the placed cell's world rectangle, ordered
    bool outline_only = false;
};

// What drawing needs of one path, gathered in one walk along its chain.
struct PathSummary {
    std::int32_t left = 0, bottom = 0, right = 0, top = 0;  // round its vertices (a text: its
                                                            // reference point)
    std::int32_t width = 0;
    // Culling size: the largest of the box's width and height and |width| (a text: its size
    // as drawn); -1 when there is nothing to draw (a wire of fewer than two vertices).
    std::int32_t extent = -1;
    std::uint16_t number = 0;
    std::uint16_t vertices = 0;  // in its chain
    // A wire's or polygon's points as drawn (its first 500 vertices), in LayerIndex::points.
    std::uint32_t first_point = 0;
    std::uint16_t points = 0;
    bool text = false;
    bool small_text = false;  // a text whose size below 15 is stored back as 15 when drawn
};

// The objects of the geometry in the store by layer, with what culling needs, so that drawing
// by layers visits each object once and rejects small ones on one number.
struct LayerIndex {
    struct BoxEntry {
        std::uint16_t number;
        std::int32_t extent;  // the larger of width and height
    };
    // Objects of layer L are entries [start[L], start[L + 1]) of boxes and paths.
    std::array<std::int32_t, 66> box_start{}, path_start{};
    // The largest extent of each layer's boxes and paths (-1: none), so that a layer whose
    // objects are all too small is passed over at once.
    std::array<std::int32_t, 66> box_largest{}, path_largest{};
    std::vector<BoxEntry> boxes;
    std::vector<PathSummary> paths;
    std::vector<PathSummary> scratch;
    // The points of the indexed wires and polygons, and whether each vertex is picked.
    std::vector<IntPoint> points;
    std::vector<std::uint8_t> picked;
    int cell = -1;  // whose geometry it indexes; -1 none
};

// The most points of one path that are drawn.
constexpr int point_buffer_capacity = 500;

// The buffers of one painter at a time (one path, its outline, its screen polygon). Their
// contents are only read after they are written, so a buffer is handed from one painter to the
// next without being cleared.
struct PainterBuffers {
    ScreenPolygon polygon;
    std::vector<IntPoint> own_points;
    std::vector<std::uint8_t> own_picked;
    IntPoint points[point_buffer_capacity];
    bool picked[point_buffer_capacity];
    Outline outline;
    bool outline_picked[outline_capacity];
};

struct DrawingState {
    // Set by "Fill" and "Dash".
    bool fill_enabled = true;  // off: nothing is filled
    bool fill_solid = false;   // every fill is pattern 13
    bool dashes_off = false;   // every dash is solid

    // Esc or the right button seen while drawing; Space for the "(SPACE=Abort)" commands.
    bool aborted = false;
    bool space_seen = false;
    int polls_left = 0;  // abort checks until the keyboard is looked at again

    // The drawing area is the whole screen (a hardcopy): pixels clip to the screen.
    bool whole_screen = false;

    // The layer of "lDrw", kept for its next question.
    int single_layer = 1;
    // The spacing of the dot grid drawn on the screen now (basic units); 0 when none is.
    long grid_on_screen = 0;

    std::array<HierarchyLevel, 16> levels{};
    LayerIndex index;
    std::vector<char> text_chars;  // the characters of the text being drawn
    // The point buffers of painters that have finished, for the next painter to take: the
    // editing commands make a painter for every object they show, and these buffers are
    // large.
    std::vector<std::unique_ptr<PainterBuffers>> spare_buffers;
};

}  // namespace zota::editor
