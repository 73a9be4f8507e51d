#pragma once
// A static spatial index over rectangles: built once from a list, then asked for every item
// whose rectangle meets a query rectangle. The extractor's shapes never move while a cell is
// compiled, so the index is packed once (sort-tile-recursive) and never updated.
#include <cstdint>
#include <vector>

namespace zota::extract {

// Closed rectangle in basic units; left <= right and bottom <= top for a real one.
struct Rect {
    std::int32_t left = 0, bottom = 0, right = 0, top = 0;
};

// Touching counts as meeting: rectangles that share only an edge or a corner meet.
inline bool rects_meet(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

class RectIndex {
  public:
    // Items are numbered by their place in `rects` (0-based).
    void build(const std::vector<Rect>& rects);
    // Appends to `out` the number of every item whose rectangle meets `query`, in no
    // particular order. `out` is not cleared.
    void query(const Rect& query, std::vector<std::int32_t>& out) const;
    std::size_t size() const { return item_count_; }

  private:
    static constexpr int fanout = 16;
    struct Node {
        Rect bounds;
        std::int32_t first = 0;  // first child: an item slot at level 0, a node one level down
        std::int32_t count = 0;
    };
    std::vector<Rect> item_rects_;           // in packed order
    std::vector<std::int32_t> items_;        // item number of each packed slot
    std::vector<std::vector<Node>> levels_;  // levels_[0] covers items, the last is the root
    std::size_t item_count_ = 0;
};

}  // namespace zota::extract
