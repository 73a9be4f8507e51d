#pragma once
// The page of a plot: the picture of the view on top, in the editor's drawing-area
// proportions unless a size is given, and under it the title line: the cell's name and the
// date on the left, a scale bar of a round length in physical units on the right, written in
// the stroke font of the drawing. PNG, SVG and PDF pages are drawn the same way through cairo;
// the file's bytes are made in memory, so a failure never leaves a half-written file.
#include <set>
#include <string>
#include <utility>

#include "platform/system.h"  // sys::DateTime
#include "tools/zotaplot/plot_drawing.h"
#include "tools/zotaplot/plot_options.h"

namespace zota::plot {

// The default picture width: 1050 pixels, 525 points (the editor's drawing area is 525 pixels
// wide), and its proportions, 413 / 525 (the drawing area at 640 x 480).
inline constexpr int default_png_width = 1050;
inline constexpr int default_vector_width = 525;
inline constexpr int editor_area_width = 525;
inline constexpr int editor_area_height = 413;

struct PageLayout {
    int picture_width = 0, picture_height = 0;  // page units: pixels (PNG) or points
    int band_height = 0;                        // the title line under the picture
    int page_width() const { return picture_width; }
    int page_height() const { return picture_height + band_height; }
    // One pixel of the editor's screen: the picture is drawn at its scale times this.
    double unit() const { return static_cast<double>(picture_width) / editor_area_width; }
};
PageLayout page_layout(const PlotOptions& options);

// The scale bar: the longest of 1, 2 and 5 times a power of ten physical units whose bar is
// at most `most` page units at `per_unit` page units a physical unit.
double scale_bar_length(double per_unit, double most);

// The title's date, as the editor's top band writes it: "MM-DD-YYYY".
std::string title_date(const sys::DateTime& when);

struct PlotOutcome {
    std::string bytes;                          // the whole file
    std::set<std::pair<int, int>> wrong_ranks;  // (cell, the cell it sits in)
    std::set<int> cells_not_drawn;
};

// Draws the page of the open cell of `drawing` in `view` as `options` asks, dated `when`.
// False with the reason in `error` (the cell's files could not be had again, cairo failed).
bool make_plot(PlotDrawing& drawing, const PlotView& view, const PlotOptions& options,
               const sys::DateTime& when, PlotOutcome& outcome, std::string& error);

}  // namespace zota::plot
