/*
 * Adds up the resistance or capacitance of the selection and of measured windows, showing each
 * piece with the running total. rc_calculate asks the settings and copies them into an RcMeasure,
 * whose total and width are shared by the steps after it. sum_selection goes through the selected
 * objects and reports each piece through a callback, which shows and remembers it; picks then add
 * further pieces until one is cancelled. Resistance counts squares, length over width, times the
 * sheet value, and capacitance counts area in physical units times the unit value.
 */
#include "editor/edit/rc_calculator.h"

#include <cmath>
#include <cstdio>

#include "db/records.h"
#include "editor/display/painter.h"
#include "editor/display/pixels.h"
#include "editor/edit/window_pick.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"
#include "editor/shell/status.h"

namespace zota::editor {

namespace {

constexpr int piece_colour = 7;

// Shows a piece: its text on the dialog line and its highlight on the drawing.
void show_piece(Editor& e, RcMode mode, const RcPiece& piece) {
    hide_pointer(e);
    say_on_dialog_line(e.dialog, rc_message(mode, piece), attr::info);
    // A piece without a mark still puts its value and the total on the dialog line; just the
    // highlight is left out.
    if (piece.mark == RcPiece::Mark::none) return;
    PixelPainter painter(e);
    const IntPoint a{static_cast<std::int32_t>(piece.from.x),
                     static_cast<std::int32_t>(piece.from.y)};
    const IntPoint b{static_cast<std::int32_t>(piece.to.x), static_cast<std::int32_t>(piece.to.y)};
    if (piece.mark == RcPiece::Mark::line) {
        painter.segment(a, b, piece_colour, solid_dash);
    } else {
        const WorldRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                          std::max(a.y, b.y)};
        painter.rectangle(r, piece_colour, solid_dash,
                          mode == RcMode::capacitance ? fill_bytes(hatch_fill) : nullptr);
    }
}

// Asks one setting with its stored value as the default; false after Esc. The answer is kept.
bool ask_setting(Editor& e, const std::string& prompt, float& value) {
    ask_number_on_dialog_line(e.dialog, prompt, static_cast<double>(value), 15);
    if (e.dialog.answer.escaped) return false;
    value = static_cast<float>(e.dialog.answer.answer_real);
    return true;
}

// The two points of one measuring pick (`displacement`: the width pick of "Res", where a
// typed pair is the distance itself); false when it was cancelled.
bool measure_pick(Editor& e, const char* name, PickBand band, bool displacement, WindowPick& pick) {
    e.command.shown_name = name;
    show_command_row(e);
    PickOptions options;
    options.band = band;
    options.displacement = displacement;
    return window_pick(e, options, pick);
}

int rc_calculate(Editor& e, RcMode mode) {
    Constants& c = e.constants;
    const bool resistance = mode == RcMode::resistance;
    // The && stops at the first Esc; a sheet resistance already answered stays stored even when
    // the second question is cancelled.
    const bool asked = resistance
                           ? ask_setting(e, "R units/sq ?", c.sheet_resistance) &&
                                 ask_setting(e, "End Correction ?", c.end_correction)
                           : ask_setting(e, "C units/sq-" + c.unit_name + " ?", c.unit_capacitance);
    if (!asked) {
        refresh_status(e, status::command_row);
        return 0;
    }
    RcMeasure m;
    m.mode = mode;
    m.sheet_resistance = c.sheet_resistance;
    m.end_correction = c.end_correction;
    m.unit_capacitance = c.unit_capacitance;
    m.scale = static_cast<float>(c.units_per_physical);
    // Measuring windows take the free points under the pointer.
    e.pointer.snap_points = false;
    const char* name = resistance ? "R-->" : "[/]";
    const PickBand band = resistance ? PickBand::line : PickBand::box;
    e.command.shown_name = name;
    show_command_row(e);
    RcPiece last;
    bool shown_any = false;
    const auto shown = [&](const RcPiece& piece) {
        show_piece(e, mode, piece);
        last = piece;
        shown_any = true;
    };
    const bool counted = sum_selection(e.store, m, shown);
    WindowPick pick;
    bool going = true;
    // With no selected path to give a width, a first pick measures it. Otherwise sum_selection has
    // left the width of the last selected path in m.width, and the picks below use that.
    if (resistance && !counted) {
        going = measure_pick(e, "<-->", PickBand::line, true, pick);
        if (going) {
            m.width = segment_length(pick.dx, pick.dy);
            // A pick without extent stands for a width of one physical unit, which also keeps a 0
            // out of the division in add_resistance.
            if (m.width == 0) m.width = m.scale;
        }
    }
    while (going && measure_pick(e, name, band, false, pick)) {
        const float length = segment_length(pick.dx, pick.dy);
        RcPiece piece = resistance ? add_resistance(m, length, m.width)
                                   : add_capacitance(m, static_cast<float>(pick.dx),
                                                     static_cast<float>(pick.dy));
        // A pick of no length adds a piece of value 0, with nothing to highlight.
        if (length != 0) {
            piece.mark = resistance ? RcPiece::Mark::line : RcPiece::Mark::rectangle;
            piece.from = pick.first;
            piece.to = pick.second;
        }
        shown(piece);
    }
    // The cancel has redrawn the dialog line; the last total is what the user wants to read.
    if (shown_any) {
        say_on_dialog_line(e.dialog, rc_message(mode, last), attr::info);
        e.keep_dialog_line = true;
    }
    return 0;
}

}  // namespace

