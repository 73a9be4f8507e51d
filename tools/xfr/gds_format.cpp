/*
 * Holds the table of GDSII record types with the lookups built on it, the conversion between
 * double and the format's 8-byte real, and the builder that appends encoded records to a byte
 * buffer. The lookups go through an index computed at compile time. In the builder each public
 * method writes a header through head() and then exactly the data bytes it announced, since a
 * reader finds the next record by that length alone.
 */
#include "tools/xfr/gds_format.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace zota::xfr {

namespace {

// One row per record type; data_type is the single data type that goes with it.
struct RecordType {
    int type;
    const char* name;
    int data_type;
};

// Every record type of the format, as far as version 7 names them.
constexpr RecordType record_types[] = {
    {0x00, "HEADER", gds::int16},       {0x01, "BGNLIB", gds::int16},
    {0x02, "LIBNAME", gds::ascii},      {0x03, "UNITS", gds::real8},
    {0x04, "ENDLIB", gds::no_data},     {0x05, "BGNSTR", gds::int16},
    {0x06, "STRNAME", gds::ascii},      {0x07, "ENDSTR", gds::no_data},
    {0x08, "BOUNDARY", gds::no_data},   {0x09, "PATH", gds::no_data},
    {0x0a, "SREF", gds::no_data},       {0x0b, "AREF", gds::no_data},
    {0x0c, "TEXT", gds::no_data},       {0x0d, "LAYER", gds::int16},
    {0x0e, "DATATYPE", gds::int16},     {0x0f, "WIDTH", gds::int32},
    {0x10, "XY", gds::int32},           {0x11, "ENDEL", gds::no_data},
    {0x12, "SNAME", gds::ascii},        {0x13, "COLROW", gds::int16},
    {0x14, "TEXTNODE", gds::no_data},   {0x15, "NODE", gds::no_data},
    {0x16, "TEXTTYPE", gds::int16},     {0x17, "PRESENTATION", gds::bit_array},
    {0x18, "SPACING", gds::int16},      {0x19, "STRING", gds::ascii},
    {0x1a, "STRANS", gds::bit_array},   {0x1b, "MAG", gds::real8},
    {0x1c, "ANGLE", gds::real8},        {0x1d, "UINTEGER", gds::int32},
    {0x1e, "USTRING", gds::ascii},      {0x1f, "REFLIBS", gds::ascii},
    {0x20, "FONTS", gds::ascii},        {0x21, "PATHTYPE", gds::int16},
    {0x22, "GENERATIONS", gds::int16},  {0x23, "ATTRTABLE", gds::ascii},
    {0x24, "STYPTABLE", gds::ascii},    {0x25, "STRTYPE", gds::int16},
    {0x26, "ELFLAGS", gds::bit_array},  {0x27, "ELKEY", gds::int32},
    {0x28, "LINKTYPE", gds::int16},     {0x29, "LINKKEYS", gds::int32},
    {0x2a, "NODETYPE", gds::int16},     {0x2b, "PROPATTR", gds::int16},
    {0x2c, "PROPVALUE", gds::ascii},    {0x2d, "BOX", gds::no_data},
    {0x2e, "BOXTYPE", gds::int16},      {0x2f, "PLEX", gds::int32},
    {0x30, "BGNEXTN", gds::int32},      {0x31, "ENDEXTN", gds::int32},
    {0x32, "TAPENUM", gds::int16},      {0x33, "TAPECODE", gds::int16},
    {0x34, "STRCLASS", gds::bit_array}, {0x35, "RESERVED", gds::int32},
    {0x36, "FORMAT", gds::int16},       {0x37, "MASK", gds::ascii},
    {0x38, "ENDMASKS", gds::no_data},   {0x39, "LIBDIRSIZE", gds::int16},
    {0x3a, "SRFNAME", gds::ascii},      {0x3b, "LIBSECUR", gds::int16},
};

// Index of each record type in record_types, -1 for the types the format does not name.
struct TypeIndex {
    // Signed bytes are enough, as the table has far fewer than 128 rows and -1 marks a gap.
    std::array<std::int8_t, 256> index{};
    // The fill with -1 must come before the rows are entered, or types without a row would point
    // at row 0, HEADER.
    constexpr TypeIndex() {
        for (auto& i : index)
            i = -1;
        for (std::size_t k = 0; k < sizeof record_types / sizeof record_types[0]; ++k)
            index[static_cast<std::size_t>(record_types[k].type)] = static_cast<std::int8_t>(k);
    }
};
constexpr TypeIndex type_index;

// Accepts any int, so callers need no range test; values outside one byte count as unnamed.
const RecordType* find_type(int type) {
    if (type < 0 || type > 255) return nullptr;
    const int k = type_index.index[static_cast<std::size_t>(type)];
    return k < 0 ? nullptr : &record_types[k];
}

}  // namespace

