// The setup: its table, the setup file, the canonical form of every field and the
// command-line settings of batch runs.
#include <gtest/gtest.h>

#include <set>

#include "drc/setup.h"
#include "tests/support/golden.h"

namespace zota::drc {
namespace {

SetupContext context(bool printer_ready = false) {
    SetupContext c;
    c.cell_exists = [](std::string_view name) { return name == "INV" || name == "TOP"; };
    // The flag is captured by value because the lambda is called after this function has returned.
    c.printer_ready = [printer_ready](std::string_view name) {
        return printer_ready && (name == "LPT1" || name == "PRN");
    };
    c.unit_name = "um";
    return c;
}

TEST(Setup, FieldTableHasUniquePlacesAndKeys) {
    std::set<std::pair<int, int>> places;
    std::set<std::string> keys;
    for (const SetupField& f : setup_fields) {
        EXPECT_TRUE(places.insert({f.row, f.column}).second) << f.label;
        EXPECT_TRUE(keys.insert(f.key).second) << f.key;
        EXPECT_LE(f.max_length, setup_edit_limit) << f.label;
        EXPECT_LE(std::string(f.default_value).size(), f.max_length) << f.label;
    }
    EXPECT_STREQ(setup_fields[check_file_field].default_value, "???.CHK");
    EXPECT_EQ(setup_fields[resolution_field].row, 18);
}

// The scale of 1000 means 1000 basic units to the um, here and in the tests below.
TEST(Setup, DefaultsNormaliseWithHardcopyOffBecausePauseIsOn) {
    drc::Setup setup = default_setup();
    CheckQuantities q = initial_quantities(1000);
    normalise_setup(setup, q, context());
    EXPECT_EQ(setup[enable_pause_field], "y");
    EXPECT_EQ(setup[enable_hcpy_field], "n");
    EXPECT_EQ(setup[cell_name_field], "???");
    EXPECT_EQ(setup[summary_destination_field], "FILE");
    // One line per field, in table order: the five empty fields still take a line each, since the
    // file is read back by position.
    EXPECT_EQ(setup_text(setup), "???\n???.CHK\nZOTADRC.SUM\nFILE\n1\n1\nn\ny\n\n\n\n\n\n");
}

TEST(Setup, NormalisedFields) {
    struct Case {
        Field field;
        const char* typed;
        const char* normalised;
    };
    // Each row changes one field of a default setup. At 1000 units to the um, 0.0001 is a tenth of
    // a basic unit and is raised to one, 0.001um. Only a small y turns PAUSE on. The last row
    // shows the cut at 12 characters: the number takes 11 of them, which leaves room for just the
    // u of um.
    const Case cases[] = {
        {cell_name_field, "inv", "INV"},
        {cell_name_field, "nosuch", "???"},
        {check_file_field, "rules", "rules.CHK"},
        {check_file_field, "rules.chk", "rules.chk"},
        {check_file_field, "../checks/Metal", "../checks/Metal.CHK"},
        {check_file_field, "../checks/Metal.Rules", "../checks/Metal.Rules"},
        {summary_file_field, "Run1.sum", "Run1.sum"},
        {summary_destination_field, "file", "FILE"},
        {summary_destination_field, "Fx", "FILE"},
        {summary_destination_field, "xyz", ""},
        {summary_destination_field, "LPT1", ""},
        {starting_check_field, "0", "1"},
        {starting_check_field, "ab", "1"},
        {starting_check_field, "7", "7"},
        {finishing_check_field, "", "1"},
        {enable_pause_field, "Y", "n"},
        {enable_pause_field, "y", "y"},
        {resolution_field, "0.3", "0.3um"},
        {resolution_field, "0.0001", "0.001um"},  // at least one basic unit
        {distance_field, "0.45", "0.5um"},        // whole resolution cells of 0.1 (default res)
        {area_left_field, "-12.5", "-12.5um"},
        {area_left_field, "junk", "0um"},
        {area_bottom_field, "123456789012", "1.23457e+11u"},
    };
    for (const Case& c : cases) {
        drc::Setup setup = default_setup();
        setup[c.field] = c.typed;
        // The distance is counted in resolution cells, so its row needs a known cell size: with
        // 0.1, a distance of 0.45 is four and a half cells and comes out as five, 0.5um.
        if (c.field == distance_field) setup[resolution_field] = "0.1";
        CheckQuantities q = initial_quantities(1000);
        normalise_setup(setup, q, context());
        EXPECT_EQ(setup[c.field], c.normalised) << setup_fields[c.field].label << c.typed;
    }
}

TEST(Setup, ReadyPrinterKeepsItsNameAndTurnsHardcopyOff) {
    drc::Setup setup = default_setup();
    setup[summary_destination_field] = "lpt1";
    // PAUSE also turns hardcopy off, so it is off here to leave the printer as the only cause.
    setup[enable_pause_field] = "n";
    setup[enable_hcpy_field] = "y";
    setup[hcpy_command_field] = "Prtsc /P";
    CheckQuantities q = initial_quantities(1000);
    normalise_setup(setup, q, context(true));
    EXPECT_EQ(setup[summary_destination_field], "LPT1");
    EXPECT_EQ(setup[enable_hcpy_field], "n");
    EXPECT_EQ(setup.hardcopy_command, "Prtsc /P");

    // The first pass has overwritten the hardcopy field with n, so it is set to y again. The
    // printer is still ready, but output now goes to FILE and hardcopy stays on.
    setup[summary_destination_field] = "FILE";
    setup[enable_hcpy_field] = "y";
    normalise_setup(setup, q, context(true));
    EXPECT_EQ(setup[enable_hcpy_field], "y");
}

TEST(Setup, FileRoundTripAndDamagedFiles) {
    zota::test::ScratchDir dir;
    drc::Setup setup = default_setup();
    setup[cell_name_field] = "INV";
    setup[hcpy_command_field] = "copy with spaces";
    ASSERT_TRUE(write_setup_file(setup_file_name, setup));
    drc::Setup back = default_setup();
    ASSERT_TRUE(read_setup_file(setup_file_name, back));
    EXPECT_EQ(back.values, setup.values);

    // Short files keep defaults for the missing lines; long lines keep 41 characters.
    back = default_setup();
    // The first line ends in CR LF and the second in LF alone; neither ending may stay in the
    // value.
    read_setup_text("TOP\r\nmy.chk\n" + std::string(100, 'x') + "\n", back);
    EXPECT_EQ(back[cell_name_field], "TOP");
    EXPECT_EQ(back[check_file_field], "my.chk");
    EXPECT_EQ(back[summary_file_field], std::string(41, 'x'));
    EXPECT_EQ(back[summary_destination_field], "FILE");
    EXPECT_FALSE(read_setup_file("NO.SET", back));
}

// An empty result means the setting was taken; otherwise the result is a non-empty text.
TEST(Setup, CommandLineSettings) {
    drc::Setup setup = default_setup();
    EXPECT_EQ(apply_override("cell=INV", setup), "");
    EXPECT_EQ(setup[cell_name_field], "INV");
    // The key matches in either case, while the value keeps the case it was typed in.
    EXPECT_EQ(apply_override("CHECK=rules/Metal.chk", setup), "");
    EXPECT_EQ(setup[check_file_field], "rules/Metal.chk");
    // Nothing after the equals sign is a valid value and empties the field.
    EXPECT_EQ(apply_override("left=", setup), "");
    EXPECT_EQ(setup[area_left_field], "");
    // The three refusals: a value longer than its field, an unknown key, and an argument with no
    // equals sign.
    EXPECT_NE(apply_override("cell=TOOLONGNAME", setup), "");
    EXPECT_NE(apply_override("colour=red", setup), "");
    EXPECT_NE(apply_override("cell", setup), "");
}

}  // namespace
}  // namespace zota::drc
