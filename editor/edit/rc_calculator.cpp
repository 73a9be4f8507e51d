#include "editor/edit/rc_calculator.h"

#include <cmath>
#include <cstdio>

#include "db/records.h"

namespace zota::editor {

float segment_length(double dx, double dy) {
    const float x = static_cast<float>(std::fabs(dx)), y = static_cast<float>(std::fabs(dy));
    return std::sqrt(x * x + y * y);
}

RcPiece add_resistance(RcMeasure& m, float length, float width) {
    RcPiece piece;
    piece.value = length / width * m.sheet_resistance;
    m.total += piece.value;
    piece.total = m.total;
    return piece;
}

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
        float width = static_cast<float>(std::abs(static_cast<std::int64_t>(p.width())));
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
                float length = segment_length(static_cast<double>(here.x - previous.x),
                                              static_cast<double>(here.y - previous.y)) -
                               half;
                RcPiece piece;
                if (resistance) {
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
        if (resistance) shown(add_resistance(m, m.end_correction, 1));
    }
    if (!resistance) {
        for (int n = 1; n <= store.box_count; ++n) {
            BoxRef b = store.box_ref(n);
            if (!b || !(b.flags() & box_flags::edges)) continue;
            const std::int64_t dx = std::int64_t{b.right()} - b.left();
            const std::int64_t dy = std::int64_t{b.top()} - b.bottom();
            RcPiece piece = add_capacitance(m, static_cast<float>(dx), static_cast<float>(dy));
            piece.mark = RcPiece::Mark::rectangle;
            piece.from = {b.left(), b.bottom()};
            piece.to = {b.right(), b.top()};
            shown(piece);
        }
    }
    return counted;
}

}  // namespace zota::editor
