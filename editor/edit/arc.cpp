/*
 * Extends the path being drawn by an arc in three stages: the picks and questions, the computing
 * of all points, and their insertion one after another. arc_start finds the vertex to go on from,
 * once to see whether the command can run at all and again just before the points are computed.
 * Until the insertions begin, leaving the command changes no vertex. arc_points is pure arithmetic
 * and does not touch the store.
 */
#include "editor/edit/arc.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "db/records.h"
#include "db/store.h"
#include "editor/display/draw.h"
#include "editor/display/markers.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/path_angles.h"
#include "editor/edit/path_end.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

constexpr int segments_chars = 3;
constexpr int direction_chars = 3;

// Marks the command as taking its points for as long as it lives.
class ArcInProgress {
  public:
    // The flag is raised here and lowered in the destructor, so every return of add_arc after this
    // point lowers it.
    explicit ArcInProgress(Editor& e) : e_(e) { e_.arc_in_progress = true; }
    ~ArcInProgress() { e_.arc_in_progress = false; }
    ArcInProgress(const ArcInProgress&) = delete;
    ArcInProgress& operator=(const ArcInProgress&) = delete;

  private:
    Editor& e_;
};

IntPoint to_int_point(const WorldPoint& w) {
    return {static_cast<std::int32_t>(w.x), static_cast<std::int32_t>(w.y)};
}

}  // namespace

int arc_start(ObjectStore& store) {
    int found = 0;
    const int paths = store.path_count;
    store.for_each_vertex_record([&](int n, VertexRef v) {
        if (!(v.tag() & vertex_tag::picked)) return true;
        const int owner = v.owner();
        // The owner's range is tested first, because the path's flags may only be read for a
        // number from 1 to the path count.
        if (owner < 1 || owner > paths || store.get_path(path_field::flags, owner) <= 0)
            return true;
        // A second candidate makes the start ambiguous. The -1 marks this, returning false ends
        // the walk, and the caller gets 0, the same as for no candidate.
        if (found != 0) {
            found = -1;
            return false;
        }
        found = n;
        return true;
    });
    return found > 0 ? found : 0;
}

std::vector<IntPoint> arc_points(IntPoint s, IntPoint c, IntPoint e, int segments, bool ccw) {
    const double sx = static_cast<double>(s.x) - c.x, sy = static_cast<double>(s.y) - c.y;
    const double ex = static_cast<double>(e.x) - c.x, ey = static_cast<double>(e.y) - c.y;
    const double rs = std::hypot(sx, sy), re = std::hypot(ex, ey);
    const float start = direction_angle(sx, sy), end = direction_angle(ex, ey);
    float sweep = full_turn;
    if (start != end) {
        const float d = end - start;
        sweep = std::fabs(d);
        // The plain difference is the right sweep only if its sign agrees with the direction. From
        // angle 0 to a quarter turn, ccw sweeps a quarter and cw the remaining three quarters.
        if ((d < 0 && ccw) || (d > 0 && !ccw)) sweep = full_turn - sweep;
    }
    std::vector<IntPoint> points;
    // For s (10, 0), c (0, 0), e (0, 20), 2 segments and ccw, the one point between has radius 15
    // at an eighth of a turn, which rounds to (11, 11). With 0 or 1 segments the loop does not
    // run, so there is no division by 0.
    for (int i = 1; i < segments; ++i) {
        const double step = static_cast<double>(i) / segments;
        const double r = rs + (re - rs) * step;
        const double phi = ccw ? start + sweep * step : start - sweep * step;
        points.push_back(
            {round_half_away(c.x + r * std::cos(phi)), round_half_away(c.y + r * std::sin(phi))});
    }
    // The end is added as picked, not computed, so rounding cannot move it.
    points.push_back(e);
    return points;
}

int add_arc(Editor& e) {
    // A wait for a point can let other commands run; this keeps a second arc from starting inside
    // the first.
    if (e.arc_in_progress) return 0;
    if (arc_start(e.store) == 0) return 0;
    ArcInProgress guard(e);
    e.pointer.snap_points = true;

    WorldPoint centre, end;
    if (wait_for_point(e, " (Cntr.Pt.)", centre) != PointWait::point) return 0;
    draw_marker_at_world(e, marker::plus, centre.x, centre.y, highlight_colour);
    set_rubber(e, Rubber::line, centre);
    const bool picked = wait_for_point(e, " (End Pt.)", end) == PointWait::point;
    set_rubber(e, Rubber::none);
    if (!picked) return 0;
    draw_marker_at_world(e, marker::plus, end.x, end.y, highlight_colour);

    ask_number_on_dialog_line(e.dialog, "No.of Segments ?", e.constants.arc_segments,
                              segments_chars);
    if (e.dialog.answer.escaped) return 0;
    // The sign is dropped and the count capped, so -8 gives 8 and 900 gives 500, which fits 16
    // bits. It is stored before the direction is asked, so Esc there still keeps it.
    e.constants.arc_segments = static_cast<std::int16_t>(
        std::min(std::abs(e.dialog.answer.answer_int), largest_arc_segments));
    ask_text_on_dialog_line(e.dialog, "cw or ccw ?", e.constants.arc_direction, direction_chars);
    if (e.dialog.answer.escaped) return 0;
    std::string direction = e.dialog.answer.answer_text;
    for (char& ch : direction)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    e.constants.arc_direction = direction;
    // The geometry is asked for last, only once the direction is valid. It has to come before the
    // start is looked up, since restoring the cell may replace what the store holds.
    if ((direction != "cw" && direction != "ccw") || !active_geometry_ready(e)) return 0;

    // The picks may have let a transparent command run; the start is taken as it stands now.
    int at = arc_start(e.store);
    if (at == 0) return 0;
    const VertexRef s = e.store.vertex_ref(at);
    const std::vector<IntPoint> points =
        arc_points({s.x(), s.y()}, to_int_point(centre), to_int_point(end),
                   e.constants.arc_segments, direction == "ccw");
    for (const IntPoint& p : points) {
        // Each call returns the vertex it made, and the next point goes after that one, which
        // keeps the arc in order.
        at = insert_vertex_after(e, at, {p.x, p.y});
        if (at == 0) {
            e.keep_dialog_line = true;
            break;
        }
    }
    return 0;
}

}  // namespace zota::editor
