/*
 * Parses a GDSII stream into a Library. Bytes come from a GdsSource through a sliding window;
 * next() cuts out one checked record at a time, and read() hands it to the handler for the current
 * state: library, structure name, structure or element. Element records only fill element_, and at
 * ENDEL finish_element turns that into a box, path, text or placement of the current cell. The
 * first failure is recorded with its byte offset and stops the reading, whereas oddities that can
 * be lived with are counted in the library's notes. The read_gds overloads for memory and for a
 * file just wrap their input as a source.
 */
#include "tools/xfr/gds_reader.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/xfr/gds_format.h"

namespace zota::xfr {

namespace {

// `data` points into the reader's window, so a record must be used up before the next call of
// next() or ensure(), which may move the bytes.
struct Record {
    int type = 0;
    int data_type = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;  // data bytes
    // Position of the record's first header byte in the source, for messages.
    std::size_t offset = 0;
};

// The element being read, between its element record and ENDEL.
struct Element {
    int kind = -1;  // gds::boundary, path, sref, aref, text, node, box
    std::size_t offset = 0;
    // Tells an element without LAYER from one that really is on layer 0.
    bool has_layer = false;
    std::int32_t layer = 0, datatype = 0;
    double width = 0;
    bool absolute_width = false;
    int path_type = 0;
    double begin_extension = 0, end_extension = 0;
    std::vector<LibPoint> points;
    std::string name;  // SNAME
    std::string string;
    std::int32_t columns = 0, rows = 0;
    bool mirror = false, absolute_mag = false, absolute_angle = false;
    double mag = 1, angle = 0;
    // Tells a missing MAG from a MAG of 1; a text's size depends on the difference.
    bool has_mag = false;
    // A text without a PRESENTATION record therefore counts as left bottom and causes no note.
    std::uint16_t presentation = gds::left_bottom;

    // Every field returns to its default, but the three buffers are moved out and back so that
    // their memory serves the next element. Clearing them is essential: without it an SREF lacking
    // SNAME would place the cell named by the previous one.
    void reset() {
        std::vector<LibPoint> kept_points = std::move(points);
        std::string kept_name = std::move(name), kept_string = std::move(string);
        *this = Element();
        points = std::move(kept_points);
        points.clear();
        name = std::move(kept_name);
        name.clear();
        string = std::move(kept_string);
        string.clear();
    }
};

// Used for one read() of one source; the position, the state and the first error all live in the
// object.
class GdsReader {
  public:
    // The expected data types are copied into a flat table, so that next() needs one array access
    // per record for the check.
    GdsReader(GdsSource& source, Library& library) : source_(source), lib_(library) {
        for (int k = 0; k < 256; ++k)
            expected_types_[static_cast<std::size_t>(k)] =
                static_cast<std::int8_t>(gds_expected_data_type(k));
    }
    bool read(std::string& message);

  private:
    // A record is at most 65,535 bytes, so a window of a megabyte and a record always holds the
    // next record whole once ensure() has topped it up.
    static constexpr std::size_t window_bytes = (1 << 20) + 65536;
    // Makes at least `n` bytes available at pos_ (fewer only at the end of the source).
    std::size_t ensure(std::size_t n);
    bool next(Record& r);
    bool library_record(const Record& r);
    bool structure_record(const Record& r);
    bool element_record(const Record& r);
    // Most elements of a large file are plain BOUNDARY elements: LAYER, DATATYPE, XY and ENDEL,
    // nothing else. After a BOUNDARY record, takes such an element in one step when the next
    // records are exactly those (each well formed); otherwise leaves them to element_record.
    void plain_boundary();
    void finish_element();
    bool fail(const std::string& text, std::size_t offset);
    void pass_over(int type);
    // The reference must not be held across a call of cell_named, which may add a cell and move
    // the others.
    LibCell& cell() {
        return cell_index_ < 0 ? discarded_ : lib_.cells[static_cast<std::size_t>(cell_index_)];
    }

