/*
 * Holds what a plot needs from the drawing directory and draws the open cell from it. read comes
 * first, since open_cell looks names up in the directory it fills and the views use its constants.
 * open_cell then sets the cell and rank that fitted_view, window and draw rely on. draw combines
 * the style and window with the object store that the cell's files were loaded into.
 */
#include "tools/zotaplot/plot_drawing.h"

#include "db/layer_set.h"
#include "db/named_file.h"
#include "platform/system.h"

namespace zota::plot {

namespace {

// The reason a file was refused (not an ordinary file, several files matching its name), on
// a line of its own after the message.
std::string with_problem(std::string message) {
    const std::string& problem = last_named_file_problem();
    if (!problem.empty()) message += "\n" + problem;
    return message;
}

}  // namespace

// files_ is built from *store_ and directory_, so both must stay declared ahead of it in the
// class: members are built in declaration order, not in the order of this list.
PlotDrawing::PlotDrawing()
    : store_(std::make_unique<ObjectStore>()),
      files_(*store_, directory_),
      colours_(default_layer_colours()),
      memory_(std::make_unique<DrawingMemory>()) {}

// The form is read first because it gives the pool folder and the font's path used further down.
bool PlotDrawing::read(std::string& error) {
    const std::string default_font = sys::product_dir() + "/TFF.DBD";
    if (!read_form(form_, default_font)) {
        if (named_file_exists(form_file_name)) {
            error = with_problem("FORM.DBD cannot be read!");
            return false;
        }
        // Only a missing form gets here; one that exists but cannot be read is an error. The reset
        // drops anything the failed read left behind.
        form_ = FormSettings{};
        form_.font_path = default_font;
    }
    files_.set_pool_folder(form_.pool_dir);
    // Zero means defaults are filled in, a negative result refuses the file, and anything else is
    // used as read.
    const int constants = read_constants(constants_);
    if (constants == 0) set_constant_defaults(constants_);
    if (constants < 0) {
        error = with_problem("CONSTS5.DBD file is Incorrect!");
        return false;
    }
    apply_colour_letters(constants_.colour_letters, colours_);
    if (!read_directory(directory_)) {
        error = with_problem("CELLS5.DBD cannot be read!");
        return false;
    }
    if (load_font(form_.font_path, font_) != 1) {
        error = with_problem("Text Font File " + form_.font_path + " is Incorrect or Missing!");
        return false;
    }
    return true;
}

bool PlotDrawing::open_cell(const std::string& name, std::string& error) {
    const int cell = directory_.find_cell(name);
    const CellEntry* entry = directory_.entry(cell);
    if (cell == 0 || !entry) {
        error = "Cell " + name + " is Not in CELLS5.DBD!";
        return false;
    }
    // From here the previous cell's contents are given up, but cell_, rank_ and name_ change only
    // after every load has succeeded.
    store_->start_cell();
    files_.start_cell();
    const int rank = entry->rank();
    store_->active_rank = rank;
    bool ok = files_.load_geometry(cell) == 0;
    // A cell of rank 2 or more without a .CL5 places nothing, as the editor opens it.
    if (ok && rank >= 2 && named_file_exists(instances_file_name("", entry->name)))
        ok = files_.load_instances(cell, 0) == 0;
    if (!ok) {
        std::string message = "Unable to Load File(s) of " + name + "!";
        if (!files_.state.last_message.empty())
            message += " (too large: " + files_.state.last_message + ")";
        error = with_problem(message);
        return false;
    }
    cell_ = cell;
    rank_ = rank;
    name_ = entry->name;
    return true;
}

// The three lengths are scaled to basic units: with 100 units per physical unit, a size of 5
// becomes 500. The window is computed after limit_view so that it matches the limited view.
PlotView PlotDrawing::view_of(double cx, double cy, double size, double aspect) const {
    const double u = constants_.units_per_physical;
    PlotView v;
    v.size = size * u;
    v.cx = cx * u;
    v.cy = cy * u;
    v.aspect = aspect;
    limit_view(v.size, v.cx, v.cy, v.aspect);
    v.window = view_window(v.size, v.cx, v.cy, v.aspect, constants_.drawing_resolution);
    return v;
}

// The extent goes in unscaled, unlike the arguments of view_of, as it is already in basic units.
PlotView PlotDrawing::fitted_view(double aspect) const {
    CellExtent x;
    if (const CellEntry* entry = directory_.entry(cell_)) x = entry->extent();
    PlotView v;
    v.aspect = aspect;
    fit_view(x.left, x.bottom, x.right, x.top, aspect, v.size, v.cx, v.cy);
    limit_view(v.size, v.cx, v.cy, v.aspect);
    v.window = view_window(v.size, v.cx, v.cy, v.aspect, constants_.drawing_resolution);
    return v;
}

// The style points at this object's colours and constants, so it must not outlive the PlotDrawing.
DrawingStyle PlotDrawing::style() const {
    return {&colours_, &constants_, true, false, false};
}

DrawingWindow PlotDrawing::window(const PlotView& view) const {
    const LayerSet layers = rank_layers(constants_, form_, rank_, false);
    return {view.window.left,         view.window.bottom, view.window.right, view.window.top,
            view.window.detail_limit, layers.low,         layers.high};
}

bool PlotDrawing::draw(const PlotView& view, DrawingPainter& painter) {
    const DrawingStyle drawing_style = style();
    const DrawingWindow drawing_window = window(view);
    ObjectDrawing objects(*store_, font_, drawing_style, drawing_window, *memory_, painter);
    // Clears the abort state of an earlier draw, since abort_ is kept between calls.
    abort_.reset();
    const ActiveCell active{&files_, cell_, rank_, ParkRule::reload};
    return draw_active_cell(active, objects, abort_, 0);
}

}  // namespace zota::plot
