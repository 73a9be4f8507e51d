/*
 * Gives the shapes of a cell their nodes and spreads each node through shapes of one group in
 * contact. The constructor prepares candidate neighbours for lines and for areas; texts then seed
 * named nodes, connect() spreads them, and shapes still at 0 get virtual nodes. Both sets share
 * the table's node column, so a shape noded in one becomes a pending source in the other. Seeding
 * has to come before connecting, and virtual nodes after both, because a shape that has a node is
 * never given another. The connecting, virtual-node and missing-node steps return false once an
 * abort is polled.
 */
#include "extract/node_passes.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace zota::extract {

namespace {

// A moment of a series of passes: pass p at the source in place i.
constexpr std::int64_t moment(std::int64_t pass, std::int32_t place) {
    // Moments compare by pass first, then by place: pass 1 at place 9 comes before pass 2 at place
    // 3. The place must not be negative, or its sign bits would overwrite the pass.
    return (pass << 32) | place;
}
constexpr std::int64_t pass_of(std::int64_t m) {
    return m >> 32;
}
constexpr std::int32_t place_of_moment(std::int64_t m) {
    return static_cast<std::int32_t>(m & 0xffffffff);
}

// How often the long loops look for ESC: often enough to answer at once, rarely enough that
// reading the keyboard costs nothing next to the geometry.
constexpr int poll_interval = 256;

std::string format_xy(const char* format, int number, double x, double y) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, number, x, y);
    return buffer;
}

}  // namespace

// A place is a position in a set's id list, while an id numbers the shape in the table. place_of
// maps id to place and holds -1 for shapes outside the set; a shape may be in both sets.
NodePasses::NodePasses(ShapeTable& table, const CellGeometry& cell, const NodeNamer& names,
                       const PassSettings& settings, PassEvents& events, ThreadShare* share)
    : table_(table), cell_(cell), names_(names), settings_(settings), events_(events) {
    for (SetState* set : {&lines_, &areas_}) {
        set->lines = set == &lines_;
        set->ids = set->lines ? &table.lines : &table.areas;
        set->index = set->lines ? &table.line_index : &table.area_index;
        set->place_of.assign(static_cast<std::size_t>(table.shape_count()), -1);
        for (std::size_t k = 0; k < set->ids->size(); ++k)
            set->place_of[static_cast<std::size_t>((*set->ids)[k])] = static_cast<std::int32_t>(k);
        set->processed.assign(set->ids->size(), 0);
        set->reached.assign(set->ids->size(), 0);
        set->acts.assign(set->ids->size(), 0);
        find_candidates(*set, share);
    }
}

// Stores for each place the other places of its group that the index returns for its rectangle, so
// contact is tested only against these. All lists lie in one array, bounded by first_candidate:
// counts 2, 0, 3 give the bounds 0, 2, 2, 5.
void NodePasses::find_candidates(SetState& set, ThreadShare* share) {
    const std::vector<std::int32_t>& ids = *set.ids;
    constexpr std::size_t grain = 1024;
    const std::size_t pieces = (ids.size() + grain - 1) / grain;
    // Each piece keeps its places' candidates apart; they are joined in place order after.
    std::vector<std::vector<std::int32_t>> found(pieces);
    std::vector<std::uint32_t> counts(ids.size(), 0);
    run_pieces(share, ids.size(), grain, [&](std::size_t first, std::size_t last) {
        // Needs pieces that start at multiples of the grain; each then writes only its own list
        // and its own counts, so pieces can run side by side without locks.
        std::vector<std::int32_t>& out = found[first / grain];
        std::vector<std::int32_t> met;
        for (std::size_t place = first; place < last; ++place) {
            const std::int32_t id = ids[place];
            const std::uint8_t group = table_.group[static_cast<std::size_t>(id)];
            met.clear();
            set.index->query(table_.rect[static_cast<std::size_t>(id)], met);
            const std::size_t before = out.size();
            for (const std::int32_t other : met) {
                if (static_cast<std::size_t>(other) == place) continue;
                if (table_.group[static_cast<std::size_t>(ids[static_cast<std::size_t>(other)])] !=
                    group)
                    continue;
                out.push_back(other);
            }
            counts[place] = static_cast<std::uint32_t>(out.size() - before);
        }
    });
    set.first_candidate.assign(ids.size() + 1, 0);
    for (std::size_t place = 0; place < ids.size(); ++place)
        set.first_candidate[place + 1] = set.first_candidate[place] + counts[place];
    set.candidates.clear();
    set.candidates.reserve(set.first_candidate.back());
    for (const std::vector<std::int32_t>& piece : found)
        set.candidates.insert(set.candidates.end(), piece.begin(), piece.end());
}