    // `i` counts values, not bytes, in this and the two functions below. None of them checks the
    // size: has_values, or a count taken from r.size, must come first.
    std::int16_t int16_at(const Record& r, std::size_t i) const {
        return load_be16(r.data + 2 * i);
    }
    std::int32_t int32_at(const Record& r, std::size_t i) const {
        return load_be32(r.data + 4 * i);
    }
    double real_at(const Record& r, std::size_t i) const { return decode_gds_real(r.data + 8 * i); }
    // Strips the NULs at the end, so "TOP" padded to four bytes compares equal to "TOP".
    static std::string text_of(const Record& r) {
        std::size_t n = r.size;
        while (n > 0 && r.data[n - 1] == 0)
            --n;
        return std::string(reinterpret_cast<const char*>(r.data), n);
    }
    // Data beyond what is needed passes and is ignored; too little records the failure, so a
    // caller can simply return false.
    bool has_values(const Record& r, std::size_t count, std::size_t bytes) {
        if (r.size >= count * bytes) return true;
        return fail(gds_record_name(r.type) + " is too short", r.offset);
    }

    GdsSource& source_;
    // Not filled first: only bytes the source gave are ever looked at.
    std::unique_ptr<std::uint8_t[]> window_{new std::uint8_t[window_bytes]};
    // pos_ <= end_ <= window_bytes holds throughout.
    std::size_t pos_ = 0, end_ = 0;  // the unread bytes of the window
    // base_ + pos_ is the source offset of the next unread byte and does not change when ensure()
    // shifts the window.
    std::size_t base_ = 0;           // the source's offset of window_[0]
    // Set once the source returns 0 bytes; it is not asked again after that.
    bool source_ended_ = false;
    std::array<std::int8_t, 256> expected_types_{};
    Library& lib_;
    std::string message_;
    bool failed_ = false;
    // Structures are refused until this is set, because finish_element divides by user_per_db.
    bool have_units_ = false;
    bool ended_ = false;
    // BGNSTR leads from library to structure_name, STRNAME on to structure, an element record to
    // element, ENDEL back to structure and ENDSTR back to library.
    enum class Where { library, structure_name, structure, element } where_ = Where::library;
    // The structure being read, by index: placing a structure not yet seen adds a cell and may
    // move the others. -1: a second definition, read into discarded_ and dropped.
    std::int64_t cell_index_ = -1;
    LibCell discarded_;
    Element element_;
};

// Keeps the first failure and ignores later ones. The result is always false, so callers can
// report and return in one statement.
bool GdsReader::fail(const std::string& text, std::size_t offset) {
    if (!failed_) {
        char at[48];
        std::snprintf(at, sizeof at, " (at byte %zu)", offset);
        message_ = text + at;
        failed_ = true;
    }
    return false;
}

void GdsReader::pass_over(int type) {
    lib_.notes.count(gds_record_name(type) + " records passed over");
}

// The unread rest is moved to the front before reading, which invalidates pointers into the
// window. `n` must not exceed window_bytes, or the loop could not reach it.
std::size_t GdsReader::ensure(std::size_t n) {
    if (end_ - pos_ >= n || source_ended_) return end_ - pos_;
    std::memmove(window_.get(), window_.get() + pos_, end_ - pos_);
    base_ += pos_;
    end_ -= pos_;
    pos_ = 0;
    while (end_ < n && !source_ended_) {
        // Asks for all the free space instead of just `n`, so one call on the source serves many
        // records. A short read is no end: the loop goes on until `n` bytes are there or nothing
        // more comes.
        const std::size_t got = source_.read(window_.get() + end_, window_bytes - end_);
        end_ += got;
        if (got == 0) source_ended_ = true;
    }
    return end_ - pos_;
}

// Leaves pos_ behind the record it returns. The header is checked before the body is fetched, and
// the type before the data size.
bool GdsReader::next(Record& r) {
    const std::size_t offset = base_ + pos_;
    if (ensure(4) < 4) {
        if (source_.failed()) return fail("the file cannot be read", offset);
        return fail("the file ends before ENDLIB", offset);
    }
    // load_be16 is signed: without the cast a length of 40,000 would read as -25,536.
    const std::size_t length = static_cast<std::uint16_t>(load_be16(window_.get() + pos_));
    if (length < 4 || (length & 1))
        return fail("a record of length " + std::to_string(length), offset);
    if (ensure(length) < length) {
        if (source_.failed()) return fail("the file cannot be read", offset);
        return fail("the file ends inside a record", offset);
    }
    // Taken only now, as the second ensure() may have moved the bytes.
    const std::uint8_t* at = window_.get() + pos_;
    r.type = at[2];
    r.data_type = at[3];
    r.data = at + 4;
    r.size = length - 4;
    r.offset = offset;
    pos_ += length;
    const int expected = expected_types_[static_cast<std::size_t>(r.type)];
    if (expected < 0) return fail("an unknown record type " + gds_record_name(r.type), r.offset);
    if (r.data_type != expected)
        return fail(gds_record_name(r.type) + " with data type " + std::to_string(r.data_type),
                    r.offset);
    // Every data type's element is a power of two bytes long.
    static constexpr std::size_t element_bytes[] = {1, 2, 2, 4, 4, 8, 1};
    // The mask works because each size is a power of two: 10 bytes of 32-bit integers give 10 & 3
    // = 2 and are refused. For types of size 1 the mask is 0 and any size passes.
    if ((r.size & (element_bytes[expected] - 1)) != 0)
        return fail(gds_record_name(r.type) + " of " + std::to_string(r.size) + " data bytes",
                    r.offset);
    return true;
}

// Returns false with the first failure in `message`; the library then keeps whatever was read
// before it.
bool GdsReader::read(std::string& message) {
    Record r;
    if (!next(r) || r.type != gds::header) {
        // Cleared so that fail() stores this message in place of the one next() may have left.
        failed_ = false;
        fail("not a GDSII stream: it does not start with a HEADER record", 0);
        message = message_;
        return false;
    }
    // Stops at ENDLIB, so padding behind it is never taken for records.
    while (!ended_) {
        if (!next(r)) break;
        bool ok = true;
        switch (where_) {
            case Where::library:
                ok = library_record(r);
                break;
            case Where::structure_name:
                if (r.type != gds::strname) {
                    ok = fail("BGNSTR without STRNAME", r.offset);
                    break;
                }
                {
                    const std::string name = text_of(r);
                    const std::uint32_t index = lib_.cell_named(name);
                    // A cell can exist already because an earlier structure placed it; `defined`
                    // tells that from a structure that has been read.
                    if (lib_.cells[index].defined) {
                        lib_.notes.count("second definitions of a structure passed over");
                        discarded_ = LibCell();
                        // From here to ENDSTR cell() yields discarded_, so the records of the
                        // second definition are still checked but do not reach the first.
                        cell_index_ = -1;
                    } else {
                        cell_index_ = index;
                        lib_.cells[index].defined = true;
                        // Cells may be created by placements first, so the order in which the file
                        // defines them is kept separately.
                        lib_.definition_order.push_back(index);
                    }
                }
                where_ = Where::structure;
                break;
            case Where::structure:
                ok = structure_record(r);
                break;
            case Where::element:
                ok = element_record(r);
                break;
        }
        if (!ok) break;
    }
    message = message_;
    return !failed_;
}

bool GdsReader::library_record(const Record& r) {
    switch (r.type) {
        case gds::bgnlib:
        case gds::libname:
            return true;
        case gds::units: {
            if (!has_values(r, 2, 8)) return false;
            const double user = real_at(r, 0), metres = real_at(r, 1);
            // Written as !(x > 0) so that a NaN would be refused along with zero and negative
            // sizes.
            if (!(user > 0) || !(metres > 0) || !std::isfinite(user) || !std::isfinite(metres))
                return fail("UNITS are not two sizes above 0", r.offset);
            lib_.user_per_db = user;
            lib_.metres_per_db = metres;
            have_units_ = true;
            return true;
        }
        case gds::bgnstr:
            if (!have_units_) return fail("a structure before UNITS", r.offset);
            where_ = Where::structure_name;
            return true;
        case gds::endlib:
            ended_ = true;
            return true;
        case gds::reflibs:
        case gds::fonts:
        case gds::attrtable:
        case gds::generations:
        case gds::format:
        case gds::mask:
        case gds::endmasks:
        case gds::libdirsize:
        case gds::srfname:
        case gds::libsecur:
        case gds::header:
            // read() has already consumed the HEADER that opens the stream, so one met here is a
            // repeat.
            if (r.type == gds::header) return fail("a second HEADER", r.offset);
            pass_over(r.type);
            return true;
        default:
            return fail(gds_record_name(r.type) + " outside a structure", r.offset);
    }
}

bool GdsReader::structure_record(const Record& r) {
    switch (r.type) {
        case gds::endstr:
            where_ = Where::library;
            return true;
        case gds::boundary:
        case gds::path:
        case gds::sref:
        case gds::aref:
        case gds::text:
        case gds::node:
        case gds::box:
            // The element's buffers are kept from one element to the next.
            element_.reset();
            element_.kind = r.type;
            element_.offset = r.offset;
            // Must precede plain_boundary(), which sets the state back to structure when it has
            // taken the whole element.
            where_ = Where::element;
            if (r.type == gds::boundary) plain_boundary();
            return true;
        case gds::strclass:
            pass_over(r.type);
            return true;
        default:
            return fail(gds_record_name(r.type) + " outside an element", r.offset);
    }
}

// Looks ahead without consuming: pos_ moves only after all four records have matched. Anything
// unusual is left in place, so element_record sees it from the start and errors are reported in
// one place.
void GdsReader::plain_boundary() {
    // LAYER and DATATYPE (6 bytes each) and the head of XY.
    if (ensure(16) < 16) return;
    const std::uint8_t* p = window_.get() + pos_;
    static constexpr std::uint8_t layer_head[4] = {0, 6, gds::layer, gds::int16};
    static constexpr std::uint8_t datatype_head[4] = {0, 6, gds::datatype, gds::int16};
    // Bytes 0 to 5 are LAYER and 6 to 11 DATATYPE; the XY length is at 12, its type at 14, its
    // data type at 15 and its points start at 16.
    if (std::memcmp(p, layer_head, 4) != 0 || std::memcmp(p + 6, datatype_head, 4) != 0 ||
        p[14] != gds::xy || p[15] != gds::int32)
        return;
    const std::size_t xy_length = static_cast<std::uint16_t>(load_be16(p + 12));
    if (xy_length < 4 || (xy_length - 4) % 8 != 0) return;
    // Five points give an XY of 4 + 40 = 44 bytes and a total of 12 + 44 + 4 = 60, the last four
    // being ENDEL.
    const std::size_t total = 12 + xy_length + 4;
    if (ensure(total) < total) return;
    // Fetched again because ensure() may have moved the window.
    p = window_.get() + pos_;
    static constexpr std::uint8_t endel[4] = {0, 4, gds::endel, gds::no_data};
    if (std::memcmp(p + 12 + xy_length, endel, 4) != 0) return;
    Element& e = element_;
    e.layer = load_be16(p + 4);
    e.datatype = load_be16(p + 10);
    e.has_layer = true;
    const std::size_t n = (xy_length - 4) / 8;
    e.points.resize(n);
    const std::uint8_t* xy = p + 16;
    for (std::size_t i = 0; i < n; ++i)
        e.points[i] = {static_cast<double>(load_be32(xy + 8 * i)),
                       static_cast<double>(load_be32(xy + 8 * i + 4))};
    // Consumes the four records together, then ends the element just as ENDEL does in
    // element_record.
    pos_ += total;
    finish_element();
    where_ = Where::structure;
}

// Stores values only; what they mean depends on the element's kind and is settled in
// finish_element. Records may come in any order, and a repeated one replaces the earlier value.
bool GdsReader::element_record(const Record& r) {
    Element& e = element_;
    switch (r.type) {
        case gds::endel:
            finish_element();
            where_ = Where::structure;
            return true;
        case gds::layer:
            if (!has_values(r, 1, 2)) return false;
            e.layer = int16_at(r, 0);
            e.has_layer = true;
            return true;
        // All four kinds of type number share one field, as a layer is identified by the pair of
        // layer and type whatever the element.
        case gds::datatype:
        case gds::texttype:
        case gds::boxtype:
        case gds::nodetype:
            if (!has_values(r, 1, 2)) return false;
            e.datatype = int16_at(r, 0);
            return true;
        case gds::width: {
            if (!has_values(r, 1, 4)) return false;
            // A negative WIDTH is absolute, not scaled by a placement's magnification: -200 is
            // stored as 200 with the flag set. Converting to double before fabs avoids the
            // overflow of negating the smallest 32-bit value.
            const std::int32_t w = int32_at(r, 0);
            e.absolute_width = w < 0;
            e.width = std::fabs(static_cast<double>(w));
            return true;
        }
        case gds::pathtype:
            if (!has_values(r, 1, 2)) return false;
            e.path_type = int16_at(r, 0);
            return true;
        case gds::bgnextn:
        case gds::endextn:
            if (!has_values(r, 1, 4)) return false;
            (r.type == gds::bgnextn ? e.begin_extension : e.end_extension) = int32_at(r, 0);
            return true;
        case gds::xy: {
            // Bytes that do not make a whole point are dropped: next() ensures only a multiple of
            // 4, so 12 bytes give one point.
            const std::size_t n = r.size / 8;
            e.points.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                e.points[i] = {static_cast<double>(int32_at(r, 2 * i)),
                               static_cast<double>(int32_at(r, 2 * i + 1))};
            return true;
        }
        case gds::sname:
            e.name = text_of(r);
            return true;
        case gds::string:
            e.string = text_of(r);
            return true;
        case gds::colrow:
            if (!has_values(r, 2, 2)) return false;
            // COLROW holds the columns first, then the rows, each as a signed 16-bit number.
            e.columns = int16_at(r, 0);
            e.rows = int16_at(r, 1);
            return true;
        case gds::strans: {
            if (!has_values(r, 1, 2)) return false;
            const auto bits = static_cast<std::uint16_t>(int16_at(r, 0));
            e.mirror = (bits & gds::reflection) != 0;
            e.absolute_mag = (bits & gds::absolute_mag) != 0;
            e.absolute_angle = (bits & gds::absolute_angle) != 0;
            return true;
        }
        case gds::mag:
            if (!has_values(r, 1, 8)) return false;
            e.mag = real_at(r, 0);
            e.has_mag = true;
            return true;
        case gds::angle:
            if (!has_values(r, 1, 8)) return false;
            e.angle = real_at(r, 0);
            return true;
        case gds::presentation:
            if (!has_values(r, 1, 2)) return false;
            e.presentation = static_cast<std::uint16_t>(int16_at(r, 0));
            return true;
        // These have no place in the library, so they are counted and the element is kept.
        case gds::elflags:
        case gds::plex:
        case gds::propattr:
        case gds::propvalue:
        case gds::spacing:
        case gds::textnode:
            pass_over(r.type);
            return true;
        // Reached by records the format knows but not here; a BGNSTR before ENDEL, for example,
        // ends the reading.
        default:
            return fail(gds_record_name(r.type) + " inside an element", r.offset);
    }
}

// (0,0) (10,0) (10,5) (0,5) (0,0) passes with start 0, and the same outline begun upwards passes
// with start 1. Exact comparison is sound since the coordinates are 32-bit integers, which a
// double holds exactly. Outlines without area pass too.
bool is_rectangle(const std::vector<LibPoint>& p) {
    if (p.size() != 5 || p[0].x != p[4].x || p[0].y != p[4].y) return false;
    // Edges alternate between horizontal and vertical, starting with either.
    for (int start = 0; start < 2; ++start) {
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
            const bool horizontal = ((i + start) & 1) == 0;
            ok = horizontal
                     ? p[static_cast<std::size_t>(i)].y == p[static_cast<std::size_t>(i + 1)].y
                     : p[static_cast<std::size_t>(i)].x == p[static_cast<std::size_t>(i + 1)].x;
        }
        if (ok) return true;
    }
    return false;
}

// Adds the gathered element to the current cell, or drops it with a note when something essential
// is missing. It may change element_, which is reset before the next element.
void GdsReader::finish_element() {
    Element& e = element_;
    // Used for the wording of the notes alone; a NODE leaves before it is needed.
    const char* kind = e.kind == gds::boundary ? "BOUNDARY"
                       : e.kind == gds::path   ? "PATH"
                       : e.kind == gds::text   ? "TEXT"
                       : e.kind == gds::box    ? "BOX"
                       : e.kind == gds::sref   ? "SREF"
                                               : "AREF";
    if (e.kind == gds::node) {
        lib_.notes.count("NODE elements passed over");
        return;
    }
    // Everything below relies on at least one point.
    if (e.points.empty()) {
        lib_.notes.count(std::string(kind) + " elements without XY passed over");
        return;
    }
    if (e.kind == gds::sref || e.kind == gds::aref) {
        LibRef ref;
        if (e.name.empty()) {
            lib_.notes.count(std::string(kind) + " elements without SNAME passed over");
            return;
        }
        if (!std::isfinite(e.angle) || !std::isfinite(e.mag) || e.mag == 0) {
            lib_.notes.count(std::string(kind) +
                             " elements with a damaged MAG or ANGLE passed over");
            return;
        }
        if (e.absolute_mag || e.absolute_angle)
            lib_.notes.count("placements with an absolute MAG or ANGLE taken as relative");
        // May add a cell and so move the others, which is why cell() is not called until the
        // placement is complete.
        ref.cell = lib_.cell_named(e.name);
        ref.origin = e.points[0];
        ref.mirror = e.mirror;
        ref.angle = e.angle;
        // The sign of MAG is dropped; mirroring comes from STRANS only.
        ref.mag = std::fabs(e.mag);
        if (e.kind == gds::aref) {
            if (e.points.size() < 3 || e.columns < 1 || e.rows < 1) {
                lib_.notes.count("AREF elements without three points or COLROW passed over");
                return;
            }
            ref.columns = e.columns;
            ref.rows = e.rows;
            // The spans reach across the whole array, not one step: three columns with the second
            // point 300 to the right of the first give a span of 300 and a pitch of 100.
            ref.column_span = {e.points[1].x - e.points[0].x, e.points[1].y - e.points[0].y};
            ref.row_span = {e.points[2].x - e.points[0].x, e.points[2].y - e.points[0].y};
        }
        cell().refs.push_back(ref);
        return;
    }
    LibCell& c = cell();
    if (!e.has_layer)
        lib_.notes.count(std::string(kind) + " elements without LAYER put on layer 0");
    const int layer = lib_.layer_index({e.layer, e.datatype, {}});
    // A BOX becomes its bounding box whatever its points are, while a BOUNDARY must be an exact
    // rectangle, so no shape is altered.
    if (e.kind == gds::box || (e.kind == gds::boundary && is_rectangle(e.points))) {
        LibBox b;
        b.layer = layer;
        // Starting from the first point makes the extents right for any direction and starting
        // corner.
        b.left = b.right = e.points[0].x;
        b.bottom = b.top = e.points[0].y;
        for (const LibPoint& p : e.points) {
            if (p.x < b.left) b.left = p.x;
            if (p.x > b.right) b.right = p.x;
            if (p.y < b.bottom) b.bottom = p.y;
            if (p.y > b.top) b.top = p.y;
        }
        c.boxes.push_back(b);
        return;
    }
    LibPath path;
    path.layer = layer;
    if (e.kind == gds::boundary) {
        const LibPoint& a = e.points.front();
        const LibPoint& z = e.points.back();
        if (a.x != z.x || a.y != z.y) {
            lib_.notes.count("BOUNDARY elements that do not close closed");
            // `a` refers into the vector that grows here, which push_back must cope with;
            // afterwards neither `a` nor `z` may be used, as the points can have moved.
            e.points.push_back(a);
        }
        path.kind = LibPath::Kind::polygon;
    } else if (e.kind == gds::path) {
        path.kind = LibPath::Kind::wire;
        // Without a WIDTH record this is 0, and the path is still stored as a wire.
        path.width = e.width;
        path.absolute_width = e.absolute_width;
        switch (e.path_type) {
            case 0:
                path.ends = PathEnds::flush;
                break;
            case 1:
                path.ends = PathEnds::round;
                break;
            case 2:
                path.ends = PathEnds::extended;
                break;
            case 4:
                // The two extensions are copied for PATHTYPE 4 alone; with other types BGNEXTN and
                // ENDEXTN have no effect.
                path.ends = PathEnds::custom;
                path.begin_extension = e.begin_extension;
                path.end_extension = e.end_extension;
                break;
            default:
                lib_.notes.count("PATH elements of an unknown PATHTYPE taken as flush ended");
                path.ends = PathEnds::flush;
                break;
        }
    } else {
        path.kind = LibPath::Kind::text;
        // A text has one reference point; any further points are dropped so that path.count
        // becomes 1.
        e.points.resize(1);
        LibText t;
        t.string = e.string;
        t.mirror = e.mirror;
        t.angle = std::isfinite(e.angle) ? e.angle : 0;
        const double mag = std::isfinite(e.mag) ? std::fabs(e.mag) : 0;
        // MAG is taken as a height in user units: with 0.001 user units per database unit, a MAG
        // of 2 gives 2000 database units. Without MAG the size is 0.
        t.size = e.has_mag ? mag / lib_.user_per_db : 0;
        // The low four bits hold the vertical and horizontal justification; the font bits above
        // them are ignored.
        if ((e.presentation & 0x000f) != gds::left_bottom)
            lib_.notes.count(
                "texts justified other than left bottom kept at their reference point");
        // The index is taken before the push, so it is that of the text about to be added.
        path.text = static_cast<std::uint32_t>(c.texts.size());
        c.texts.push_back(std::move(t));
    }
    // All paths of a cell share one point array and name their part by start and count; unlike
    // pointers, these stay valid as the array grows.
    path.first = static_cast<std::uint32_t>(c.points.size());
    path.count = static_cast<std::uint32_t>(e.points.size());
    c.points.insert(c.points.end(), e.points.begin(), e.points.end());
    c.paths.push_back(path);
}

}  // namespace

