#pragma once
// The conductor layers of the extractor: up to 8 interconnect groups of up to 8 layers each,
// parsed from the setup's "Interconnect Layers" text. Shapes connect only within one group;
// connections between groups go through placed cells and their connectors.
#include <array>
#include <cstdint>
#include <string>

namespace zota::extract {

constexpr int group_capacity = 8;        // groups 1..8
constexpr int group_layer_capacity = 8;  // places per group; 0 marks a free place

struct InterconnectGroups {
    // layer[g - 1][p]: a layer number as typed (up to three digits), 0 = free place.
    std::array<std::array<std::int16_t, group_layer_capacity>, group_capacity> layer{};
    // first_group[l] for layers 1..64: the first group (1..8) that lists l, or 0. Kept in step
    // with `layer` by parse_interconnect_layers, so lookups in the passes are one load.
    std::array<std::uint8_t, 65> first_group{};
};

// Clears the groups and fills them from `text`: numbers separated by anything, a number
// written directly before "(" or inside parentheses joining one group, any other number
// starting a group of its own ("1 2 (3 4)" gives {1}, {2}, {3, 4}; "5(6 7)" gives {5, 6, 7}).
// A fourth digit in a row is dropped; numbers past group 8 or place 8 are dropped.
void parse_interconnect_layers(const std::string& text, InterconnectGroups& groups);

// The first group (1..8) listing `layer`, or 0 when the layer is no interconnect layer
// (also for layers outside 1..64).
inline int group_of_layer(const InterconnectGroups& groups, int layer) {
    return layer >= 1 && layer <= 64 ? groups.first_group[static_cast<std::size_t>(layer)] : 0;
}

}  // namespace zota::extract
