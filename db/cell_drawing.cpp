// Boxes, wires, polygons and texts of the store, by the drawing rules.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "db/cell_drawing.h"

namespace zota {

namespace {

// Limiting keeps a point placed far outside the range at its edge; wrapping would send it to the
// opposite side of the drawing.
std::int32_t to_int32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The argument is widened to 64 bits, so even the most negative 32-bit value has a magnitude.
std::int64_t magnitude(std::int64_t v) {
    return v < 0 ? -v : v;
}

std::int32_t extent_of(std::int64_t a, std::int64_t b) {
    return to_int32(std::max(a, b));
}

// The index bucket of a layer word: layers outside 1..64 go to bucket 0, never drawn.
std::size_t bucket(std::int32_t flags) {
    const int layer = layer_of(flags);
    return layer >= 1 && layer <= 64 ? static_cast<std::size_t>(layer) : 0;
}

// A text's reference point and characters, slot i at chars[i]; the number of slots.
int text_characters(ObjectStore& store, int n, std::int64_t& ref_x, std::int64_t& ref_y,
                    bool& picked, char* chars, int capacity) {
    int slots = 0, count = 0;
    for (VertexWalk walk(store, n); walk.next(); ++count) {
        VertexRef v = walk.vertex();
        if (count == 0) {
            ref_x = v.x();
            ref_y = v.y();
            picked = (v.tag() & vertex_tag::picked) != 0;
            continue;
        }
        const std::uint32_t words[2] = {static_cast<std::uint32_t>(v.x()),
                                        static_cast<std::uint32_t>(v.y())};
        // Each vertex after the first gives eight slots, x before y and the high byte first: x =
        // 0x41420000 gives 'A', 'B' and two zero slots. Zero bytes keep their slots, so the later
        // characters stay in position.
        for (std::uint32_t word : words)
            for (int shift = 24; shift >= 0; shift -= 8)
                if (slots < capacity) chars[slots++] = static_cast<char>(word >> shift);
    }
    return slots;
}

}  // namespace

// Appends the path's points and picked flags to the shared arrays and records where they begin as
// an index, since a pointer would not survive the arrays' growth. A text adds no points: its box
// is just its reference point, because its other vertices hold characters.
PathSummary summarise_path(ObjectStore& store, int n, std::vector<IntPoint>& points,
                           std::vector<std::uint8_t>& picked) {
    PathSummary s;
    s.first_point = static_cast<std::uint32_t>(points.size());
    s.number = static_cast<std::uint16_t>(n);
    PathRef p = store.path_ref(n);
    if (!p) return s;
    s.width = p.width();
    s.text = (p.flags() & path_flags::text) != 0;
    std::int64_t l = 0, b = 0, r = 0, t = 0;
    int count = 0;
    for (VertexWalk walk(store, n); walk.next();) {
        VertexRef v = walk.vertex();
        ++count;
        // Vertices past the buffer's capacity are not stored, but they still count in s.vertices
        // and widen the box.
        if (!s.text && count <= point_buffer_capacity) {
            points.push_back({v.x(), v.y()});
            picked.push_back((v.tag() & vertex_tag::picked) != 0);
        }
        if (count == 1) {
            l = r = v.x();
            b = t = v.y();
        } else if (!s.text) {
            l = std::min<std::int64_t>(l, v.x());
            r = std::max<std::int64_t>(r, v.x());
            b = std::min<std::int64_t>(b, v.y());
            t = std::max<std::int64_t>(t, v.y());
        }
    }
    s.vertices = static_cast<std::uint16_t>(std::min(count, 65535));
    s.points = static_cast<std::uint16_t>(points.size() - s.first_point);
    s.left = to_int32(l);
    s.bottom = to_int32(b);
    s.right = to_int32(r);
    s.top = to_int32(t);
    if (s.text) {
        // The comparison uses the signed width, as the drawing of texts does, so a negative width
        // also counts as small.
        s.small_text = s.width < static_cast<std::int32_t>(min_text_size);
        const std::int64_t size = s.small_text ? min_text_size : magnitude(s.width);
        s.extent = count >= 1 ? to_int32(size) : -1;
    } else if (count >= 2) {
        // Taking the larger of the box and the width keeps short, wide wires: one 30 long and 200
        // wide has extent 200 and is drawn at a detail limit of 100.
        s.extent = extent_of(std::max(r - l, t - b), magnitude(s.width));
    }
    return s;
}

void ObjectDrawing::box(int n) {
    BoxRef b = store_.box_ref(n);
    if (!b || n > store_.box_count) return;
    // During a layer pass the layer has been chosen already, perhaps a hidden one asked for by
    // number, so it is not tested again.
    if (!in_layer_pass && !in_view(layer_of(b.flags()))) return;
    box_body(n);
}

void ObjectDrawing::box_body(int n) {
    BoxRef b = store_.box_ref(n);
    if (!b) return;
    const std::int32_t flags = b.flags();
    const int layer = layer_of(flags);
    const std::int64_t limit = window_.detail_limit;
    std::int64_t l = b.left(), bo = b.bottom(), r = b.right(), t = b.top();
    // A box is passed over only when both sides are within the limit, so a long thin one is still
    // drawn. The test uses the stored sizes, before placement.
    if (magnitude(r - l) <= limit && magnitude(t - bo) <= limit) return;
    placement.apply(l, bo, l, bo);
    placement.apply(r, t, r, t);
    // Placement can exchange the corners, so the rectangle is put in order again before the window
    // test.
    const WorldRect w{std::min(l, r), std::min(bo, t), std::max(l, r), std::max(bo, t)};
    if (!meets_window(w)) {
        if (marking) b.set_flags(flags | box_flags::outside_view);
        return;
    }
    painter_.rectangle(w, colour_of(layer), dash_of(layer), fill_of(layer));
}

void ObjectDrawing::path(int n) {
    PathRef p = store_.path_ref(n);
    if (!p || n > store_.path_count) return;
    if (!in_layer_pass && !in_view(layer_of(p.flags()))) return;
    memory_.own_points.clear();
    memory_.own_picked.clear();
    // The buffers used here are separate from the index's arrays, so drawing one path leaves the
    // summaries kept for layer passes valid.
    const PathSummary s = summarise_path(store_, n, memory_.own_points, memory_.own_picked);
    summarised_path(s, memory_.own_points.data(), memory_.own_picked.data());
}

// The arrays must be those the summary was made with, since first_point is an offset into them.
void ObjectDrawing::summarised_path(const PathSummary& s, const IntPoint* points,
                                    const std::uint8_t* picked) {
    if (s.text)
        text(s);
    else
        wire_or_polygon(s, points + s.first_point, picked + s.first_point);
}

void ObjectDrawing::wire_or_polygon(const PathSummary& s, const IntPoint* raw,
                                    const std::uint8_t* raw_picked) {
    const std::int32_t limit = window_.detail_limit;
    if (s.vertices < 2 || s.extent <= limit) return;
    PathRef p = store_.path_ref(s.number);
    if (!p) return;
    const std::int32_t flags = p.flags();
    const int layer = layer_of(flags);
    const std::int64_t w = magnitude(s.width);
    std::int64_t l = s.left, b = s.bottom, r = s.right, t = s.top;
    placement.apply(l, b, l, b);
    placement.apply(r, t, r, t);
    // The box grows by the whole width on each side, so a wire whose centre line lies outside the
    // window is still drawn when its edge may reach in. A vertical wire of width 10 at x = 100 is
    // tested from 90 to 110.
    const WorldRect grown{std::min(l, r) - w, std::min(b, t) - w, std::max(l, r) + w,
                          std::max(b, t) + w};
    if (!meets_window(grown)) {
        if (marking) p.set_flags(flags | path_flags::outside_view);
        return;
    }

    IntPoint* points = memory_.points;
    bool* picked = memory_.picked;
    // summarise_path stops storing at point_buffer_capacity, so this count can be lower than
    // s.vertices.
    const int count = s.points;
    if (count < 2) return;
    for (int i = 0; i < count; ++i) {
        std::int64_t x, y;
        placement.apply(raw[i].x, raw[i].y, x, y);
        points[i] = {to_int32(x), to_int32(y)};
        picked[i] = raw_picked[i] != 0;
    }
    const int colour = colour_of(layer);
    const std::uint8_t dash = dash_of(layer);
    const std::uint8_t* fill = fill_of(layer);

    // A width within the detail limit would not show, so such a wire is drawn as a plain line
    // through its points.
    if (w > limit) {
        // A wire: its centre line (C switch) first, then its outline, filled with the layer.
        if (style_.constants->switch_c) {
            const std::uint8_t centre = line(dash_byte(fill ? 4 : 2));
            for (int i = 1; i < count; ++i)
                painter_.segment(points[i - 1], points[i], colour, centre);
        }
        Outline& outline = memory_.outline;
        // The outline is built from points already placed, so its own points need no further
        // transformation.
        wide_path_outline(points, count, s.width, PathArithmetic::editor, outline);
        if (outline.count <= 2) return;
        for (int i = 0; i < outline.count; ++i) {
            // Each outline point names the centre-line vertex it belongs to and takes that
            // vertex's picked state; an index outside the path counts as not picked.
            const int k = outline.vertex[i];
            memory_.outline_picked[i] = k >= 0 && k < count && picked[k];
        }
        painter_.polyline(outline.points, memory_.outline_picked, outline.count, colour,
                          picked_colour(colour), dash, fill);
        return;
    }
    // A polyline; a polygon (width 0, its last point its first) is filled with the layer.
    const bool closed =
        s.width == 0 && points[count - 1].x == points[0].x && points[count - 1].y == points[0].y;
    // Only a width of exactly 0 makes a polygon: a narrow wire whose ends meet gets no fill.
    painter_.polyline(points, picked, count, colour, picked_colour(colour), dash,
                      closed ? fill : nullptr);
}

// Sends each character's polygons to the sink, or to the painter when there is none. False means
// the sink asked to stop, and the remaining characters are then left out.
bool ObjectDrawing::glyphs(const Placement& where, const char* chars, int slots, long size,
                           long advance, int orientation, std::int64_t ref_x, std::int64_t ref_y,
                           int colour, std::uint8_t dash, const GlyphPolygonSink* sink) {
    // Each byte of a record gives at most one point, so an array of the record's size holds the
    // largest polygon.
    IntPoint points[font_record_size];
    const FontPoint reference{static_cast<long>(ref_x), static_cast<long>(ref_y)};
    for (int i = 0; i < slots; ++i) {
        const int code = static_cast<std::uint8_t>(chars[i]);
        // A code outside the font draws nothing, but its slot still takes up its advance, because
        // the place is worked out from i.
        if (code < font_first_code || code > font_last_code) continue;
        const std::uint8_t* record =
            font_.bytes.data() + static_cast<std::size_t>(font_record_offset(code));
        int at = 0;
        // A record is a row of polygons, each closed by the end byte; another end byte where a
        // polygon would begin ends the character.
        while (at < font_record_size && record[at] != font_end_byte) {
            int count = 0;
            for (; at < font_record_size && record[at] != font_end_byte; ++at) {
                // One byte holds a grid point, first coordinate in the high four bits: 0x53 is (5,
                // 3).
                const GridPoint g{record[at] >> 4, record[at] & 15};
                const FontPoint f =
                    place_character_point(g, i, size, advance, orientation, reference);
                std::int64_t x, y;
                where.apply(f.x, f.y, x, y);
                points[count++] = {to_int32(x), to_int32(y)};
            }
            ++at;  // the polygon's end
            if (sink) {
                if (!(*sink)(points, count)) return false;
            } else if (count >= 2) {
                painter_.polyline(points, nullptr, count, colour, picked_colour(colour), dash,
                                  nullptr);
            }
        }
    }
    return true;
}

void ObjectDrawing::text(const PathSummary& s) {
    PathRef p = store_.path_ref(s.number);
    if (!p || s.vertices < 1) return;
    // The minimum size is written back to the store, so drawing a text can change it. This comes
    // before the detail test, so it happens even when the text is then too small to draw.
    if (p.width() < min_text_size) p.set_width(static_cast<std::int32_t>(min_text_size));
    const long size = static_cast<long>(magnitude(p.width()));
    if (size <= window_.detail_limit) return;
    const std::int32_t flags = p.flags();
    const int layer = layer_of(flags);
    const int orientation = orientation_of(flags);
    // The first vertex is the reference point and each later one holds eight characters: 3
    // vertices give 16 slots.
    const long slots = 8L * (s.vertices - 1);
    const long advance = character_advance(size, style_.constants->text_spacing_ratio);

    std::int64_t ref_x = 0, ref_y = 0;
    bool picked = false;
    std::vector<char>& chars = memory_.text_chars;
    chars.resize(static_cast<std::size_t>(slots));
    const int stored = text_characters(store_, s.number, ref_x, ref_y, picked, chars.data(),
                                       static_cast<int>(slots));
    // The window test covers all the slots, including empty ones at the end, so the tested box can
    // be longer than the visible text.
    const OrientedPoint<std::int64_t> span =
        orient_point<std::int64_t>(orientation, slots * advance, size);
    std::int64_t x1, y1, x2, y2;
    placement.apply(ref_x, ref_y, x1, y1);
    placement.apply(ref_x + span.x, ref_y + span.y, x2, y2);
    if (!meets_window({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)})) {
        if (marking) p.set_flags(flags | path_flags::outside_view);
        return;
    }
    const int colour = colour_of(layer);
    if (style_.constants->switch_t) painter_.text_origin(x1, y1, colour);
    glyphs(placement, chars.data(), stored, size, advance, orientation, ref_x, ref_y,
           picked ? picked_colour(colour) : colour, dash_of(layer), nullptr);
}

