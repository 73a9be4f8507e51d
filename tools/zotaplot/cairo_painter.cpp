/*
 * Draws rectangles, polylines, single segments and text markers, given in world coordinates, onto
 * a cairo page. Each shape is mapped to page points, and rectangles, polylines and segments are
 * then cut or held to a guard rectangle somewhat larger than the picture, because cairo's
 * fixed-point coordinates cannot hold far-off points. Cairo's own clip, set for the life of the
 * painter, trims the rest to the picture. Fills go down before outlines and use cached 8 by 8
 * patterns, while dashes are bit patterns turned into cairo's run lengths. Source colour and dash
 * stay in the shared context between calls, so they are set again for each stroke.
 */
#include "tools/zotaplot/cairo_painter.h"

#include <algorithm>
#include <cmath>

namespace zota::plot {

namespace {

// How far outside the picture drawn points are kept, in editor pixels: beyond any line's
// width, so that nothing the picture shows is cut by the guard.
constexpr double guard_pixels = 16;

// Sutherland-Hodgman against one side of a rectangle: keeps the points where inside(p) holds
// and puts the crossing point where an edge passes the side.
template <class Inside, class Cross>
void clip_ring_side(const std::vector<PagePoint>& in, std::vector<PagePoint>& out, Inside inside,
                    Cross cross) {
    // out is emptied before in is read, so the two must be different vectors.
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PagePoint& a = in[i];
        // The index wraps, so the edge from the last point to the first is cut as well and the
        // ring needs no repeated first point.
        const PagePoint& b = in[(i + 1) % n];
        const bool a_in = inside(a), b_in = inside(b);
        if (a_in) out.push_back(a);
        // cross is called only when one end is inside and the other is not, so its ends differ in
        // the tested coordinate and its division has no zero divisor. An edge going out adds its
        // start and the crossing; an edge coming in adds just the crossing.
        if (a_in != b_in) out.push_back(cross(a, b));
    }
}

// The page point of a world point, unlimited.
PagePoint page_point(const PageMap& map, double x, double y) {
    return {map.x(x), map.y(y)};
}

}  // namespace

// Changes the caller's context for as long as the painter lives: the saved state is restored in
// the destructor, so the context must outlive the painter. The guard is kept in page units, so
// with a unit of 0.5 its 16 pixels are 8 units on each side.
CairoPainter::CairoPainter(cairo_t* cr, const PageMap& map, const Palette& palette)
    : cr_(cr), map_(map), palette_(palette) {
    const double g = guard_pixels * map.unit;
    guard_left_ = map.left - g;
    guard_top_ = map.top - g;
    guard_right_ = map.left + map.width + g;
    guard_bottom_ = map.top + map.height + g;
    cairo_save(cr_);
    cairo_rectangle(cr_, map.left, map.top, map.width, map.height);
    // The clip also uses up the rectangle's path, so that it is not part of the first shape.
    cairo_clip(cr_);
    // One unit of the map is one editor pixel on the page, so lines are one such pixel wide at
    // whatever scale the world is shown.
    cairo_set_line_width(cr_, map.unit);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
}

// Gives back the one reference that the cache holds for each pattern; fill_pattern's callers never
// release one themselves.
CairoPainter::~CairoPainter() {
    cairo_restore(cr_);
    for (auto& [key, pattern] : patterns_)
        cairo_pattern_destroy(pattern);
}

void CairoPainter::set_colour(int colour) {
    // The mask keeps the index within 0 to 15: 17 uses entry 1.
    const auto& c = palette_[static_cast<std::size_t>(colour & 15)];
    cairo_set_source_rgb(cr_, colour_component_8bit(c[0]) / 255.0,
                         colour_component_8bit(c[1]) / 255.0, colour_component_8bit(c[2]) / 255.0);
}

