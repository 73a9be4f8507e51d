/*
 * Turns the placed instances of one cell into a table of connectors, gives each connector a node,
 * and reports opens, shorts and floating cells from that table. The constructor works out where
 * each instance lies, collect_connectors fills the table instance by instance, and attach then
 * lends the geometry, shape table and namer that the later steps read. Node 0 means unresolved,
 * and the steps that give connectors nodes touch only such entries: first the shapes, then a named
 * node text on the same point, then the extent of a global symbol. The table must stay grouped by
 * instance, because the sort and two of the checks work on one run of entries per instance.
 */
#include "extract/circuit.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unordered_set>

namespace zota::extract {

namespace {

// Extents are worked out in 64 bits and can pass the 32-bit range. Pinning to the limit keeps left
// at or below right, where a plain cast could wrap one side past the other.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

Rect to_rect(std::int64_t l, std::int64_t b, std::int64_t r, std::int64_t t) {
    return {clamp32(l), clamp32(b), clamp32(r), clamp32(t)};
}

}  // namespace

// Leading non-digits are skipped, a minus sign among them, and the scan ends at the next
// non-digit: "A12B7" gives 12 and "-5" gives 5.
int connector_number(const std::string& text) {
    std::size_t k = 0;
    while (k < text.size() && (text[k] < '0' || text[k] > '9'))
        ++k;
    long long value = 0;
    // The cap applies after each digit, so the value never passes INT_MAX and the next
    // multiplication by ten cannot overflow long long; "99999999999" ends as 2147483647.
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        value = std::min<long long>(value * 10 + (text[k] - '0'), INT_MAX);
    return static_cast<int>(value);
}

// The cell list, both global tables and the event receiver are held by reference and must outlive
// the circuit; the instances and settings are copied.
Circuit::Circuit(const std::vector<CellRecord>& cells, const std::vector<int>& global_of_cell,
                 const std::vector<std::string>& global_names,
                 const std::vector<Instance>& instances, const CircuitSettings& settings,
                 PassEvents& events)
    : cells_(cells),
      global_of_cell_(global_of_cell),
      global_names_(global_names),
      instances_(instances),
      settings_(settings),
      events_(events) {
    extents_.reserve(instances_.size());
    std::vector<Rect> rects;
    for (const Instance& instance : instances_) {
        extents_.push_back(placed_extent(instance));
        const PlacedExtent& e = extents_.back();
        // An unknown cell still gets an entry, so that a position in the index, as in extents_,
        // stays the instance number minus one.
        rects.push_back(known(instance) ? to_rect(e.left, e.bottom, e.right, e.top) : empty_rect);
    }
    extent_index_.build(rects);
}

bool Circuit::known(const Instance& instance) const {
    return instance.cell >= 1 && static_cast<std::size_t>(instance.cell) <= cells_.size();
}

const std::string& Circuit::cell_name(const Instance& instance) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string unknown = "?";
    return known(instance) ? cells_[static_cast<std::size_t>(instance.cell - 1)].name : unknown;
}

// The global table is indexed by the cell number itself, while cells_ is indexed by the number
// minus one. A cell past the end of the global table counts as no global symbol.
bool Circuit::is_global_symbol(const Instance& instance) const {
    return known(instance) && static_cast<std::size_t>(instance.cell) < global_of_cell_.size() &&
           global_of_cell_[static_cast<std::size_t>(instance.cell)] != 0;
}

Circuit::PlacedExtent Circuit::placed_extent(const Instance& instance) const {
    if (!known(instance)) return {1, 1, 0, 0};  // holds no point
    const Rect& e = cells_[static_cast<std::size_t>(instance.cell - 1)].extent;
    const CellExtent placed = zota::placed_extent({e.left, e.bottom, e.right, e.top},
                                                  instance.orientation, instance.x, instance.y);
    return {placed.left, placed.bottom, placed.right, placed.top};
}

// A number outside the list, 0 included, gets an extent whose left exceeds its right, so holds()
// is false for every point.
void Circuit::set_current_instance(int number) {
    current_ = number;
    current_extent_ = number >= 1 && static_cast<std::size_t>(number) <= extents_.size()
                          ? extents_[static_cast<std::size_t>(number - 1)]
                          : PlacedExtent{1, 1, 0, 0};
}

std::vector<ConnectorText> connector_texts(const CellGeometry& cell, int layer) {
    std::vector<ConnectorText> texts;
    for (const GeoPath& path : cell.paths)
        if (is_text(path.flags) && layer_of(path.flags) == layer)
            texts.push_back({reference_point(cell, path), connector_number(path.text)});
    return texts;
}

