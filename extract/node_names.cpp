/*
 * Decodes a node number by range: negative first, then global, then a 1-based index into the
 * cell's paths; a null list or an index past its end gives "?".
 */
#include "extract/node_names.h"

namespace zota::extract {

std::string NodeNamer::name(NodeId node) const {
    if (node < 0) return prefix + std::to_string(-static_cast<long long>(node));
    if (is_global_node(node)) {
        const auto k = static_cast<std::size_t>(node - global_node_base);
        return globals && k >= 1 && k <= globals->size() ? (*globals)[k - 1] : "?";
    }
    if (node >= 1 && cell && static_cast<std::size_t>(node) <= cell->paths.size())
        return cell->paths[static_cast<std::size_t>(node - 1)].text;
    return "?";
}

}  // namespace zota::extract
