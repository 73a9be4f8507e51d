// The setup fields, their canonical form, the setup file and the command-line overrides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "extract/setup.h"
#include "extract/setup_screen.h"
#include "tests/support/golden.h"

namespace zota::extract {
namespace {

// gtest's Test::Setup would hide the setup type inside the test bodies.
using SetupValues = zota::extract::Setup;

// Each set insert reports false in `second` when the element is already there, so a repeated
// screen position or a repeated key fails at the field that repeats it. The keys have to differ
// because an override picks its field by key.
TEST(SetupFields, TableHasFifteenDistinctFieldsInScreenOrder) {
    std::set<std::pair<int, int>> places;
    std::set<std::string> keys;
    for (int f = 0; f < setup_field_count; ++f) {
        const SetupField& field = setup_fields[static_cast<std::size_t>(f)];
        EXPECT_TRUE(places.insert({field.row, field.column}).second) << field.label;
        EXPECT_TRUE(keys.insert(field.key).second) << field.key;
        // Two limits are nested here: a field's maximum length must fit the storage for one value,
        // and its default must fit the field's own maximum length.
        EXPECT_LE(field.max_length, setup_value_capacity) << field.label;
        EXPECT_LE(std::string(field.default_value).size(), field.max_length) << field.label;
        // Label and longest value stay inside the border (columns 4..77).
        EXPECT_LE(field.column + std::string(field.label).size() + field.max_length, 77u)
            << field.label;
        // The order is strictly ascending by row, then by column within a row. Field 0 has no
        // predecessor, so the comparison starts at field 1.
        if (f > 0) {
            const SetupField& before = setup_fields[static_cast<std::size_t>(f - 1)];
            EXPECT_TRUE(before.row < field.row ||
                        (before.row == field.row && before.column < field.column))
                << field.label;
        }
    }
}

TEST(SetupFields, NavigationFollowsRowsColumnsAndTableOrder) {
    const console::FormLayout layout = setup_form_layout();
    struct Case {
        int from, left, right, up, down, next;
    };
    // Left and right wrap within a row, up and down wrap within a column, and next follows the
    // table. Field 12 shows the difference: right wraps to 9, the start of row 17, while next goes
    // on to 13. From field 14, down wraps to 6 at the top of column 45 and up gives 8.
    const Case cases[] = {
        {0, 0, 0, 13, 1, 1},      // alone on its row; column 10 wraps to the last field of it
        {5, 6, 6, 4, 7, 6},       // row 14 holds 5 and 6
        {6, 5, 5, 14, 8, 7},      // column 45: 6, 8, 14
        {9, 12, 10, 7, 13, 10},   // row 17: 9, 10, 11, 12
        {12, 11, 9, 12, 12, 13},  // column 50 holds only field 12
        {14, 13, 13, 8, 6, 0},    // Enter after the last field goes back to the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::form_field_left(layout, c.from), c.left) << "left from " << c.from;
        EXPECT_EQ(console::form_field_right(layout, c.from), c.right) << "right from " << c.from;
        EXPECT_EQ(console::form_field_up(layout, c.from), c.up) << "up from " << c.from;
        EXPECT_EQ(console::form_field_down(layout, c.from), c.down) << "down from " << c.from;
        EXPECT_EQ(console::form_field_next(layout, c.from), c.next) << "next from " << c.from;
    }
}

TEST(SetupFields, MouseFindsFieldByLabelAndValueSpan) {
    const console::FormLayout layout = setup_form_layout();
    struct Case {
        int column, row, field;
    };
    // The span includes both ends: on row 6, columns 10 and 31 give field 0 and column 32 gives
    // -1. A position that no field covers is also -1, as for column 9 on row 17 or any point tried
    // on row 7.
    const Case cases[] = {
        {10, 6, 0},           {10 + 13 + 8, 6, 0},  // the last column of the span
        {10 + 13 + 9, 6, -1}, {45, 14, 6},         {30, 17, 10}, {9, 17, -1}, {10, 7, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console::form_field_at(layout, c.column, c.row), c.field)
            << c.column << ", " << c.row;
}

TEST(SetupValues, NormaliseGivesCanonicalValues) {
    struct Case {
        Field field;
        const char* typed;
        const char* canonical;
    };
    // Layer numbers are clamped to 1..64, so "0" and "-5" become "1" and "99" becomes "64";
    // trailing letters are dropped. For the checks, "Y" and "yes" both turn into "n", while "y"
    // stays. Capacitances are rewritten with seven significant digits, and text that is no number
    // gives "0".
    const Case cases[] = {
        {cell_name_field, "inv", "INV"},
        {header_file_field, "models/Nmos.inc", "models/Nmos.inc"},  // file names keep their case
        {check_opens_field, "Y", "n"},
        {check_shorts_field, "y", "y"},
        {check_floats_field, "yes", "n"},
        {named_node_layer_field, "0", "1"},
        {connector_layer_field, "99", "64"},
        {device_name_layer_field, "-5", "1"},
        {parameter_layer_field, "12abc", "12"},
        {capacitance_field, "0.00012345678", "0.0001234568"},
        {capacitance_field, "1e-4", "0.0001"},
        {capacitance_field, "abc", "0"},
        {capacitance_field, "nan", "0"},
        {capacitance_field, "-1e30", "0"},  // no negative capacitors
        // Seven digits that do not read back as the real they came from are taken round
        // again, to text that does, so that normalising twice changes nothing.
        {capacitance_field, "10000000093235602472693220911", "9.999999e+27"},
        {error_destination_field, "file", "FILE"},
        {error_destination_field, "Fred", "FILE"},
        {error_destination_field, "screen", ""},
        {error_destination_field, "LPT2", ""},  // no printer is ready
        {virtual_prefix_field, "Net_", "Net_"},
    };
    // The LPT2 case expects an empty result, which a variable inherited from the calling shell
    // could change.
    unsetenv("ZOTA_LPT2");
    for (const Case& c : cases) {
        // Every case starts from fresh defaults, so a value typed in one case cannot affect the
        // next.
        SetupValues setup = default_setup();
        setup.values[c.field] = c.typed;
        normalise_setup(setup);
        EXPECT_EQ(setup.values[c.field], c.canonical) << "typed \"" << c.typed << "\"";
    }
}

TEST(SetupValues, ReadyPrinterStaysErrorDestination) {
    test::ScratchDir dir;
    setenv("ZOTA_LPT3", dir.file("printer.out").c_str(), 1);
    SetupValues setup = default_setup();
    setup.values[error_destination_field] = "lpt3";
    normalise_setup(setup);
    EXPECT_EQ(setup.values[error_destination_field], "LPT3");
    unsetenv("ZOTA_LPT3");
    // The same setup is normalised again after the variable is gone. The destination turns empty,
    // which shows that readiness is looked up on each call and not remembered from the first.
    normalise_setup(setup);
    EXPECT_EQ(setup.values[error_destination_field], "");
}

TEST(SetupValues, FileIsFifteenLinesAndReadsBack) {
    test::ScratchDir dir;
    SetupValues setup = default_setup();
    setup.values[cell_name_field] = "RING";
    setup.values[header_file_field] = "My Models.inc";
    setup.values[interconnect_layers_field] = "1 2(3 4)";
    ASSERT_TRUE(write_setup_file(setup_file_name, setup));
    // Values stand one per line in table order, without keys, so position alone identifies them.
    // The empty third value still takes its line; without it, "1 2(3 4)" would be read back into
    // the wrong field.
    EXPECT_EQ(test::read_file(setup_file_name),
              "RING\nMy Models.inc\n\n1 2(3 4)\n0\n0\n0\n0\n0\ny\ny\ny\ny\nn\nFILE\n");
    // Starting from defaults means the three changed values can only come from the file.
    SetupValues back = default_setup();
    ASSERT_TRUE(read_setup_file(setup_file_name, back));
    EXPECT_EQ(back.values, setup.values);
}

TEST(SetupValues, FileReadingSurvivesOddFiles) {
    struct Case {
        std::string bytes;
        int field;
        std::string value;
    };
    // An overlong line is cut but still consumed whole: after 100 x's, "B" lands in field 1, not
    // the remaining 55 x's. The NUL case passes its length, 6, because a string built from the
    // bare literal would already end at the NUL.
    const Case cases[] = {
        {"INV\r\nhead.inc\r\n", 1, "head.inc"},  // CR LF lines
        {"INV", 0, "INV"},                       // no newline at all
        {"INV\n", 1, ""},                        // missing lines keep the default
        {"INV\n", 3, "0"},
        {std::string(100, 'x') + "\nB\n", 0, std::string(45, 'x')},  // cut at 45
        {std::string(100, 'x') + "\nB\n", 1, "B"},
        {std::string("A\0B\nC\n", 6), 0, "A"},  // a NUL ends the value
    };
    for (const Case& c : cases) {
        // Reading replaces only the fields that have a line, so the setup must hold defaults
        // beforehand.
        SetupValues setup = default_setup();
        read_setup_text(c.bytes, setup);
        EXPECT_EQ(setup.values[static_cast<std::size_t>(c.field)], c.value);
    }
    test::ScratchDir dir;
    SetupValues setup = default_setup();
    EXPECT_FALSE(read_setup_file("ZOTACIR.SET", setup));  // missing: defaults stay
    EXPECT_EQ(setup.values, default_setup().values);
}

TEST(SetupValues, OverridesNameFieldsByKey) {
    SetupValues setup = default_setup();
    // An empty return means success, otherwise the text is non-empty. Keys match in either case,
    // as "HEADER" shows, and values are stored as typed: "ring" stays in small letters because no
    // normalising happens here.
    EXPECT_EQ(apply_override("cell=ring", setup), "");
    EXPECT_EQ(apply_override("HEADER=Models/All.inc", setup), "");
    EXPECT_EQ(apply_override("layers=1 2 (3 4)", setup), "");
    // Nothing after the equals sign is a valid value and clears the field, here replacing the
    // default "FILE".
    EXPECT_EQ(apply_override("errors=", setup), "");
    EXPECT_EQ(setup.values[cell_name_field], "ring");
    EXPECT_EQ(setup.values[header_file_field], "Models/All.inc");
    EXPECT_EQ(setup.values[interconnect_layers_field], "1 2 (3 4)");
    EXPECT_EQ(setup.values[error_destination_field], "");
    EXPECT_NE(apply_override("colour=red", setup), "");
    EXPECT_NE(apply_override("cell", setup), "");
    // An overlong value is refused, unlike in the setup file, where it is cut. The field therefore
    // still holds "ring" from the first override.
    EXPECT_NE(apply_override("cell=TOOLONGNAME", setup), "");
    EXPECT_EQ(setup.values[cell_name_field], "ring");
}

}  // namespace
}  // namespace zota::extract
