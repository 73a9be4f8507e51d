/*
 * Decides whether outlines, lines and points touch, and measures the area of outlines, all on
 * integer coordinates. Areas are compared by scanline: the x crossings of an outline at one y are
 * taken in pairs as the stretches inside it, and two outlines meet where such stretches do.
 * Instead of trying every y, the scans stop at vertex heights and treat the gaps between them as a
 * whole where they can. Lines are compared by their points and axis-parallel segments. Scratch
 * vectors are kept per thread, so their contents last only until the next call on that thread.
 */
#include "extract/geometry.h"

#include <algorithm>
#include <cmath>

namespace zota::extract {

// The first corner is repeated as the fifth point, because the edge loops here pair point i with i
// + 1 and would otherwise miss the left side.
void box_outline(const Rect& box, IntPoint out[5]) {
    out[0] = {box.left, box.bottom};
    out[1] = {box.right, box.bottom};
    out[2] = {box.right, box.top};
    out[3] = {box.left, box.top};
    out[4] = {box.left, box.bottom};
}

// The full width is added on every side, not half of it: points (0,0) and (10,0) with width 4 give
// left -4, bottom -4, right 14, top 4. A chain without points gives empty_rect.
Rect path_rect(const IntPoint* chain, int count, std::int32_t width) {
    if (count <= 0) return empty_rect;
    Rect r{chain[0].x, chain[0].y, chain[0].x, chain[0].y};
    for (int i = 1; i < count; ++i) {
        r.left = std::min(r.left, chain[i].x);
        r.right = std::max(r.right, chain[i].x);
        r.bottom = std::min(r.bottom, chain[i].y);
        r.top = std::max(r.top, chain[i].y);
    }
    // Widened in 64 bits and limited, so that no width can wrap a coordinate round.
    const std::int64_t w = width < 0 ? -std::int64_t{width} : std::int64_t{width};
    auto limit = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return {limit(r.left - w), limit(r.bottom - w), limit(r.right + w), limit(r.top + w)};
}

// A single point counts as closed, an empty chain does not.
bool outline_is_closed(const IntPoint* points, int count) {
    return count > 0 && points[0].x == points[count - 1].x && points[0].y == points[count - 1].y;
}

// Returns the number of points put in `out`, or -1 for an open chain of width 0 where lines are
// not allowed; a wide path is never refused. `out` needs room for outline_capacity points.
int path_outline(const IntPoint* chain, int count, std::int32_t width, bool lines_allowed,
                 IntPoint* out) {
    if (width != 0) {
        static thread_local Outline wide;
        wide_path_outline(chain, count, width, PathArithmetic::extractor, wide);
        std::copy(wide.points, wide.points + wide.count, out);
        return wide.count;
    }
    int n = 0;
    for (int i = 0; i < count && n < outline_capacity; ++i) {
        // Repeated points in a row are dropped, so no edge of length zero arises: (0,0) (0,0)
        // (5,0) becomes two points, which is open and gives -1 unless lines are allowed.
        if (n > 0 && out[n - 1].x == chain[i].x && out[n - 1].y == chain[i].y) continue;
        out[n++] = chain[i];
    }
    if (!lines_allowed && !outline_is_closed(out, n)) return -1;
    return n;
}

// Each list must be in ascending order, as entries 0 and 1, 2 and 3 and so on are taken as
// stretches. Their ends belong to them, so touching counts as overlap.
bool crossings_overlap(const std::int32_t* c0, int n0, const std::int32_t* c1, int n1) {
    if (n0 < 2 || n1 < 2) return false;
    auto within_pairs = [](const std::int32_t* c, int n, const std::int32_t* pairs, int np) {
        for (int i = 0; i < n; ++i)
            for (int k = 0; k + 1 < np; k += 2)
                if (c[i] >= pairs[k] && c[i] <= pairs[k + 1]) return true;
        return false;
    };
    // Both directions are needed, as one stretch may lie inside the other: with {0, 10} and {3, 5}
    // neither 0 nor 10 is within 3 to 5, but 3 is within 0 to 10.
    return within_pairs(c0, n0, c1, n1) || within_pairs(c1, n1, c0, n0);
}

namespace {

// One axis-parallel edge: its fixed coordinate and the range of the other.
struct AxisEdge {
    std::int32_t at, lo, hi;
};

// Slanted edges are left out. An edge whose two points are equal counts as vertical and as
// horizontal.
void axis_edges(OutlineView o, bool vertical, std::vector<AxisEdge>& out) {
    out.clear();
    for (int i = 0; i + 1 < o.count; ++i) {
        const IntPoint& p = o.points[i];
        const IntPoint& q = o.points[i + 1];
        if (vertical ? p.x == q.x : p.y == q.y) {
            if (vertical)
                out.push_back({p.x, std::min(p.y, q.y), std::max(p.y, q.y)});
            else
                out.push_back({p.y, std::min(p.x, q.x), std::max(p.x, q.x)});
        }
    }
}

// Two edges touch when they lie on the same line and their ranges share at least one point, ends
// included. Both lists must hold edges of the same direction. The longer way sorts `b` in place,
// so the caller's order is lost.
bool edges_touch(std::vector<AxisEdge>& a, std::vector<AxisEdge>& b) {
    if (a.empty() || b.empty()) return false;
    if (a.size() * b.size() <= 64) {
        for (const AxisEdge& e : a)
            for (const AxisEdge& f : b)
                if (e.at == f.at && e.lo <= f.hi && f.lo <= e.hi) return true;
        return false;
    }
    auto by_at = [](const AxisEdge& e, const AxisEdge& f) { return e.at < f.at; };
    std::sort(b.begin(), b.end(), by_at);
    for (const AxisEdge& e : a) {
        // Only edges with an equal fixed coordinate can touch, so the range search replaces a pass
        // over all of `b`; it needs the order just sorted.
        auto [first, last] = std::equal_range(b.begin(), b.end(), e, by_at);
        for (auto f = first; f != last; ++f)
            if (e.lo <= f->hi && f->lo <= e.hi) return true;
    }
    return false;
}

bool is_manhattan(OutlineView o) {
    for (int i = 0; i + 1 < o.count; ++i)
        if (o.points[i].x != o.points[i + 1].x && o.points[i].y != o.points[i + 1].y) return false;
    return true;
}

bool overlap_at(OutlineView a, OutlineView b, std::int32_t y) {
    std::int32_t ca[crossing_capacity];
    std::int32_t cb[crossing_capacity];
    const int na = outline_crossings(a, y, ca);
    // Fewer than two crossings make no stretch, so the second outline need not be cut at all.
    if (na < 2) return false;
    const int nb = outline_crossings(b, y, cb);
    return crossings_overlap(ca, na, cb, nb);
}

// Edges of `o` whose y range spans the open interval (u, w): the edges that give a crossing
// at every y strictly between u and w, and no other edge does (no vertex lies in there).
void spanning_edges(OutlineView o, std::int32_t u, std::int32_t w, std::vector<int>& out) {
    out.clear();
    for (int i = 0; i + 1 < o.count; ++i) {
        const std::int32_t lo = std::min(o.points[i].y, o.points[i + 1].y);
        const std::int32_t hi = std::max(o.points[i].y, o.points[i + 1].y);
        if (lo <= u && hi >= w) out.push_back(i);
    }
}

// `edges` must come from spanning_edges for a gap of at least 2: a horizontal edge cannot span
// one, so differing x values mean a slant.
bool any_slanted(OutlineView o, const std::vector<int>& edges) {
    for (const int i : edges)
        if (o.points[i].x != o.points[i + 1].x) return true;
    return false;
}

// The exact line through edge i at height y (a crossing of the edge lies within one unit of
// it: the crossing formula truncates its offset).
double line_x(OutlineView o, int i, std::int32_t y) {
    const IntPoint& p = o.points[i];
    const IntPoint& q = o.points[i + 1];
    // A vertical edge needs no division. Any other edge passed here must span some height, or the
    // divisor below would be zero; the lists from spanning_edges ensure that. From (0,0) to
    // (10,4), y = 1 gives 2.5.
    if (p.x == q.x) return p.x;
    return double(p.x) + double(q.x - std::int64_t{p.x}) * double(y - std::int64_t{p.y}) /
                             double(q.y - std::int64_t{p.y});
}

// True when, for y in [lo, hi], every crossing of `a` stays on one side of every crossing of
// `b`, by more than the two units that truncation can take from their distance. The order
// of the two lists merged is then the same at every y, and so is crossings_overlap: it
// depends only on that order (no two crossings can be equal). The lines are straight, so
// their distance need only be looked at at both ends.
bool order_fixed(OutlineView a, const std::vector<int>& ea, OutlineView b,
                 const std::vector<int>& eb, std::int32_t lo, std::int32_t hi) {
    // Each of two crossings may be off by up to one unit, so a distance above 2.5 still leaves
    // them apart and in the same order.
    constexpr double margin = 2.5;
    for (const int i : ea)
        for (const int k : eb) {
            const double low = line_x(a, i, lo) - line_x(b, k, lo);
            const double high = line_x(a, i, hi) - line_x(b, k, hi);
            // Both ends must lie on the same side: a distance of 3 at one end and -3 at the other
            // means the lines cross in between. If either outline has no spanning edge, nothing is
            // compared and the order counts as fixed.
            if (!((low > margin && high > margin) || (low < -margin && high < -margin)))
                return false;
        }
    return true;
}

// Slanted edges cross the gap: the lists change from y to y. Stretches where no crossing of
// one outline comes near one of the other are decided by one y each; only where they come
// close is every y tried.
bool scan_slanted(OutlineView a, const std::vector<int>& ea, OutlineView b,
                  const std::vector<int>& eb, std::int32_t lo, std::int32_t hi) {
    if (order_fixed(a, ea, b, eb, lo, hi)) return overlap_at(a, b, lo);
    // At most eight heights are left here, so trying them all ends the recursion.
    if (hi - lo < 8) {
        for (std::int32_t y = lo; y <= hi; ++y)
            if (overlap_at(a, b, y)) return true;
        return false;
    }
    // The middle height is tested here and left out of both halves: 1 to 9 tests 5, then goes on
    // with 1 to 4 and 6 to 9. Neither half is empty, as the range holds at least nine heights.
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (overlap_at(a, b, mid)) return true;
    return scan_slanted(a, ea, b, eb, lo, mid - 1) || scan_slanted(a, ea, b, eb, mid + 1, hi);
}

// Adds to `out` without clearing it, so that the heights of two outlines can be gathered in one
// list. The limits are left out because the callers put them in themselves.
void heights(OutlineView o, std::int32_t y0, std::int32_t y1, std::vector<std::int32_t>& out) {
    for (int i = 0; i < o.count; ++i)
        if (o.points[i].y > y0 && o.points[i].y < y1) out.push_back(o.points[i].y);
}

}  // namespace

// Finds axis-parallel edges lying along each other or meeting end to end on one line; slanted
// edges are not considered.
bool shared_edge(OutlineView a, OutlineView b) {
    static thread_local std::vector<AxisEdge> ea, eb;
    for (const bool vertical : {true, false}) {
        axis_edges(a, vertical, ea);
        axis_edges(b, vertical, eb);
        if (edges_touch(ea, eb)) return true;
    }
    return false;
}

// Both limits are scanned, so y0 equal to y1 is one scanline, while y0 above y1 means no common
// height and no contact. Between neighbouring heights no vertex lies, so the same edges cross the
// whole gap. Limits 4 and 10 with no vertex between them test 4 and 10, and for upright edges 5
// stands for 5 to 9.
bool scan_contact(OutlineView a, OutlineView b, std::int32_t y0, std::int32_t y1) {
    if (y0 > y1 || a.count < 2 || b.count < 2) return false;
    static thread_local std::vector<std::int32_t> ys;
    ys.clear();
    ys.push_back(y0);
    ys.push_back(y1);
    heights(a, y0, y1, ys);
    heights(b, y0, y1, ys);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // The vertex heights go first, since the set of crossing edges can change there and a gap's
    // result says nothing about them.
    for (const std::int32_t y : ys)
        if (overlap_at(a, b, y)) return true;
    const bool manhattan = is_manhattan(a) && is_manhattan(b);
    static thread_local std::vector<int> ea, eb;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const std::int32_t u = ys[k];
        const std::int32_t w = ys[k + 1];
        // Neighbouring heights have no integer y between them.
        if (w - std::int64_t{u} < 2) continue;
        if (!manhattan) {
            spanning_edges(a, u, w, ea);
            spanning_edges(b, u, w, eb);
            if (any_slanted(a, ea) || any_slanted(b, eb)) {
                if (scan_slanted(a, ea, b, eb, u + 1, w - 1)) return true;
                continue;
            }
        }
        // Only vertical edges cross the gap: both lists are the same at every y in it.
        if (overlap_at(a, b, u + 1)) return true;
    }
    return false;
}

