/*
 * Checks the record helpers with worked values: turning and mirroring points, limiting real
 * numbers to integers, laying records out as bytes and packing text into vertices. Orientation
 * results are compared with a second calculation in plain steps, while the byte and text tests
 * write values out and read them back. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "db/records.h"

using namespace zota;

namespace {

struct Pt {
    std::int32_t x, y;
};

TEST(Orientations, ImagesFollowTheMirrorThenTurnRule) {
    // Expected images of (3, 5) for o = 0..7.
    const Pt expected[8] = {{3, 5}, {-5, 3}, {-3, -5}, {5, -3}, {3, -5}, {5, 3}, {-3, 5}, {-5, -3}};
    for (int o = 0; o < 8; ++o) {
        IntPoint p = orientation_image(o, 3, 5);
        EXPECT_EQ(p.x, expected[o].x) << "o=" << o;
        EXPECT_EQ(p.y, expected[o].y) << "o=" << o;
        // Same as mirroring y when m = 1, then r quarter turns counterclockwise.
        Pt q{3, (o & 4) ? -5 : 5};
        // For o = 5, (3, 5) is mirrored to (3, -5) and turned once to (5, 3).
        for (int r = 0; r < (o & 3); ++r)
            q = {-q.y, q.x};
        EXPECT_EQ(p.x, q.x) << "o=" << o;
        EXPECT_EQ(p.y, q.y) << "o=" << o;
    }
    IntPoint a = orientation_image(5, 1, 0), b = orientation_image(5, 0, 1);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 1);
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.y, 0);
}

TEST(Orientations, CompositionMatchesApplyingBothInTurn) {
    // The second argument acts first. A mirror then a turn is 5, but a turn then a mirror gives
    // (-y, -x), which is 7.
    EXPECT_EQ(compose_orientations(1, 4), 5);
    EXPECT_EQ(compose_orientations(4, 1), 7);
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 8; ++b) {
            int c = compose_orientations(a, b);
            // (2, 7) has eight different images, so a wrong orientation can't match by luck.
            for (Pt p : {Pt{2, 7}, Pt{-4, 1}}) {
                IntPoint first = orientation_image(b, p.x, p.y);
                IntPoint both = orientation_image(a, first.x, first.y);
                IntPoint direct = orientation_image(c, p.x, p.y);
                EXPECT_EQ(both.x, direct.x) << a << " after " << b;
                EXPECT_EQ(both.y, direct.y) << a << " after " << b;
            }
        }
    }
}

TEST(Orientations, RotationAddsQuarterTurnsAndKeepsTheMirror) {
    // Turns add modulo 4 while the mirror bit stays: for 6 and 3, 2 + 3 = 5 leaves 1 turn, and the
    // mirror's 4 makes 5.
    const struct {
        int o, k, expected;
    } cases[] = {{0, 1, 1}, {3, 1, 0}, {4, 1, 5}, {7, 1, 4}, {6, 3, 5}, {2, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(rotate_orientation(c.o, c.k), c.expected) << c.o << "+" << c.k;
    EXPECT_EQ(orientation_of(with_orientation(static_cast<std::int16_t>(0x8041), 6)), 6);
    // 0xc7ff leaves out bits 11 to 13, which hold the orientation; the other bits, the sign bit
    // among them, must not change.
    EXPECT_EQ(with_orientation(static_cast<std::int16_t>(0x8041), 6) & 0xc7ff,
              static_cast<std::int16_t>(0x8041) & 0xc7ff);
}

TEST(Coordinates, RealsRoundHalfAwayAndClamp) {
    const double inf = std::numeric_limits<double>::infinity();
    // The small range ends at -32767, not -32768. NaN gives 0, and infinities have to be limited
    // before the conversion, since converting an out-of-range double to an integer is undefined.
    const struct {
        double in;
        std::int32_t coordinate, small;
    } cases[] = {
        {0.5, 1, 1},
        {-0.5, -1, -1},
        {2.4999, 2, 2},
        {-2.5, -3, -3},
        {32767.4, 32767, 32767},
        {32768.0, 32768, 32767},
        {-40000.0, -40000, -32767},
        {8388608.4, 8388608, 32767},
        {8388609.0, 8388608, 32767},
        {-1e300, -8388608, -32767},
        {inf, 8388608, 32767},
        {-inf, -8388608, -32767},
        {std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_coordinate(c.in), c.coordinate) << c.in;
        EXPECT_EQ(to_small_int(c.in), c.small) << c.in;
    }
}

TEST(Records, EncodeAndDecodeAreLittleEndianAndExact) {
    std::uint8_t bytes[box_bytes];
    encode_box({0x8142, -2, 0x01020304, 8388608, -8388608}, bytes);
    const std::uint8_t expected[box_bytes] = {0x42, 0x81, 0xfe, 0xff, 0xff, 0xff, 0x04, 0x03, 0x02,
                                              0x01, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0xff};
    // Built from pointer ranges, so the zero bytes don't end the comparison early.
    EXPECT_EQ(std::string(bytes, bytes + box_bytes), std::string(expected, expected + box_bytes));
    Box b = decode_box(bytes);
    EXPECT_EQ(b.flags, 0x8142);
    EXPECT_EQ(b.left, -2);
    EXPECT_EQ(b.top, -8388608);

    std::uint8_t v[vertex_bytes];
    encode_vertex({0xc003, 7, -7, 0xffff}, v);
    Vertex d = decode_vertex(v);
    EXPECT_EQ(d.tag, 0xc003);
    EXPECT_EQ(d.y, -7);
    EXPECT_EQ(d.next, 0xffff);
}

TEST(Texts, CharactersPackEightToAVertexMostSignificantFirst) {
    // Eight characters to a vertex, rounded up and held at 40 characters, so 55 gives 5 and not 7.
    EXPECT_EQ(text_vertices_for(0), 0);
    EXPECT_EQ(text_vertices_for(8), 1);
    EXPECT_EQ(text_vertices_for(9), 2);
    EXPECT_EQ(text_vertices_for(40), 5);
    EXPECT_EQ(text_vertices_for(55), 5);

    std::int32_t x, y;
    pack_text_chars("ABCDEFGHI", 0, x, y);
    EXPECT_EQ(static_cast<std::uint32_t>(x), 0x41424344u);
    EXPECT_EQ(static_cast<std::uint32_t>(y), 0x45464748u);
    pack_text_chars("ABCDEFGHI", 1, x, y);
    EXPECT_EQ(static_cast<std::uint32_t>(x), 0x49000000u);
    EXPECT_EQ(y, 0);

    const std::string long_text = "The quick brown fox jumps over a lazy do";  // 40 characters
    std::string back;
    for (int k = 0; k < text_vertices_for(long_text.size()); ++k) {
        pack_text_chars(long_text, k, x, y);
        unpack_text_chars(x, y, back);
    }
    EXPECT_EQ(back, long_text);
    std::string part;
    // A zero byte ends the text: "I" is appended, the padding is not, and false says the end was
    // reached.
    EXPECT_FALSE(unpack_text_chars(0x49000000, 0, part));
    EXPECT_EQ(part, "I");
}

}  // namespace
