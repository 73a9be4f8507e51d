/*
 * Turns text lists or layer-table masks into sets of layers 1..64. rank_layers chooses the source
 * by the constants' mode and hands it to parse_layer_list or layers_of_menu_mask. Both build their
 * set through LayerSet::add, whose range check drops unusable numbers, so neither reports an
 * error.
 */
#include "db/layer_set.h"

#include <algorithm>

namespace zota {

namespace {

// A number of a layer list word: digits only; -1 when there are none.
int list_number(std::string_view s) {
    // Five digits at most keep n at 99999 or below, far from overflow.
    if (s.empty() || s.size() > 5) return -1;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

bool LayerSet::has(int layer) const {
    // The range check also keeps both shifts within 0..31; layer 33 tests bit 0 of high.
    if (layer < 1 || layer > 64) return false;
    return layer <= 32 ? (low >> (layer - 1)) & 1u : (high >> (layer - 33)) & 1u;
}

void LayerSet::add(int layer) {
    if (layer < 1 || layer > 64) return;
    if (layer <= 32)
        low |= 1u << (layer - 1);
    else
        high |= 1u << (layer - 33);
}

LayerSet parse_layer_list(std::string_view text) {
    LayerSet set;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i == start) break;
        std::string_view word = text.substr(start, std::min<std::size_t>(i - start, 5));
        std::size_t dash = word.find('-');
        if (dash == std::string_view::npos) {
            // A word that is no number gives -1, which add ignores.
            set.add(list_number(word));
            continue;
        }
        std::string_view a_text = word.substr(0, dash), b_text = word.substr(dash + 1);
        int a = a_text.empty() ? 1 : list_number(a_text);
        int b = b_text.empty() ? 64 : list_number(b_text);
        // One unreadable side drops the whole range: in 1-2-3 the right side is 2-3, which gives
        // -1.
        if (a < 0 || b < 0) continue;
        if (a > b) std::swap(a, b);
        // Clipped to 1..64 after the swap: 70-60 becomes 60-70 and adds 60..64.
        for (int n = std::max(a, 1); n <= std::min(b, 64); ++n)
            set.add(n);
    }
    return set;
}

LayerSet layers_of_menu_mask(std::int32_t mask, const std::int16_t* layer_numbers, int count) {
    LayerSet set;
    // The mask has 32 bits and a shift by 32 or more is undefined, so later entries cannot be
    // chosen.
    for (int k = 0; k < count && k < 32; ++k)
        if ((static_cast<std::uint32_t>(mask) >> k) & 1u) set.add(layer_numbers[k]);
    return set;
}

LayerSet rank_layers(const Constants& constants, const FormSettings& form, int rank, bool open) {
    const std::size_t r = rank >= 1 && rank <= 15 ? static_cast<std::size_t>(rank - 1) : 0;
    if (constants.layer_table_mode) {
        std::int16_t numbers[FormSettings::layer_table_capacity] = {};
        for (int k = 0; k < form.layer_count && k < FormSettings::layer_table_capacity; ++k)
            numbers[k] = form.layer_table[static_cast<std::size_t>(k)].layer_number;
        return layers_of_menu_mask(open ? constants.open_menu_mask[r] : constants.view_menu_mask[r],
                                   numbers, form.layer_count);
    }
    return parse_layer_list(open ? constants.open_text[r] : constants.view_text[r]);
}

}  // namespace zota
