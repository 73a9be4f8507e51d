#pragma once
// The names under which nodes appear in the circuit file, the node list and the messages.
#include <string>
#include <vector>

#include "extract/cell_geometry.h"
#include "extract/shapes.h"

namespace zota::extract {

struct NodeNamer {
    const CellGeometry* cell = nullptr;                 // the cell being compiled
    std::string prefix = "n";                           // Virtual Node Prefix
    const std::vector<std::string>* globals = nullptr;  // names of global symbols 1..15

    // "?" for 0 (and for a reference that names nothing); the prefix and k for virtual node
    // -k; the global symbol's name; a named node's text characters.
    std::string name(NodeId node) const;
};

}  // namespace zota::extract
