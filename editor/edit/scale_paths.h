#pragma once
// "pSiz": the selected paths scaled about their own centres, each by itself, keeping their
// widths. A path's centre is the mean of its segment midpoints in whole basic units, so a
// path scaled by 1 stays where it is.
#include <cstdint>

#include "db/wide_path.h"  // IntPoint

namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

// The largest multiplier "pSiz" takes.
constexpr float largest_multiplier = 100;

// The centre of path n: over its segments, the sum of (x_k / 2 + x_(k-1) / 2) divided by the
// number of segments, every halving and the division truncating toward zero (and the same for
// y). False for a path of fewer than two vertices, which has no segment.
bool path_centre(ObjectStore& store, int n, IntPoint& centre);

// Every vertex of path n moved to centre + trunc((v - centre) x m). False when the path has no
// centre (it is left as it is) or is a text.
bool scale_path(ObjectStore& store, int n, float m);

// The handler of "pSiz": "Multiplier ?" (default the last multiplier, kept in the constants);
// Esc ends it. The multiplier is the answer's magnitude, at most 100. Every selected path that
// is no text is erased, scaled and drawn again.
int scale_paths(Editor& e);

}  // namespace zota::editor