// Queues the shape in every set that holds it, so a closed path of width 0 noded as a line later
// starts as a source among the areas too.
void NodePasses::give_node(std::int32_t id, NodeId node) {
    table_.node[static_cast<std::size_t>(id)] = node;
    for (SetState* set : {&lines_, &areas_}) {
        const std::int32_t place = set->place_of[static_cast<std::size_t>(id)];
        if (place >= 0) set->pending.push_back(place);
    }
}

bool NodePasses::touches(const SetState& set, std::int32_t a, std::int32_t b) const {
    if (set.lines) return line_contact(table_.outline(a), table_.outline(b));
    return area_contact(table_.outline(a), table_.rect[static_cast<std::size_t>(a)],
                        table_.outline(b), table_.rect[static_cast<std::size_t>(b)]);
}

// The node number is the text's path index plus 1, which NodeNamer turns back into the text. A
// shape under several texts keeps the first one's node. A text without points is still counted but
// seeds nothing.
void NodePasses::assign_named_nodes() {
    for (std::size_t k = 0; k < cell_.paths.size(); ++k) {
        const GeoPath& text = cell_.paths[k];
        if (!is_text(text.flags) || layer_of(text.flags) != settings_.named_node_layer) continue;
        ++named_count_;
        if (text.count == 0) continue;
        const auto node = static_cast<NodeId>(k + 1);
        find_shapes_at(table_, cell_, reference_point(cell_, text), [&](std::int32_t id) {
            if (table_.node[static_cast<std::size_t>(id)] == 0) give_node(id, node);
        });
    }
}

std::string NodePasses::pass_text(const SetState& set, NodeId virtual_node, int pass) const {
    char buffer[128];
    if (virtual_node == 0)
        std::snprintf(buffer, sizeof buffer, "Connecting Named Node %s ... Pass %d",
                      set.lines ? "Lines" : "Areas", pass);
    else
        std::snprintf(buffer, sizeof buffer, "Connecting Virtual Node %s%lld %s ... Pass %d",
                      names_.prefix.c_str(), -static_cast<long long>(virtual_node),
                      set.lines ? "Lines" : "Areas", pass);
    return buffer;
}

// Gives the result of sweeping all places in order, pass after pass, without the idle visits: a
// min-heap yields sources by moment, and each hands its own node to touching candidates that have
// none. The virtual_node argument only selects the progress text and turns the short check off.
// Messages come afterwards, from a replay of the passes.
bool NodePasses::connect(SetState& set, NodeId virtual_node) {
    const bool named = virtual_node == 0;
    // Two texts with the same characters are different nodes, so a short needs differing names as
    // well as differing numbers.
    const bool shorts = named && settings_.check_shorts;
    const std::vector<std::int32_t>& ids = *set.ids;

    // Every noded shape is a source in pass 1 at its own place. Shapes that have been
    // sources before have no neighbour left without a node and change nothing, so only the
    // ones noded since then need to start.
    heap_.clear();
    std::sort(set.pending.begin(), set.pending.end());
    set.pending.erase(std::unique(set.pending.begin(), set.pending.end()), set.pending.end());
    for (const std::int32_t place : set.pending) {
        if (set.processed[static_cast<std::size_t>(place)]) continue;
        // Zero lies before every moment, since passes start at 1: these shapes had their nodes
        // before the first source acted.
        set.reached[static_cast<std::size_t>(place)] = 0;
        heap_.push_back(moment(1, place));
    }
    set.pending.clear();
    std::make_heap(heap_.begin(), heap_.end(), std::greater<>());

    std::int64_t last_change = 0;                                // the last pass that gave a node
    std::vector<std::pair<std::int32_t, std::int32_t>> shorted;  // source place, candidate place
    int polls = 0;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        const std::int64_t now = heap_.back();
        heap_.pop_back();
        const std::int32_t place = place_of_moment(now);
        if (set.processed[static_cast<std::size_t>(place)]) continue;
        if (++polls % poll_interval == 0 && events_.poll_abort()) return false;
        set.processed[static_cast<std::size_t>(place)] = 1;
        set.acts[static_cast<std::size_t>(place)] = now;
        const std::int32_t source = ids[static_cast<std::size_t>(place)];
        const NodeId node = table_.node[static_cast<std::size_t>(source)];
        const std::uint32_t end = set.first_candidate[static_cast<std::size_t>(place) + 1];
        for (std::uint32_t c = set.first_candidate[static_cast<std::size_t>(place)]; c < end; ++c) {
            const std::int32_t other = set.candidates[c];
            const std::int32_t id = ids[static_cast<std::size_t>(other)];
            const NodeId there = table_.node[static_cast<std::size_t>(id)];
            if (there == 0) {
                if (!touches(set, source, id)) continue;
                give_node(id, node);
                set.reached[static_cast<std::size_t>(other)] = now;
                const std::int64_t pass = pass_of(now);
                // A sweep at place 5 in pass 1 still gets to place 9 in that pass, but to place 3
                // only in pass 2. The new moment is therefore always later than the current one,
                // and the heap order holds.
                heap_.push_back(moment(other > place ? pass : pass + 1, other));
                std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
                last_change = std::max(last_change, pass);
            } else if (shorts && there != node && set.processed[static_cast<std::size_t>(other)] &&
                       names_.name(there) != names_.name(node) && touches(set, source, id)) {
                // Found once, when the second of the two has become a source; both report
                // each other in every pass from then on.
                shorted.emplace_back(place, other);
                shorted.emplace_back(other, place);
            }
        }
    }
    // The pending entries made while spreading are places that have just been sources.
    set.pending.clear();

    // The sweep ends with a pass that changes nothing: if the last node was given in pass 2, three
    // passes are reported; if none was given, one.
    const std::int64_t passes = last_change + 1;
    // Sorting by source place, then candidate place, puts the messages of a pass in sweep order,
    // whatever order the shorts were found in.
    std::sort(shorted.begin(), shorted.end());
    for (std::int64_t pass = 1; pass <= passes; ++pass) {
        if (events_.poll_abort()) return false;
        events_.progress(pass_text(set, virtual_node, static_cast<int>(pass)));
        for (const auto& [from, to] : shorted) {
            // The source acts in this pass, and the other had its node by the time the
            // source's turn came.
            if (pass_of(set.acts[static_cast<std::size_t>(from)]) > pass) continue;
            // With the source at place 7 and the other reached from place 9 in pass 1, pass 1
            // reports nothing, as place 7 had its turn earlier; pass 2 does.
            if (set.reached[static_cast<std::size_t>(to)] >= moment(pass, from)) continue;
            const NodeId a =
                table_.node[static_cast<std::size_t>(ids[static_cast<std::size_t>(from)])];
            const NodeId b =
                table_.node[static_cast<std::size_t>(ids[static_cast<std::size_t>(to)])];
            events_.error("Shorted Nodes " + names_.name(a) + " and " + names_.name(b),
                          ErrorStyle::normal);
            if (events_.poll_abort()) return false;
        }
    }
    return true;
}

