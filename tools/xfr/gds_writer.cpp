/*
 * Turns the calls of a drawing export into GDSII records, gathered in one buffer that goes to the
 * output file in large pieces. The constructor puts down the library header, then each cell is a
 * begin_cell(), its elements and an end_cell(), and finish() closes the stream. Records must
 * follow the order the format fixes, so the calls inside each method cannot be swapped freely. A
 * failure does not interrupt the caller: it is kept in the writer's state and reported by ok(),
 * message() and finish().
 */
#include "tools/xfr/gds_writer.h"

namespace zota::xfr {

namespace {

// A threshold, not a limit: it is tested between whole elements, so the buffer can pass it by the
// size of the last one.
constexpr std::size_t flush_bytes = 1 << 20;

}  // namespace

GdsWriter::GdsWriter(AtomicFile& out, const GdsLibraryHeader& header) : out_(out), header_(header) {
    buffer_.int16(gds::header, 600);
    time_stamp(gds::bgnlib);
    buffer_.ascii(gds::libname, header_.name);
    const double units[2] = {header_.user_per_db, header_.metres_per_db};
    buffer_.reals(gds::units, units, 2);
}

void GdsWriter::time_stamp(int type) {
    const std::int16_t t[6] = {
        static_cast<std::int16_t>(header_.year),   static_cast<std::int16_t>(header_.month),
        static_cast<std::int16_t>(header_.day),    static_cast<std::int16_t>(header_.hour),
        static_cast<std::int16_t>(header_.minute), static_cast<std::int16_t>(header_.second)};
    std::int16_t both[12];
    // The format wants two times in a row, last modification and last access; both get the same
    // six values.
    for (int i = 0; i < 12; ++i)
        both[i] = t[i % 6];
    buffer_.int16s(type, both, 12);
}

void GdsWriter::fail(const std::string& text) {
    // The first failure keeps its message; later ones are mostly its consequences.
    if (!ok_) return;
    ok_ = false;
    message_ = text;
}

void GdsWriter::flush_if_full() {
    if (buffer_.bytes.size() < flush_bytes) return;
    if (!out_.write(buffer_.bytes)) fail("the file cannot be written");
    // Emptied even when the write failed, so memory stays bounded while the caller goes on.
    buffer_.bytes.clear();
}

void GdsWriter::begin_cell(int, const std::string& name) {
    cell_name_ = name;
    time_stamp(gds::bgnstr);
    buffer_.ascii(gds::strname, name);
}

void GdsWriter::element_layer(int type, int layer) {
    buffer_.record(type);
    buffer_.int16(gds::layer, static_cast<std::int16_t>(layer));
}

// On false the element stays open without its ENDEL, so callers return at once and the stream
// cannot be completed.
bool GdsWriter::put_points(const IntPoint* points, int count) {
    // A record's length is a 16-bit count of bytes with 4 for its header: 8191 points take 8 *
    // 8191 + 4 = 65532, one more would not fit.
    if (count > gds::max_xy_points) {
        fail("cell " + cell_name_ + ": a path of " + std::to_string(count) +
             " points does not fit a GDSII element (at most 8191)");
        return false;
    }
    xy_.resize(static_cast<std::size_t>(2 * count));
    for (int i = 0; i < count; ++i) {
        xy_[static_cast<std::size_t>(2 * i)] = points[i].x;
        xy_[static_cast<std::size_t>(2 * i + 1)] = points[i].y;
    }
    buffer_.xy(xy_.data(), count);
    return true;
}

void GdsWriter::box(int layer, std::int32_t left, std::int32_t bottom, std::int32_t right,
                    std::int32_t top) {
    element_layer(gds::boundary, layer);
    buffer_.int16(gds::datatype, 0);
    const std::int32_t xy[10] = {left, bottom, right, bottom, right, top, left, top, left, bottom};
    buffer_.xy(xy, 5);
    buffer_.record(gds::endel);
    flush_if_full();
}

void GdsWriter::wire(int layer, std::int32_t width, const IntPoint* points, int count) {
    element_layer(gds::path, layer);
    buffer_.int16(gds::datatype, 0);
    buffer_.int16(gds::pathtype, width < 0 ? 2 : 0);
    // Negated in 64 bits, because the lowest 32-bit value has no positive counterpart; it ends up
    // as INT32_MAX. A width of -40 gives PATHTYPE 2 and WIDTH 40.
    const std::int64_t w = width < 0 ? -static_cast<std::int64_t>(width) : width;
    buffer_.int32(gds::width, static_cast<std::int32_t>(w > INT32_MAX ? INT32_MAX : w));
    if (!put_points(points, count)) return;
    buffer_.record(gds::endel);
    flush_if_full();
}

void GdsWriter::polygon(int layer, const IntPoint* points, int count) {
    element_layer(gds::boundary, layer);
    buffer_.int16(gds::datatype, 0);
    // No closing point is added here: the caller's last point must repeat the first.
    if (!put_points(points, count)) return;
    buffer_.record(gds::endel);
    flush_if_full();
}

void GdsWriter::open_path(int layer, const IntPoint* points, int count) {
    element_layer(gds::path, layer);
    buffer_.int16(gds::datatype, 0);
    buffer_.int16(gds::pathtype, 0);
    buffer_.int32(gds::width, 0);
    if (!put_points(points, count)) return;
    buffer_.record(gds::endel);
    flush_if_full();
}

void GdsWriter::text(int layer, IntPoint at, std::string_view text, std::int32_t size,
                     int orientation) {
    element_layer(gds::text, layer);
    buffer_.int16(gds::texttype, 0);
    buffer_.bits(gds::presentation, gds::left_bottom);
    buffer_.bits(gds::strans, (orientation & 4) ? gds::reflection : 0);
    const double magnitude = size < 0 ? -static_cast<double>(size) : static_cast<double>(size);
    // A size of 25 at 0.1 user units per database unit gives MAG 2.5.
    buffer_.real8(gds::mag, magnitude * header_.user_per_db);
    if (orientation & 3) buffer_.real8(gds::angle, 90.0 * (orientation & 3));
    const std::int32_t xy[2] = {at.x, at.y};
    buffer_.xy(xy, 1);
    buffer_.ascii(gds::string, text);
    buffer_.record(gds::endel);
    flush_if_full();
}

void GdsWriter::instance(int, const std::string& name, std::int32_t x, std::int32_t y,
                         int orientation) {
    buffer_.record(gds::sref);
    buffer_.ascii(gds::sname, name);
    if (orientation != 0) {
        // Needed even without a mirror, since ANGLE may only follow a STRANS: orientation 1 gives
        // empty bits and 90 degrees, orientation 6 a reflection and then 180.
        buffer_.bits(gds::strans, (orientation & 4) ? gds::reflection : 0);
        if (orientation & 3) buffer_.real8(gds::angle, 90.0 * (orientation & 3));
    }
    const std::int32_t xy[2] = {x, y};
    buffer_.xy(xy, 1);
    buffer_.record(gds::endel);
    flush_if_full();
}

void GdsWriter::end_cell() {
    buffer_.record(gds::endstr);
    flush_if_full();
}

bool GdsWriter::finish() {
    buffer_.record(gds::endlib);
    // After an earlier failure the rest is dropped unwritten. Committing the file is left to the
    // caller.
    if (ok_ && !out_.write(buffer_.bytes)) fail("the file cannot be written");
    buffer_.bytes.clear();
    return ok_;
}

}  // namespace zota::xfr
