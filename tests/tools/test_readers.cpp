// The GDSII and CIF readers: what each record or command becomes, the format's reals, and
// refusals of damaged files, every cut of a stream included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/xfr/cif_reader.h"
#include "tools/xfr/gds_format.h"
#include "tools/xfr/gds_reader.h"

namespace zota::xfr {
namespace {

// Two digits for each byte in stored order; the third char of the buffer is for the closing zero.
std::string hex(const std::uint8_t* b, int n) {
    std::string out;
    char two[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", b[i]);
        out += two;
    }
    return out;
}

// A GDSII real has a sign bit, seven bits of exponent to base 16 with 64 added, and a fraction of
// 56 bits. For 1.5 the first byte 41 gives 16 to the power 1, and the fraction 18 is 24/256, so 16
// * 24/256 = 1.5. In -2 the sign bit turns 41 into c1. These values must come back exactly.
TEST(GdsReal, EncodesAsKLayoutDoesAndReadsBack) {
    struct Case {
        double value;
        const char* bytes;
    };
    // 0.1 and 1e-7 as KLayout writes them in UNITS.
    const Case cases[] = {
        {0, "0000000000000000"},  {1, "4110000000000000"},   {0.5, "4080000000000000"},
        {-2, "c120000000000000"}, {0.1, "401999999999999a"}, {1e-7, "3b1ad7f29abcaf48"},
        {90, "425a000000000000"}, {1.5, "4118000000000000"},
    };
    for (const Case& c : cases) {
        std::uint8_t b[8];
        encode_gds_real(c.value, b);
        EXPECT_EQ(hex(b, 8), c.bytes) << c.value;
        EXPECT_EQ(decode_gds_real(b), c.value) << c.value;
    }
    // These are checked by their relative error, so that 1e60 and -7e-50 are held to the same
    // precision. The division by v rules out 0 in this list.
    for (double v : {1e-9, 1e-3, 3.14159, 12345.678, 1e60, -7e-50}) {
        std::uint8_t b[8];
        encode_gds_real(v, b);
        EXPECT_NEAR(decode_gds_real(b) / v, 1.0, 1e-15) << v;
    }
}

// Two time stamps of six numbers each, year to second, as BGNLIB and BGNSTR both take them. Being
// fixed, they give the same bytes on every run.
const std::int16_t date[12] = {2000, 1, 1, 0, 0, 0, 2000, 1, 1, 0, 0, 0};

// Everything that has to stand before the first structure. The units say that a database unit is
// 0.001 user units and 1e-9 metres.
GdsRecordBuffer library_start() {
    GdsRecordBuffer b;
    b.int16(gds::header, 600);
    b.int16s(gds::bgnlib, date, 12);
    b.ascii(gds::libname, "LIB");
    const double units[2] = {0.001, 1e-9};
    b.reals(gds::units, units, 2);
    return b;
}

// Writes an element as far as its coordinates and leaves it open: the caller adds what follows XY,
// such as a text's string, and then ENDEL. The second number needs a different record for texts
// and boxes than for other elements. The coordinates are x, y pairs, so their number must be even.
void element(GdsRecordBuffer& b, int type, int layer, int datatype,
             std::initializer_list<std::int32_t> xy) {
    b.record(type);
    b.int16(gds::layer, static_cast<std::int16_t>(layer));
    b.int16(type == gds::text  ? gds::texttype
            : type == gds::box ? gds::boxtype
                               : gds::datatype,
            static_cast<std::int16_t>(datatype));
    b.xy(std::data(xy), static_cast<int>(xy.size() / 2));
}

// One structure of every element kind, and a second that places it.
std::string every_element() {
    GdsRecordBuffer b = library_start();
    b.int16s(gds::bgnstr, date, 12);
    b.ascii(gds::strname, "A");
    element(b, gds::boundary, 1, 0, {0, 0, 0, 10, 20, 10, 20, 0, 0, 0});  // clockwise rectangle
    b.record(gds::endel);
    element(b, gds::boundary, 2, 0, {0, 0, 10, 0, 5, 8});  // a triangle that does not close
    b.record(gds::endel);
    element(b, gds::box, 3, 4, {0, 0, 7, 0, 7, 3, 0, 3, 0, 0});
    b.record(gds::endel);
    b.record(gds::path);
    b.int16(gds::layer, 5);
    b.int16(gds::datatype, 0);
    // Path type 4 takes its ends from the two extension records. The negative width means an
    // absolute one, which magnification does not change; the reader is expected to give 30 and set
    // a flag.
    b.int16(gds::pathtype, 4);
    b.int32(gds::width, -30);
    b.int32(gds::bgnextn, 5);
    b.int32(gds::endextn, 9);
    const std::int32_t spine[4] = {0, 0, 100, 0};
    b.xy(spine, 2);
    b.int16(gds::propattr, 1);
    b.ascii(gds::propvalue, "x");
    b.record(gds::endel);
    element(b, gds::text, 6, 2, {40, 50});
    b.bits(gds::presentation, gds::left_bottom);
    b.bits(gds::strans, gds::reflection);
    // The magnification stands for the text's size in user units: 0.15 / 0.001 = 150 database
    // units, the size expected after reading.
    b.real8(gds::mag, 0.15);
    b.real8(gds::angle, 90);
    b.ascii(gds::string, "HI");
    b.record(gds::endel);
    b.record(gds::node);
    b.int16(gds::layer, 1);
    b.int16(gds::nodetype, 0);
    const std::int32_t n[2] = {0, 0};
    b.xy(n, 1);
    b.record(gds::endel);
    b.record(gds::endstr);
    b.int16s(gds::bgnstr, date, 12);
    b.ascii(gds::strname, "TOP");
    b.record(gds::aref);
    b.ascii(gds::sname, "A");
    b.bits(gds::strans, gds::reflection);
    b.real8(gds::angle, 270);
    const std::int16_t colrow[2] = {3, 2};
    b.int16s(gds::colrow, colrow, 2);
    // The origin, then the points one whole array away along the columns and along the rows. From
    // x 10 to 310 is 300 for 3 columns, and from y 20 to 420 is 400 for 2 rows.
    const std::int32_t lattice[6] = {10, 20, 310, 20, 10, 420};
    b.xy(lattice, 3);
    b.record(gds::endel);
    b.record(gds::endstr);
    b.record(gds::endlib);
    return b.bytes;
}

// Reads the stream of every_element and looks at each result in the order it was written. The zero
// bytes added behind ENDLIB must not disturb the reader.
TEST(GdsReader, EachElementBecomesItsShape) {
    const std::string bytes = every_element() + std::string(64, '\0');  // tape padding after ENDLIB
    Library lib;
    std::string message;
    ASSERT_TRUE(
        read_gds(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), lib, message))
        << message;
    EXPECT_EQ(lib.user_per_db, 0.001);
    EXPECT_EQ(lib.metres_per_db, 1e-9);
    const LibCell& a = lib.cells[lib.cell_by_name.at("A")];
    // The clockwise rectangle written as a BOUNDARY becomes a box like the BOX element itself.
    // That leaves three paths: the triangle, the wire and the text.
    ASSERT_EQ(a.boxes.size(), 2u);
    EXPECT_EQ(a.boxes[0].right, 20);
    EXPECT_EQ(a.boxes[0].top, 10);
    EXPECT_EQ(lib.layers[static_cast<std::size_t>(a.boxes[1].layer)].datatype, 4);
    ASSERT_EQ(a.paths.size(), 3u);
    EXPECT_EQ(a.paths[0].kind, LibPath::Kind::polygon);
    EXPECT_EQ(a.paths[0].count, 4u);  // closed by the reader
    EXPECT_EQ(a.paths[1].ends, PathEnds::custom);
    EXPECT_EQ(a.paths[1].width, 30);
    EXPECT_TRUE(a.paths[1].absolute_width);
    EXPECT_EQ(a.paths[1].end_extension, 9);
    const LibText& t = a.texts.at(a.paths[2].text);
    EXPECT_EQ(t.string, "HI");
    EXPECT_TRUE(t.mirror);
    EXPECT_EQ(t.angle, 90);
    EXPECT_NEAR(t.size, 150, 1e-9);
    const LibCell& top = lib.cells[lib.cell_by_name.at("TOP")];
    ASSERT_EQ(top.refs.size(), 1u);
    const LibRef& r = top.refs[0];
    EXPECT_EQ(r.columns, 3);
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r.column_span.x, 300);
    EXPECT_EQ(r.row_span.y, 400);
    EXPECT_TRUE(r.mirror);
    EXPECT_EQ(r.angle, 270);
    // Whatever the reader closes or passes over has to be reported, with its count and in a fixed
    // order.
    const std::vector<std::string> notes = lib.notes.lines();
    EXPECT_EQ(notes, (std::vector<std::string>{"1 x BOUNDARY elements that do not close closed",
                                               "1 x PROPATTR records passed over",
                                               "1 x PROPVALUE records passed over",
                                               "1 x NODE elements passed over"}));
}

