#include "extract/interconnect.h"

namespace zota::extract {

void parse_interconnect_layers(const std::string& text, InterconnectGroups& groups) {
    groups = InterconnectGroups{};
    int group = 1;
    int place = 0;
    bool inside = false;
    int digits = 0;
    int value = 0;
    // The terminating character takes part, so a number at the very end is stored.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c >= '0' && c <= '9') {
            if (digits < 3) {
                value = value * 10 + (c - '0');
                ++digits;
                continue;
            }
            // A fourth digit in a row ends the number like any separator and is dropped.
        }
        if (c == '(') inside = true;
        if (digits > 0) {
            if (group < 9 && place < group_layer_capacity)
                groups.layer[static_cast<std::size_t>(group - 1)][static_cast<std::size_t>(place)] =
                    static_cast<std::int16_t>(value);
            digits = 0;
            value = 0;
            if (inside) {
                ++place;
            } else {
                ++group;
                place = 0;
            }
        }
        if (c == ')' && inside) {
            ++group;
            place = 0;
            inside = false;
        }
    }
    for (int g = group_capacity; g >= 1; --g)
        for (const std::int16_t layer : groups.layer[static_cast<std::size_t>(g - 1)])
            if (layer >= 1 && layer <= 64)
                groups.first_group[static_cast<std::size_t>(layer)] = static_cast<std::uint8_t>(g);
}

}  // namespace zota::extract
