#pragma once
// The drawing of cells, whatever shows it: the walk over the hierarchy (placements composed to
// 16 depths, the rank rule, culling by the window and the detail limit, instances too small,
// outline-only, cut short or unreadable drawn as outlines) and the geometry of every object as
// drawn (box rectangles, wire outlines, filled closed polygons, polylines, text glyph strokes,
// instance outlines and names), each in its layer's colour, dash and fill. The editor's pixel
// painter and the plot's vector painter both take their strokes from here, so that a screen
// and a plot of one view draw the same objects in the same styles.
//
// Points handed to a painter are basic units of the active cell, already placed through every
// enclosing instance; a painter only maps them onto its picture. Colours are indices of the
// drawing palette (db/layer_style.h), dashes and fills its line and pattern bytes.
//
// The store has one set of geometry pages. Each placed cell's geometry is loaded into it in
// turn (skipped while that cell is resident), after the active cell's has been parked; its
// instances go to the list of its depth (skipped while that list holds them). The active
// cell's geometry is restored before its own objects are drawn.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "db/cell_directory.h"  // CellExtent
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/layer_style.h"
#include "db/store.h"
#include "db/text_font.h"
#include "db/wide_path.h"

namespace zota {

// The most points of one path, outline or glyph polygon that are drawn.
inline constexpr int point_buffer_capacity = editor_outline_capacity;

// The keyboard is looked at once every so many abort checks: often enough that Esc stops a
// large drawing at once, rarely enough that a scripted run's clock, which moves on at every
// look that finds no key, is not run on by a drawing.
inline constexpr int checks_between_looks = 256;

struct WorldRect {
    std::int64_t left, bottom, right, top;
};

// Where the points of the cell being drawn land in the active cell: turned by `orientation`
// (0..7), then moved by (dx, dy). 64 bits, so that no sum of placed positions can overflow.
struct Placement {
    int orientation = 0;
    std::int64_t dx = 0, dy = 0;
    void apply(std::int64_t x, std::int64_t y, std::int64_t& out_x, std::int64_t& out_y) const {
        const OrientedPoint<std::int64_t> p = orient_point(orientation, x, y);
        out_x = p.x + dx;
        out_y = p.y + dy;
    }
};

// The colour of a stretch between two picked vertices drawn in `colour`.
inline int picked_colour(int colour) {
    return colour == background_colour ? background_colour : highlight_colour;
}

// What shows a drawing. Every call draws one thing in the order the rules give; the painter
// clips to its picture.
class DrawingPainter {
  public:
    virtual ~DrawingPainter() = default;
    // A box or an instance outline: the outline of `r` in `colour` with `dash` (its top edge
    // left to right, the left edge down, then the bottom and the right edge, the dash going on
    // from edge to edge), and, when `fill` is not null, the whole rectangle under the pattern.
    virtual void rectangle(const WorldRect& r, int colour, std::uint8_t dash,
                           const std::uint8_t* fill) = 0;
    // A stroke through points[0..count-1], count >= 2, the dash going on along it: segment
    // i - 1..i in `colour`, or in `picked_colour` when both its ends are picked (`picked` may be
    // null: none is). When `fill` is not null the points are a closed outline (the last point
    // is the first), also filled under the pattern (in the same colour, so the order of the
    // two is the painter's).
    virtual void polyline(const IntPoint* points, const bool* picked, int count, int colour,
                          int picked_colour, std::uint8_t dash, const std::uint8_t* fill) = 0;
    // One segment with a dash of its own (the centre lines of wires).
    virtual void segment(IntPoint a, IntPoint b, int colour, std::uint8_t dash) = 0;
    // The mark of a text's reference point (the T switch).
    virtual void text_origin(std::int64_t x, std::int64_t y, int colour) = 0;
    // An instance of `cell` in `parent` (directory numbers) whose rank is not below the
    // parent's: it and its contents are left out.
    virtual void wrong_rank(int cell, int parent) {
        (void)cell;
        (void)parent;
    }
    // The contents of a placed `cell` could not be had (its files cannot be read, or the
    // hierarchy is deeper than the store's lists): it is outlined with dash 2 instead.
    virtual void not_drawn(int cell) { (void)cell; }
};

// The abort checks of a drawing, counted: `look` (when there is one) is asked once the count
// runs out, and a true answer stops the drawing (the instances not yet drawn are outlined, the
// active cell's own objects drawn all the same).
struct DrawingAbort {
    bool aborted = false;
    int polls_left = 0;  // checks until `look` is asked again (0: the next check asks)
    bool (*look)(void* context) = nullptr;
    void* context = nullptr;