// Takes a dash byte and the distance, in page units, that lies before the start of the path, so
// that a line drawn in pieces keeps its pattern.
void CairoPainter::set_dash(std::uint8_t dash, double offset) {
    // A byte with no lit bit would give one run of eight below, and cairo reads a single length as
    // equal stretches on and off, so it is drawn solid.
    if (dash == solid_dash || dash == 0) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    // The byte's bits from bit 0, one a pixel, as runs starting with a lit one: the pattern is
    // turned to start at the first lit bit after an unlit one, and the offset turns it back.
    int start = 0;
    // For 0x3C, bits 2 to 5 are lit, so start is 2. Bit 0 is compared with bit 7, because the byte
    // repeats along the line.
    for (int b = 0; b < 8; ++b) {
        const bool lit = (dash >> b) & 1u, before = (dash >> ((b + 7) & 7)) & 1u;
        if (lit && !before) {
            start = b;
            break;
        }
    }
    // Since the pattern starts lit right after an unlit bit, it ends unlit and the number of runs
    // is even, as cairo's on and off pairs need. Single alternating bits give the most runs,
    // eight.
    double runs[8];
    int count = 0;
    for (int k = 0; k < 8;) {
        const bool lit = (dash >> ((start + k) & 7)) & 1u;
        int length = 0;
        while (k < 8 && (((dash >> ((start + k) & 7)) & 1u) != 0) == lit) {
            ++length;
            ++k;
        }
        runs[count++] = length * map_.unit;
    }
    // For 0x3C the runs are 4 on and 4 off and the turn is 6 pixels: that starts 2 pixels into the
    // gap, so the line lights up at pixel 2, as the byte says. The remainder keeps the offset
    // within one period on long polylines.
    const double turned = std::fmod((8 - start) % 8 * map_.unit + offset, 8 * map_.unit);
    cairo_set_dash(cr_, runs, count, turned);
}

// Patterns are cached by the address of fill, not by its bytes, so the caller must keep those
// bytes in place and unchanged while the painter lives. The result belongs to the cache.
cairo_pattern_t* CairoPainter::fill_pattern(const std::uint8_t* fill, int colour) {
    const auto key = std::make_pair(fill, colour);
    const auto found = patterns_.find(key);
    if (found != patterns_.end()) return found->second;
    // The 8 x 8 bits as an image, bit 7 - x of byte y lit, repeated over the page from the
    // picture's corner, so patterns meet without seams as on the screen.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    // Cairo requires a flush before the pixels are touched directly and a mark_dirty after it, or
    // it may work with stale contents.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const auto& c = palette_[static_cast<std::size_t>(colour & 15)];
    // A 32-bit pixel with alpha on top is the layout of ARGB32 in native byte order. Unlit pixels
    // are fully transparent, so what was drawn before shows between the lit ones.
    const std::uint32_t lit = 0xFF000000u | (std::uint32_t{colour_component_8bit(c[0])} << 16) |
                              (std::uint32_t{colour_component_8bit(c[1])} << 8) |
                              colour_component_8bit(c[2]);
    if (data) {
        for (int y = 0; y < 8; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < 8; ++x)
                row[x] = (fill[y] >> (7 - x)) & 1u ? lit : 0u;
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    // The pattern holds its own reference to the image, so this one can be dropped.
    cairo_surface_destroy(image);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    // A pattern matrix leads from the page to the image, hence the reciprocal. The translation
    // added afterwards applies first, giving (x - left) / unit: with left 36 and unit 0.5, page x
    // 40 is image x 8, which repeats as column 0.
    cairo_matrix_init_scale(&m, 1 / map_.unit, 1 / map_.unit);
    cairo_matrix_translate(&m, -map_.left, -map_.top);
    cairo_pattern_set_matrix(pattern, &m);
    patterns_[key] = pattern;
    return pattern;
}

// Moves a far point onto the guard rectangle. That suits upright rectangles, whose visible edges
// stay where they are; a slanted line would change its direction, so lines go through
// clip_segment.
PagePoint CairoPainter::held(double x, double y) const {
    const PagePoint q = page_point(map_, x, y);
    return {std::clamp(q.x, guard_left_, guard_right_), std::clamp(q.y, guard_top_, guard_bottom_)};
}

// Shortens the segment to its part within the guard and gives false when there is none; the points
// are changed only on true.
bool CairoPainter::clip_segment(PagePoint& a, PagePoint& b) const {
    // Liang-Barsky against the guard rectangle.
    const double dx = b.x - a.x, dy = b.y - a.y;
    // t0 and t1 bound the visible part as fractions of the segment. With guard sides at 0 and 100,
    // a level line from x -50 to 150 gets t0 = 50/200 = 0.25 and t1 = 150/200 = 0.75, which gives
    // x 0 and 100.
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - guard_left_, guard_right_ - a.x, a.y - guard_top_,
                         guard_bottom_ - a.y};
    for (int k = 0; k < 4; ++k) {
        // The segment runs parallel to this side, so it is either wholly beyond it or not limited
        // by it; the division below would fail here.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both new ends are computed from the old start, so it is kept before a is overwritten.
    const PagePoint from = a;
    a = {from.x + t0 * dx, from.y + t0 * dy};
    b = {from.x + t1 * dx, from.y + t1 * dy};
    return true;
}

void CairoPainter::stroke_run(const std::vector<PagePoint>& run, int colour, std::uint8_t dash,
                              double offset) {
    // polyline also calls this with an empty run, at its start and after hidden segments.
    if (run.size() < 2) return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, run[0].x, run[0].y);
    for (std::size_t i = 1; i < run.size(); ++i)
        cairo_line_to(cr_, run[i].x, run[i].y);
    set_colour(colour);
    set_dash(dash, offset);
    cairo_stroke(cr_);
}

