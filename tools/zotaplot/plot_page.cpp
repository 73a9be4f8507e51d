/*
 * Turns one view of a cell into the bytes of a PNG, SVG or PDF page. The page's sizes are fixed
 * first, then a cairo surface is made for the format, the paper is painted, the picture is drawn
 * through a painter, and the title line with its scale bar goes beneath. Both the picture and the
 * bar take their scale from the picture's width over the view's size, so they must change
 * together. Cairo keeps its errors until they are read, so drawing runs straight through and the
 * outcome is judged after the surface is finished and released.
 */
#include "tools/zotaplot/plot_page.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "db/text_font.h"
#include "tools/zotaplot/cairo_painter.h"

namespace zota::plot {

namespace {

constexpr double band_share = 0.07;  // of the picture's width
// Page units. It takes over from the share when a picture is narrower than about 165.
constexpr int least_band = 12;
constexpr double title_size_share = 0.6;  // of the band: the glyphs' 15 grid steps
// Advance from one character to the next as a part of the glyph size, the same for every
// character, so a text's width follows from its length alone.
constexpr double title_spacing = 0.75;
constexpr double scale_bar_share = 0.25;  // of the picture's width, at most

// Cairo hands over the file in pieces, so each one is added at the end. The closure must be a
// std::string that lives until the surface is finished.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct Rgb {
    double r, g, b;
};

// The mask keeps the index within 0 to 15, so colour 17 gives entry 1.
Rgb rgb_of(const Palette& palette, int colour) {
    const auto& c = palette[static_cast<std::size_t>(colour & 15)];
    return {colour_component_8bit(c[0]) / 255.0, colour_component_8bit(c[1]) / 255.0,
            colour_component_8bit(c[2]) / 255.0};
}

// Text of the title in the drawing's stroke font: the bottom of the glyphs' grid at `bottom`,
// `size` page units for its 15 steps. Returns the width written.
double page_text(cairo_t* cr, const TextFont& font, const std::string& text, double x,
                 double bottom, double size) {
    const double advance = size * title_spacing;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Through unsigned char, bytes above 127 give codes 128 to 255 instead of negative ones.
        const int code = static_cast<unsigned char>(text[i]);
        for (const GridPolygon& polygon : character_polygons(font, code)) {
            if (polygon.size() < 2) continue;
            cairo_new_path(cr);
            for (std::size_t k = 0; k < polygon.size(); ++k) {
                const double px = x + static_cast<double>(i) * advance + size * polygon[k].x / 15;
                // The grid's y grows upwards and the page's downwards, hence the subtraction: y =
                // 15 lies a full `size` above `bottom`.
                const double py = bottom - size * polygon[k].y / 15;
                if (k == 0)
                    cairo_move_to(cr, px, py);
                else
                    cairo_line_to(cr, px, py);
            }
            cairo_stroke(cr);
        }
    }
    // Includes the gap after the last character; an empty text gives 0.
    return static_cast<double>(text.size()) * advance;
}

std::string length_text(double length, const std::string& unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%g %s", length, unit.c_str());
    return text;
}

