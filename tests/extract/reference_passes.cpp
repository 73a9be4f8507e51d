/*
 * Works out by brute force which node each box and path of a cell belongs to, rebuilding outlines
 * and comparing shapes pair by pair. Shapes share one numbering, boxes first and then paths; a
 * node is 0 for none, positive when named by a text, negative when virtual. run_node_passes seeds
 * named nodes from the texts, spreads them over touching lines and then areas until a pass changes
 * nothing, then does the same from shapes still without a node. Messages gather in order in the
 * result's events. The other entry points offer the contact, containment and area tests alone.
 */
#include "reference_passes.h"

#include <algorithm>
#include <cstdio>

#include "extract/geometry.h"
#include "extract/node_names.h"

namespace zota::extract::reference {

namespace {

// One slot: an outline built afresh for every test, as the plain passes do.
struct Slot {
    std::vector<IntPoint> points;
    Rect rect;
};

// Rectangles that only touch at an edge or a corner count as meeting, so this filter never drops a
// pair the exact tests could still join. It also takes a rectangle shrunk to one point.
bool meets(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

// Holds references only, so the geometry and the groups must outlive it. Group 0 marks a shape
// that takes no part in connecting.
struct Cell {
    const CellGeometry& geo;
    const InterconnectGroups& groups;
    int boxes() const { return static_cast<int>(geo.boxes.size()); }
    int paths() const { return static_cast<int>(geo.paths.size()); }
    const GeoPath& path(int k) const { return geo.paths[static_cast<std::size_t>(k)]; }
    int box_group(int b) const {
        return group_of_layer(groups, layer_of(geo.boxes[static_cast<std::size_t>(b)].flags));
    }
    // Texts are stored among the paths; giving them group 0 keeps them from carrying a node even
    // when their layer is an interconnect layer.
    int path_group(int k) const {
        return is_text(path(k).flags) ? 0 : group_of_layer(groups, layer_of(path(k).flags));
    }
    bool is_line(int k) const { return path_group(k) != 0 && path(k).width == 0; }

    void build_box(int b, Slot& slot) const {
        slot.points.resize(5);
        box_outline(geo.boxes[static_cast<std::size_t>(b)].rect, slot.points.data());
        slot.rect = geo.boxes[static_cast<std::size_t>(b)].rect;
    }
    // False when the outline does not build (open width-0 path, lines refused).
    bool build_path(int k, Slot& slot, bool lines_allowed) const {
        const GeoPath& p = path(k);
        const IntPoint* chain = geo.points.data() + p.first;
        // Room for the largest outline first, since path_outline writes straight into the buffer;
        // the vector is cut to the real count below.
        slot.points.resize(outline_capacity);
        const int n = path_outline(chain, static_cast<int>(p.count), p.width, lines_allowed,
                                   slot.points.data());
        if (n < 0) return false;
        slot.points.resize(static_cast<std::size_t>(n));
        slot.rect = path_rect(chain, static_cast<int>(p.count), p.width);
        return true;
    }
};

OutlineView view(const Slot& s) {
    return {s.points.data(), static_cast<int>(s.points.size())};
}

int vertical_way(IntPoint from, IntPoint to) {
    return from.y < to.y ? 1 : from.y > to.y ? -1 : 0;
}

// The crossings of the line at y with an outline, by the scanline rules written out again:
// an edge holding y strictly between its ends crosses it (at x + trunc(dx / dy * rise) when
// slanted); a vertex on the line counts when the edge leaving it goes on the way (up or down)
// of the last edge before it that is not horizontal, looked for backwards round the outline.
// At most crossing_capacity, in edge order; then sorted.
std::vector<std::int32_t> plain_crossings(OutlineView o, std::int32_t y) {
    std::vector<std::int32_t> found;
    const int edges = o.count - 1;
    for (int i = 0; i < edges && found.size() < static_cast<std::size_t>(crossing_capacity); ++i) {
        const IntPoint p = o.points[i], q = o.points[i + 1];
        // A box shows the effect: at its top line one side comes up, a flat edge follows and the
        // other side goes down, so neither corner counts. The lines at the top and bottom of a box
        // therefore have no crossings at all.
        if (p.y == y) {
            int coming = 0;
            for (int k = 1; k <= edges && coming == 0; ++k) {
                // Wraps from the first edge back to the last, which relies on the outline ending
                // at its starting point.
                const int j = ((i - k) % edges + edges) % edges;
                coming = vertical_way(o.points[j], o.points[j + 1]);
            }
            const int leaving = vertical_way(p, q);
            if (leaving != 0 && leaving == coming) found.push_back(p.x);
        } else if ((p.y < y && y < q.y) || (q.y < y && y < p.y)) {
            if (p.x == q.x) {
                found.push_back(p.x);
            } else {
                // The cut is towards the edge's starting point, so direction matters: at y = 1 the
                // edge (10,0)-(0,4) gives 10 - 2 = 8, while the same edge from (0,4) gives 0 + 7 =
                // 7. Differences are taken in 64 bits so that distant points do not overflow.
                const double step = static_cast<double>(std::int64_t{q.x} - p.x) /
                                    static_cast<double>(std::int64_t{q.y} - p.y) *
                                    static_cast<double>(std::int64_t{y} - p.y);
                found.push_back(static_cast<std::int32_t>(p.x + static_cast<std::int64_t>(step)));
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Whether x lies within a pair interval (crossings 1-2, 3-4, ...) of `c`, its ends included.
bool within_a_pair(std::int32_t x, const std::vector<std::int32_t>& c) {
    // With an odd number of crossings the last one has no partner and bounds no interval.
    for (std::size_t k = 0; k + 1 < c.size(); k += 2)
        if (c[k] <= x && x <= c[k + 1]) return true;
    return false;
}

// A crossing of either list within a pair interval of the other.
bool plain_overlap(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
    if (a.size() < 2 || b.size() < 2) return false;
    for (const std::int32_t x : a)
        if (within_a_pair(x, b)) return true;
    // Both directions are needed because one interval may enclose the other: with 0-10 and 3-5,
    // neither 0 nor 10 lies in 3-5, but 3 lies in 0-10.
    for (const std::int32_t x : b)
        if (within_a_pair(x, a)) return true;
    return false;
}

// Finds upright or level edges on the same line whose ranges overlap or just touch, as x = 10 from
// 0 to 5 and x = 10 from 5 to 9 do. Slanted edges never match here.
bool plain_shared_edge(const Slot& a, const Slot& b) {
    for (std::size_t i = 0; i + 1 < a.points.size(); ++i) {
        const IntPoint p = a.points[i], q = a.points[i + 1];
        for (std::size_t k = 0; k + 1 < b.points.size(); ++k) {
            const IntPoint r = b.points[k], s = b.points[k + 1];
            if (p.x == q.x && r.x == s.x && p.x == r.x &&
                std::min(p.y, q.y) <= std::max(r.y, s.y) &&
                std::min(r.y, s.y) <= std::max(p.y, q.y))
                return true;
            if (p.y == q.y && r.y == s.y && p.y == r.y &&
                std::min(p.x, q.x) <= std::max(r.x, s.x) &&
                std::min(r.x, s.x) <= std::max(p.x, q.x))
                return true;
        }
    }
    return false;
}

// The edge test goes first because two boxes stacked along a level edge have no crossings on the
// line they share. After it, each whole y common to both rectangles is tried; the 64-bit counter
// lets the loop end even at the largest 32-bit top.
bool plain_area_contact(const Slot& a, const Slot& b) {
    if (plain_shared_edge(a, b)) return true;
    const std::int32_t lo = std::max(a.rect.bottom, b.rect.bottom);
    const std::int32_t hi = std::min(a.rect.top, b.rect.top);
    for (std::int64_t y = lo; y <= hi; ++y) {
        const auto at = static_cast<std::int32_t>(y);
        if (plain_overlap(plain_crossings(view(a), at), plain_crossings(view(b), at))) return true;
    }
    return false;
}

// Only level and upright segments are handled, ends included. For a slanted one the answer is
// false even at its own ends.
bool on_segment(IntPoint p, IntPoint q, IntPoint v) {
    if (p.x == q.x && v.x == p.x && v.y >= std::min(p.y, q.y) && v.y <= std::max(p.y, q.y))
        return true;
    return p.y == q.y && v.y == p.y && v.x >= std::min(p.x, q.x) && v.x <= std::max(p.x, q.x);
}

// Equal vertices are compared first, which is what joins slanted lines at their ends. Otherwise a
// vertex of one must lie on a segment of the other: (0,0)-(10,0) and (5,-5)-(5,5) cross without a
// vertex there and make no contact.
bool plain_line_contact(const Slot& a, const Slot& b) {
    for (const IntPoint& p : a.points)
        for (const IntPoint& q : b.points)
            if (p.x == q.x && p.y == q.y) return true;
    for (const Slot* s : {&a, &b}) {
        const Slot& other = s == &a ? b : a;
        for (const IntPoint& v : other.points)
            for (std::size_t k = 0; k + 1 < s->points.size(); ++k)
                if (on_segment(s->points[k], s->points[k + 1], v)) return true;
    }
    return false;
}

// The point is passed as an interval of no width, so a crossing exactly at p.x counts. Level edges
// need their own check, since a scanline along them may have no crossings.
bool plain_point_in_area(const Slot& slot, IntPoint p) {
    if (plain_overlap({p.x, p.x}, plain_crossings(view(slot), p.y))) return true;
    for (std::size_t k = 0; k + 1 < slot.points.size(); ++k) {
        const IntPoint a = slot.points[k], b = slot.points[k + 1];
        if (a.y == p.y && b.y == p.y && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x))
            return true;
    }
    return false;
}

// Calls found(id) for every shape the three containment tests find at p, in their order.
template <class F>
void containment(const Cell& c, IntPoint p, F&& found) {
    for (int b = 0; b < c.boxes(); ++b) {
        const Rect& r = c.geo.boxes[static_cast<std::size_t>(b)].rect;
        if (c.box_group(b) != 0 && p.x >= r.left && p.x <= r.right && p.y >= r.bottom &&
            p.y <= r.top)
            found(b);
    }
    for (int k = 0; k < c.paths(); ++k) {
        if (c.path_group(k) == 0) continue;
        const GeoPath& path = c.path(k);
        const IntPoint* chain = c.geo.points.data() + path.first;
        for (std::uint32_t s = 0; s + 1 < path.count; ++s)
            if (on_segment(chain[s], chain[s + 1], p)) {
                found(c.boxes() + k);
                // One report per path is enough here, though the area test below may report the
                // same path again; callers must bear the repeat.
                break;
            }
    }
    for (int k = 0; k < c.paths(); ++k) {
        if (c.path_group(k) == 0) continue;
        Slot slot;
        if (!c.build_path(k, slot, false)) continue;
        if (!meets(slot.rect, {p.x, p.y, p.x, p.y})) continue;
        if (plain_point_in_area(slot, p)) found(c.boxes() + k);
    }
}

struct Passes {
    Cell c;
    bool check_shorts;
    NodeNamer names;
    Result& out;
    NodeId& node(int id) { return out.node[static_cast<std::size_t>(id)]; }

    void progress(const std::string& text) { out.events.push_back("P " + text); }
    void error(const std::string& text) { out.events.push_back("E " + text); }

    // Hands `candidate` the source's node, or reports a short. True when it changed.
    bool connect_candidate(int source, int candidate) {
        if (node(candidate) == 0) {
            node(candidate) = node(source);
            return true;
        }
        // Names are compared, not node numbers: two texts with the same name give different
        // numbers but make no short. A short leaves both nodes as they are and returns false, so
        // it cannot keep the passes running.
        if (names.name(node(candidate)) != names.name(node(source)))
            error("Shorted Nodes " + names.name(node(source)) + " and " +
                  names.name(node(candidate)));
        return false;
    }

    // A candidate that already has a node is looked at only to find shorts, and only in the named
    // passes. Virtual passes take up just the shapes without a node.
    bool candidate_ok(int source, int candidate, bool named) {
        if (node(candidate) == 0) return true;
        return named && check_shorts && node(candidate) != node(source);
    }

    std::string pass_text(bool lines, NodeId v, int pass) {
        char buffer[128];
        // Virtual nodes are negative, so the sign is turned for the text: -3 with prefix "N" reads
        // "N3".
        if (v == 0)
            std::snprintf(buffer, sizeof buffer, "Connecting Named Node %s ... Pass %d",
                          lines ? "Lines" : "Areas", pass);
        else
            std::snprintf(buffer, sizeof buffer, "Connecting Virtual Node %s%d %s ... Pass %d",
                          names.prefix.c_str(), -v, lines ? "Lines" : "Areas", pass);
        return buffer;
    }

    // Here v chooses only the message and the short check; any line holding a node passes it on.
    // Nodes are set in place, so they can travel several lines in one pass, but reaching a line
    // earlier in the list may take another. The last pass is the one that changes nothing.
    void connect_lines(NodeId v) {
        const bool named = v == 0;
        for (int pass = 1;; ++pass) {
            progress(pass_text(true, v, pass));
            bool changed = false;
            for (int i = 0; i < c.paths(); ++i) {
                const int si = c.boxes() + i;
                if (!c.is_line(i) || node(si) == 0) continue;
                Slot a;
                c.build_path(i, a, true);
                for (int j = 0; j < c.paths(); ++j) {
                    const int sj = c.boxes() + j;
                    if (!c.is_line(j) || c.path_group(j) != c.path_group(i)) continue;
                    // This also turns away the line itself, whose node is not 0 and equals its
                    // own.
                    if (!candidate_ok(si, sj, named)) continue;
                    Slot b;
                    c.build_path(j, b, true);
                    if (!meets(a.rect, b.rect)) continue;
                    if (plain_line_contact(a, b)) changed |= connect_candidate(si, sj);
                }
            }
            if (!changed) break;
        }
    }

    // Area shapes by id: boxes, then paths whose area outline builds.
    bool area_slot(int id, Slot& slot) {
        if (id < c.boxes()) {
            if (c.box_group(id) == 0) return false;
            c.build_box(id, slot);
            return true;
        }
        if (c.path_group(id - c.boxes()) == 0) return false;
        return c.build_path(id - c.boxes(), slot, false);
    }
    int group(int id) { return id < c.boxes() ? c.box_group(id) : c.path_group(id - c.boxes()); }

    void connect_areas(NodeId v) {
        const bool named = v == 0;
        const int total = c.boxes() + c.paths();
        for (int pass = 1;; ++pass) {
            progress(pass_text(false, v, pass));
            bool changed = false;
            for (int si = 0; si < total; ++si) {
                if (node(si) == 0) continue;
                Slot a;
                if (!area_slot(si, a)) continue;
                for (int sj = 0; sj < total; ++sj) {
                    if (sj == si || group(sj) != group(si)) continue;
                    if (!candidate_ok(si, sj, named)) continue;
                    Slot b;
                    if (!area_slot(sj, b)) continue;
                    // Cheap test before the scanline walk, which takes a step for each unit of
                    // common height.
                    if (!meets(a.rect, b.rect)) continue;
                    if (plain_area_contact(a, b)) changed |= connect_candidate(si, sj);
                }
            }
            if (!changed) break;
        }
    }
};

}  // namespace

Result run_node_passes(const CellGeometry& cell, const InterconnectGroups& groups,
                       int named_node_layer, bool check_shorts, const std::string& prefix,
                       double units_per_physical) {
    Result out;
    Cell c{cell, groups};
    out.node.assign(cell.boxes.size() + cell.paths.size(), 0);
    Passes passes{c, check_shorts, NodeNamer{&cell, prefix, nullptr}, out};

    for (int k = 0; k < c.paths(); ++k) {
        const GeoPath& text = c.path(k);
        if (!is_text(text.flags) || layer_of(text.flags) != named_node_layer) continue;
        ++out.named_count;
        if (text.count == 0) continue;
        containment(c, reference_point(cell, text), [&](int id) {
            // The first text in path order keeps the shape. Path numbers are raised by 1 because 0
            // means no node, so the text at index 4 gives node 5.
            if (passes.node(id) == 0) passes.node(id) = k + 1;
        });
    }
    // Names spread fully before any virtual node is handed out; otherwise a shape within reach of
    // a name could be numbered first and then be passed over.
    passes.connect_lines(0);
    passes.connect_areas(0);

    for (int k = 0; k < c.paths(); ++k) {
        if (!c.is_line(k) || passes.node(c.boxes() + k) != 0) continue;
        // Counts up before use, so the first virtual node is -1. Spreading it at once gives
        // touching lines later in the list the same node instead of a new one.
        passes.node(c.boxes() + k) = -++out.virtual_count;
        passes.connect_lines(-out.virtual_count);
    }
    for (int b = 0; b < c.boxes(); ++b) {
        if (c.box_group(b) == 0 || passes.node(b) != 0) continue;
        passes.node(b) = -++out.virtual_count;
        passes.connect_areas(-out.virtual_count);
    }
    // Lines have their nodes by now, and boxes have spread theirs to the paths they touch, so
    // these seeds are the remaining paths of nonzero width.
    for (int k = 0; k < c.paths(); ++k) {
        if (c.path_group(k) == 0 || passes.node(c.boxes() + k) != 0) continue;
        passes.node(c.boxes() + k) = -++out.virtual_count;
        passes.connect_areas(-out.virtual_count);
    }

    for (int id = 0; id < c.boxes() + c.paths(); ++id) {
        if (passes.group(id) == 0 || passes.node(id) != 0) continue;
        char buffer[160];
        if (id < c.boxes()) {
            const Rect& r = cell.boxes[static_cast<std::size_t>(id)].rect;
            std::snprintf(buffer, sizeof buffer, "Missing Node on Box #%d at X=%g Y=%g", id + 1,
                          r.left / units_per_physical, r.bottom / units_per_physical);
        } else {
            const IntPoint p = reference_point(cell, c.path(id - c.boxes()));
            // Boxes and paths are each counted from 1 in the messages: with 3 boxes, id 3 is Path
            // #1. Coordinates are divided into physical units, so 25 at 10 units prints as 2.5.
            std::snprintf(buffer, sizeof buffer, "Missing Node on Path #%d at X=%g Y=%g",
                          id - c.boxes() + 1, p.x / units_per_physical, p.y / units_per_physical);
        }
        passes.error(buffer);
    }
    return out;
}

bool plain_area_contact(OutlineView a, const Rect& ra, OutlineView b, const Rect& rb) {
    Slot sa{{a.points, a.points + a.count}, ra};
    Slot sb{{b.points, b.points + b.count}, rb};
    return plain_area_contact(sa, sb);
}

bool plain_line_contact(OutlineView a, OutlineView b) {
    // The rectangle stays empty because the line test reads only the points.
    Slot sa{{a.points, a.points + a.count}, {}};
    Slot sb{{b.points, b.points + b.count}, {}};
    return plain_line_contact(sa, sb);
}

NodeId node_at(const CellGeometry& cell, const InterconnectGroups& groups,
               const std::vector<NodeId>& node, IntPoint p) {
    Cell c{cell, groups};
    NodeId found = 0;
    // The last shape found wins, so a path over the point takes precedence over a box, and 0
    // remains when nothing is there. The node list must use the same numbering, boxes before
    // paths.
    containment(c, p, [&](int id) { found = node[static_cast<std::size_t>(id)]; });
    return found;
}

double plain_area(const CellGeometry& cell, int id) {
    InterconnectGroups all;
    parse_interconnect_layers("1(2 3 4 5 6 7 8)", all);
    // The groups are needed only to form the Cell; neither outline builder reads them, so the
    // shape's layer has no effect on its area.
    Cell c{cell, all};
    Slot slot;
    if (id < c.boxes()) {
        c.build_box(id, slot);
    } else if (!c.build_path(id - c.boxes(), slot, false)) {
        return 0;
    }
    double total = 0;
    for (std::int64_t y = slot.rect.bottom; y <= slot.rect.top; ++y) {
        const std::vector<std::int32_t> cr =
            plain_crossings(view(slot), static_cast<std::int32_t>(y));
        for (std::size_t k = 0; k + 1 < cr.size(); k += 2)
            total += cr[k + 1] - cr[k];
    }
    return total;
}

}  // namespace zota::extract::reference
