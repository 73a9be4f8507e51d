#pragma once
// What a drawing folder holds, read back with the database's reduced readers: per cell and
// layer the number of shapes and the sum of their areas, and the same flattened from a cell
// down through its instances. Texts count as shapes of area 0, as KLayout counts them; wire
// areas are those of their outlines.
#include <map>
#include <string>

namespace zota::xfr::test {

struct LayerTotal {
    long count = 0;
    long long area = 0;
    bool operator==(const LayerTotal&) const = default;
};
using LayerTotals = std::map<int, LayerTotal>;

// The flattened totals of cell `name` of the drawing in the current folder (empty when the
// cell or its files cannot be read).
LayerTotals flattened_totals(const std::string& name);

}  // namespace zota::xfr::test