bool NodePasses::connect_named_lines() {
    return connect(lines_, 0);
}
bool NodePasses::connect_named_areas() {
    return connect(areas_, 0);
}

// Each virtual node is spread completely before the search goes on, so shapes it has reached are
// skipped and do not start nodes of their own. Numbers run -1, -2, ... through lines and then
// areas without restarting.
bool NodePasses::assign_virtual_nodes() {
    for (const std::int32_t id : table_.lines) {
        if (table_.node[static_cast<std::size_t>(id)] != 0) continue;
        if (events_.poll_abort()) return false;
        const NodeId node = -++virtual_count_;
        give_node(id, node);
        events_.counts_changed();
        if (!connect(lines_, node)) return false;
    }
    // Boxes come first in the area order, then paths: the order of the two loops.
    for (const std::int32_t id : table_.areas) {
        if (table_.node[static_cast<std::size_t>(id)] != 0) continue;
        if (events_.poll_abort()) return false;
        const NodeId node = -++virtual_count_;
        give_node(id, node);
        events_.counts_changed();
        if (!connect(areas_, node)) return false;
    }
    return true;
}

// Reports shapes that have a group but still no node, so it belongs after the other steps. Shapes
// of group 0 are not expected to have one.
bool NodePasses::check_missing_nodes() {
    const double scale = settings_.units_per_physical;
    for (std::int32_t id = 0; id < table_.shape_count(); ++id) {
        if (table_.group[static_cast<std::size_t>(id)] == 0 ||
            table_.node[static_cast<std::size_t>(id)] != 0)
            continue;
        if (events_.poll_abort()) return false;
        if (table_.is_box(id)) {
            const Rect& r = cell_.boxes[static_cast<std::size_t>(id)].rect;
            events_.error(format_xy("Missing Node on Box #%d at X=%g Y=%g", id + 1, r.left / scale,
                                    r.bottom / scale),
                          ErrorStyle::normal);
        } else {
            // Ids run through the boxes first, then the paths, and messages count each kind from
            // 1: with 3 boxes, id 3 is Path #1, stored at paths[0].
            const int number = id - table_.box_count + 1;
            const GeoPath& path = cell_.paths[static_cast<std::size_t>(number - 1)];
            const IntPoint p = reference_point(cell_, path);
            events_.error(format_xy("Missing Node on Path #%d at X=%g Y=%g", number, p.x / scale,
                                    p.y / scale),
                          ErrorStyle::normal);
        }
    }
    return true;
}

}  // namespace zota::extract