// The stream is used without padding here: its last record is ENDLIB, so every shorter length, 0
// included, lacks part of the library. With padding, a cut inside the zeros would still leave a
// complete library.
TEST(GdsReader, EveryCutOfAStreamIsRefused) {
    const std::string bytes = every_element();
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Library lib;
        std::string message;
        EXPECT_FALSE(read_gds(reinterpret_cast<const std::uint8_t*>(bytes.data()), n, lib, message))
            << n;
        EXPECT_FALSE(message.empty()) << n;
    }
}

TEST(GdsReader, DamagedRecordsAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Puts the damaged record behind a valid start, so that the reader gets as far as the damage.
    // The tails are strings of explicit length, because they hold zero bytes that would end a
    // plain literal.
    auto with = [](const std::string& tail) {
        GdsRecordBuffer b = library_start();
        return b.bytes + tail;
    };
    GdsRecordBuffer xy_outside;
    const std::int32_t p[2] = {0, 0};
    xy_outside.xy(p, 1);
    // Built by hand, since library_start would already write the UNITS that this case has to lack.
    GdsRecordBuffer no_units;
    no_units.int16(gds::header, 600);
    no_units.int16s(gds::bgnstr, date, 12);
    // A record starts with two bytes of length, then its type and its data type. The odd length
    // case claims 5 bytes, the data type case marks a LAYER as type 3, and the size case claims 8
    // bytes where 7 are left.
    const Case cases[] = {
        {"empty", "", "not a GDSII stream"},
        {"text", "DS 1;", "not a GDSII stream"},
        {"odd length", with(std::string("\x00\x05\x11\x00\x00", 5)), "a record of length 5"},
        {"data type", with(std::string("\x00\x06\x0d\x03\x00\x01", 6)), "LAYER with data type 3"},
        {"unknown type", with(std::string("\x00\x04\x77\x00", 4)), "unknown record type"},
        {"XY outside", with(xy_outside.bytes), "XY outside a structure"},
        {"no units", no_units.bytes, "a structure before UNITS"},
        {"size", with(std::string("\x00\x08\x0d\x02\x00\x01\x00", 7)), "ends inside a record"},
    };
    for (const Case& c : cases) {
        Library lib;
        std::string message;
        EXPECT_FALSE(read_gds(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(),
                              lib, message))
            << c.what;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("(at byte"), std::string::npos) << c.what;
    }
}