    bool check() { return --polls_left > 0 ? aborted : look_now(); }
    // `n` checks at once, for objects passed over without being looked at; the flag as the
    // last of them would give it.
    bool count(int n) {
        while (n > 0 && !aborted) {
            if (polls_left > n) {
                polls_left -= n;
                break;
            }
            n -= polls_left;
            look_now();
        }
        return aborted;
    }
    bool look_now() {
        polls_left = checks_between_looks;
        if (look && look(context)) aborted = true;
        return aborted;
    }
    void reset() {
        aborted = false;
        polls_left = checks_between_looks;
    }
};

// How objects are coloured, dashed and filled, and what the display switches add.
struct DrawingStyle {
    const LayerColours* colours = nullptr;  // colour index of layers 1..64
    const Constants* constants = nullptr;   // fill and dash of each layer, the text spacing
                                            // ratio, the N, C, T and I switches
    bool fill_enabled = true;               // off: nothing is filled
    bool fill_solid = false;                // every layer that has a fill is filled solid
    bool dashes_off = false;                // every drawn line is solid
};

// The window drawn (ordered, basic units), the detail limit and the layers in View (layer n
// is bit n - 1 of `view_low` for n <= 32, bit n - 33 of `view_high` otherwise).
struct DrawingWindow {
    std::int64_t left = 0, bottom = 0, right = 0, top = 0;
    std::int32_t detail_limit = 0;
    std::uint32_t view_low = 0, view_high = 0;
};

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

// One walk along path n's chain. The points of a wire or polygon (its first 500 vertices) are
// appended to `points` and `picked` (the summary's first_point and points say where).
PathSummary summarise_path(ObjectStore& store, int n, std::vector<IntPoint>& points,
                           std::vector<std::uint8_t>& picked);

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

// The working memory of drawings, kept from one to the next so that none allocates or clears
// it again: the index of the geometry in the store, the hierarchy's levels and the buffers of
// one path at a time.
struct DrawingMemory {
    LayerIndex index;
    std::array<HierarchyLevel, instance_lists> levels{};
    std::vector<char> text_chars;  // the characters of the text being drawn
    std::vector<IntPoint> own_points;
    std::vector<std::uint8_t> own_picked;
    IntPoint points[point_buffer_capacity];
    bool picked[point_buffer_capacity];
    Outline outline;
    bool outline_picked[outline_capacity];
};

// The glyph polygons of a text, each as the world points drawn, handed over in order; false
// stops the walk.
using GlyphPolygonSink = std::function<bool(const IntPoint* points, int count)>;

// The objects of the geometry in the store, drawn through one painter.
class ObjectDrawing {
  public:
    ObjectDrawing(ObjectStore& store, const TextFont& font, const DrawingStyle& style,
                  const DrawingWindow& window, DrawingMemory& memory, DrawingPainter& painter)
        : store_(store),
          font_(font),
          style_(style),
          window_(window),
          colours_(style.colours->data()),
          dashes_(style.constants->dash_pattern.data()),
          fills_(style.constants->fill_pattern.data()),
          memory_(memory),
          painter_(painter) {}

    Placement placement;
    int forced_colour = -1;      // -1: the layers' colours; else every object in this colour
    bool marking = false;        // set outside_view on objects wholly outside the window
    bool in_layer_pass = false;  // objects come from a pass over View layers
    bool even_hidden = false;    // a one-layer drawing draws its layer even outside View

    int colour_of(int layer) const {
        if (forced_colour >= 0) return forced_colour;
        return layer >= 1 && layer <= 64 ? colours_[layer] : 0;
    }
    std::uint8_t dash_of(int layer) const {
        if (style_.dashes_off || layer < 1 || layer > 64) return solid_dash;
        return dash_byte(dashes_[layer - 1]);
    }
    const std::uint8_t* fill_of(int layer) const {
        if (!style_.fill_enabled || layer < 1 || layer > 64) return nullptr;
        const std::uint8_t* pattern = fill_bytes(fills_[layer - 1]);
        // Solid filling makes every fill solid; a layer without one stays unfilled.
        if (pattern && style_.fill_solid) return fill_bytes(solid_fill);
        return pattern;
    }
    // `dash` as drawn: solid when dashes are off.
    std::uint8_t line(std::uint8_t dash) const { return style_.dashes_off ? solid_dash : dash; }
    bool in_view(int layer) const {
        if (layer < 1 || layer > 64) return false;
        const std::uint32_t bits =
            layer <= 32 ? window_.view_low >> (layer - 1) : window_.view_high >> (layer - 33);
        return (bits & 1u) != 0;
    }
    std::int32_t detail_limit() const { return window_.detail_limit; }
    // False when `r` lies wholly outside the window (a shared edge meets it).
    bool meets_window(const WorldRect& r) const {
        return r.right >= window_.left && r.left <= window_.right && r.top >= window_.bottom &&
               r.bottom <= window_.top;
    }
    DrawingPainter& painter() { return painter_; }
    ObjectStore& store() { return store_; }
    DrawingMemory& memory() { return memory_; }
    const DrawingStyle& style() const { return style_; }

