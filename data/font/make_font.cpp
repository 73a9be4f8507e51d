// Builds the default text font TFF.DBD from a Hershey simplex glyph file (.jhf) at build time:
//   make_font SOURCE.jhf TARGET.DBD
// The first 96 glyphs of the source are the codes 32..127. Each glyph's strokes become open
// polylines on the 16 x 16 grid, all at one scale so that letters keep their proportions: the
// baseline is grid row 3, capitals reach row 13 and descenders row 0, and glyphs are centred on
// column 5 so that they sit inside the 0.75 x size advance of the editor's texts. Records are
// written by the font maker's own encoder; a glyph too large for its 128 bytes is simplified
// stroke by stroke until it fits, never cut in the middle of a polygon.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "db/atomic_file.h"
#include "db/text_font.h"

namespace {

using zota::GridPoint;
using zota::GridPolygon;

struct HersheyPoint {
    double x = 0;
    double y = 0;  // downwards, as the source holds it
};
using Stroke = std::vector<HersheyPoint>;

// Grid placement of the source coordinates (which are offsets from 'R', y down).
constexpr double grid_per_unit = 10.0 / 21.0;  // capital height 21 units -> 10 grid steps
constexpr double baseline_unit = 9.0;          // the source's baseline
constexpr int baseline_row = 3;
constexpr int centre_column = 5;

bool read_file(const char* path, std::string& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// One glyph of the source: a 5-column number, a 3-column count of coordinate pairs (the first
// pair holds the left and right bounds), then the pairs, which may run on over line breaks.
// " R" lifts the pen. Returns false at the end of the source or on a malformed entry.
bool next_glyph(const std::string& source, std::size_t& at, std::vector<Stroke>& strokes) {
    strokes.clear();
    while (at < source.size() && (source[at] == '\n' || source[at] == '\r'))
        ++at;
    if (at + 8 > source.size()) return false;
    const std::string count_text = source.substr(at + 5, 3);
    at += 8;
    int pairs = 0;
    for (char c : count_text) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return false;
        pairs = pairs * 10 + (c - '0');
    }
    if (pairs < 1) return false;
    std::string coordinates;
    while (static_cast<int>(coordinates.size()) < 2 * pairs && at < source.size()) {
        const char c = source[at++];
        if (c != '\n' && c != '\r') coordinates += c;
    }
    if (static_cast<int>(coordinates.size()) < 2 * pairs) return false;
    Stroke stroke;
    for (int i = 1; i < pairs; ++i) {
        const char cx = coordinates[static_cast<std::size_t>(2 * i)];
        const char cy = coordinates[static_cast<std::size_t>(2 * i + 1)];
        if (cx == ' ' && cy == 'R') {
            if (!stroke.empty()) strokes.push_back(stroke);
            stroke.clear();
            continue;
        }
        stroke.push_back(
            HersheyPoint{static_cast<double>(cx - 'R'), static_cast<double>(cy - 'R')});
    }
    if (!stroke.empty()) strokes.push_back(stroke);
    return true;
}

int clamp_grid(double value) {
    long v = std::lround(value);
    if (v < 0) v = 0;
    if (v > 15) v = 15;
    return static_cast<int>(v);
}

GridPoint to_grid(const HersheyPoint& p) {
    GridPoint g{clamp_grid(centre_column + p.x * grid_per_unit),
                clamp_grid(baseline_row + (baseline_unit - p.y) * grid_per_unit)};
    // (15, 15) is the byte 255, which would end the polygon; one step down keeps the stroke.
    if (g.x == 15 && g.y == 15) g.y = 14;
    return g;
}

double distance_to_segment(HersheyPoint p, HersheyPoint a, HersheyPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Douglas-Peucker: keeps the points that lie more than `tolerance` off the simplified line.
void simplify(const Stroke& stroke, std::size_t first, std::size_t last, double tolerance,
              std::vector<bool>& keep) {
    if (last <= first + 1) return;
    double worst = -1;
    std::size_t worst_at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double d = distance_to_segment(stroke[i], stroke[first], stroke[last]);
        if (d > worst) {
            worst = d;
            worst_at = i;
        }
    }
    if (worst <= tolerance) return;
    keep[worst_at] = true;
    simplify(stroke, first, worst_at, tolerance, keep);
    simplify(stroke, worst_at, last, tolerance, keep);
}

// A stroke on the grid: repeated points and points on a straight run dropped (a turn back,
// as in a retraced line, is kept). A stroke that shrinks to one point stays two points, so it
// still draws as a dot.
GridPolygon grid_stroke(const Stroke& stroke, double tolerance) {
    std::vector<bool> keep(stroke.size(), tolerance <= 0);
    keep.front() = keep.back() = true;
    if (tolerance > 0) simplify(stroke, 0, stroke.size() - 1, tolerance, keep);
    GridPolygon polygon;
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        if (!keep[i]) continue;
        const GridPoint g = to_grid(stroke[i]);
        if (!polygon.empty() && polygon.back() == g) continue;
        const std::size_t n = polygon.size();
        if (n >= 2) {
            const int ax = polygon[n - 1].x - polygon[n - 2].x,
                      ay = polygon[n - 1].y - polygon[n - 2].y;
            const int bx = g.x - polygon[n - 1].x, by = g.y - polygon[n - 1].y;
            if (ax * by == ay * bx && ax * bx + ay * by > 0) polygon.pop_back();
        }
        polygon.push_back(g);
    }
    if (polygon.size() == 1) polygon.push_back(polygon.front());
    return polygon;
}

std::vector<GridPolygon> grid_glyph(const std::vector<Stroke>& strokes, double tolerance) {
    std::vector<GridPolygon> polygons;
    for (const Stroke& stroke : strokes)
        polygons.push_back(grid_stroke(stroke, tolerance));
    return polygons;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_font SOURCE.jhf TARGET.DBD\n");
        return 2;
    }
    std::string source;
    if (!read_file(argv[1], source)) {
        std::fprintf(stderr, "make_font: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string font(static_cast<std::size_t>(zota::font_file_size), static_cast<char>(255));
    std::size_t at = 0;
    std::vector<Stroke> strokes;
    for (int code = zota::font_first_code; code <= zota::font_last_code; ++code) {
        if (!next_glyph(source, at, strokes)) {
            std::fprintf(stderr, "make_font: %s has no glyph for code %d\n", argv[1], code);
            return 1;
        }
        std::vector<GridPolygon> polygons = grid_glyph(strokes, 0);
        for (double tolerance = 0.5; zota::encoded_size(polygons) > zota::font_record_size;
             tolerance += 0.5) {
            polygons = grid_glyph(strokes, tolerance);
            if (tolerance > 64) {
                std::fprintf(stderr, "make_font: code %d cannot be made to fit\n", code);
                return 1;
            }
        }
        std::uint8_t record[zota::font_record_size];
        const int used = zota::encode_character(polygons, record);
        if (used != zota::encoded_size(polygons)) {
            std::fprintf(stderr, "make_font: code %d lost points in encoding\n", code);
            return 1;
        }
        font.replace(static_cast<std::size_t>(zota::font_record_offset(code)),
                     zota::font_record_size, reinterpret_cast<const char*>(record),
                     zota::font_record_size);
    }
    if (!zota::write_file_atomically(argv[2], font)) {
        std::fprintf(stderr, "make_font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