TEST(CifReader, CommandsBecomeShapes) {
    // The symbol's scale of 2/1 applies to everything in it: the first box has length 10, width 4
    // and centre (5, 2), which makes 20 by 8 around (10, 4), so its left edge is 0, its right 20
    // and its top 8. The wires before and after 98 0 differ only in direction, which ties their
    // different ends to that command.
    const std::string cif =
        "(a comment (nested));\n"
        "DS 1 2 1;\n"
        "9 LEAF;\n"
        "L CMF;\n"
        "B 10 4 5 2;\n"             // a box 20 x 8 at (10, 4) after the scale 2
        "B 10 4 0 0 0 1;\n"         // along y
        "B 10 4 0 0 1 1;\n"         // slanted: a polygon
        "P 0 0 10 0 10 10 0 10;\n"  // a rectangle: a box
        "P 0 0 10 0 5 8;\n"
        "L L5D2;\n"
        "W 4 0 0 100 0;\n"
        "98 0;\n"
        "W 4 0 0 0 100;\n"
        "R 10 0 0;\n"
        "94 VDD 3 4;\n"
        "95 GND 2 2 10 20 L7;\n"
        "DD 5;\n"
        "DF;\n"
        "DS 2;\n"
        "C 1 M X R 0 1 T 100 -50;\n"
        "C 1 R 1 1;\n"
        "DF;\n"
        "C 2;\n"
        "E\n";
    Library lib;
    std::string message;
    ASSERT_TRUE(read_cif(cif, lib, message)) << message;
    EXPECT_EQ(lib.metres_per_db, 1e-8);
    const LibCell& leaf = lib.cells[lib.cell_by_name.at("LEAF")];
    // The two upright boxes and the rectangle given as a polygon; the slanted box is among the
    // paths.
    ASSERT_EQ(leaf.boxes.size(), 3u);
    EXPECT_EQ(leaf.boxes[0].left, 0);
    EXPECT_EQ(leaf.boxes[0].right, 20);
    EXPECT_EQ(leaf.boxes[0].top, 8);
    EXPECT_EQ(leaf.boxes[1].right - leaf.boxes[1].left, 8);
    EXPECT_EQ(leaf.boxes[1].top - leaf.boxes[1].bottom, 20);
    EXPECT_EQ(lib.layers[static_cast<std::size_t>(leaf.boxes[0].layer)].name, "CMF");
    // In file order: the slanted box, the triangle, two wires, the round flash and two labels.
    ASSERT_EQ(leaf.paths.size(), 7u);
    EXPECT_EQ(leaf.paths[0].kind, LibPath::Kind::polygon);  // the slanted box
    EXPECT_EQ(leaf.paths[2].ends, PathEnds::extended);
    EXPECT_EQ(leaf.paths[3].ends, PathEnds::flush);
    const SourceLayer& wire_layer = lib.layers[static_cast<std::size_t>(leaf.paths[2].layer)];
    EXPECT_EQ(wire_layer.layer, 5);
    EXPECT_EQ(wire_layer.datatype, 2);
    EXPECT_EQ(leaf.paths[4].count, 33u);  // the round flash, closed
    EXPECT_EQ(leaf.texts[0].string, "VDD");
    EXPECT_EQ(leaf.texts[1].string, "GND");
    EXPECT_EQ(lib.layers[static_cast<std::size_t>(leaf.paths[6].layer)].layer, 7);
    // The second symbol has no 9 command, so its cell is named after its number.
    const LibCell& top = lib.cells[lib.cell_by_name.at("SYM2")];
    ASSERT_EQ(top.refs.size(), 2u);
    // M X, then a quarter turn: x -> -x, then (x, y) -> (-y, x): the mirror about x followed
    // by three quarter turns.
    EXPECT_TRUE(top.refs[0].mirror);
    EXPECT_EQ(top.refs[0].angle, 270);
    EXPECT_EQ(top.refs[0].origin.x, 100);
    EXPECT_EQ(top.refs[0].origin.y, -50);
    EXPECT_NEAR(top.refs[1].angle, 45, 1e-12);
    // The top-level call of one symbol, unmoved, makes no cell of its own.
    EXPECT_EQ(lib.cell_by_name.count("CIFTOP"), 0u);
    EXPECT_EQ(lib.notes.lines(),
              (std::vector<std::string>{"1 x CIF round flashes read as 32-sided polygons",
                                        "1 x CIF DD commands passed over (definitions are not "
                                        "deleted)"}));
}