// Returns true when there is nothing to give, such as for a path that is not a text, and false
// only when the sink stops it. No window or detail test applies. The sink runs while the
// characters are still being read from memory_.text_chars, so it must not draw or trace another
// text with the same memory.
bool ObjectDrawing::text_glyphs(int n, const GlyphPolygonSink& sink) {
    PathRef p = store_.path_ref(n);
    if (!p || n > store_.path_count || !(p.flags() & path_flags::text)) return true;
    if (p.width() < min_text_size) p.set_width(static_cast<std::int32_t>(min_text_size));
    const long size = static_cast<long>(magnitude(p.width()));
    const long advance = character_advance(size, style_.constants->text_spacing_ratio);
    const int vertices = store_.count_vertices(n);
    // Without this test, vertices - 1 would be -1 and turn into an enormous size below.
    if (vertices < 1) return true;
    std::vector<char>& chars = memory_.text_chars;
    chars.resize(static_cast<std::size_t>(8) * static_cast<std::size_t>(vertices - 1));
    std::int64_t ref_x = 0, ref_y = 0;
    bool picked = false;
    const int stored = text_characters(store_, n, ref_x, ref_y, picked, chars.data(),
                                       static_cast<int>(chars.size()));
    return glyphs(placement, chars.data(), stored, size, advance, orientation_of(p.flags()), ref_x,
                  ref_y, 0, solid_dash, &sink);
}

