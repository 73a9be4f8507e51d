/*
 * Hands out stable indices for cell names and layers, adding an entry the first time each is met,
 * so a cell can be placed before it is defined. The maps hold positions in the vectors, so both
 * must grow together.
 */
#include "tools/xfr/library.h"

namespace zota::xfr {

std::uint32_t Library::cell_named(const std::string& name) {
    const auto found = cell_by_name.find(name);
    if (found != cell_by_name.end()) return found->second;
    const auto index = static_cast<std::uint32_t>(cells.size());
    cells.emplace_back();
    cells.back().name = name;
    cell_by_name.emplace(name, index);
    return index;
}

int Library::layer_index(const SourceLayer& layer) {
    // Shapes come in runs on one layer: the last one is looked at first.
    if (last_layer_ >= 0 && layers[static_cast<std::size_t>(last_layer_)] == layer)
        return last_layer_;
    const int next = static_cast<int>(layers.size());
    int index = next;
    if (layer.name.empty()) {
        // Layer in the high half, datatype in the low: layer 1, datatype 2 gives 0x100000002. The
        // cast to 32 unsigned bits stops a negative datatype from spreading into the layer's half.
        const std::uint64_t key =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(layer.layer)) << 32) |
            static_cast<std::uint32_t>(layer.datatype);
        index = numbered_layers_.emplace(key, next).first->second;
    } else {
        index = named_layers_.emplace(layer.name, next).first->second;
    }
    // An existing entry keeps its old index, so equality means the layer was just added.
    if (index == next) layers.push_back(layer);
    last_layer_ = index;
    return index;
}

}  // namespace zota::xfr
