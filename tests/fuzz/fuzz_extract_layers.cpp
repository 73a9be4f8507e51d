// The Interconnect Layers text: any characters give groups of at most 8 places of at most
// three digits each, and the lookup table agrees with the groups.
#include <cstddef>
#include <cstdint>
#include <string>

#include "extract/interconnect.h"

using namespace zota::extract;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InterconnectGroups groups;
    parse_interconnect_layers(std::string(reinterpret_cast<const char*>(data), size), groups);
    for (int layer = 1; layer <= 64; ++layer) {
        int first = 0;
        for (int g = 1; g <= group_capacity && first == 0; ++g)
            for (const std::int16_t l : groups.layer[static_cast<std::size_t>(g - 1)])
                if (l == layer) first = g;
        if (group_of_layer(groups, layer) != first) __builtin_trap();
    }
    for (const auto& group : groups.layer)
        for (const std::int16_t l : group)
            if (l < 0 || l > 999) __builtin_trap();
    return 0;
}
