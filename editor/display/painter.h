#pragma once
// The object drawing under the hierarchy walk and the single-object calls of draw.h: one
// Painter per drawing, told where the cell in the store lands in the active cell and how its
// objects are coloured, draws boxes, paths and texts of the store by the pixel rules.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/display/draw_state.h"
#include "editor/display/pixels.h"
#include "editor/display/screen_map.h"

namespace zota::editor {

// Where the points of the cell being drawn land in the active cell: turned by `orientation`
// (0..7), then moved by (dx, dy). 64 bits, so that no sum of placed positions can overflow.
struct Placement {
    int orientation = 0;
    std::int64_t dx = 0, dy = 0;
    void apply(std::int64_t x, std::int64_t y, std::int64_t& out_x, std::int64_t& out_y) const;
};

struct WorldRect {
    std::int64_t left, bottom, right, top;
};

// The pixel clip of cell drawing: the drawing area, or the whole screen when the drawing area
// has been made the whole screen.
screen::ClipRect drawing_clip(const Editor& e);

// The abort check of check_drawing_abort with its count inline: the keyboard is looked at
// only when the count runs out. count_abort_checks makes `n` checks at once, for objects
// passed over without being looked at, and gives the flag as the last of them would.
bool look_for_abort(Editor& e);
inline bool abort_check(Editor& e, DrawingState& d) {
    return --d.polls_left > 0 ? d.aborted : look_for_abort(e);
}
inline bool count_abort_checks(Editor& e, DrawingState& d, int n) {
    while (n > 0 && !d.aborted) {
        if (d.polls_left > n) {
            d.polls_left -= n;
            break;
        }
        n -= d.polls_left;
        look_for_abort(e);
    }
    return d.aborted;
}

// One walk along path n's chain. The points of a wire or polygon (its first 500 vertices) are
// appended to `points` and `picked` (the summary's first_point and points say where).
PathSummary summarise_path(ObjectStore& store, int n, std::vector<IntPoint>& points,
                           std::vector<std::uint8_t>& picked);

class Painter {
  public:
    explicit Painter(Editor& e);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    Placement placement;
    int forced_colour = -1;      // -1: the layers' colours; else every object in this colour
    bool marking = false;        // set outside_view on objects wholly outside the window
    bool in_layer_pass = false;  // objects come from a pass over View layers
    bool even_hidden = false;    // a one-layer sequence draws its layer even outside View

    int colour_of(int layer) const;
    std::uint8_t dash_of(int layer) const;
    const std::uint8_t* fill_of(int layer) const;

    // The selected edges of a box of the active cell as solid lines.
    void box_edges(BoxRef b, int colour);
    // One box or path (wire, polygon or text) of the store, by number.
    void box(int n);
    void path(int n);
    // Every object of the store's geometry by layers: boxes, then paths, of layer 1, then 2 ...
    // (only `only_layer` when it is not 0), each layer in View or the one asked for. Uses and
    // refreshes the drawing state's index of the geometry of `cell` (-1: build it anew).
    // Checks for an abort before each object and after each layer; stops at one.
    void layers(int cell, int only_layer);

    // The whole-rectangle test of culling: false when `r` lies wholly outside the window.
    bool meets_window(const WorldRect& r) const;
    // Strokes `count` world points as a polyline: segment i - 1 to i in `colour`, or in the
    // picked colour when both its ends are picked (`picked` may be null). With `collect` the
    // screen polygon is gathered for a fill.
    void stroke(const IntPoint* points, const bool* picked, int count, int colour,
                std::uint8_t dash, bool collect);
    // One segment alone (its own dash start).
    void segment(IntPoint a, IntPoint b, int colour, std::uint8_t dash);
    // A text in the font at world reference point `reference`: `size`, advance, orientation,
    // its characters (slot i at chars[i]); strokes every glyph polygon, or hands it to `sink`.
    // Returns false when the sink stopped the walk.
    bool text_glyphs(const Placement& where, const char* chars, int slots, long size, long advance,
                     int orientation, std::int64_t ref_x, std::int64_t ref_y, int colour,
                     std::uint8_t dash, const GlyphPolygonSink* sink);
    // The name of an instance written inside its outline.
    void instance_name(const char* name, const WorldRect& placed, int colour);
    void world_rectangle(const WorldRect& r, int colour, std::uint8_t dash,
                         const std::uint8_t* pattern);

    Editor& editor() { return e_; }
    const ScreenMap& map() const { return map_; }
    const screen::ClipRect& clip() const { return clip_; }
    std::int32_t detail_limit() const { return limit_; }
    bool in_view(int layer) const {
        if (layer < 1 || layer > 64) return false;
        return ((layer <= 32 ? view_low_ >> (layer - 1) : view_high_ >> (layer - 33)) & 1u) != 0;
    }

    // A path already summarised (summarise_path) with its points, drawn whatever its layer.
    void summarised_path(const PathSummary& summary, const IntPoint* points,
                         const std::uint8_t* picked);

  private:
    void box_body(int n);
    void text(const PathSummary& summary);
    void wire_or_polygon(const PathSummary& summary, const IntPoint* points,
                         const std::uint8_t* picked);

    Editor& e_;
    ObjectStore& store_;
    ScreenMap map_;
    screen::ClipRect clip_;
    std::int32_t limit_;
    std::int64_t window_left_, window_right_, window_top_, window_bottom_;
    std::uint32_t view_low_, view_high_;  // the View set: layer n is bit n - 1 of the two
    // Buffers of one path at a time, taken from the drawing state's spares (or made) and
    // given back when the painter is done.
    std::unique_ptr<PainterBuffers> buffers_;
    ScreenPolygon& polygon_;
    std::vector<IntPoint>& own_points_;
    std::vector<std::uint8_t>& own_picked_;
    IntPoint* points_;
    bool* picked_;
    Outline& outline_;
    bool* outline_picked_;
};

}  // namespace zota::editor
