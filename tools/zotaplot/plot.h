#pragma once
// The plot program: reads the drawing directory, draws the cell's view onto a page and
// replaces the output file with it. Messages go to standard error, each starting with
// "zotaplot: "; the file written is named on standard output.
#include "tools/zotaplot/plot_options.h"

namespace zota::plot {

inline constexpr int plot_failed = 1;

// Plots as `options` asks. Returns the exit status: 0 written, 1 not written (or written with
// placed cells that could not be drawn).
int run_plot(const PlotOptions& options);

// The whole program: the command line, then run_plot.
int run_plot_program(int argc, char** argv);

}  // namespace zota::plot