void draw_title(cairo_t* cr, const PageLayout& layout, const PlotDrawing& drawing,
                const PlotView& view, const sys::DateTime& when, const Rgb& ink) {
    const double unit = layout.unit();
    const double top = layout.picture_height, band = layout.band_height;
    const double size = band * title_size_share;
    // The glyphs' baseline sits three grid steps above the grid's bottom; the capitals are
    // centred in the band.
    const double bottom = top + band / 2 + size * (10.0 / 15) / 2 + size * 3 / 15;
    const double margin = band / 3;
    cairo_save(cr);
    cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
    cairo_set_line_width(cr, std::max(unit, size / 15));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    // Half a line width down, so that the rule's upper edge meets the picture's lower edge and
    // covers none of it.
    cairo_move_to(cr, 0, top + unit / 2);
    cairo_line_to(cr, layout.picture_width, top + unit / 2);
    cairo_set_line_width(cr, unit);
    cairo_stroke(cr);
    // Back from the rule's width to the pen for glyphs and bar: one grid step, but at least one
    // screen pixel of the editor.
    cairo_set_line_width(cr, std::max(unit, size / 15));

    const double title_right =
        margin + page_text(cr, drawing.font(), drawing.cell_name() + "  " + title_date(when),
                           margin, bottom, size);

    // The bar and its label fill at most a quarter of the width, right of the title.
    const Constants& c = drawing.constants();
    // Page units per physical unit. A picture 1050 wide showing 2100 drawing units, at 100 of them
    // per physical unit, gives 0.5 * 100 = 50.
    const double per_unit = layout.picture_width / view.size * c.units_per_physical;
    const double right = layout.picture_width - margin;
    const double text_per_char = size * title_spacing;
    double length = scale_bar_length(per_unit, scale_bar_share * layout.picture_width);
    // Each retry asks for a bar slightly shorter than the last, so the same length cannot return:
    // 5 units at 50 each leave a limit of 249.75, which gives 2. The label is measured anew
    // because a shorter bar can have a longer text, as 0.5 after 1. If nothing fits, no bar is
    // drawn.
    for (int tries = 0; tries < 64 && length > 0; ++tries) {
        const std::string label = length_text(length, c.unit_name);
        // Uses the same advance as page_text, so the label ends at the right margin.
        const double label_left = right - static_cast<double>(label.size()) * text_per_char;
        const double bar_right = label_left - margin, bar_left = bar_right - length * per_unit;
        if (bar_left >= title_right + 2 * margin) {
            const double middle = top + band / 2, tick = size / 3;
            cairo_new_path(cr);
            cairo_move_to(cr, bar_left, middle - tick);
            cairo_line_to(cr, bar_left, middle + tick);
            cairo_move_to(cr, bar_left, middle);
            cairo_line_to(cr, bar_right, middle);
            cairo_move_to(cr, bar_right, middle - tick);
            cairo_line_to(cr, bar_right, middle + tick);
            cairo_stroke(cr);
            page_text(cr, drawing.font(), label, label_left, bottom, size);
            break;
        }
        // Too long for the room left: the next shorter round length.
        length = scale_bar_length(per_unit, length * per_unit * 0.999);
    }
    cairo_restore(cr);
}

}  // namespace

PageLayout page_layout(const PlotOptions& options) {
    PageLayout layout;
    // A width or height of zero or less means the default. A vector page with neither given is 525
    // by 413, plus a band of 37 (36.75 rounded).
    layout.picture_width = options.width > 0                   ? options.width
                           : options.format == PlotFormat::png ? default_png_width
                                                               : default_vector_width;
    layout.picture_height =
        options.height > 0
            ? options.height
            : std::max(1, static_cast<int>(std::lround(static_cast<double>(layout.picture_width) *
                                                       editor_area_height / editor_area_width)));
    layout.band_height =
        std::max(least_band, static_cast<int>(std::lround(layout.picture_width * band_share)));
    return layout;
}

double scale_bar_length(double per_unit, double most) {
    // Written as negations so that NaN is refused too. The caller takes 0 as no bar.
    if (!(per_unit > 0) || !(most > 0) || !std::isfinite(per_unit)) return 0;
    // The largest power of ten not above the ratio; ten times it would be too long, so the first
    // step that fits is the longest. For 50 and 262.5 the ratio is 5.25, the power 1, and 5 * 50 =
    // 250 fits.
    double power = std::pow(10.0, std::floor(std::log10(most / per_unit)));
    for (;;) {
        for (const double step : {5.0, 2.0, 1.0})
            if (step * power * per_unit <= most) return step * power;
        // Reached when rounding leaves even step 1 just over the limit. The check below ends the
        // loop once the power underflows to zero.
        power /= 10;
        if (!(power > 0)) return 0;
    }
}