// The rectangles must bound their outlines: only the heights common to both are scanned. If they
// are apart in y, the range is empty and the scan answers false.
bool area_contact(OutlineView a, const Rect& ra, OutlineView b, const Rect& rb) {
    if (shared_edge(a, b)) return true;
    return scan_contact(a, b, std::max(ra.bottom, rb.bottom), std::min(ra.top, rb.top));
}

namespace {

bool same_point(const IntPoint& p, const IntPoint& q) {
    return p.x == q.x && p.y == q.y;
}

// The segment's ends count as on it. A slanted segment matches no point, not even its own ends.
bool on_axis_segment(const IntPoint& p, const IntPoint& q, const IntPoint& v) {
    if (p.x == q.x && v.x == p.x && v.y >= std::min(p.y, q.y) && v.y <= std::max(p.y, q.y))
        return true;
    return p.y == q.y && v.y == p.y && v.x >= std::min(p.x, q.x) && v.x <= std::max(p.x, q.x);
}

bool points_on_segments_small(OutlineView points, OutlineView segments) {
    for (int i = 0; i < points.count; ++i)
        for (int k = 0; k + 1 < segments.count; ++k)
            if (on_axis_segment(segments.points[k], segments.points[k + 1], points.points[i]))
                return true;
    return false;
}

// Gives the same answer as points_on_segments_small, but sorts the segments by their fixed
// coordinate so that each point looks only at those on its own x or y.
bool points_on_segments_sorted(OutlineView points, OutlineView segments) {
    static thread_local std::vector<AxisEdge> vertical, horizontal;
    axis_edges(segments, true, vertical);
    axis_edges(segments, false, horizontal);
    auto by_at = [](const AxisEdge& e, const AxisEdge& f) { return e.at < f.at; };
    std::sort(vertical.begin(), vertical.end(), by_at);
    std::sort(horizontal.begin(), horizontal.end(), by_at);
    for (int i = 0; i < points.count; ++i) {
        const IntPoint& v = points.points[i];
        // by_at compares only the fixed coordinate, so the two zeros in the search key have no
        // effect.
        auto [vf, vl] =
            std::equal_range(vertical.begin(), vertical.end(), AxisEdge{v.x, 0, 0}, by_at);
        for (auto e = vf; e != vl; ++e)
            if (v.y >= e->lo && v.y <= e->hi) return true;
        auto [hf, hl] =
            std::equal_range(horizontal.begin(), horizontal.end(), AxisEdge{v.y, 0, 0}, by_at);
        for (auto e = hf; e != hl; ++e)
            if (v.x >= e->lo && v.x <= e->hi) return true;
    }
    return false;
}

}  // namespace

