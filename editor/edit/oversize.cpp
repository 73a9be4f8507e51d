/*
 * Grows or shrinks the selection by a distance asked on the dialog line. The handler turns the
 * distance into basic units, lists the selected boxes and paths, erases them, changes their
 * records and shows them again. Boxes move edge by edge and wires change width; a closed polygon
 * goes through its segment directions, then polygon_winding to learn which side is out, then
 * offset_corner for its corners.
 */
#include "editor/edit/oversize.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "db/records.h"
#include "db/store.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/path_angles.h"
#include "editor/edit/reshape.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

constexpr int distance_chars = 15;

// Just below the single-precision pi/2, and the single-precision pi/4 and -pi/2 the corner
// rule is written with.
constexpr float right_turn_limit = 1.5707962513f;
constexpr float sharp_half_turn = 0.7853981256f;
constexpr float minus_quarter_turn = -1.5707963f;

// The sum is formed in 64 bits, so a coordinate close to the 32-bit limit stops there instead of
// wrapping.
std::int32_t moved(std::int32_t v, std::int64_t d) {
    return saturate_i32(static_cast<std::int64_t>(v) + d);
}

// The chain of path n as vertex numbers, reusing `out`'s storage.
void chain_of(ObjectStore& store, int n, std::vector<int>& out) {
    out.clear();
    for (VertexWalk walk(store, n); walk.next();)
        out.push_back(walk.number());
}

}  // namespace

bool oversize_box(ObjectStore& store, int n, std::int32_t d) {
    BoxRef b = n >= 1 && n <= store.box_count ? store.box_ref(n) : BoxRef();
    if (!b || !(b.flags() & box_flags::edges)) return false;
    const std::int32_t flags = b.flags();
    if (flags & box_flags::edge_top) b.set_top(moved(b.top(), d));
    if (flags & box_flags::edge_right) b.set_right(moved(b.right(), d));
    // Widened before the negation, because the lowest 32-bit value has no positive counterpart.
    if (flags & box_flags::edge_bottom) b.set_bottom(moved(b.bottom(), -std::int64_t{d}));
    if (flags & box_flags::edge_left) b.set_left(moved(b.left(), -std::int64_t{d}));
    // n was checked above, so the box is there to normalise.
    static_cast<void>(store.normalise_box(n));
    return true;
}

// A counter-clockwise square has directions 0, pi/2, pi and -pi/2; its turns are four times pi/2,
// the third one after normalising -3pi/2, and the sum of 2 pi gives 1. A figure of eight sums to
// about 0. Comparing with pi, half way between the two, leaves room for single-precision rounding.
int polygon_winding(const float* angles, int count) {
    if (count < 1) return 0;
    float sum = 0;
    for (int k = 1; k < count; ++k)
        sum += normalise_angle(angles[k] - angles[k - 1]);
    sum += normalise_angle(angles[0] - angles[count - 1]);
    if (sum > std::numbers::pi_v<float>) return 1;
    if (sum < -std::numbers::pi_v<float>) return -1;
    return 0;
}

// Corner (100, 0) of a counter-clockwise square has a_in 0 and a_out pi/2. With w = 1 and d = 10
// the direction is -pi/2 + pi/4 = -pi/4 and the distance about 14.14, which gives (110, -10).
IntPoint offset_corner(IntPoint p, float a_in, float a_out, int w, std::int32_t d) {
    const float turn = normalise_angle(a_out - a_in);
    // 1 / cos(half) grows without bound as the turn nears pi, so a spike would shoot far out; the
    // fixed half turn holds the factor at about 1.414.
    const float half = std::fabs(turn) <= right_turn_limit ? turn / 2 : sharp_half_turn;
    const float direction =
        normalise_angle(static_cast<float>(w) * minus_quarter_turn + turn / 2 + a_in);
    const double k = static_cast<float>(1.0 / std::cos(static_cast<double>(half)));
    const double distance = d * k;
    return {moved(p.x, round_half_away(distance * std::cos(static_cast<double>(direction)))),
            moved(p.y, round_half_away(distance * std::sin(static_cast<double>(direction))))};
}

bool oversize_path(ObjectStore& store, int n, std::int32_t d) {
    if (n < 1 || n > store.path_count) return false;
    PathRef p = store.path_ref(n);
    if (!p || (p.flags() & path_flags::text)) return false;
    if (p.width() != 0) {
        // A width of -20 with d = 5 becomes -30: the magnitude gains d on both sides.
        const std::int64_t grow = 2 * std::int64_t{d} * (p.width() > 0 ? 1 : -1);
        p.set_width(moved(p.width(), grow));
        return true;
    }
    thread_local std::vector<int> chain;
    thread_local std::vector<IntPoint> points;
    thread_local std::vector<float> angles;
    chain_of(store, n, chain);
    const int count = static_cast<int>(chain.size());
    if (count < 3) return false;
    points.resize(chain.size());
    for (int i = 0; i < count; ++i) {
        VertexRef v = store.vertex_ref(chain[i]);
        points[i] = {v.x(), v.y()};
    }
    if (!(points[0] == points[count - 1])) return false;
    const int segments = count - 1;
    angles.resize(segments);
    for (int k = 0; k < segments; ++k)
        angles[k] = direction_angle(static_cast<double>(points[k + 1].x) - points[k].x,
                                    static_cast<double>(points[k + 1].y) - points[k].y);
    const int w = polygon_winding(angles.data(), segments);
    if (w == 0) return false;
    // Every corner is moved from the outline as it was, so the first corner's new place is
    // computed before any vertex is written back.
    auto put = [&](int i, IntPoint q) {
        VertexRef v = store.vertex_ref(chain[i]);
        v.set_x(q.x);
        v.set_y(q.y);
    };
    const IntPoint first = offset_corner(points[0], angles[segments - 1], angles[0], w, d);
    for (int i = 1; i < count - 1; ++i)
        put(i, offset_corner(points[i], angles[i - 1], angles[i], w, d));
    put(0, first);
    // The last vertex repeats the first, so both get the same place and the outline stays closed.
    put(count - 1, first);
    return true;
}

int oversize_selection(Editor& e) {
    ask_number_on_dialog_line(e.dialog, "Oversize Distance ?", e.constants.oversize_distance,
                              distance_chars);
    if (e.dialog.answer.escaped || !active_geometry_ready(e)) return 0;
    e.constants.oversize_distance = static_cast<float>(e.dialog.answer.answer_real);
    const std::int32_t d = to_small_int(static_cast<double>(e.constants.oversize_distance) *
                                        e.constants.units_per_physical);

    ReshapedObjects grown;
    add_selected_boxes(e, grown, BoxChoice::any_edge);
    add_selected_paths(e, grown, PathChoice::non_texts);
    erase_objects(e, grown);
    for (int n : grown.boxes)
        oversize_box(e.store, n, d);
    // A path that oversize_path refuses was erased as well, and show_objects brings it back
    // unchanged.
    for (int n : grown.paths)
        oversize_path(e.store, n, d);
    show_objects(e, grown);
    return 0;
}

}  // namespace zota::editor