std::string gds_record_name(int type) {
    if (const RecordType* r = find_type(type)) return r->name;
    char text[24];
    // Just the low byte is printed, so the text always fits the array.
    std::snprintf(text, sizeof text, "record 0x%02x", type & 0xff);
    return text;
}

int gds_expected_data_type(int type) {
    const RecordType* r = find_type(type);
    return r ? r->data_type : -1;
}

// Example: 1.0 gives f = 0.5 and k = 1, so e = 1 and the mantissa is 0.5 * 2^(1 - 4 + 56) = 2^52.
// The first byte is 1 + 64 = 0x41, the second 0x10 and the rest are 0.
void encode_gds_real(double value, std::uint8_t out[8]) {
    for (int i = 0; i < 8; ++i)
        out[i] = 0;
    // Zero is eight zero bytes, which the loop above has already stored; negative zero loses its
    // sign.
    if (std::isnan(value) || value == 0) return;
    const bool negative = value < 0;
    double v = std::fabs(value);
    // v = f * 2^k with 0.5 <= f < 1; the base-16 exponent e makes v / 16^e lie in [1/16, 1).
    int k = 0;
    const double f = std::frexp(v, &k);
    // This is k / 4 rounded up. Integer division rounds toward zero, so the two signs need
    // different forms: k = 1 and k = 4 give 1, k = 5 gives 2, k = -3 gives 0 and k = -4 gives -1.
    int e = k >= 0 ? (k + 3) / 4 : -((-k) / 4);
    std::uint64_t mantissa = 0;
    // Infinity is tested by itself because frexp leaves k unspecified for it.
    if (std::isinf(v) || e > 63) {
        e = 63;
        mantissa = (std::uint64_t{1} << 56) - 1;
    } else {
        // k - 4e lies between -3 and 0, so at most three leading bits of the 56 are zero and the
        // 53 bits of a double fit without loss.
        double m = std::ldexp(f, k - 4 * e + 56);
        mantissa = static_cast<std::uint64_t>(std::llround(m));
        if (mantissa >= (std::uint64_t{1} << 56)) {
            mantissa >>= 4;
            ++e;
        }
        if (e > 63) {
            e = 63;
            mantissa = (std::uint64_t{1} << 56) - 1;
        }
        // Below the smallest exponent the mantissa loses digits until nothing is left.
        while (e < -64 && mantissa != 0) {
            // Dropping one hex digit while raising e by one keeps the value, apart from the digit
            // lost.
            mantissa >>= 4;
            ++e;
        }
        // The bytes are still all zero here, so a value too small for the format becomes plain
        // zero without a sign.
        if (mantissa == 0) return;
    }
    // e is now between -64 and 63, so e + 64 fits the seven bits below the sign.
    out[0] = static_cast<std::uint8_t>((negative ? 0x80 : 0) | (e + 64));
    for (int i = 7; i >= 1; --i) {
        out[i] = static_cast<std::uint8_t>(mantissa & 0xff);
        mantissa >>= 8;
    }
}