// Contact needs a point of one line on a point or an axis-parallel segment of the other. (5,0) to
// (5,5) touches (0,0) to (10,0), whereas (5,-5) to (5,5) passes through it without a point there
// and gives false.
bool line_contact(OutlineView a, OutlineView b) {
    const bool small = std::int64_t{a.count} * b.count <= 1024;
    if (small) {
        for (int i = 0; i < a.count; ++i)
            for (int k = 0; k < b.count; ++k)
                if (same_point(a.points[i], b.points[k])) return true;
        return points_on_segments_small(b, a) || points_on_segments_small(a, b);
    }
    static thread_local std::vector<IntPoint> sorted;
    // A copy is sorted because the order of the points in `b` defines its segments, which are
    // still needed below.
    sorted.assign(b.points, b.points + b.count);
    auto less = [](const IntPoint& p, const IntPoint& q) {
        return p.x != q.x ? p.x < q.x : p.y < q.y;
    };
    std::sort(sorted.begin(), sorted.end(), less);
    for (int i = 0; i < a.count; ++i)
        if (std::binary_search(sorted.begin(), sorted.end(), a.points[i], less)) return true;
    return points_on_segments_sorted(b, a) || points_on_segments_sorted(a, b);
}

// A chain of one point has no segment and gives false, even for that very point.
bool point_on_axis_segment(const IntPoint* chain, int count, IntPoint p) {
    for (int k = 0; k + 1 < count; ++k)
        if (on_axis_segment(chain[k], chain[k + 1], p)) return true;
    return false;
}

