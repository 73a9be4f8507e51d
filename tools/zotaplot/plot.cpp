/*
 * Runs a plot from command line to exit status, stopping at the first step that fails with a
 * message on standard error. The drawing directory is read and the cell opened first, then the
 * page is laid out, because the view needs the picture's proportions. The plot is made as bytes in
 * memory, and the output file is touched only once they are complete.
 */
#include "tools/zotaplot/plot.h"

#include <cstdio>
#include <string>

#include "db/atomic_file.h"
#include "db/cell_directory.h"
#include "platform/program_start.h"
#include "platform/system.h"
#include "tools/zotaplot/plot_drawing.h"
#include "tools/zotaplot/plot_page.h"

namespace zota::plot {

namespace {

void say(const std::string& message) {
    std::fprintf(stderr, "zotaplot: %s\n", message.c_str());
}

// A number without a directory entry is still reported, as "#12" for cell 12.
std::string name_of_cell(const CellDirectory& directory, int cell) {
    const CellEntry* entry = directory.entry(cell);
    if (entry) return entry->name;
    char text[24];
    std::snprintf(text, sizeof text, "#%d", cell);
    return text;
}

}  // namespace

int run_plot(const PlotOptions& options) {
    PlotDrawing drawing;
    std::string error;
    if (!drawing.read(error) || !drawing.open_cell(options.cell, error)) {
        say(error);
        return plot_failed;
    }
    const PageLayout layout = page_layout(options);
    // Height over width: a picture 400 wide and 300 high gives 0.75. The cast makes this a
    // floating-point division whatever the layout's types.
    const double aspect = static_cast<double>(layout.picture_height) / layout.picture_width;
    const PlotView view = options.view_given
                              ? drawing.view_of(options.cx, options.cy, options.size, aspect)
                              : drawing.fitted_view(aspect);
    PlotOutcome outcome;
    if (!make_plot(drawing, view, options, sys::now(), outcome, error)) {
        say(error);
        return plot_failed;
    }
    if (!write_file_atomically(options.output, outcome.bytes)) {
        say(options.output + ": cannot be written; an old file of that name is left as it was");
        return plot_failed;
    }
    for (const auto& [cell, parent] : outcome.wrong_ranks)
        say("Wrong Rank! " + name_of_cell(drawing.directory(), cell) + " in " +
            name_of_cell(drawing.directory(), parent) +
            " is not of a lower rank; it is left out, as the editor leaves it out");
    for (int cell : outcome.cells_not_drawn)
        say("Unable to Load File(s) of " + name_of_cell(drawing.directory(), cell) +
            "! it is drawn as its outline");
    std::printf("zotaplot: %s written\n", options.output.c_str());
    // Cells drawn as outlines make the status 1 though the file is written; cells left out for
    // their rank only give a message.
    return outcome.cells_not_drawn.empty() ? 0 : plot_failed;
}

int run_plot_program(int argc, char** argv) {
    // This must come before the parsing, which takes an option it does not know for a plain word.
    platform::start_program(argc, argv, plot_usage, {"--format=", "--size=", "--background="});
    PlotOptions options;
    std::string error;
    if (!parse_plot_options(argc, argv, options, error)) {
        say(error);
        std::fputs(plot_usage, stderr);
        return platform::usage_failed;
    }
    return run_plot(options);
}

}  // namespace zota::plot