// The library may be partly filled when this returns false, so check the result before using it.
bool read_gds(GdsSource& source, Library& library, std::string& message) {
    GdsReader reader(source, library);
    return reader.read(message);
}

bool read_gds(const std::uint8_t* data, std::size_t size, Library& library, std::string& message) {
    class Memory : public GdsSource {
      public:
        Memory(const std::uint8_t* d, std::size_t n) : data_(d), left_(n) {}
        std::size_t read(std::uint8_t* into, std::size_t most) override {
            const std::size_t n = most < left_ ? most : left_;
            // Skipped for 0 bytes, because memcpy must not be given a null pointer even then, and
            // an empty input may come with one. The 0 returned tells ensure() that the source has
            // ended.
            if (n) std::memcpy(into, data_, n);
            data_ += n;
            left_ -= n;
            return n;
        }

      private:
        const std::uint8_t* data_;
        std::size_t left_;
    } source(data, size);
    return read_gds(source, library, message);
}

// Reads from the file's current position and leaves it open for the caller. The file must be open
// in binary mode where the platform distinguishes it.
bool read_gds(std::FILE* file, Library& library, std::string& message) {
    class File : public GdsSource {
      public:
        explicit File(std::FILE* f) : file_(f) {}
        std::size_t read(std::uint8_t* into, std::size_t most) override {
            return std::fread(into, 1, most, file_);
        }
        // fread returns 0 both at the end and on an error; this lets next() report an unreadable
        // file instead of one that ends too soon.
        bool failed() const override { return std::ferror(file_) != 0; }

      private:
        std::FILE* file_;
    } source(file);
    return read_gds(source, library, message);
}

}  // namespace zota::xfr
