// The writers of one circuit: device statements, the .SUBCKT line, parasitic capacitors and
// the node list.
#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "extract/circuit.h"

namespace zota::extract {

// Joins the texts of one layer, each followed by a space. With all_count 0 it takes the texts in
// the current instance's extent, so set_current_instance must come first; otherwise it takes the
// texts that lie in none of the first all_count extents.
std::string Circuit::collect_texts(int layer, int all_count) {
    std::string result;
    if (layer < 1 || layer > 64 || !cell_) return result;
    const std::vector<TextEntry>& texts = texts_by_layer_[static_cast<std::size_t>(layer)];
    std::vector<std::int32_t> found;
    if (all_count == 0) {
        const PlacedExtent& e = current_extent_;
        // An inverted extent finds nothing. The 64-bit edges are clamped because the index takes
        // 32-bit rectangles, and a plain cast could wrap to the other side.
        if (e.left <= e.right && e.bottom <= e.top) {
            text_index_[static_cast<std::size_t>(layer)].query(
                {static_cast<std::int32_t>(std::clamp<std::int64_t>(e.left, INT32_MIN, INT32_MAX)),
                 static_cast<std::int32_t>(
                     std::clamp<std::int64_t>(e.bottom, INT32_MIN, INT32_MAX)),
                 static_cast<std::int32_t>(std::clamp<std::int64_t>(e.right, INT32_MIN, INT32_MAX)),
                 static_cast<std::int32_t>(std::clamp<std::int64_t>(e.top, INT32_MIN, INT32_MAX))},
                found);
        }
        // Back to the order of the layer's list, on which both the cut to text_list_capacity and
        // the outcome of the exchange sort depend.
        std::sort(found.begin(), found.end());
    } else {
        std::vector<std::int32_t> holders;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            holders.clear();
            extent_index_.query({texts[k].at.x, texts[k].at.y, texts[k].at.x, texts[k].at.y},
                                holders);
            bool inside = false;
            // The index only proposes extents; holds() decides.
            for (const std::int32_t h : holders)
                if (h < all_count && extents_[static_cast<std::size_t>(h)].holds(texts[k].at))
                    inside = true;
            if (!inside) found.push_back(static_cast<std::int32_t>(k));
        }
    }
    if (found.size() > text_list_capacity) found.resize(text_list_capacity);
    std::vector<TextEntry> taken;
    for (const std::int32_t k : found)
        taken.push_back(texts[static_cast<std::size_t>(k)]);
    // Highest text first. This exchange sort does not keep equal heights in order: A at 5, B at 5
    // and C at 9 come out as C, B, A. A stable sort in its place would change the written
    // statements.
    for (std::size_t i = 0; i < taken.size(); ++i)
        for (std::size_t j = i + 1; j < taken.size(); ++j)
            if (taken[j].at.y > taken[i].at.y) std::swap(taken[i], taken[j]);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const std::string& text = cell_->paths[static_cast<std::size_t>(taken[i].path - 1)].text;
        // SPICE knows continuation and comment lines by their first character, so such a text has
        // to start a line.
        if (i > 0 && !text.empty() && (text[0] == '+' || text[0] == '*')) result += '\n';
        // The limit is tested before adding, so the result may pass it by one text; later texts
        // are dropped but their spaces still go in.
        if (result.size() < text_result_limit) result += text;
        result += ' ';
    }
    // The placeholder is returned even when device checks are off; only the error depends on them.
    if (all_count == 0 && taken.empty()) {
        if (settings_.check_devices && current_ >= 1) {
            const Instance& instance = instances_[static_cast<std::size_t>(current_ - 1)];
            events_.error(where("Missing Name or Param on %s at X=%g Y=%g", cell_name(instance),
                                {instance.x, instance.y}),
                          ErrorStyle::normal);
        }
        result = "??? ";
    }
    return result;
}

// Call it just before writing the item, with the item's length. An item that ends exactly at
// line_length_limit still fits.
void Circuit::wrap_item(TextOutput& out, int& running, int length) const {
    if (running + length > line_length_limit) {
        out.write("\n+ ");
        running = 2;  // the "+ " that starts the continuation line
    }
    running += length;
}

// Writes one statement per instance that has connectors, global symbols left out. False means the
// run was aborted, and the statements written so far remain in the output.
bool Circuit::write_device_statements(TextOutput& cir) {
    index_connectors();
    for (std::size_t n = 1; n <= instances_.size(); ++n) {
        if (events_.poll_abort()) return false;
        const Instance& instance = instances_[n - 1];
        if (is_global_symbol(instance) || end_connector_[n] == 0) continue;
        set_current_instance(static_cast<int>(n));
        const std::string name = collect_texts(settings_.device_name_layer, 0);
        cir.write(name);
        int running = static_cast<int>(name.size());
        for (std::size_t k = first_connector_[n]; k < end_connector_[n]; ++k) {
            // Connectors sharing a number are one terminal, so only the first in a row gives its
            // node: numbers 1, 1, 2 write two nodes.
            if (k > first_connector_[n] && connectors_[k].number == connectors_[k - 1].number)
                continue;
            const std::string item = names_->name(connectors_[k].node) + " ";
            wrap_item(cir, running, static_cast<int>(item.size()));
            cir.write(item);
        }
        cir.write(collect_texts(settings_.parameter_layer, 0) + "\n");
    }
    return !events_.poll_abort();
}