// The fill may be null, which draws just the outline. Outline after fill keeps the border visible
// over the pattern.
void CairoPainter::rectangle(const WorldRect& r, int colour, std::uint8_t dash,
                             const std::uint8_t* fill) {
    const PagePoint a = held(static_cast<double>(r.left), static_cast<double>(r.top));
    const PagePoint b = held(static_cast<double>(r.right), static_cast<double>(r.bottom));
    if (fill) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, a.x, a.y, b.x - a.x, b.y - a.y);
        cairo_set_source(cr_, fill_pattern(fill, colour));
        cairo_fill(cr_);
    }
    cairo_new_path(cr_);
    cairo_move_to(cr_, a.x, a.y);
    cairo_line_to(cr_, b.x, a.y);
    cairo_line_to(cr_, b.x, b.y);
    cairo_line_to(cr_, a.x, b.y);
    cairo_close_path(cr_);
    set_colour(colour);
    set_dash(dash, 0);
    cairo_stroke(cr_);
}

// points holds a closed outline when fill is given, with the first point repeated at the end.
// picked may be null, which means that no point is picked.
void CairoPainter::polyline(const IntPoint* points, const bool* picked, int count, int colour,
                            int picked_colour, std::uint8_t dash, const std::uint8_t* fill) {
    if (count < 2) return;
    if (fill) {
        // The closed outline held to the guard rectangle: what lies inside the picture keeps
        // its shape, and the even-odd rule fills it as the screen's crossings do.
        ring_.clear();
        // The repeated last point is left out, since both the clipping and cairo_close_path close
        // the ring themselves.
        for (int i = 0; i + 1 < count; ++i)
            ring_.push_back(page_point(map_, points[i].x, points[i].y));
        const double l = guard_left_, t = guard_top_, r = guard_right_, b = guard_bottom_;
        const auto across_x = [](const PagePoint& a, const PagePoint& c, double x) {
            return PagePoint{x, a.y + (c.y - a.y) * (x - a.x) / (c.x - a.x)};
        };
        const auto across_y = [](const PagePoint& a, const PagePoint& c, double y) {
            return PagePoint{a.x + (c.x - a.x) * (y - a.y) / (c.y - a.y), y};
        };
        // The four passes swap the two buffers, so their even number leaves the result in ring_.
        // Both buffers are members and keep their storage from one call to the next.
        clip_ring_side(
            ring_, clipped_, [&](const PagePoint& p) { return p.x >= l; },
            [&](const PagePoint& a, const PagePoint& c) { return across_x(a, c, l); });
        clip_ring_side(
            clipped_, ring_, [&](const PagePoint& p) { return p.x <= r; },
            [&](const PagePoint& a, const PagePoint& c) { return across_x(a, c, r); });
        clip_ring_side(
            ring_, clipped_, [&](const PagePoint& p) { return p.y >= t; },
            [&](const PagePoint& a, const PagePoint& c) { return across_y(a, c, t); });
        clip_ring_side(
            clipped_, ring_, [&](const PagePoint& p) { return p.y <= b; },
            [&](const PagePoint& a, const PagePoint& c) { return across_y(a, c, b); });
        // Fewer than three points enclose no area, as when the outline lies wholly outside the
        // guard.
        if (ring_.size() >= 3) {
            cairo_new_path(cr_);
            cairo_move_to(cr_, ring_[0].x, ring_[0].y);
            for (std::size_t i = 1; i < ring_.size(); ++i)
                cairo_line_to(cr_, ring_[i].x, ring_[i].y);
            cairo_close_path(cr_);
            cairo_set_source(cr_, fill_pattern(fill, colour));
            cairo_fill(cr_);
        }
    }
    // The stroke in runs of one colour and unbroken by the guard, the dash going on along the
    // whole polyline.
    run_.clear();
    int run_colour = colour;
    // along is the distance from the first point to the current segment, and run_start the same
    // distance for the beginning of the run being gathered.
    double along = 0, run_start = 0;
    for (int i = 1; i < count; ++i) {
        PagePoint a = page_point(map_, points[i - 1].x, points[i - 1].y);
        PagePoint b = page_point(map_, points[i].x, points[i].y);
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // A segment takes the picked colour only when both of its ends are picked.
        const int c = picked && picked[i - 1] && picked[i] ? picked_colour : colour;
        const PagePoint from = a;
        const bool shown = clip_segment(a, b);
        // The run goes on only when this segment has the same colour and starts exactly at the
        // run's last point; otherwise the run is drawn and a new one begins.
        const bool joins = shown && !run_.empty() && c == run_colour && run_.back().x == a.x &&
                           run_.back().y == a.y;
        if (!joins) {
            stroke_run(run_, run_colour, dash, run_start);
            run_.clear();
            if (shown) {
                run_.push_back(a);
                // The part cut off at the start still counts for the dash: after 30 units of
                // earlier segments, with 10 cut from this one, the run starts at 40.
                run_start = along + std::hypot(a.x - from.x, a.y - from.y);
                run_colour = c;
            }
        }
        if (shown) run_.push_back(b);
        // The full length from before the clipping is added, for hidden segments too, so the dash
        // does not depend on what is in view.
        along += length;
    }
    // The loop draws a run only when the next one begins, so the last is still waiting here.
    stroke_run(run_, run_colour, dash, run_start);
}

