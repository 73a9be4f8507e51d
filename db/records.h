#pragma once
// The four record kinds of a cell, exactly as the cell files and the store's pages hold them:
// packed, little-endian, fixed size. Nothing here casts bytes to a struct; every field goes
// through the byte helpers below, so the layout is the same on any host.
//
// Coordinates are 32-bit signed basic units, y upwards, within +-coordinate_limit. Record
// numbers are 1-based and dense; 0 means "none".
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "db/wide_path.h"  // IntPoint, round_half_away

namespace zota {

// ---- Little-endian byte helpers ---------------------------------------------------------

inline std::uint16_t load_u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t load_i16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(load_u16(p));
}
inline std::uint32_t load_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t load_i32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(load_u32(p));
}
inline void store_u16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void store_u32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void store_i32(std::uint8_t* p, std::int32_t v) {
    store_u32(p, static_cast<std::uint32_t>(v));
}
// 32-bit reals (the extractor's area work field) travel as their bit pattern.
inline float load_f32(const std::uint8_t* p) {
    std::uint32_t bits = load_u32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
inline void store_f32(std::uint8_t* p, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    store_u32(p, bits);
}
inline std::int32_t float_bits(float f) {
    std::int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
inline float bits_float(std::int32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// ---- Sizes and capacities ---------------------------------------------------------------

inline constexpr int page_bytes = 8192;

// Bytes of each record in a cell file (and in the editor's and checker's store).
inline constexpr int box_bytes = 18;
inline constexpr int path_bytes = 8;
inline constexpr int vertex_bytes = 12;
inline constexpr int instance_bytes = 10;
// The extractor's in-memory records: the file bytes followed by a 16-bit `node` and a 32-bit
// real `area`, both 0 after loading.
inline constexpr int extractor_box_bytes = 24;
inline constexpr int extractor_path_bytes = 14;

inline constexpr int boxes_per_page = 455;
inline constexpr int box_pages = 72;
inline constexpr int box_capacity = 32760;
inline constexpr int paths_per_page = 1023;
inline constexpr int path_pages = 16;
inline constexpr int path_capacity = 16368;
inline constexpr int vertices_per_page = 682;
inline constexpr int vertex_pages = 96;
inline constexpr int vertex_capacity = 65472;
inline constexpr int instances_per_page = 819;
inline constexpr int instance_pages = 20;
inline constexpr int instance_capacity = 16380;  // per list
inline constexpr int instance_lists = 16;        // lists 0..15, one per hierarchy depth

inline constexpr int extractor_boxes_per_page = 341;
inline constexpr int extractor_box_pages = 96;
inline constexpr int extractor_box_capacity = 32736;
inline constexpr int extractor_paths_per_page = 585;
inline constexpr int extractor_path_pages = 30;
inline constexpr int extractor_path_capacity = 17550;
inline constexpr int extractor_instance_lists = 1;

static_assert(boxes_per_page * box_bytes <= page_bytes &&
              box_pages * boxes_per_page == box_capacity);
static_assert(paths_per_page * path_bytes <= page_bytes &&
              path_pages * paths_per_page == path_capacity);
static_assert(vertices_per_page * vertex_bytes <= page_bytes &&
              vertex_pages * vertices_per_page == vertex_capacity);
static_assert(instances_per_page * instance_bytes <= page_bytes &&
              instance_pages * instances_per_page == instance_capacity);
static_assert(extractor_boxes_per_page * extractor_box_bytes <= page_bytes &&
              extractor_box_pages * extractor_boxes_per_page == extractor_box_capacity);
static_assert(extractor_paths_per_page * extractor_path_bytes <= page_bytes &&
              extractor_path_pages * extractor_paths_per_page == extractor_path_capacity);

// ---- Coordinates ------------------------------------------------------------------------

inline constexpr std::int32_t coordinate_limit = 8388608;  // coordinates lie within +-2^23
inline constexpr std::int32_t small_int_limit = 32767;

// The clamp wherever a real becomes a coordinate or a length: nearest integer (halves away
// from zero), limited to -8,388,608..8,388,608. NaN gives 0.
std::int32_t to_coordinate(double value);
// The same for 16-bit values, limited to -32,767..32,767.
std::int32_t to_small_int(double value);
// A result of 64-bit coordinate arithmetic as a stored 32-bit field: values beyond the 32-bit
// range (only reachable from coordinates far outside the world) give its nearest end.
constexpr std::int32_t saturate_i32(std::int64_t value) {
    return value > INT32_MAX   ? INT32_MAX
           : value < INT32_MIN ? INT32_MIN
                               : static_cast<std::int32_t>(value);
}

// ---- Field selectors (get_box(field, n) and siblings) -----------------------------------

namespace box_field {
inline constexpr int flags = 0, left = 1, bottom = 2, right = 3, top = 4;
// Extractor layout only: `node` (16-bit signed NodeId) and the bits of `area` (32-bit real);
// use ObjectStore::get_box_area/put_box_area for the real value.
inline constexpr int node = 5, area = 6;
}  // namespace box_field
namespace path_field {
inline constexpr int flags = 0, width = 1, first_vertex = 2;
inline constexpr int node = 3, area = 4;  // extractor layout only, as for boxes
}  // namespace path_field
namespace vertex_field {
inline constexpr int tag = 0, x = 1, y = 2, next = 3;
}
namespace instance_field {
inline constexpr int tag = 0, x = 1, y = 2;
}

// ---- Bit fields -------------------------------------------------------------------------
// A get returns a flag word sign-extended, so bit 15 reads as a negative value; test bits
// with these masks after converting to unsigned (or simply with `&`, which works on the
// sign-extended value too).

namespace box_flags {
inline constexpr std::uint16_t layer_mask = 0x007f;  // layer 1..64
inline constexpr std::uint16_t bit7 = 0x0080;        // not used, kept as read
inline constexpr std::uint16_t edge_top = 1u << 8;
inline constexpr std::uint16_t edge_right = 1u << 9;
inline constexpr std::uint16_t edge_bottom = 1u << 10;
inline constexpr std::uint16_t edge_left = 1u << 11;
inline constexpr std::uint16_t edges = 0x0f00;  // all four: the whole box is selected
inline constexpr std::uint16_t outside_view = 1u << 14;
inline constexpr std::uint16_t kept_on_save = 0x00ff;  // clear_marks keeps the low byte
}  // namespace box_flags

namespace path_flags {
inline constexpr std::uint16_t layer_mask = 0x007f;
inline constexpr std::uint16_t bit7 = 0x0080;
inline constexpr std::uint16_t selected = 1u << 8;
inline constexpr std::uint16_t doomed = 1u << 9;      // marked for removal by clean_up
inline constexpr std::uint16_t transient = 1u << 10;  // scratch mark, cleared on save
inline constexpr int orientation_shift = 11;
inline constexpr std::uint16_t orientation_mask = 0x3800;  // texts only
inline constexpr std::uint16_t outside_view = 1u << 14;
inline constexpr std::uint16_t text = 1u << 15;
inline constexpr std::uint16_t cleared_on_save = selected | doomed | transient | outside_view;
}  // namespace path_flags

namespace vertex_tag {
inline constexpr std::uint16_t owner_mask = 0x3fff;  // number of the owning path
inline constexpr std::uint16_t picked = 1u << 14;
inline constexpr std::uint16_t text_data = 1u << 15;  // eight characters, not a point
}  // namespace vertex_tag

namespace instance_tag {
inline constexpr std::uint16_t cell_mask = 0x03ff;  // directory number of the placed cell
inline constexpr std::uint16_t selected = 1u << 10;
inline constexpr int orientation_shift = 11;
inline constexpr std::uint16_t orientation_mask = 0x3800;
inline constexpr std::uint16_t outline_only = 1u << 14;
}  // namespace instance_tag

inline int layer_of(std::int32_t flags) {
    return flags & box_flags::layer_mask;
}
// The 0-7 orientation code kept in bits 11-13 of a path flag word or an instance tag.
inline int orientation_of(std::int32_t word) {
    return (word >> 11) & 7;
}
inline std::int32_t with_orientation(std::int32_t word, int o) {
    return (word & ~0x3800) | ((o & 7) << 11);
}

// ---- Orientations -----------------------------------------------------------------------
// o = 4m + r: mirror y when m = 1, then r quarter turns counterclockwise.

// The image of (x, y) under orientation o, in the caller's integer type: 64 bits where the
// most negative 32-bit coordinate may be negated.
template <class T>
struct OrientedPoint {
    T x, y;
};
template <class T>
constexpr OrientedPoint<T> orient_point(int o, T x, T y) {
    switch (o & 7) {
        case 0:
            return {x, y};
        case 1:
            return {-y, x};
        case 2:
            return {-x, -y};
        case 3:
            return {y, -x};
        case 4:
            return {x, -y};
        case 5:
            return {y, x};
        case 6:
            return {-x, y};
        default:
            return {-y, -x};
    }
}
inline constexpr IntPoint orientation_image(int o, std::int32_t x, std::int32_t y) {
    const OrientedPoint<std::int32_t> p = orient_point(o, x, y);
    return {p.x, p.y};
}
// The orientation of applying `b` first and then `a`.
inline constexpr int compose_orientations(int a, int b) {
    int ma = (a >> 2) & 1, ra = a & 3, mb = (b >> 2) & 1, rb = b & 3;
    int r = (ra + (ma ? -rb : rb)) & 3;
    return ((ma ^ mb) << 2) | r;
}
// k quarter turns counterclockwise added to o (the mirror bit stays).
inline constexpr int rotate_orientation(int o, int k) {
    return (o & 4) | ((o + k) & 3);
}

// ---- Decoded records --------------------------------------------------------------------
// Plain values for code that wants a whole record at once; the store itself keeps bytes.

struct Box {
    std::uint16_t flags = 0;
    std::int32_t left = 0, bottom = 0, right = 0, top = 0;
};
struct Path {
    std::uint16_t flags = 0;
    std::int32_t width = 0;
    std::uint16_t first_vertex = 0;
};
struct Vertex {
    std::uint16_t tag = 0;
    std::int32_t x = 0, y = 0;
    std::uint16_t next = 0;
};
struct CellInstance {
    std::uint16_t tag = 0;
    std::int32_t x = 0, y = 0;
};

Box decode_box(const std::uint8_t* bytes);
Path decode_path(const std::uint8_t* bytes);
Vertex decode_vertex(const std::uint8_t* bytes);
CellInstance decode_instance(const std::uint8_t* bytes);
void encode_box(const Box& box, std::uint8_t* bytes);
void encode_path(const Path& path, std::uint8_t* bytes);
void encode_vertex(const Vertex& vertex, std::uint8_t* bytes);
void encode_instance(const CellInstance& instance, std::uint8_t* bytes);

// ---- Texts ------------------------------------------------------------------------------
// A text path keeps its reference point in its first vertex and its characters in the
// following vertices, eight to a vertex: the NUL-padded bytes in order fill x (byte 0 most
// significant) and then y. Every character vertex has vertex_tag::text_data set.

inline constexpr int text_max_chars = 40;
inline constexpr int text_chars_per_vertex = 8;

// Character vertices a text of `length` characters needs (0 for an empty text; the text is
// cut to 40 characters).
int text_vertices_for(std::size_t length);
// The x and y words of character vertex `index` (0-based) of `text`.
void pack_text_chars(std::string_view text, int index, std::int32_t& x, std::int32_t& y);
// Appends the up to eight characters held by one character vertex to `out`, stopping at the
// first NUL; returns false when a NUL was met (the text ends here).
bool unpack_text_chars(std::int32_t x, std::int32_t y, std::string& out);

}  // namespace zota
