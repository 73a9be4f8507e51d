#pragma once
// The plot program's command line: "zotaplot CELL CX CY SIZE" as the editor's "Plot" starts
// it (the view's centre and width in physical units), or "zotaplot CELL" for the whole cell,
// with options for the output file, its format, the picture's size and the background.
#include <string>

namespace zota::plot {

enum class PlotFormat { png, svg, pdf };

struct PlotOptions {
    std::string cell;  // upper case, as cell names are
    bool view_given = false;
    double cx = 0, cy = 0, size = 0;  // physical units; size > 0
    std::string output;               // empty: CELL.PDF (or .PNG, .SVG with --format)
    PlotFormat format = PlotFormat::pdf;
    // The picture's size: pixels for PNG, points for SVG and PDF. 0: the default width, and a
    // height that gives the editor's drawing-area proportions.
    int width = 0, height = 0;
    bool white = false;  // a white background instead of the screen's black
};

inline constexpr int min_picture_size = 16;
inline constexpr int max_picture_size = 8000;

inline constexpr const char* plot_usage =
    "usage: zotaplot [-o FILE] [--format=png|svg|pdf] [--size=W[xH]] [--background=white]\n"
    "                CELL [CX CY SIZE]\n"
    "Plots a cell of the drawing directory (the current directory) with everything placed in\n"
    "it, in the layers' colours, dashes and fills of CONSTS5.DBD, as the editor draws it, with\n"
    "a title line: the cell, the date and a scale bar. Needs no display.\n"
    "\n"
    "  CELL                 the cell of CELLS5.DBD (any case)\n"
    "  CX CY SIZE           the view: its centre and width in physical units (the editor's\n"
    "                       \"Plot\" gives the last view of the cell); without them the whole\n"
    "                       cell, as \"Fit\" shows it\n"
    "  -o FILE              the file written (default CELL.PDF); its extension .png, .svg or\n"
    "                       .pdf gives the format\n"
    "  --format=F           png, svg or pdf, whatever the file's extension\n"
    "  --size=W[xH]         the picture's size in pixels (PNG) or points (SVG, PDF), 16 to\n"
    "                       8000; default 1050 pixels or 525 points wide and high as the\n"
    "                       editor's drawing area; the title line is added below\n"
    "  --background=white   a white background instead of the screen's black\n"
    "  -h, --help           show this text\n"
    "\n"
    "Environment:\n"
    "  ZOTADRIVE              the folder standing for the product drive (ZOTADRIVE/ZOTA5),\n"
    "                         where the default font TFF.DBD is; unset: the folder above\n"
    "                         the ZOTA5 folder holding zotaplot\n"
    "  ZOTA_FIXED_TIME        fix the date of the title, for repeatable files\n"
    "\n"
    "Exit status: 0 the plot was written; 1 it could not be made (a missing cell, a file\n"
    "that cannot be read, an output that cannot be written), or it was written with placed\n"
    "cells whose files could not be read, outlined as the editor outlines them; 2 a bad\n"
    "command line (an unknown option, a bad number, a wrong number of arguments).\n";

// Reads the words after the program's name (--help and unknown options already handled).
// False with the reason in `error` for a command line that cannot be used.
bool parse_plot_options(int argc, char** argv, PlotOptions& options, std::string& error);

// The format an output file's extension names (case ignored); false for none of the three.
bool format_of_file(const std::string& file, PlotFormat& format);
// "PNG", "SVG", "PDF".
const char* format_extension(PlotFormat format);

}  // namespace zota::plot