    // Box n, path n (a wire, polygon or text) of the store: nothing when its number is past
    // the count, when it is drawn alone and its layer is not in View, or when it is too small.
    void box(int n);
    void path(int n);
    // Every object of the store's geometry by layers: boxes, then paths, of layer 1, then 2 ...
    // (only `only_layer` when it is not 0), each layer in View or the one asked for. Uses and
    // refreshes the memory's index of the geometry of `cell` (-1: build it anew). Checks for
    // an abort before each object and after each layer; stops at one.
    void layers(int cell, int only_layer, DrawingAbort& abort);
    // A path already summarised (summarise_path) with its points, drawn whatever its layer.
    void summarised_path(const PathSummary& summary, const IntPoint* points,
                         const std::uint8_t* picked);
    // A rectangle of the active cell (an instance outline) with the dash as drawn.
    void rectangle(const WorldRect& r, int colour, std::uint8_t dash, const std::uint8_t* fill) {
        painter_.rectangle(r, colour, line(dash), fill);
    }
    // The name of an instance written inside its outline, reading rightwards from (left +
    // size / 2, bottom) at size round_text_size((width + height) / 24), in solid strokes;
    // nothing when that size is at most the detail limit.
    void instance_name(const char* name, const WorldRect& placed, int colour);
    // The glyph polygons of text path n, handed to `sink` (a size below 15 is stored back as
    // 15). True when every polygon was handed over (also for a path that is not a text).
    bool text_glyphs(int n, const GlyphPolygonSink& sink);

  private:
    void box_body(int n);
    void text(const PathSummary& summary);
    void wire_or_polygon(const PathSummary& summary, const IntPoint* points,
                         const std::uint8_t* picked);
    // Strokes every glyph polygon of `slots` characters, or hands each to `sink`.
    bool glyphs(const Placement& where, const char* chars, int slots, long size, long advance,
                int orientation, std::int64_t ref_x, std::int64_t ref_y, int colour,
                std::uint8_t dash, const GlyphPolygonSink* sink);

    ObjectStore& store_;
    const TextFont& font_;
    // Copies and the tables behind them, so that each object's style is a load or two away.
    const DrawingStyle style_;
    const DrawingWindow window_;
    const std::uint8_t* colours_;
    const std::int16_t* dashes_;
    const std::int16_t* fills_;
    DrawingMemory& memory_;
    DrawingPainter& painter_;
};

enum class DrawMode : std::uint8_t {
    normal,     // in the layers' colours; a selected instance in highlight_colour
    erase,      // everything in colour 0
    highlight,  // everything in highlight_colour
};

// How the active cell's geometry is put away while placed cells are drawn.
enum class ParkRule : std::uint8_t {
    save,    // written away (CellFiles::park_active_cell) and loaded again after
    reload,  // never written: loaded again from its file after (a drawing that changes no file)
};

// The active cell and where its placed cells come from.
struct ActiveCell {
    CellFiles* files = nullptr;
    int cell = 0;  // directory number
    int rank = 0;
    ParkRule park = ParkRule::save;
};

// A drawing of instances of the active cell: the full drawing, one layer of it, or an instance
// alone.
class HierarchyDrawing {
  public:
    // only_layer 0: the full drawing; 1..64: that layer alone.
    HierarchyDrawing(const ActiveCell& active, ObjectDrawing& objects, DrawingAbort& abort,
                     DrawMode mode, int only_layer)
        : active_(active),
          objects_(objects),
          abort_(abort),
          levels_(objects.memory().levels),
          mode_(mode),
          only_layer_(only_layer) {}

    // Instance n of list 0 at depth 0, with its contents.
    void root(int n);
    // The outline of the depth-0 instance n alone: dash 0 for an outline-only instance and 1
    // otherwise, its name with the N switch unless too small. With `clear_hatch` an
    // outline-only instance's box is first drawn in colour 0 with the hatch, removing an
    // earlier one.
    void root_outline(int n, bool clear_hatch);
    // After the walk: the active cell's geometry back in the store. False when it cannot be
    // had again.
    bool finish();

  private:
    bool one_layer() const { return only_layer_ != 0; }
    bool too_small(const HierarchyLevel& l) const;
    void place(int k, const CellInstance& inst);
    int outline_colour_now() const;
    int contents_colour() const;
    void outline(int k, int dash, bool named);
    bool parked();
    void instance(int k, const CellInstance& inst);
    void contents(int k);

    ActiveCell active_;
    ObjectDrawing& objects_;
    DrawingAbort& abort_;
    std::array<HierarchyLevel, instance_lists>& levels_;
    DrawMode mode_;
    int only_layer_;
    bool selected_ = false;
    bool parked_ = false;
    bool park_failed_ = false;
};

// The active cell drawn whole: every instance of list 0 in order with its contents (to any
// depth, by the rules above), then the active cell's own objects by layers, those wholly
// outside the window marked with outside_view. Instance lists 1..15 are forgotten first, so
// they are loaded for this drawing. An abort outlines the instances not yet drawn; the own
// objects are drawn all the same (in a one-layer drawing an abort ends it). False when the
// active cell's geometry cannot be had again after its instances (its own objects are then
// not drawn).
bool draw_active_cell(const ActiveCell& active, ObjectDrawing& objects, DrawingAbort& abort,
                      int only_layer);

}  // namespace zota