TEST(CifReader, DamagedFilesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text stops at the one fault its message names. Some also lack the final E, as the case
    // without a semicolon does, and the earlier fault has to be the one reported. The long number
    // would still fit into 64 bits, so the refusal comes from the limit of 2^40 and not from an
    // overflow.
    const Case cases[] = {
        {"", "ends without E"},
        {"DS 1;\nB 1 1 0 0;\n", "ends without E"},
        {"DS 1;\nDS 2;\n", "DS inside a symbol (line 2)"},
        {"DF;\n", "DF outside a symbol"},
        {"DS 1;\nE\n", "E inside a symbol"},
        {"B 1 2 3;\nE\n", "B needs length, width and centre"},
        {"Q;\nE\n", "unknown command 'Q'"},
        {"(open comment\n", "comment that does not end"},
        {"P 99999999999999999 0;\nE\n", "beyond 2^40"},
        {"C 1 Z;\nE\n", "unknown transformation"},
        {"DS 1 0 1;\nDF;\nE\n", "scale that is not above 0"},
        {"94 NOSEMICOLON 1 2", "does not end with ';'"},
    };
    for (const Case& c : cases) {
        Library lib;
        std::string message;
        EXPECT_FALSE(read_cif(c.text, lib, message)) << c.text;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << ": " << message;
    }
}

}  // namespace
}  // namespace zota::xfr
