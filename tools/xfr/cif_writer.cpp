/*
 * Writes a drawing as CIF through a buffer that goes to the output file in large pieces. The
 * constructor puts a comment at the head; then each cell runs from begin_cell() through its shapes
 * and instances to end_cell(), and finish() adds the top-level calls and E. Coordinates go out as
 * whole basic units, and the scale in each DS, found by cif_scale_for(), turns them into
 * centimicrons. A failed write is remembered and reported by finish().
 */
#include "tools/xfr/cif_writer.h"

#include <cmath>
#include <cstdio>

namespace zota::xfr {

namespace {

constexpr std::size_t flush_bytes = 1 << 20;

void append_number(std::string& out, long long v) {
    char s[32];
    std::snprintf(s, sizeof s, " %lld", v);
    out += s;
}

}  // namespace

CifScale cif_scale_for(double metres_per_basic) {
    const double centimicrons = metres_per_basic / 1e-8;
    CifScale s;
    long b = 1;
    // Looks for the smallest power of ten that makes the scale a whole fraction. For 2.5
    // centimicrons, b = 1 leaves 0.5 over and b = 10 gives 25/10. One third fits no b up to
    // 1000000, so it falls through to 333333/1000000, marked inexact.
    for (int k = 0; k <= 6; ++k, b *= 10) {
        const double ab = centimicrons * static_cast<double>(b);
        const double a = std::round(ab);
        if (a >= 1 && std::fabs(ab - a) <= 1e-9 * ab) {
            s.a = static_cast<long>(a);
            s.b = b;
            return s;
        }
    }
    s.b = 1000000;
    const double a = std::round(centimicrons * 1e6);
    s.a = a < 1 ? 1 : static_cast<long>(a);
    s.exact = false;
    return s;
}

CifWriter::CifWriter(AtomicFile& out, const CifScale& scale, Notes& notes)
    : out_(out), scale_(scale), notes_(notes) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "(CIF written by xfrout: one unit is %ld/%ld centimicrons, a basic unit);\n",
                  scale_.a, scale_.b);
    buffer_ += line;
}

void CifWriter::flush_if_full() {
    if (buffer_.size() < flush_bytes) return;
    // After a failed write nothing more is sent, but the buffer is still cleared so that it can't
    // grow without bound.
    if (ok_ && !out_.write(buffer_)) {
        ok_ = false;
        message_ = "the file cannot be written";
    }
    buffer_.clear();
}

void CifWriter::begin_cell(int cell, const std::string& name) {
    char line[96];
    std::snprintf(line, sizeof line, "DS %d %ld %ld;\n9 %s;\n", cell, scale_.a, scale_.b,
                  name.c_str());
    buffer_ += line;
    // No layer is current in a new symbol, so its first shape writes an L again; read_cif() also
    // forgets the layer at DS.
    layer_ = -1;
}

void CifWriter::use_layer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    // The second 'L' belongs to the name: layer 5 is written as "L5", which read_cif() takes as
    // number 5.
    buffer_ += "L L" + std::to_string(layer) + ";\n";
}

void CifWriter::points(const IntPoint* p, int count) {
    for (int i = 0; i < count; ++i) {
        append_number(buffer_, p[i].x);
        append_number(buffer_, p[i].y);
    }
}

void CifWriter::box(int layer, std::int32_t left, std::int32_t bottom, std::int32_t right,
                    std::int32_t top) {
    use_layer(layer);
    // The sums are formed in 64 bits, because two 32-bit coordinates can overflow.
    const long long sx = static_cast<long long>(left) + right;
    const long long sy = static_cast<long long>(bottom) + top;
    // B is given by its centre, which must be a whole number. With left 0 and right 3 the centre
    // would be 1.5, so the four corners go out as a polygon instead.
    if (sx % 2 == 0 && sy % 2 == 0) {
        buffer_ += "B";
        append_number(buffer_, static_cast<long long>(right) - left);
        append_number(buffer_, static_cast<long long>(top) - bottom);
        append_number(buffer_, sx / 2);
        append_number(buffer_, sy / 2);
    } else {
        const IntPoint corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        buffer_ += "P";
        points(corners, 4);
    }
    buffer_ += ";\n";
    flush_if_full();
}

