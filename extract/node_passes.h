#pragma once
// The node passes of one cell: named nodes from the texts on the Named Node Text Layer, spread
// through touching lines and touching areas of each interconnect group, then a virtual node
// for every shape still without one, spread the same way, and the check for shapes left
// without a node.
//
// Each connection phase behaves as a series of passes over every noded shape in visiting
// order (lines in path order; boxes, then paths), each source handing its node to every
// touching shape of its group that has none, until a pass changes nothing; with Check Shorts
// a named source also reports every touching shape holding a node of another name, in every
// pass. The passes are not run one by one: the order in which a series of passes would reach
// each shape is computed directly (a shape reached in pass p from a source visited before it
// acts as a source in the same pass, otherwise in the next one), and the pass count and the
// messages of every pass follow from that order. Nodes, virtual node numbers, pass counts and
// messages are those of the plain passes.
//
// In the virtual phases a shape reached from a source takes the source's node, as in the
// named phases. (Handing it the newest virtual node instead would join shapes that only touch
// a shape noded earlier, for example through a polygon that is both a line and an area, to an
// unrelated net.)
#include <cstdint>
#include <string>
#include <vector>

#include "extract/cell_geometry.h"
#include "extract/node_names.h"
#include "extract/pass_events.h"
#include "extract/shapes.h"
#include "extract/thread_share.h"

namespace zota::extract {

struct PassSettings {
    int named_node_layer = 1;
    bool check_shorts = true;
    double units_per_physical = 10;  // for the X= and Y= of messages
};

class NodePasses {
  public:
    // Finds, for every line and every area, the shapes of its group whose rectangles meet its
    // own, the candidates it hands its node to: the one part of the passes that depends on no
    // node, worked in pieces on the threads of `share` when one is given.
    NodePasses(ShapeTable& table, const CellGeometry& cell, const NodeNamer& names,
               const PassSettings& settings, PassEvents& events, ThreadShare* share = nullptr);

    // Each text on the Named Node Text Layer, in path order, names every shape without a
    // node that holds its reference point (the three containment tests).
    void assign_named_nodes();
    // The named phases of lines and of areas. False when the run was aborted.
    bool connect_named_lines();
    bool connect_named_areas();
    // New virtual nodes -1, -2, ... for lines, then boxes, then paths still without a node,
    // each spread through its lines or areas. False when aborted.
    bool assign_virtual_nodes();
    // "Missing Node on Box #%d at X=%g Y=%g" / "... Path #%d ..." for every interconnect
    // shape still without a node. False when aborted.
    bool check_missing_nodes();

    int named_count() const { return named_count_; }
    int virtual_count() const { return virtual_count_; }

  private:
    struct SetState {
        bool lines = true;
        const std::vector<std::int32_t>* ids = nullptr;
        const RectIndex* index = nullptr;
        std::vector<std::int32_t> place_of;   // per shape id: place in `ids`, or -1
        std::vector<std::uint8_t> processed;  // per place: has handed its node on
        std::vector<std::int32_t> pending;    // places noded since they were last sources
        std::vector<std::int64_t> reached;    // per place: time it got its node (0 = before)
        std::vector<std::int64_t> acts;       // per place: time it first acts as a source
        // Per place k, candidates[first_candidate[k] .. first_candidate[k + 1]): the places of
        // the shapes of its group, itself left out, whose rectangles meet its own, in the
        // order the spatial index gives them.
        std::vector<std::uint32_t> first_candidate;
        std::vector<std::int32_t> candidates;
    };
    void find_candidates(SetState& set, ThreadShare* share);

    bool connect(SetState& set, NodeId virtual_node);
    bool touches(const SetState& set, std::int32_t a, std::int32_t b) const;
    void give_node(std::int32_t id, NodeId node);
    std::string pass_text(const SetState& set, NodeId virtual_node, int pass) const;

    ShapeTable& table_;
    const CellGeometry& cell_;
    const NodeNamer& names_;
    PassSettings settings_;
    PassEvents& events_;
    SetState lines_;
    SetState areas_;
    int named_count_ = 0;
    int virtual_count_ = 0;
    std::vector<std::int64_t> heap_;
};

}  // namespace zota::extract