void Circuit::write_subckt_line(const std::string& cell_name, TextOutput& cir) {
    const std::string head = "\n.SUBCKT " + cell_name;
    cir.write(head);
    int running = static_cast<int>(head.size());
    for (const PortConnector& port : ports_) {
        const std::string name = names_->name(port.node);
        wrap_item(cir, running, static_cast<int>(name.size()));
        cir.write(" " + name);
    }
    // With instances present, the count passed covers them all, so only texts outside every device
    // become parameters of the subcircuit.
    cir.write(" " + collect_texts(settings_.parameter_layer, static_cast<int>(instances_.size())) +
              "\n");
}

// Writes one capacitor to node 0 per node name that a device connector uses. It uses up the areas:
// shapes of the names handled end with area 0.
bool Circuit::write_parasitic_caps(ShapeTable& table, TextOutput& cir) {
    if (!compute_areas(table, &events_)) return false;
    cir.write("\n* PARASITIC CAPS\n");
    std::unordered_set<NodeId> used;
    for (const DeviceConnector& c : connectors_)
        used.insert(c.node);
    // Every interconnect shape in the order searched (boxes, then paths), with the name of
    // its node. Once a name is written every shape of that name has area 0, so the repeated
    // search of "the first shape with an area on a used node" is one walk in that order.
    std::unordered_map<std::string, double> total;
    std::vector<std::string> name(table.interconnect.size());
    for (std::size_t k = 0; k < table.interconnect.size(); ++k) {
        const auto id = static_cast<std::size_t>(table.interconnect[k]);
        name[k] = names_->name(table.node[id]);
        // Summed by name and not by node id, so different nodes with the same name share one
        // capacitor.
        total[name[k]] += table.area[id];
    }
    std::unordered_set<std::string> done;
    // Areas are in square drawing units, hence the squared scale: area 50000 at 100 units per
    // physical unit and 0.5 pF gives 50000 * 0.5 / 10000 = 2.5 pF.
    const double square = settings_.units_per_physical * settings_.units_per_physical;
    for (std::size_t k = 0; k < table.interconnect.size(); ++k) {
        const auto id = static_cast<std::size_t>(table.interconnect[k]);
        if (table.area[id] == 0 || !used.count(table.node[id]) || done.count(name[k])) continue;
        // Marked before the test below, so names that get no capacitor still have their areas
        // cleared at the end.
        done.insert(name[k]);
        const auto pf = static_cast<float>(total[name[k]] * settings_.capacitance / square);
        if (name[k] == "0" || name[k] == "00" || name[k] == "000" || pf == 0) continue;
        char value[48];
        std::snprintf(value, sizeof value, "%g", static_cast<double>(pf));
        cir.write("C_" + name[k] + " " + name[k] + " 0 " + value + "pF\n");
    }
    for (const std::int32_t id : table.interconnect)
        if (done.count(names_->name(table.node[static_cast<std::size_t>(id)])))
            table.area[static_cast<std::size_t>(id)] = 0;
    return true;
}

// Reorders connectors_ in place, so connector ranges taken per instance beforehand no longer fit.
void Circuit::sort_node_list() {
    // The exchange sort compares names only, so it runs on each name's rank among the names
    // in byte order (std::string compares as unsigned chars): the same exchanges, each a
    // comparison of two numbers.
    std::vector<std::string> name(connectors_.size());
    for (std::size_t k = 0; k < connectors_.size(); ++k)
        name[k] = names_->name(connectors_[k].node);
    std::vector<std::string> names = name;
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<std::uint32_t> rank(connectors_.size());
    for (std::size_t k = 0; k < connectors_.size(); ++k)
        rank[k] = static_cast<std::uint32_t>(std::lower_bound(names.begin(), names.end(), name[k]) -
                                             names.begin());
    // Equal names can change places: B1, B2, A becomes A, B2, B1. The node list shows that order,
    // so another sort would change its text.
    for (std::size_t i = 0; i < connectors_.size(); ++i)
        for (std::size_t j = i + 1; j < connectors_.size(); ++j)
            if (rank[i] > rank[j]) {
                std::swap(connectors_[i], connectors_[j]);
                std::swap(rank[i], rank[j]);
            }
}

// A heading is written wherever the name changes, so sort_node_list must run first or a name could
// get several headings.
void Circuit::write_node_list(TextOutput& lst) {
    std::string previous_name;
    int previous_instance = 0;
    int length = 0;
    for (std::size_t k = 0; k < connectors_.size(); ++k) {
        const DeviceConnector& c = connectors_[k];
        const std::string name = names_->name(c.node);
        // The test for k == 0 gives the first connector a heading even if its name equals the
        // empty starting value.
        if (k == 0 || name != previous_name) {
            lst.write("\n" + name + ":\n");
            length = 0;
        }
        // Tested before the entry is added, so a line may pass the limit by one entry.
        if (length > line_length_limit) {
            lst.write("\n");
            length = 0;
        }
        if (c.instance != previous_instance) set_current_instance(c.instance);
        std::string word = collect_texts(settings_.device_name_layer, 0);
        word = word.substr(0, word.find_first_of(" \n"));
        const std::string number = std::to_string(c.number);
        lst.write(" " + word + "." + number + " ");
        // The 3 stands for the two spaces and the dot: " M1.3 " counts 2 + 1 + 3 = 6.
        length += static_cast<int>(word.size() + number.size()) + 3;
        previous_name = name;
        previous_instance = c.instance;
    }
    lst.write("\n");
}

}  // namespace zota::extract