void CifWriter::wire(int layer, std::int32_t width, const IntPoint* p, int count) {
    use_layer(layer);
    // A negative width marks extended ends, which W stands for. Flush wires go out as their
    // outline.
    if (width < 0) {
        buffer_ += "W";
        append_number(buffer_, -static_cast<long long>(width));
        points(p, count);
        buffer_ += ";\n";
    } else {
        wide_path_outline(p, count, width, PathArithmetic::editor, outline_);
        if (outline_.count >= 2) {
            buffer_ += "P";
            // Outlines repeat their first point at the end, but P closes itself, so the last point
            // is left out.
            points(outline_.points, outline_.count - 1);
            buffer_ += ";\n";
        }
        notes_.count("wires with flush ends written as polygons (CIF wires have extended ends)");
    }
    flush_if_full();
}

void CifWriter::polygon(int layer, const IntPoint* p, int count) {
    use_layer(layer);
    buffer_ += "P";
    points(p, count > 1 ? count - 1 : count);
    buffer_ += ";\n";
    flush_if_full();
}

void CifWriter::open_path(int layer, const IntPoint* p, int count) {
    use_layer(layer);
    buffer_ += "W 0";
    points(p, count);
    buffer_ += ";\n";
    flush_if_full();
}

void CifWriter::text(int layer, IntPoint at, std::string_view text, std::int32_t, int) {
    std::string label;
    bool changed = false;
    for (char c : text) {
        const bool plain =
            c > ' ' && c != ';' && c != '(' && c != ')' && static_cast<unsigned char>(c) < 127;
        // The text is one word of the 94 command, so a blank would split it and a ';' would end
        // it: "a b;" becomes "a_b_".
        label += plain ? c : '_';
        changed = changed || !plain;
    }
    // Without a placeholder the x coordinate would be read as the text.
    if (label.empty()) {
        label = "_";
        changed = true;
    }
    if (changed) notes_.count("texts with blanks, ';', '(' or ')' written with '_' for them");
    notes_.count("texts written without their size and orientation (CIF texts have neither)");
    use_layer(layer);
    buffer_ += "94 " + label;
    append_number(buffer_, at.x);
    append_number(buffer_, at.y);
    buffer_ += ";\n";
    flush_if_full();
}

void CifWriter::instance(int cell, const std::string&, std::int32_t x, std::int32_t y,
                         int orientation) {
    static constexpr const char* turns[4] = {"", " R 0 1", " R -1 0", " R 0 -1"};
    buffer_ += "C " + std::to_string(cell);
    // The order matters: mirror, then turn, then move. Orientation 5 is M Y with R 0 1, which
    // takes (1, 2) to (1, -2) and then to (2, 1) before the translation.
    if (orientation & 4) buffer_ += " M Y";
    buffer_ += turns[orientation & 3];
    buffer_ += " T";
    append_number(buffer_, x);
    append_number(buffer_, y);
    buffer_ += ";\n";
    flush_if_full();
}

void CifWriter::end_cell() {
    buffer_ += "DF;\n";
    flush_if_full();
}

bool CifWriter::finish(const std::vector<int>& top_cells) {
    // These calls carry no transformation, so read_cif() makes no CIFTOP for them when each cell
    // is listed once.
    for (int cell : top_cells)
        buffer_ += "C " + std::to_string(cell) + ";\n";
    buffer_ += "E\n";
    if (ok_ && !out_.write(buffer_)) {
        ok_ = false;
        message_ = "the file cannot be written";
    }
    buffer_.clear();
    return ok_;
}

}  // namespace zota::xfr
