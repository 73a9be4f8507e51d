/*
 * Turns the command line into PlotOptions. One pass sorts the arguments into options, applied at
 * once, and plain words, kept for later. The words are then counted and read as the cell and its
 * view. The output's name and format are settled last, because they depend on the cell and on
 * whether --format was given. A failure returns false with a reason and may leave the options
 * partly filled.
 */
#include "tools/zotaplot/plot_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/cell_directory.h"  // is_valid_cell_name
#include "db/text_lines.h"      // ascii_upper

namespace zota::plot {

namespace {

struct FormatName {
    const char* name;  // as --format takes it, and the extension without its dot
    PlotFormat format;
};
// Both --format and the file extension are looked up here. A new format also needs its own case in
// format_extension, whose default answers "PDF".
constexpr FormatName format_names[] = {
    {"png", PlotFormat::png}, {"svg", PlotFormat::svg}, {"pdf", PlotFormat::pdf}};

bool format_named(const std::string& word, PlotFormat& format) {
    for (const FormatName& f : format_names) {
        if (ascii_upper(word) == ascii_upper(f.name)) {
            format = f.format;
            return true;
        }
    }
    return false;
}

// The empty string is refused first, because strtod would return 0 for it with end at the
// terminator. errno is cleared because strtod sets it only on failure, as for "1e999". The end
// test refuses "12x", and isfinite refuses "inf" and "nan", which strtod accepts.
bool number(const char* text, double& value) {
    if (*text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

// Reads the digits from text up to, not including, end; signs and blanks are refused. Six digits
// at most keep n within 999999, so it cannot overflow an int.
bool whole_number(const char* text, const char* end, int& value) {
    if (text == end || end - text > 6) return false;
    int n = 0;
    for (const char* p = text; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + (*p - '0');
    }
    value = n;
    return true;
}

// "800x600" gives 800 and 600; "800" gives 800 and a height of 0, which stands for the default
// proportions. "800x" fails for its empty height, and "800x0" fails the range test because a
// height that is written out must be in range.
bool picture_size(const char* text, int& width, int& height) {
    const char* x = std::strchr(text, 'x');
    const char* end = text + std::strlen(text);
    if (!whole_number(text, x ? x : end, width)) return false;
    height = 0;
    if (x && !whole_number(x + 1, end, height)) return false;
    const auto in_range = [](int v) { return v >= min_picture_size && v <= max_picture_size; };
    return in_range(width) && (!x || in_range(height));
}

bool starts_with(const char* word, const char* prefix) {
    return std::strncmp(word, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

const char* format_extension(PlotFormat format) {
    switch (format) {
        case PlotFormat::png:
            return "PNG";
        case PlotFormat::svg:
            return "SVG";
        default:
            return "PDF";
    }
}

// A dot before the last slash belongs to a folder, so "plots.v2/cell" has no extension. Of several
// dots the last one counts: "a.b.pdf" is a PDF.
bool format_of_file(const std::string& file, PlotFormat& format) {
    const std::size_t dot = file.rfind('.');
    const std::size_t slash = file.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return format_named(file.substr(dot + 1), format);
}

// Options may stand anywhere among the words, and a repeated option overrides the earlier one.
bool parse_plot_options(int argc, char** argv, PlotOptions& o, std::string& error) {
    std::vector<const char*> words;
    bool format_given = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "-o") == 0) {
            if (i + 1 >= argc) {
                error = "-o needs the name of the file to write";
                return false;
            }
            // Stepping i past the name keeps it from being read again as an option or a plain
            // word.
            o.output = argv[++i];
            if (o.output.empty()) {
                error = "-o needs the name of the file to write";
                return false;
            }
        } else if (starts_with(word, "--format=")) {
            if (!format_named(word + 9, o.format)) {
                error = std::string("unknown format '") + (word + 9) + "': png, svg or pdf";
                return false;
            }
            format_given = true;
        } else if (starts_with(word, "--size=")) {
            if (!picture_size(word + 7, o.width, o.height)) {
                error =
                    std::string("bad picture size '") + (word + 7) + "': W or WxH, each 16 to 8000";
                return false;
            }
        } else if (starts_with(word, "--background=")) {
            const std::string colour = ascii_upper(std::string(word + 13));
            if (colour != "WHITE" && colour != "BLACK") {
                error = std::string("unknown background '") + (word + 13) + "': black or white";
                return false;
            }
            o.white = colour == "WHITE";
        } else {
            // A negative coordinate such as "-5" matches none of the options above and so lands
            // here as a plain word.
            words.push_back(word);
        }
    }
    if (words.size() != 1 && words.size() != 4) {
        error = words.empty() ? "the cell to plot is missing"
                              : "give the cell alone, or the cell, CX, CY and SIZE";
        return false;
    }
    o.cell = ascii_upper(std::string(words[0]));
    if (words.size() == 4) {
        static const char* const names[] = {"CX", "CY", "SIZE"};
        double* values[] = {&o.cx, &o.cy, &o.size};
        for (int k = 0; k < 3; ++k) {
            // The cell is word 0, so CX, CY and SIZE are words 1 to 3.
            if (!number(words[static_cast<std::size_t>(k) + 1], *values[k])) {
                error = std::string(names[k]) + " '" + words[static_cast<std::size_t>(k) + 1] +
                        "' is not a number";
                return false;
            }
        }
        if (!(o.size > 0)) {
            error = std::string("SIZE '") + words[3] + "' is not above 0";
            return false;
        }
        o.view_given = true;
    }
    // A given --format wins and the extension is not looked at: "-o a.txt --format=svg" writes SVG
    // into a.txt.
    if (!o.output.empty() && !format_given && !format_of_file(o.output, o.format)) {
        error = "the format of '" + o.output + "' is unknown: name it .png, .svg or .pdf, or " +
                "give --format";
        return false;
    }
    if (o.output.empty()) {
        // The cell's name makes the file's: only a name that can be a cell's names a file of
        // the drawing directory.
        if (!is_valid_cell_name(o.cell, 0)) {
            error = "'" + o.cell + "' is not a cell name";
            return false;
        }
        // Cell "gate" without options becomes "GATE.PDF".
        o.output = o.cell + "." + format_extension(o.format);
    }
    return true;
}

}  // namespace zota::plot
