#include "db/scanline.h"

#include <algorithm>
#include <cmath>

namespace zota {

namespace {

int vertical_direction(IntPoint from, IntPoint to) {
    return (to.y > from.y) - (to.y < from.y);
}

// The crossing of a slanted edge strictly between its ends. It lies between the edge's two x
// values, so it fits 32 bits; the products are taken wide enough for any 32-bit ends.
std::int32_t slanted_crossing(IntPoint p, IntPoint q, std::int32_t y,
                              CrossingArithmetic arithmetic) {
    long long dx = static_cast<long long>(q.x) - p.x;
    long long dy = static_cast<long long>(q.y) - p.y;
    long long rise = static_cast<long long>(y) - p.y;
    long long offset;
    if (arithmetic == CrossingArithmetic::real) {
        offset = static_cast<long long>(std::trunc(double(dx) / double(dy) * double(rise)));
    } else {
        __extension__ using wide = __int128;
        offset = static_cast<long long>(wide(dx) * rise / dy);
    }
    long long x = p.x + offset;
    long long low = std::min(p.x, q.x), high = std::max(p.x, q.x);
    return static_cast<std::int32_t>(std::clamp(x, low, high));
}

}  // namespace

int scanline_crossings(const IntPoint* points, int count, std::int32_t y,
                       CrossingArithmetic arithmetic, std::int32_t* crossings) {
    return scanline_crossings(points, count, y, arithmetic, crossings, crossing_capacity);
}

int scanline_crossings(const IntPoint* points, int count, std::int32_t y,
                       CrossingArithmetic arithmetic, std::int32_t* crossings, int capacity) {
    int edges = count - 1;
    if (edges < 1) return 0;
    int previous = 0;
    for (int i = edges - 1; i >= 0 && previous == 0; --i) {
        previous = vertical_direction(points[i], points[i + 1]);
    }
    int found = 0;
    for (int i = 0; i < edges && found < capacity; ++i) {
        IntPoint p = points[i], q = points[i + 1];
        int direction = vertical_direction(p, q);
        if (p.y == y && direction != 0 && direction == previous) {
            crossings[found++] = p.x;
        } else if ((p.y < y && y < q.y) || (q.y < y && y < p.y)) {
            crossings[found++] = p.x == q.x ? p.x : slanted_crossing(p, q, y, arithmetic);
        }
        if (direction != 0) previous = direction;
    }
    std::sort(crossings, crossings + found);
    return found;
}

}  // namespace zota
