#pragma once
// The plot's painter of the drawing of cells (db/cell_drawing.h): each stroke of the database's
// walk as vector paths on a cairo surface. Boxes become rectangles, wires' outlines and
// polygons paths, texts the strokes of their glyphs; the lines are solid or dashed by the
// layers' dash bytes, the fills cairo patterns of the layers' 8 x 8 fill bytes, the colours
// those of the drawing palette. One pixel of the editor's screen is `unit` page units: the
// width of a line, one bit of a dash and one bit of a fill pattern, so a plot looks like the
// screen drawn finer.
#include <cairo.h>

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "db/cell_drawing.h"
#include "db/layer_style.h"

namespace zota::plot {

// Where the world lands on the page: the picture's rectangle (page units, y downwards) and
// the world point at its centre, `scale` page units to the basic unit.
struct PageMap {
    double left = 0, top = 0, width = 0, height = 0;
    double centre_x = 0, centre_y = 0;  // basic units
    double scale = 1;
    double unit = 1;  // one pixel of the editor's screen

    double x(double world_x) const { return left + width / 2 + (world_x - centre_x) * scale; }
    double y(double world_y) const { return top + height / 2 - (world_y - centre_y) * scale; }
};

struct PagePoint {
    double x = 0, y = 0;
};

class CairoPainter final : public DrawingPainter {
  public:
    // Draws onto `cr`, clipped to the picture of `map`.
    CairoPainter(cairo_t* cr, const PageMap& map, const Palette& palette);
    ~CairoPainter() override;
    CairoPainter(const CairoPainter&) = delete;
    CairoPainter& operator=(const CairoPainter&) = delete;

    void rectangle(const WorldRect& r, int colour, std::uint8_t dash,
                   const std::uint8_t* fill) override;
    void polyline(const IntPoint* points, const bool* picked, int count, int colour,
                  int picked_colour, std::uint8_t dash, const std::uint8_t* fill) override;
    void segment(IntPoint a, IntPoint b, int colour, std::uint8_t dash) override;
    void text_origin(std::int64_t x, std::int64_t y, int colour) override;
    void wrong_rank(int cell, int parent) override { wrong_ranks.insert({cell, parent}); }
    void not_drawn(int cell) override { cells_not_drawn.insert(cell); }

    // The cells left out for their rank with the cells they sit in, and the cells outlined
    // because their contents could not be had (directory numbers).
    std::set<std::pair<int, int>> wrong_ranks;
    std::set<int> cells_not_drawn;

  private:
    void set_colour(int colour);
    void set_dash(std::uint8_t dash, double offset);
    cairo_pattern_t* fill_pattern(const std::uint8_t* fill, int colour);
    // The page point of a world point, held inside the guard square round the picture so that
    // every coordinate stays far inside cairo's fixed-point range.
    PagePoint held(double x, double y) const;
    // The part of the segment a..b inside the guard rectangle; false when none is.
    bool clip_segment(PagePoint& a, PagePoint& b) const;
    // Strokes the open path through page points a0..an, the dash starting `offset` along it.
    void stroke_run(const std::vector<PagePoint>& run, int colour, std::uint8_t dash,
                    double offset);

    cairo_t* cr_;
    PageMap map_;
    Palette palette_;
    double guard_left_, guard_top_, guard_right_, guard_bottom_;
    std::map<std::pair<const std::uint8_t*, int>, cairo_pattern_t*> patterns_;
    std::vector<PagePoint> run_, ring_, clipped_;
};

}  // namespace zota::plot
