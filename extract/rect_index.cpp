#include "extract/rect_index.h"

#include <algorithm>
#include <cmath>

namespace zota::extract {

namespace {

Rect unite(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
            std::max(a.top, b.top)};
}

// Centres doubled, so that they stay whole numbers.
std::int64_t centre_x(const Rect& r) {
    return std::int64_t{r.left} + r.right;
}
std::int64_t centre_y(const Rect& r) {
    return std::int64_t{r.bottom} + r.top;
}

}  // namespace

void RectIndex::build(const std::vector<Rect>& rects) {
    item_count_ = rects.size();
    items_.resize(rects.size());
    // Sort-tile-recursive packing: vertical slices by centre x, each slice sorted by centre y,
    // then runs of `fanout` items become leaves. Nearby items share leaves, so a query
    // visits few of them. Items of equal centres keep their numbers' order; the sorts run on
    // (centre, number) pairs held apart from the rectangles.
    std::vector<std::pair<std::int64_t, std::int32_t>> keyed(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i)
        keyed[i] = {centre_x(rects[i]), static_cast<std::int32_t>(i)};
    std::sort(keyed.begin(), keyed.end());
    const std::size_t leaves = (rects.size() + fanout - 1) / fanout;
    const std::size_t slices =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(std::sqrt(double(leaves)))));
    const std::size_t per_slice = slices * fanout;
    for (std::size_t start = 0; start < keyed.size(); start += per_slice) {
        const auto first = keyed.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last =
            keyed.begin() + static_cast<std::ptrdiff_t>(std::min(keyed.size(), start + per_slice));
        for (auto k = first; k != last; ++k)
            k->first = centre_y(rects[static_cast<std::size_t>(k->second)]);
        std::sort(first, last);
    }
    for (std::size_t i = 0; i < keyed.size(); ++i)
        items_[i] = keyed[i].second;
    item_rects_.resize(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i)
        item_rects_[i] = rects[static_cast<std::size_t>(items_[i])];

    levels_.clear();
    if (items_.empty()) return;
    std::size_t below = items_.size();
    bool first_level = true;
    while (first_level || below > 1) {
        std::vector<Node> level;
        for (std::size_t start = 0; start < below; start += fanout) {
            Node node;
            node.first = static_cast<std::int32_t>(start);
            node.count = static_cast<std::int32_t>(std::min<std::size_t>(fanout, below - start));
            for (std::int32_t k = 0; k < node.count; ++k) {
                const Rect& r = first_level
                                    ? item_rects_[start + static_cast<std::size_t>(k)]
                                    : levels_.back()[start + static_cast<std::size_t>(k)].bounds;
                node.bounds = k == 0 ? r : unite(node.bounds, r);
            }
            level.push_back(node);
        }
        below = level.size();
        levels_.push_back(std::move(level));
        first_level = false;
    }
}

void RectIndex::query(const Rect& query, std::vector<std::int32_t>& out) const {
    if (levels_.empty()) return;
    struct Visit {
        std::int32_t level;
        std::int32_t node;
    };
    // The top level is one node and each level holds at most `fanout` times fewer nodes
    // than the one below, so at most fanout entries per level wait on the stack.
    Visit stack[fanout * 32];
    int depth = 0;
    const auto top = static_cast<std::int32_t>(levels_.size() - 1);
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(levels_.back().size()); ++n)
        stack[depth++] = {top, n};
    while (depth > 0) {
        const Visit visit = stack[--depth];
        const Node& node =
            levels_[static_cast<std::size_t>(visit.level)][static_cast<std::size_t>(visit.node)];
        if (!rects_meet(node.bounds, query)) continue;
        if (visit.level == 0) {
            for (std::int32_t k = 0; k < node.count; ++k) {
                const auto slot = static_cast<std::size_t>(node.first + k);
                if (rects_meet(item_rects_[slot], query)) out.push_back(items_[slot]);
            }
        } else {
            for (std::int32_t k = 0; k < node.count; ++k)
                stack[depth++] = {visit.level - 1, node.first + k};
        }
    }
}

}  // namespace zota::extract
