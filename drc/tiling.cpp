#include "drc/tiling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "db/wide_path.h"
#include "drc/check_language.h"
#include "drc/map.h"

namespace zota::drc {

namespace {

// Truncation toward zero, limited to a range no window arithmetic can overflow with.
std::int64_t truncate_limited(double value) {
    constexpr double limit = 4.0e15;
    if (!(value == value)) return 0;
    return static_cast<std::int64_t>(std::clamp(value, -limit, limit));
}

}  // namespace

CheckQuantities initial_quantities(double scale) {
    CheckQuantities q;
    q.scale = scale;
    q.res = 1 / scale;
    q.dst = 0;
    apply_resolution_rules(q, "", "");
    return q;
}

void apply_resolution_rules(CheckQuantities& q, const std::string& resolution_field,
                            const std::string& distance_field) {
    const double scale = q.scale;
    q.res = std::max(q.res, 1 / scale);
    if (!resolution_field.empty()) q.res = read_real(resolution_field);
    if (!distance_field.empty()) q.dst = read_real(distance_field);
    q.wmlt = std::max(round_half_away(q.res * scale) / 2.0, 0.5);
    q.res = 2 * q.wmlt / scale;
    if (!std::isfinite(q.res) || q.res <= 0) q.res = 1 / scale;
    q.dst = std::max(round_half_away(q.dst / q.res) * q.res, q.res);
    if (!std::isfinite(q.dst)) q.dst = q.res;
    q.udst = round_half_away(scale * q.dst);
    q.xpcnt = round_half_away((q.dst - q.res) / q.res);
    q.ugard = std::max<long>(q.udst, static_cast<long>(truncate_limited(2 * q.res * scale)));
    q.wstp = truncate_limited(map_size * q.wmlt - static_cast<double>(q.ugard));
}

TileWindow first_tile(const CheckQuantities& q, const TileArea& area,
                      const std::string& area_left_field, const std::string& area_bottom_field) {
    TileWindow w;
    w.wl = area_left_field.empty() ? area.al - q.ugard
                                   : round_half_away(read_real(area_left_field) * q.scale);
    w.wb = area_bottom_field.empty() ? area.ab - q.ugard
                                     : round_half_away(read_real(area_bottom_field) * q.scale);
    w.wr = w.wl + q.ugard + q.wstp;
    w.wt = w.wb + q.ugard + q.wstp;
    return w;
}

namespace {

// The first window of the row above `w`; false when that row lies above the area.
bool next_row(const CheckQuantities& q, const TileArea& area, TileWindow& w) {
    w.wl = area.al - q.ugard;
    w.wr = area.al + q.wstp;
    w.wb += q.wstp;
    w.wt += q.wstp;
    return w.wb <= area.at;
}

}  // namespace

bool next_tile(const CheckQuantities& q, const TileArea& area, TileWindow& w) {
    w.wl += q.wstp;
    w.wr += q.wstp;
    if (w.wl <= area.ar) return true;
    return next_row(q, area, w);
}

bool start_tile(const CheckQuantities& q, const TileArea& area, TileWindow& w) {
    if (w.wb > area.at) return false;
    if (w.wl <= area.ar) return true;
    return next_row(q, area, w);
}

long count_tiles(const CheckQuantities& q, const TileArea& area, std::int64_t x0, std::int64_t y0) {
    if (y0 > area.at || q.wstp < 1) return 0;
    // Positions from `from` by wstp up to `limit`, the limit itself included, as the loop
    // takes them: an area an exact number of steps wide has its last tile counted too.
    auto steps_to = [&](std::int64_t from, std::int64_t limit) -> std::int64_t {
        return from <= limit ? (limit - from) / q.wstp + 1 : 0;
    };
    const std::int64_t rows = steps_to(y0, area.at);
    const std::int64_t first = steps_to(x0, area.ar);
    const std::int64_t later = steps_to(area.al - q.ugard, area.ar);
    // Rows and positions stay below 2^53 each; their product is limited before it can overflow.
    const double total =
        static_cast<double>(first) + static_cast<double>(rows - 1) * static_cast<double>(later);
    return total >= tile_count_limit ? tile_count_limit : static_cast<long>(total);
}

std::string physical_text(std::int64_t coordinate, double scale) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(coordinate) / scale);
    return buffer;
}

}  // namespace zota::drc