// Call this in rising instance order, once per instance: index_connectors takes an instance's
// entries to be one unbroken run. The number is used as an index without a test.
void Circuit::collect_connectors(int number, const std::vector<ConnectorText>& texts) {
    const Instance& instance = instances_[static_cast<std::size_t>(number - 1)];
    for (const ConnectorText& text : texts) {
        if (connectors_.size() >= connector_capacity) return;
        // Text points are within the drawing's range (copy_geometry), so the image cannot
        // overflow.
        const IntPoint p = orientation_image(instance.orientation, text.at.x, text.at.y);
        // The orientation is applied in the placed cell's own coordinates before the shift to the
        // instance's position. The sum is made in 64 bits so that a far-out instance is pinned to
        // the limit instead of wrapping.
        connectors_.push_back(
            {number,
             {clamp32(std::int64_t{p.x} + instance.x), clamp32(std::int64_t{p.y} + instance.y)},
             text.number,
             0});
    }
}

// Only pointers are kept, so all three arguments must stay alive and in place while later steps
// run. collect_ports, assign_connector_nodes and check_shorts follow these pointers without
// testing them, so attach comes first.
void Circuit::attach(const CellGeometry& cell, const ShapeTable& table, const NodeNamer& names) {
    cell_ = &cell;
    table_ = &table;
    names_ = &names;
    // With 65 slots the layer number 1..64 is itself the index; slot 0 stays empty.
    texts_by_layer_.assign(65, {});
    for (std::size_t k = 0; k < cell.paths.size(); ++k) {
        const GeoPath& path = cell.paths[k];
        if (!is_text(path.flags) || path.count == 0) continue;
        const int layer = layer_of(path.flags);
        if (layer >= 1 && layer <= 64)
            texts_by_layer_[static_cast<std::size_t>(layer)].push_back(
                {static_cast<int>(k + 1), reference_point(cell, path)});
    }
    text_index_.assign(65, {});
    for (int layer = 1; layer <= 64; ++layer) {
        std::vector<Rect> rects;
        // Each text becomes a rectangle without width or height, added in list order, so that
        // position k means the same text in the list and in the index.
        for (const TextEntry& t : texts_by_layer_[static_cast<std::size_t>(layer)])
            rects.push_back({t.at.x, t.at.y, t.at.x, t.at.y});
        text_index_[static_cast<std::size_t>(layer)].build(rects);
    }
}

void Circuit::collect_ports() {
    ports_.clear();
    // The limit of 64 acts in path order, before the sort, so the later texts are left out
    // whatever their connector numbers.
    for (std::size_t k = 0; k < cell_->paths.size() && ports_.size() < port_capacity; ++k) {
        const GeoPath& path = cell_->paths[k];
        if (!is_text(path.flags) || layer_of(path.flags) != settings_.connector_layer) continue;
        ports_.push_back({static_cast<int>(k + 1), reference_point(*cell_, path),
                          connector_number(path.text), 0});
    }
    // This exchange sort does not keep the order of equal numbers: ports a, b, c numbered 2, 2, 1
    // end as c, b, a, because a changes places with c. Another sort could therefore change the
    // order of ports.
    for (std::size_t i = 0; i < ports_.size(); ++i)
        for (std::size_t j = i + 1; j < ports_.size(); ++j)
            if (ports_[j].number < ports_[i].number) std::swap(ports_[i], ports_[j]);
    for (PortConnector& port : ports_)
        port.node = node_at(*table_, *cell_, port.at);
}

void Circuit::assign_connector_nodes() {
    for (DeviceConnector& c : connectors_) {
        if (c.node != 0) continue;
        c.node = node_at(*table_, *cell_, c.at);
        if (c.node != 0) continue;
        // A named node text standing exactly on the connector names it.
        for (const TextEntry& t : texts_by_layer_[static_cast<std::size_t>(
                 std::clamp(settings_.named_node_layer, 1, 64))])
            if (t.at.x == c.at.x && t.at.y == c.at.y) {
                // The node becomes the text's 1-based path number. When several texts stand on the
                // point, the first in path order wins.
                c.node = t.path;
                break;
            }
    }
}

void Circuit::index_connectors() {
    first_connector_.assign(instances_.size() + 2, 0);
    end_connector_.assign(instances_.size() + 2, 0);
    // Walking backwards, the first entry met for an instance fixes its end and the last one met
    // its start. Entries of instances 1, 1, 3 give instance 1 the range 0 to 2 and instance 3 the
    // range 2 to 3; instance 2 keeps 0 and 0, an empty range.
    for (std::size_t k = connectors_.size(); k-- > 0;) {
        const auto n = static_cast<std::size_t>(connectors_[k].instance);
        if (end_connector_[n] == 0) end_connector_[n] = k + 1;
        first_connector_[n] = k;
    }
}

