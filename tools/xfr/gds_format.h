#pragma once
// The GDSII stream format as both converters use it: a file is a run of records, each a
// big-endian 16-bit length (the four header bytes included, always even), a record type and a
// data type, then its data: 16-bit or 32-bit signed integers (big-endian), 8-byte reals in
// excess-64 base-16 form, bit arrays of 16 bits, or NUL-padded ASCII of even length.
#include <cstdint>
#include <string>
#include <string_view>

namespace zota::xfr {

namespace gds {
// Record types.
inline constexpr int header = 0x00, bgnlib = 0x01, libname = 0x02, units = 0x03, endlib = 0x04,
                     bgnstr = 0x05, strname = 0x06, endstr = 0x07, boundary = 0x08, path = 0x09,
                     sref = 0x0a, aref = 0x0b, text = 0x0c, layer = 0x0d, datatype = 0x0e,
                     width = 0x0f, xy = 0x10, endel = 0x11, sname = 0x12, colrow = 0x13,
                     textnode = 0x14, node = 0x15, texttype = 0x16, presentation = 0x17,
                     spacing = 0x18, string = 0x19, strans = 0x1a, mag = 0x1b, angle = 0x1c,
                     pathtype = 0x21, elflags = 0x26, plex = 0x2f, propattr = 0x2b,
                     propvalue = 0x2c, box = 0x2d, boxtype = 0x2e, bgnextn = 0x30, endextn = 0x31,
                     reflibs = 0x1f, fonts = 0x20, generations = 0x22, attrtable = 0x23,
                     nodetype = 0x2a, strclass = 0x34, format = 0x36, mask = 0x37, endmasks = 0x38,
                     libdirsize = 0x39, srfname = 0x3a, libsecur = 0x3b;
// Data types.
inline constexpr int no_data = 0, bit_array = 1, int16 = 2, int32 = 3, real4 = 4, real8 = 5,
                     ascii = 6;
// STRANS bits.
inline constexpr std::uint16_t reflection = 0x8000;  // mirror about the x axis, before rotation
inline constexpr std::uint16_t absolute_mag = 0x0004;
inline constexpr std::uint16_t absolute_angle = 0x0002;
// PRESENTATION of a text whose reference point is its lower left corner.
inline constexpr std::uint16_t left_bottom = 0x0008;
// The most points one XY record holds: (65535 - 4) / 8.
inline constexpr int max_xy_points = 8191;
}  // namespace gds

// The record type's name ("BOUNDARY", "SREF", ...), or "record 0x%02x" for a type the format
// does not name.
std::string gds_record_name(int type);
// The data type each record type must carry (gds::no_data for types without data), or -1 for
// a type the format does not name.
int gds_expected_data_type(int type);

// The 8-byte real of `value` (excess-64 base-16, 56-bit mantissa rounded to nearest), and
// back. Values beyond the format's range become its largest value of that sign; NaN becomes 0.
void encode_gds_real(double value, std::uint8_t out[8]);
double decode_gds_real(const std::uint8_t in[8]);

inline std::int16_t load_be16(const std::uint8_t* p) {
    return static_cast<std::int16_t>((p[0] << 8) | p[1]);
}
inline std::int32_t load_be32(const std::uint8_t* p) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 24) |
                                     (static_cast<std::uint32_t>(p[1]) << 16) |
                                     (static_cast<std::uint32_t>(p[2]) << 8) | p[3]);
}

// Builds records into a byte buffer, for a writer that hands the buffer on in large pieces.
class GdsRecordBuffer {
  public:
    std::string bytes;

    void record(int type);  // no data
    void int16(int type, std::int16_t value);
    void int16s(int type, const std::int16_t* values, int count);
    void int32(int type, std::int32_t value);
    void bits(int type, std::uint16_t value);
    void real8(int type, double value);
    void reals(int type, const double* values, int count);
    // NUL-padded to an even length.
    void ascii(int type, std::string_view text);
    // XY of `count` points given as x, y pairs (count <= gds::max_xy_points).
    void xy(const std::int32_t* coordinates, int count);

  private:
    void head(int type, int data_type, std::size_t data_bytes);
    void put16(std::uint32_t v);
    void put32(std::uint32_t v);
};

}  // namespace zota::xfr
