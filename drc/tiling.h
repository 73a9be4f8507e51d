#pragma once
// The arithmetic that turns a check's resolution and rule distance into pixels and tiles. All
// reals are doubles in physical units unless named otherwise; windows are basic units, kept in
// 64 bits because a tile of a coarse resolution can reach beyond the 32-bit coordinate range.
#include <cstdint>
#include <string>

namespace zota::drc {

struct CheckQuantities {
    double scale = 10;      // basic units per physical unit (the constants file's)
    double res = 0.1;       // resolution: one resolution cell is res by res
    double dst = 0;         // rule distance
    double wmlt = 0.5;      // one map pixel in basic units: half a resolution cell, at least 0.5
    long udst = 0;          // dst in basic units
    long xpcnt = 0;         // expansion steps per full distance
    long ugard = 0;         // guard band around each tile, basic units
    std::int64_t wstp = 0;  // step from one tile to the next, basic units
};

// The quantities at program start: res = 1/scale, dst = 0.
CheckQuantities initial_quantities(double scale);

// The resolution and distance rules, applied to `q.res` and `q.dst` as a check left them: res
// at least 1/scale, the non-empty setup fields Resolution= and Distance= taking over, then res
// made a whole number of basic units (wmlt = round(res*scale)/2, at least 0.5; res =
// 2*wmlt/scale), dst a whole number of resolution cells (at least one), and udst, xpcnt, ugard
// and wstp derived. Non-finite values never come out: a scale so extreme that they would is
// taken back to its resolution.
void apply_resolution_rules(CheckQuantities& q, const std::string& resolution_field,
                            const std::string& distance_field);

struct TileArea {
    std::int64_t al = 0, ab = 0, ar = 0, at = 0;  // the checked cell's extent
};
struct TileWindow {
    std::int64_t wl = 0, wb = 0, wr = 0, wt = 0;
};

// The first tile of a check: its lower-left corner from Area Left= and Area Bottom= when they
// are not empty (their value in physical units times scale, rounded), else ugard left of and
// below the area; a tile spans ugard + wstp each way (640 pixels).
TileWindow first_tile(const CheckQuantities& q, const TileArea& area,
                      const std::string& area_left_field, const std::string& area_bottom_field);

// The next tile in the order of the tile loop (rows from the bottom, tiles from the left); false
// when `window` was the last one. Needs wstp >= 1.
bool next_tile(const CheckQuantities& q, const TileArea& area, TileWindow& window);
// Where the tile loop starts from `window` (first_tile's): the window itself when it lies
// within the area's columns, else the first window of the next row; false when it lies above
// the area, so the loop has no tile.
bool start_tile(const CheckQuantities& q, const TileArea& area, TileWindow& window);

inline constexpr long tile_count_limit = 10000;
// The tiles the loop runs from the window whose lower-left corner is (x0, y0), that one
// included: rows from y0 by wstp while not above at, positions from x0 in the first row and
// from al - ugard in later rows by wstp while not right of ar; at most tile_count_limit.
// From first_tile's corner it is the check's total, so the progress display's figures are
// the tiles run. Needs wstp >= 1.
long count_tiles(const CheckQuantities& q, const TileArea& area, std::int64_t x0, std::int64_t y0);

// A basic-unit coordinate in physical units in general format with 6 significant digits, as
// flags, the display and the stored resume point write it ("%g").
std::string physical_text(std::int64_t coordinate, double scale);

}  // namespace zota::drc