std::string title_date(const sys::DateTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", when.month, when.day, when.year);
    return text;
}

// `outcome.bytes` may be filled even when the result is false, so the caller must go by the return
// value. `error` is set only on failure.
bool make_plot(PlotDrawing& drawing, const PlotView& view, const PlotOptions& options,
               const sys::DateTime& when, PlotOutcome& outcome, std::string& error) {
    const PageLayout layout = page_layout(options);
    const double w = layout.page_width(), h = layout.page_height();
    // The stream callbacks append, so bytes of an earlier plot would otherwise stay in front.
    outcome.bytes.clear();
    cairo_surface_t* surface = nullptr;
    switch (options.format) {
        case PlotFormat::png:
            // Held as pixels in memory; nothing reaches `outcome.bytes` until the PNG is written
            // below.
            surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.page_width(),
                                                 layout.page_height());
            break;
        case PlotFormat::svg:
            surface = cairo_svg_surface_create_for_stream(append_bytes, &outcome.bytes, w, h);
            break;
        case PlotFormat::pdf:
            surface = cairo_pdf_surface_create_for_stream(append_bytes, &outcome.bytes, w, h);
            if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
                char date[32];
                std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", when.year,
                              when.month, when.day, when.hour, when.minute, when.second);
                cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date);
                cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                               drawing.cell_name().c_str());
                cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "zotaplot");
            }
            break;
    }
    // For a failed surface cairo returns a context already in error, on which drawing does
    // nothing, so no check is needed here.
    cairo_t* cr = cairo_create(surface);
    const Palette palette = drawing_palette(false);
    // Paper and ink serve the background and the title line; the painter receives the palette in
    // either case.
    const Rgb paper = options.white ? Rgb{1, 1, 1} : rgb_of(palette, background_colour);
    const Rgb ink = options.white ? Rgb{0, 0, 0} : rgb_of(palette, highlight_colour);
    cairo_set_source_rgb(cr, paper.r, paper.g, paper.b);
    cairo_paint(cr);

    PageMap map;
    map.width = layout.picture_width;
    map.height = layout.picture_height;
    map.centre_x = view.window.cx_int;
    map.centre_y = view.window.cy_int;
    map.scale = layout.picture_width / view.size;
    map.unit = layout.unit();
    bool drawn = false;
    {
        CairoPainter painter(cr, map, palette);
        drawn = drawing.draw(view, painter);
        outcome.wrong_ranks = painter.wrong_ranks;
        outcome.cells_not_drawn = painter.cells_not_drawn;
    }
    draw_title(cr, layout, drawing, view, when, ink);
    cairo_show_page(cr);
    // Read before the context is destroyed, as its error goes with it.
    const cairo_status_t drawing_status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_status_t png_status = CAIRO_STATUS_SUCCESS;
    // Must come before the finish, after which the image can no longer be used.
    if (options.format == PlotFormat::png && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
        png_status = cairo_surface_write_to_png_stream(surface, append_bytes, &outcome.bytes);
    // SVG and PDF write their remaining bytes here, so the file is whole, and a late write error
    // visible, only afterwards.
    cairo_surface_finish(surface);
    const cairo_status_t surface_status =
        png_status != CAIRO_STATUS_SUCCESS ? png_status : cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // Tested only now, so that the surface is released on this path too. A failed load is reported
    // ahead of any cairo error.
    if (!drawn) {
        error = "Unable to Load File(s) of " + drawing.cell_name() + "!";
        return false;
    }
    const cairo_status_t status =
        drawing_status != CAIRO_STATUS_SUCCESS ? drawing_status : surface_status;
    // An empty file counts as a failure even if cairo reports no error.
    if (status != CAIRO_STATUS_SUCCESS || outcome.bytes.empty()) {
        error = std::string("the plot could not be drawn: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace zota::plot
