#pragma once
// Sets of layers: the View set (the layers drawn) and the Open set (the layers whose objects
// may be picked) of each rank, from the texts and layer-table masks kept in the constants. The
// editor and the plot take the View set from here, so both draw the same layers.
#include <cstdint>
#include <string_view>

#include "db/constants.h"
#include "db/form.h"

namespace zota {

// Layer n (1..64) is bit n - 1 of `low` for n <= 32, bit n - 33 of `high` otherwise.
struct LayerSet {
    std::uint32_t low = 0, high = 0;
    bool has(int layer) const;
    void add(int layer);
};

// A View or Open text: words separated by blanks, each cut to 5 characters, each a layer n
// or a range a-b (missing a is 1, missing b is 64, reversed ranges turned round); numbers
// outside 1..64 are ignored.
LayerSet parse_layer_list(std::string_view text);
// The layers of the entries of a layer-table mask (bit k: entry k + 1).
LayerSet layers_of_menu_mask(std::int32_t mask, const std::int16_t* layer_numbers, int count);

// The View (or, with `open`, the Open) set of cells of `rank` (1..15; others count as 1): from
// the rank's layer-table mask over the form's layer table when the constants' layer-table
// mode is on, else from the rank's text.
LayerSet rank_layers(const Constants& constants, const FormSettings& form, int rank, bool open);

}  // namespace zota