void CairoPainter::segment(IntPoint a, IntPoint b, int colour, std::uint8_t dash) {
    PagePoint p = page_point(map_, a.x, a.y), q = page_point(map_, b.x, b.y);
    if (!clip_segment(p, q)) return;
    // run_ is only working room here; polyline clears it before its own use.
    run_.assign({p, q});
    stroke_run(run_, colour, dash, 0);
}

void CairoPainter::text_origin(std::int64_t x, std::int64_t y, int colour) {
    // The diamond of the screen's marker, three pixels each way.
    const PagePoint c = page_point(map_, static_cast<double>(x), static_cast<double>(y));
    // Measured in editor pixels and not in world units, so the marker keeps its size at each world
    // scale.
    const double h = 3 * map_.unit;
    cairo_new_path(cr_);
    cairo_move_to(cr_, c.x, c.y - h);
    cairo_line_to(cr_, c.x + h, c.y);
    cairo_line_to(cr_, c.x, c.y + h);
    cairo_line_to(cr_, c.x - h, c.y);
    cairo_close_path(cr_);
    set_colour(colour);
    // The dash of the shape drawn before is still set in the context and would break up the small
    // outline.
    set_dash(solid_dash, 0);
    cairo_stroke(cr_);
}

}  // namespace zota::plot