bool point_in_area(OutlineView outline, IntPoint p) {
    std::int32_t crossings[crossing_capacity];
    const int n = outline_crossings(outline, p.y, crossings);
    // The point is given as a stretch of zero length, because crossings_overlap wants at least two
    // entries. With crossings {2, 8}, x = 8 is inside.
    const std::int32_t point[2] = {p.x, p.x};
    if (crossings_overlap(point, 2, crossings, n)) return true;
    // A point on a horizontal edge counts as inside whatever the crossings at that height are.
    for (int k = 0; k + 1 < outline.count; ++k) {
        const IntPoint& a = outline.points[k];
        const IntPoint& b = outline.points[k + 1];
        if (a.y == p.y && b.y == p.y && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x))
            return true;
    }
    return false;
}

namespace {

// The length of the outline's inside stretches at one y; a last crossing without a partner adds
// nothing.
std::int64_t pair_length(OutlineView o, std::int32_t y) {
    std::int32_t c[crossing_capacity];
    const int n = outline_crossings(o, y, c);
    std::int64_t total = 0;
    for (int k = 0; k + 1 < n; k += 2)
        total += std::int64_t{c[k + 1]} - c[k];
    return total;
}

}  // namespace

// The area is the sum of the inside lengths at every integer y from rect.bottom to rect.top, both
// included. It is added up in 64-bit integers and turned into a double only at the end, so no
// rounding builds up on the way.
double outline_area(OutlineView outline, const Rect& rect) {
    if (outline.count < 2 || rect.bottom > rect.top) return 0;
    std::vector<std::int32_t> ys{rect.bottom, rect.top};
    heights(outline, rect.bottom, rect.top, ys);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::int64_t total = 0;
    for (const std::int32_t y : ys)
        total += pair_length(outline, y);
    std::vector<int> edges;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const std::int32_t u = ys[k];
        const std::int32_t w = ys[k + 1];
        if (w - std::int64_t{u} < 2) continue;
        spanning_edges(outline, u, w, edges);
        if (any_slanted(outline, edges)) {
            // With a slanted edge in the gap the length may differ from one y to the next, so each
            // is measured.
            for (std::int32_t y = u + 1; y < w; ++y)
                total += pair_length(outline, y);
        } else {
            // One length stands for all heights strictly inside the gap: between 0 and 4, a length
            // of 10 is counted three times, for y = 1, 2 and 3. The heights 0 and 4 were added in
            // the loop before, so nothing is counted twice.
            total += pair_length(outline, u + 1) * (std::int64_t{w} - u - 1);
        }
    }
    return static_cast<double>(total);
}

}  // namespace zota::extract
