#pragma once
// One circuit of a run: the cell being compiled, its placed cells (its devices) and their
// connectors, its own ports, and the writers of its device statements, .SUBCKT line,
// parasitic capacitors and node list. The geometry of the cell and the nodes of its shapes
// come from the node passes; this part gives every connector a node, checks opens, shorts and
// floating cells, and writes the circuit.
#include <cstdint>
#include <string>
#include <vector>

#include "db/cell_directory.h"
#include "db/records.h"
#include "extract/cell_geometry.h"
#include "extract/node_names.h"
#include "extract/output_file.h"
#include "extract/pass_events.h"
#include "extract/shapes.h"

namespace zota::extract {

// What the extractor keeps of a cell-directory entry.
struct CellRecord {
    std::string name;
    int rank = 0;  // 0..15 as read
    bool pool = false;
    Rect extent;
    int instance_total = 0;
};

// One placed cell of the cell being compiled.
struct Instance {
    int cell = 0;         // directory number, 1-based; outside 1..count the cell is unknown
    int orientation = 0;  // 0..7
    std::int32_t x = 0, y = 0;
};

// A connector text of a placed cell, in that cell's coordinates.
struct ConnectorText {
    IntPoint at;
    int number = 0;
};

struct DeviceConnector {
    int instance = 0;  // 1-based place in the instance list
    IntPoint at;       // in the coordinates of the cell being compiled
    int number = 0;
    NodeId node = 0;
};

struct PortConnector {
    int path = 0;  // path number of the connector text
    IntPoint at;
    int number = 0;
    NodeId node = 0;
};

constexpr std::size_t connector_capacity = 2048;
constexpr std::size_t port_capacity = 64;
constexpr std::size_t text_list_capacity = 32;
constexpr std::size_t text_result_limit = 1240;
constexpr int line_length_limit = 64;

struct CircuitSettings {
    int named_node_layer = 1;
    int connector_layer = 1;
    int device_name_layer = 1;
    int parameter_layer = 1;
    bool check_opens = true;
    bool check_shorts = true;
    bool check_floats = true;
    bool check_devices = true;
    double units_per_physical = 10;
    float capacitance = 0;  // pF per square physical unit
};

// The connector number of a text: its first run of digits as a number (0 when none).
int connector_number(const std::string& text);
// The connector texts (texts on `layer`) of a placed cell's geometry, in path order.
std::vector<ConnectorText> connector_texts(const CellGeometry& cell, int layer);

struct ConnectorCounts {
    int named = 0, virtual_nodes = 0, global = 0;
};

class Circuit {
  public:
    // `cells[k - 1]` is directory cell k; `global_of_cell[k]` is the global symbol number
    // (1..15) of cell k or 0; `global_names[s - 1]` the node name of global symbol s.
    Circuit(const std::vector<CellRecord>& cells, const std::vector<int>& global_of_cell,
            const std::vector<std::string>& global_names, const std::vector<Instance>& instances,
            const CircuitSettings& settings, PassEvents& events);

    const std::vector<Instance>& instances() const { return instances_; }
    bool known(const Instance& instance) const;

    // Appends the connectors of instance `number` (1-based) while the table has room.
    void collect_connectors(int number, const std::vector<ConnectorText>& texts);

    // The cell being compiled, its shapes with their nodes, and how nodes are named.
    void attach(const CellGeometry& cell, const ShapeTable& table, const NodeNamer& names);
    void collect_ports();
    void assign_connector_nodes();
    void sort_connectors();
    void assign_global_symbols();

    // The three checks; false when the run was aborted.
    bool check_opens();
    bool check_shorts();
    bool check_floats();

    // Writers; false when the run was aborted.
    bool write_device_statements(TextOutput& cir);
    void write_subckt_line(const std::string& cell_name, TextOutput& cir);
    bool write_parasitic_caps(ShapeTable& table, TextOutput& cir);
    void sort_node_list();
    void write_node_list(TextOutput& lst);

    // The texts of a text layer around the current instance (all_count 0) or outside the
    // placed extents of all instances (all_count = their number), joined as the writers use
    // them. Reports "Missing Name or Param" when asked for an instance's texts and none is found.
    std::string collect_texts(int layer, int all_count);
    void set_current_instance(int number);

    const std::vector<DeviceConnector>& connectors() const { return connectors_; }
    const std::vector<PortConnector>& ports() const { return ports_; }
    ConnectorCounts connector_counts() const;

  private:
    struct TextEntry {
        int path = 0;  // path number
        IntPoint at;
    };
    struct PlacedExtent {
        std::int64_t left = 0, bottom = 0, right = 0, top = 0;
        bool holds(IntPoint p) const {
            return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
        }
    };
    PlacedExtent placed_extent(const Instance& instance) const;
    const std::string& cell_name(const Instance& instance) const;
    bool is_global_symbol(const Instance& instance) const;
    void wrap_item(TextOutput& out, int& running, int length) const;
    void index_connectors();
    std::string where(const char* format, const std::string& name, IntPoint p) const;

    const std::vector<CellRecord>& cells_;
    const std::vector<int>& global_of_cell_;
    const std::vector<std::string>& global_names_;
    std::vector<Instance> instances_;
    CircuitSettings settings_;
    PassEvents& events_;

    const CellGeometry* cell_ = nullptr;
    const ShapeTable* table_ = nullptr;
    const NodeNamer* names_ = nullptr;

    std::vector<DeviceConnector> connectors_;
    std::vector<PortConnector> ports_;
    // Per instance (1-based), the first place in the table and one past its last place, once
    // the table is ordered by instance.
    std::vector<std::size_t> first_connector_, end_connector_;

    // Texts of the cell being compiled per text layer (1..64), in path order, and indexes of
    // their reference points and of the instances' placed extents for collect_texts.
    std::vector<std::vector<TextEntry>> texts_by_layer_;
    std::vector<RectIndex> text_index_;
    std::vector<PlacedExtent> extents_;
    RectIndex extent_index_;

    int current_ = 0;  // current instance, 1-based; 0 none
    PlacedExtent current_extent_;
};

}  // namespace zota::extract
