// zotaplot: a plot of a cell of the drawing directory as PNG, SVG or PDF.
#include "tools/zotaplot/plot.h"

int main(int argc, char** argv) {
    return zota::plot::run_plot_program(argc, argv);
}