void Circuit::sort_connectors() {
    // Entries are collected instance by instance and only entries of one instance are ever
    // exchanged, so the plain exchange sort over the table is the same sort within each
    // instance's run.
    index_connectors();
    for (std::size_t n = 1; n <= instances_.size(); ++n)
        for (std::size_t i = first_connector_[n]; i < end_connector_[n]; ++i)
            for (std::size_t j = i + 1; j < end_connector_[n]; ++j)
                if (connectors_[j].number < connectors_[i].number)
                    std::swap(connectors_[i], connectors_[j]);
}

// Run this after assign_connector_nodes, so that a symbol's extent serves only connectors that
// neither a shape nor a text has resolved. Borders count as inside, and where symbols overlap the
// one earliest in the instance list wins.
void Circuit::assign_global_symbols() {
    std::vector<int> symbols;  // 1-based instance numbers of global symbol cells
    for (std::size_t k = 0; k < instances_.size(); ++k)
        if (is_global_symbol(instances_[k])) symbols.push_back(static_cast<int>(k + 1));
    for (DeviceConnector& c : connectors_) {
        if (c.node != 0) continue;
        for (const int number : symbols) {
            if (!extents_[static_cast<std::size_t>(number - 1)].holds(c.at)) continue;
            const Instance& s = instances_[static_cast<std::size_t>(number - 1)];
            c.node = global_node(global_of_cell_[static_cast<std::size_t>(s.cell)]);
            break;
        }
    }
}

ConnectorCounts Circuit::connector_counts() const {
    ConnectorCounts counts;
    for (const DeviceConnector& c : connectors_) {
        // Open connectors, with node 0, enter no count. The global test comes before the positive
        // one so that a global node is not counted as named.
        if (c.node < 0)
            ++counts.virtual_nodes;
        else if (is_global_node(c.node))
            ++counts.global;
        else if (c.node >= 1)
            ++counts.named;
    }
    return counts;
}

// The format must take a string and then two doubles, in that order. Coordinates are divided into
// physical units, so 125 at 10 units each prints as 12.5; text beyond the buffer is cut off.
std::string Circuit::where(const char* format, const std::string& name, IntPoint p) const {
    char buffer[192];
    std::snprintf(buffer, sizeof buffer, format, name.c_str(), p.x / settings_.units_per_physical,
                  p.y / settings_.units_per_physical);
    return buffer;
}

bool Circuit::check_opens() {
    for (const DeviceConnector& c : connectors_) {
        if (c.node != 0) continue;
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "Open Connector %d on", c.number);
        const Instance& instance = instances_[static_cast<std::size_t>(c.instance - 1)];
        events_.error(
            std::string(prefix) + where(" Cell %s at X=%g Y=%g", cell_name(instance), c.at),
            ErrorStyle::normal);
        if (events_.poll_abort()) return false;
    }
    return true;
}

bool Circuit::check_shorts() {
    index_connectors();
    for (std::size_t n = 1; n <= instances_.size(); ++n)
        for (std::size_t i = first_connector_[n]; i < end_connector_[n]; ++i) {
            if (events_.poll_abort()) return false;
            for (std::size_t j = i + 1; j < end_connector_[n]; ++j) {
                if (connectors_[j].number != connectors_[i].number) continue;
                const std::string a = names_->name(connectors_[i].node);
                const std::string b = names_->name(connectors_[j].node);
                // Names decide, not node numbers, so two nodes of the same name are no short. Each
                // differing pair is reported: one connector number on A, B and A gives two errors,
                // for A with B and for B with A.
                if (a == b) continue;
                events_.error(
                    "Shorted Nodes " + a + " and " + b + " on " + cell_name(instances_[n - 1]),
                    ErrorStyle::normal);
            }
        }
    return true;
}

bool Circuit::check_floats() {
    index_connectors();
    for (std::size_t n = 1; n <= instances_.size(); ++n) {
        const Instance& instance = instances_[n - 1];
        // An end of 0 means no connectors, since a real end is a position plus one. Global symbols
        // and unknown cells are not reported here.
        if (end_connector_[n] == 0 && known(instance) && !is_global_symbol(instance)) {
            char buffer[128];
            std::snprintf(buffer, sizeof buffer, "Cell %s at X=%d Y=%d is Floating",
                          cell_name(instance).c_str(), instance.x, instance.y);
            events_.error(buffer, ErrorStyle::floating);
        }
        if (events_.poll_abort()) return false;
    }
    return true;
}

}  // namespace zota::extract
