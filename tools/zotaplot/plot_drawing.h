#pragma once
// The drawing directory as the plot reads it: FORM.DBD (the font and the pool folder; the
// defaults when there is none), CONSTS5.DBD (the scale, the layer styles, the display switches
// and the View sets; the defaults when there is none), CELLS5.DBD, the font and the cell's
// files. Nothing in the folder is ever written: the cell's geometry is loaded again from its
// file after placed cells were drawn over it, never parked.
#include <memory>
#include <string>

#include "db/cell_directory.h"
#include "db/cell_drawing.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/form.h"
#include "db/layer_style.h"
#include "db/store.h"
#include "db/text_font.h"
#include "db/view_window.h"

namespace zota::plot {

// The window of the world a plot shows, in basic units, limited as the editor limits its
// view; `aspect` is the picture's height over its width.
struct PlotView {
    double size = 0, cx = 0, cy = 0;
    double aspect = 1;
    ViewWindow window;
};

class PlotDrawing {
  public:
    PlotDrawing();

    // Reads the drawing directory's files. False with the reason in `error`.
    bool read(std::string& error);
    // Loads cell `name` (upper case): its geometry and, for rank 2 or more, its instances.
    // False with the reason in `error` ("Cell NAME is Not in CELLS5.DBD!", ...).
    bool open_cell(const std::string& name, std::string& error);

    // The view of centre (cx, cy) and width `size` in physical units; the whole cell as "Fit"
    // shows it.
    PlotView view_of(double cx, double cy, double size, double aspect) const;
    PlotView fitted_view(double aspect) const;

    // What the open cell's drawing in `view` takes: the layers' styles with fill and dashes
    // on, as a drawing starts in the editor, the window and the View set of the cell's rank.
    DrawingStyle style() const;
    DrawingWindow window(const PlotView& view) const;
    // Draws the open cell in `view` through `painter` by the editor's rules. False when the
    // cell's geometry cannot be loaded again after its instances.
    bool draw(const PlotView& view, DrawingPainter& painter);

    const Constants& constants() const { return constants_; }
    const CellDirectory& directory() const { return directory_; }
    const TextFont& font() const { return font_; }
    const std::string& cell_name() const { return name_; }

  private:
    FormSettings form_;
    Constants constants_;
    CellDirectory directory_;
    std::unique_ptr<ObjectStore> store_;
    CellFiles files_;
    TextFont font_;
    LayerColours colours_;
    std::unique_ptr<DrawingMemory> memory_;
    DrawingAbort abort_;
    int cell_ = 0, rank_ = 0;
    std::string name_;
};

}  // namespace zota::plot