float segment_length(double dx, double dy) {
    const float x = static_cast<float>(std::fabs(dx)), y = static_cast<float>(std::fabs(dy));
    return std::sqrt(x * x + y * y);
}

// Length and width are both in basic units, so the scale cancels out: 200 by 20 is 10 squares,
// which at 50 per square adds 500. The width must not be 0; sum_selection and rc_calculate put
// m.scale in its place.
RcPiece add_resistance(RcMeasure& m, float length, float width) {
    RcPiece piece;
    piece.value = length / width * m.sheet_resistance;
    m.total += piece.value;
    piece.total = m.total;
    return piece;
}

// With a scale of 100 and 3 per square unit, dx = 500 and dy = -200 give 2 * 5 * 3 = 30; the
// absolute values make the direction of the pick irrelevant.
RcPiece add_capacitance(RcMeasure& m, float dx, float dy) {
    RcPiece piece;
    piece.value = std::fabs(dy) / m.scale * (std::fabs(dx) / m.scale) * m.unit_capacitance;
    m.total += piece.value;
    piece.total = m.total;
    return piece;
}

std::string rc_message(RcMode mode, const RcPiece& piece) {
    char text[96];
    std::snprintf(text, sizeof text, mode == RcMode::resistance ? "R=%g  R=%g" : "C=%g  C=%g",
                  static_cast<double>(piece.value), static_cast<double>(piece.total));
    // The delta of the screen font.
    return '\x7F' + std::string(text);
}

bool sum_selection(ObjectStore& store, RcMeasure& m,
                   const std::function<void(const RcPiece&)>& shown) {
    const bool resistance = m.mode == RcMode::resistance;
    bool counted = false;
    for (int n = 1; n <= store.path_count; ++n) {
        PathRef p = store.path_ref(n);
        if (!p || !(p.flags() & path_flags::selected) || (p.flags() & path_flags::text)) continue;
        counted = true;
        // Taken in 64 bits, since the lowest 32-bit width has no 32-bit magnitude.
        float width = static_cast<float>(std::abs(static_cast<std::int64_t>(p.width())));
        // Halved before a width of 0 is replaced, so such a path has nothing deducted from its
        // segments.
        const float half = width / 2;
        if (resistance && width == 0) width = m.scale;
        if (resistance) m.width = width;
        bool have_previous = false;
        WorldPoint previous;
        bool previous_picked = false;
        for (VertexWalk walk(store, n); walk.next();) {
            const VertexRef v = walk.vertex();
            const WorldPoint here{v.x(), v.y()};
            const bool picked = (v.tag() & vertex_tag::picked) != 0;
            if (have_previous) {
                // Each segment is shortened by half the width: 100 long and 20 wide counts as 90.
                float length = segment_length(static_cast<double>(here.x - previous.x),
                                              static_cast<double>(here.y - previous.y)) -
                               half;
                RcPiece piece;
                if (resistance) {
                    // For resistance a segment counts when both its ends are picked; the others
                    // are still reported, as pieces of value 0 without a highlight.
                    if (!(picked && previous_picked)) length = 0;
                    piece = add_resistance(m, length, width);
                } else {
                    piece = add_capacitance(m, std::trunc(length), std::trunc(width));
                }
                if (length != 0) {
                    piece.mark = RcPiece::Mark::line;
                    piece.from = previous;
                    piece.to = here;
                }
                shown(piece);
            }
            have_previous = true;
            previous = here;
            previous_picked = picked;
        }
        // The end correction is a number of squares, passed as a length over a width of 1, and is
        // added once for each counted path: 0.5 at 50 per square adds 25.
        if (resistance) shown(add_resistance(m, m.end_correction, 1));
    }
    if (!resistance) {
        for (int n = 1; n <= store.box_count; ++n) {
            BoxRef b = store.box_ref(n);
            // One selected edge is enough for the whole box to count.
            if (!b || !(b.flags() & box_flags::edges)) continue;
            // Formed in 64 bits, because corners at opposite ends of the 32-bit range lie further
            // apart than 32 bits can hold.
            const std::int64_t dx = std::int64_t{b.right()} - b.left();
            const std::int64_t dy = std::int64_t{b.top()} - b.bottom();
            RcPiece piece = add_capacitance(m, static_cast<float>(dx), static_cast<float>(dy));
            piece.mark = RcPiece::Mark::rectangle;
            piece.from = {b.left(), b.bottom()};
            piece.to = {b.right(), b.top()};
            shown(piece);
        }
    }
    // Tells of selected paths alone; boxes do not set it. rc_calculate uses it to decide on the
    // width pick.
    return counted;
}

int resistance_command(Editor& e) {
    return rc_calculate(e, RcMode::resistance);
}

int capacitance_command(Editor& e) {
    return rc_calculate(e, RcMode::capacitance);
}

}  // namespace zota::editor