// Undoes the encoding: 0x41 0x10 followed by zeros has e = 1 and mantissa 2^52, and 2^52 * 2^(4 -
// 56) = 1. The mantissa need not be normalised, and whatever the eight bytes hold, the result is
// finite.
double decode_gds_real(const std::uint8_t in[8]) {
    std::uint64_t mantissa = 0;
    for (int i = 1; i < 8; ++i)
        mantissa = (mantissa << 8) | in[i];
    const int e = (in[0] & 0x7f) - 64;
    const double v = std::ldexp(static_cast<double>(mantissa), 4 * e - 56);
    return (in[0] & 0x80) ? -v : v;
}

// Writes the high byte first whatever the machine's byte order. Only the low 16 bits count, so
// negative values survive as two's complement.
void GdsRecordBuffer::put16(std::uint32_t v) {
    bytes.push_back(static_cast<char>((v >> 8) & 0xff));
    bytes.push_back(static_cast<char>(v & 0xff));
}

void GdsRecordBuffer::put32(std::uint32_t v) {
    put16(v >> 16);
    put16(v & 0xffff);
}

// The length includes the header itself: one 32-bit integer gives 4 + 4 = 8. `data_bytes` must be
// even and at most 65,531, because put16 keeps no more than 16 bits of the sum.
void GdsRecordBuffer::head(int type, int data_type, std::size_t data_bytes) {
    put16(static_cast<std::uint32_t>(4 + data_bytes));
    bytes.push_back(static_cast<char>(type));
    bytes.push_back(static_cast<char>(data_type));
}

void GdsRecordBuffer::record(int type) {
    head(type, gds::no_data, 0);
}

void GdsRecordBuffer::int16(int type, std::int16_t value) {
    head(type, gds::int16, 2);
    put16(static_cast<std::uint16_t>(value));
}

void GdsRecordBuffer::int16s(int type, const std::int16_t* values, int count) {
    head(type, gds::int16, static_cast<std::size_t>(2 * count));
    for (int i = 0; i < count; ++i)
        put16(static_cast<std::uint16_t>(values[i]));
}

void GdsRecordBuffer::int32(int type, std::int32_t value) {
    head(type, gds::int32, 4);
    put32(static_cast<std::uint32_t>(value));
}

void GdsRecordBuffer::bits(int type, std::uint16_t value) {
    head(type, gds::bit_array, 2);
    put16(value);
}

void GdsRecordBuffer::real8(int type, double value) {
    reals(type, &value, 1);
}

// Two reals, as in UNITS, make a record of 4 + 16 = 20 bytes.
void GdsRecordBuffer::reals(int type, const double* values, int count) {
    head(type, gds::real8, static_cast<std::size_t>(8 * count));
    for (int i = 0; i < count; ++i) {
        std::uint8_t b[8];
        encode_gds_real(values[i], b);
        bytes.append(reinterpret_cast<const char*>(b), 8);
    }
}

void GdsRecordBuffer::ascii(int type, std::string_view text) {
    // The padding has to be counted in the header as well: "TOP" has 3 characters, so n is 4, the
    // record is 8 bytes long and one NUL follows the text.
    const std::size_t n = text.size() + (text.size() & 1);
    head(type, gds::ascii, n);
    bytes.append(text.data(), text.size());
    if (text.size() & 1) bytes.push_back('\0');
}

// `count` is in points, so 2 * count integers are read from `coordinates`. 8191 points give a
// length of 65,532; one more would not fit the 16-bit field.
void GdsRecordBuffer::xy(const std::int32_t* coordinates, int count) {
    head(gds::xy, gds::int32, static_cast<std::size_t>(8 * count));
    for (int i = 0; i < 2 * count; ++i)
        put32(static_cast<std::uint32_t>(coordinates[i]));
}

}  // namespace zota::xfr