// The letter size is a twelfth of the mean of the two sides: a 1200 by 600 outline gives 1800 / 24
// = 75 before rounding. The outline is already placed, so the glyphs go through a default
// Placement.
void ObjectDrawing::instance_name(const char* name, const WorldRect& placed, int colour) {
    const long size = round_text_size(static_cast<long>(
        (magnitude(placed.right - placed.left) + magnitude(placed.top - placed.bottom)) / 24));
    if (size <= window_.detail_limit) return;
    const long advance = character_advance(size, style_.constants->text_spacing_ratio);
    glyphs(Placement{}, name, static_cast<int>(std::strlen(name)), size, advance, 0,
           placed.left + size / 2, placed.bottom, colour, solid_dash, nullptr);
}

void ObjectDrawing::layers(int cell, int only_layer, DrawingAbort& abort) {
    LayerIndex& ix = memory_.index;
    // The index is kept under the cell number alone, so it must be reset when the geometry behind
    // that number changes. A negative number rebuilds it on every call.
    if (cell < 0 || ix.cell != cell) {
        // Counting sort by layer, so that each layer's objects stay in store order.
        ix.box_start.fill(0);
        ix.path_start.fill(0);
        ix.box_largest.fill(-1);
        ix.path_largest.fill(-1);
        // Each count goes one place past its bucket, so that the running sums below turn counts
        // into starting places.
        store_.for_each_box([&](int, BoxRef b) { ++ix.box_start[bucket(b.flags()) + 1]; });
        ix.scratch.clear();
        ix.points.clear();
        ix.picked.clear();
        for (int n = 1; n <= store_.path_count; ++n) {
            ix.scratch.push_back(summarise_path(store_, n, ix.points, ix.picked));
            PathRef p = store_.path_ref(n);
            // A path without a record is counted in bucket 0. The loop that fills ix.paths must
            // choose the same bucket, or the starting places would be wrong.
            ++ix.path_start[(p ? bucket(p.flags()) : 0) + 1];
        }
        // With 2 boxes in bucket 0 and 3 in bucket 1 the starts become 0, 2, 5, so bucket 1 takes
        // places 2 to 4.
        for (std::size_t k = 1; k < ix.box_start.size(); ++k) {
            ix.box_start[k] += ix.box_start[k - 1];
            ix.path_start[k] += ix.path_start[k - 1];
        }
        ix.boxes.resize(static_cast<std::size_t>(ix.box_start.back()));
        ix.paths.resize(ix.scratch.size());
        // The copies move forward as places are filled, while the originals stay as the limits of
        // each layer.
        std::array<std::int32_t, 66> next_box = ix.box_start, next_path = ix.path_start;
        store_.for_each_box([&](int n, BoxRef b) {
            const std::int64_t w = magnitude(std::int64_t{b.right()} - b.left());
            const std::int64_t h = magnitude(std::int64_t{b.top()} - b.bottom());
            const std::size_t at = bucket(b.flags());
            ix.boxes[static_cast<std::size_t>(next_box[at]++)] = {static_cast<std::uint16_t>(n),
                                                                  extent_of(w, h)};
            // The largest extent lets a pass skip a whole layer with one comparison; a layer
            // without boxes stays at -1.
            ix.box_largest[at] = std::max(ix.box_largest[at], extent_of(w, h));
        });
        for (const PathSummary& s : ix.scratch) {
            PathRef p = store_.path_ref(s.number);
            const std::size_t at = p ? bucket(p.flags()) : 0;
            ix.paths[static_cast<std::size_t>(next_path[at]++)] = s;
            // A small text is still visited: drawing it stores its size back.
            ix.path_largest[at] =
                std::max(ix.path_largest[at], s.small_text ? INT32_MAX : s.extent);
        }
        ix.cell = cell;
    }

    // Every way out of the loop below is a break, so the flag is cleared at the end after an abort
    // too.
    in_layer_pass = true;
    const std::int32_t limit = window_.detail_limit;
    // Zero asks for all layers, and since the range starts at 1, bucket 0 is not visited.
    const int first = only_layer ? only_layer : 1, last = only_layer ? only_layer : 64;
    for (int layer = first; layer <= last; ++layer) {
        // A hidden layer is drawn only when it is the one asked for and even_hidden is set.
        if (!in_view(layer) && !(even_hidden && layer == only_layer)) continue;
        const auto at = static_cast<std::size_t>(layer);
        // A layer without objects is passed over without a check: the checks count the
        // objects, so that a small drawing never looks at the keyboard.
        if (ix.box_start[at] == ix.box_start[at + 1] && ix.path_start[at] == ix.path_start[at + 1])
            continue;
        bool stop = false;
        const std::int32_t boxes_end = ix.box_start[at + 1], paths_end = ix.path_start[at + 1];
        if (ix.box_largest[at] <= limit) {
            // Every box of the layer is too small: only the abort checks are left to make.
            stop = abort.count(boxes_end - ix.box_start[at]);
        } else {
            for (std::int32_t i = ix.box_start[at]; i < boxes_end; ++i) {
                // The check comes before the size test, so boxes too small to draw are counted as
                // well.
                if (abort.check()) {
                    stop = true;
                    break;
                }
                const LayerIndex::BoxEntry& b = ix.boxes[static_cast<std::size_t>(i)];
                if (b.extent > limit) box_body(b.number);
            }
        }
        // After an abort among the boxes this goes to the else branch, whose loop ends at once
        // because stop is set.
        if (!stop && ix.path_largest[at] <= limit) {
            stop = abort.count(paths_end - ix.path_start[at]);
        } else {
            for (std::int32_t i = ix.path_start[at]; i < paths_end && !stop; ++i) {
                if (abort.check()) {
                    stop = true;
                    break;
                }
                const PathSummary& s = ix.paths[static_cast<std::size_t>(i)];
                if (s.extent > limit) {
                    summarised_path(s, ix.points.data(), ix.picked.data());
                } else if (s.small_text) {
                    // This is the same change that drawing the text would make, so the stored
                    // width does not depend on the detail limit of the view.
                    if (PathRef p = store_.path_ref(s.number))
                        p.set_width(static_cast<std::int32_t>(min_text_size));
                }
            }
        }
        if (stop || abort.check()) break;
    }
    in_layer_pass = false;
}

}  // namespace zota
