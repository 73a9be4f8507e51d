/*
 * Checks that constants survive the trip from struct to text to file and back, and that the parser
 * tells damaged text from merely untidy text. Many inputs start as default_file(), where with_line
 * swaps one line by its 0-based index, so these tests depend on the order of lines the formatter
 * writes. Parsed results are often compared by formatting them again. Parsers and readers answer 1
 * for success and -1 for bad content, and readers answer 0 for a missing file. Disk tests create a
 * ScratchDir before they call a function without a path.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>

#include "db/constants.h"
#include "tests/support/golden.h"

namespace zota {
namespace {

std::string default_file() {
    return format_constants(Constants());
}

// Replaces the `index`-th line (0-based) of a file.
std::string with_line(const std::string& file, int index, const std::string& line) {
    // Steps past `index` line ends. The file must have that many: find would otherwise give npos,
    // and npos + 1 wraps to 0, so the search would start again at the top.
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = file.find('\n', start) + 1;
    std::size_t end = file.find('\n', start);
    // The tail begins at the old line's own '\n', so the new text needs none and later indexes
    // stay put. A '\n' inside `line`, as in "5\n5", moves them down by one.
    return file.substr(0, start) + line + file.substr(end);
}

std::string line_of(const std::string& file, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = file.find('\n', start) + 1;
    return file.substr(start, file.find('\n', start) - start);
}

TEST(ConstantsFile, DefaultFileMatchesGoldenAndReadsBack) {
    test::ScratchDir dir;
    Constants constants;
    constants.unit_name = "mm";
    set_constant_defaults(constants);
    ASSERT_EQ(write_constants(constants), 1);
    std::string bytes = test::read_file(dir.file("CONSTS5.DBD"));
    EXPECT_TRUE(test::matches_golden("db/CONSTS5.DBD", bytes));

    Constants back;
    back.unit_name = "changed";
    ASSERT_EQ(read_constants(back), 1);
    EXPECT_EQ(back.unit_name, "um");
    EXPECT_EQ(format_constants(back), bytes);
}

TEST(ConstantsFile, EveryFieldSurvivesAWriteAndARead) {
    Constants c;
    c.units_per_physical = 1000;
    c.unit_name = "nm";
    c.colour_letters = std::string(64, 'c');
    for (int i = 0; i < Constants::layers; ++i) {
        c.fill_pattern[i] = static_cast<std::int16_t>(i % 14);
        c.dash_pattern[i] = static_cast<std::int16_t>(i % 7);
    }
    c.working_grid_count = 3;
    c.dot_grid_count = 10;
    for (int k = 0; k < Constants::grids; ++k) {
        c.working_grids[k] = 4194304 - k;
        c.dot_grids[k] = k + 1;
    }
    for (int r = 0; r < Constants::ranks; ++r) {
        c.rank_view[r] = {
            static_cast<std::int16_t>(r % 10 + 1), 2, 1, 100000 + r, -8388608, 8388607};
        c.view_text[r] = "1-5 7 9";
        c.open_text[r] = std::string(40, 'x');
        c.view_menu_mask[r] = 0x7FFF0000 + r;
        c.open_menu_mask[r] = -2;
    }
    c.view_text[3] = "  leading blanks and trailing  ";
    c.open_text[4] = "";
    c.path_width = -30;
    c.text_size = 30720;
    c.box_layer = 64;
    c.text_layer = 33;
    c.drawing_resolution = 10;
    c.arc_segments = 500;
    c.double_click_ticks = 3;
    c.position_report_ticks = 0;
    c.auto_backup_minutes = 10;
    c.switch_o = c.switch_t = c.switch_r = c.layer_table_mode = 1;
    c.saved_windows[9] = {123456, -0.5, 2.25};
    c.text_spacing_ratio = 2.0f;
    c.size_multiplier = -1.5f;
    c.oversize_distance = 0.25f;
    c.sheet_resistance = 25;
    c.unit_capacitance = 0.001f;
    c.end_correction = 0.5f;
    c.x_mickey_multiplier = 1.75f;
    c.y_mickey_multiplier = 0.5f;
    c.object_text = "INV2";
    c.arc_direction = "cw";

    test::ScratchDir dir;
    ASSERT_EQ(write_constants(c), 1);
    Constants back;
    ASSERT_EQ(read_constants(back), 1);
    // Equal text covers many fields at once, but a field the formatter left out would match on
    // both sides, so the checks below look at some values directly.
    EXPECT_EQ(format_constants(back), format_constants(c));
    EXPECT_EQ(back.view_text[0], "1-5 7 9");
    EXPECT_EQ(back.view_text[3], "  leading blanks and trailing  ");
    EXPECT_EQ(back.open_text[4], "");
    EXPECT_EQ(back.open_text[0], std::string(40, 'x'));
    EXPECT_EQ(back.rank_view[14].view_centre_x, -8388608);
    EXPECT_EQ(back.saved_windows[9].view_cy, 2.25);
    // 0.001 has no exact binary form, so this holds only if the text carries enough digits to give
    // the same float again.
    EXPECT_EQ(back.unit_capacitance, 0.001f);
    EXPECT_EQ(back.object_text, "INV2");
    EXPECT_EQ(line_of(format_constants(c), 26), "64 33 10 500 3 0 10 1 0 0 1 0 1 0 1 0");
}

TEST(ConstantsFile, DamagedFilesAreInvalid) {
    const std::string good = default_file();
    // Index 5 is the sixth line. Its first value is one digit, so substr(2) drops that value and
    // its blank. The line ends in a blank, so adding "0 " makes a further value, not a longer
    // number.
    std::string line6 = line_of(good, 5);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // 1e999 is too large for a double, while 1e39 fits a double but not a float, whose largest
    // value is about 3.4e38. "nan" can convert as a number, so it takes a test for finite values
    // to reject it.
    const Case cases[] = {
        {"end in upper case", with_line(good, 90, "END")},
        {"one value missing from line 6", with_line(good, 5, line6.substr(2))},
        {"one value too many on line 6", with_line(good, 5, line6 + "0 ")},
        {"a word instead of a number", with_line(good, 7, "10 20 thirty 40 50 60 70 80 90 100 ")},
        {"no end mark", good.substr(0, good.rfind("end"))},
        {"end mark run on", with_line(good, 90, "ends")},
        {"cut in the values", good.substr(0, good.size() / 2)},
        {"cut in the texts", good.substr(0, good.find("-\n-\n") + 2)},
        {"empty", ""},
        {"scale not a number", with_line(good, 1, "ten")},
        {"scale zero", with_line(good, 1, "0")},
        {"scale negative", with_line(good, 1, "-10")},
        {"scale not finite", with_line(good, 1, "nan")},
        {"scale out of range", with_line(good, 1, "1e999")},
        {"real out of range", with_line(good, 28, "1e999 0 0")},
        {"float field out of range", with_line(good, 38, "1e39 1 0 0 1 1 0 1 1 0 0 0 0 0 0 0")},
    };
    for (const Case& c : cases) {
        Constants constants;
        EXPECT_EQ(parse_constants(c.bytes, constants), -1) << c.name;
    }
}

TEST(ConstantsFile, TolerantReadingOfHandWrittenFiles) {
    const std::string good = default_file();
    std::string crlf;
    for (char ch : good)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The replacements mean the same as the default lines, such as 10 for the scale, so formatting
    // must give the default file again. The 10000-character version line vanishes because the
    // formatter writes its own.
    const Case cases[] = {
        {"CR LF line ends", crlf},
        {"values wrapped over lines", with_line(good, 6, "5\n5")},
        {"text after the end mark", good + "anything\n"},
        {"scale followed by a comment", with_line(good, 1, "10 basic units per um")},
        {"plus signs", with_line(good, 6, "+5 +5")},
        {"very long version line", with_line(good, 0, std::string(10000, 'v'))},
        {"no line end after end", good.substr(0, good.size() - 1)},
    };
    for (const Case& c : cases) {
        Constants constants;
        EXPECT_EQ(parse_constants(c.bytes, constants), 1) << c.name;
        EXPECT_EQ(format_constants(constants), good) << c.name;
    }
}

TEST(ConstantsFile, LongTextsKeepTheirFieldLength) {
    std::string file = with_line(default_file(), 2, std::string(100, 'u'));
    file = with_line(file, 39, std::string(30, 'a') + std::string(30, 'b'));
    Constants c;
    ASSERT_EQ(parse_constants(file, c), 1);
    EXPECT_EQ(c.unit_name, std::string(41, 'u'));
    EXPECT_EQ(c.view_text[0], std::string(30, 'a') + std::string(10, 'b'));
    // This text still reads "-": what was cut from the long lines is dropped and does not spill
    // into a following field.
    EXPECT_EQ(c.open_text[0], "-");
}

TEST(ConstantsFile, TableIndexesAreLimitedToTheirRanges) {
    const std::string good = default_file();
    std::string fill = "99 -3 70000 -70000";
    for (int i = 4; i < 64; ++i)
        fill += " 13";
    std::string file = with_line(good, 4, fill);
    // Replaces the first two one-digit values and keeps the blank before the third, so the count
    // is unchanged. 7 becomes 6 and -1 becomes 0.
    file = with_line(file, 5, "7 -1" + line_of(good, 5).substr(3));
    file = with_line(file, 6, "0 11");
    // Values beyond 32 bits are held at the int32 limits instead of wrapping, and choices 0 and 11
    // become 1 and 10.
    file = with_line(file, 10, "0 11 0 99999999999 -99999999999 0");
    file = with_line(file, 26, "1 1 1000 9999 10 2 60 0 0 0 0 0 0 0 0 0");
    Constants c;
    ASSERT_EQ(parse_constants(file, c), 1);
    EXPECT_EQ(c.fill_pattern[0], 13);
    EXPECT_EQ(c.fill_pattern[1], 0);
    EXPECT_EQ(c.fill_pattern[2], 13);
    EXPECT_EQ(c.fill_pattern[3], 0);
    EXPECT_EQ(c.dash_pattern[0], 6);
    EXPECT_EQ(c.dash_pattern[1], 0);
    EXPECT_EQ(c.working_grid_count, 1);
    EXPECT_EQ(c.dot_grid_count, 10);
    EXPECT_EQ(c.rank_view[0].grid_choice, 1);
    EXPECT_EQ(c.rank_view[0].dot_grid_choice, 10);
    EXPECT_EQ(c.rank_view[0].view_scale, INT32_MAX);
    EXPECT_EQ(c.rank_view[0].view_centre_x, INT32_MIN);
    EXPECT_EQ(c.arc_segments, 500);
}

// A raw line break in a text would add a line and shift the texts after it, so a text ends at its
// first CR or LF. Object text and arc direction are single words: the first word comes back, and
// an empty direction becomes "ccw".
TEST(ConstantsFile, WrittenFilesAlwaysReadBack) {
    Constants c;
    c.object_text = "TWO WORDS";
    c.arc_direction = "";
    c.view_text[0] = "line\nbreak";
    c.open_text[1] = std::string(60, 'o');
    c.unit_name = "u\rm";
    c.colour_letters = std::string(100, 'r');
    std::string bytes = format_constants(c);
    Constants back;
    ASSERT_EQ(parse_constants(bytes, back), 1);
    EXPECT_EQ(back.object_text, "TWO");
    EXPECT_EQ(back.arc_direction, "ccw");
    EXPECT_EQ(back.view_text[0], "line");
    EXPECT_EQ(back.open_text[1], std::string(40, 'o'));
    EXPECT_EQ(back.unit_name, "u");
    EXPECT_EQ(back.colour_letters, std::string(65, 'r'));
}

TEST(ConstantsFile, MissingUnreadableAndUnwritableFiles) {
    test::ScratchDir dir;
    Constants c;
    c.unit_name = "kept";
    EXPECT_EQ(read_constants(c), 0);
    EXPECT_EQ(c.unit_name, "kept");
    // A folder of that name exists but can't be read as a file, which gives -1 and not the 0 for a
    // missing file. The first read has to come before this line.
    ASSERT_EQ(mkdir(dir.file("CONSTS5.DBD").c_str(), 0755), 0);
    EXPECT_EQ(read_constants(c), -1);
    EXPECT_EQ(write_constants(c, dir.file("no/such/folder/CONSTS5.DBD")), 0);

    // Text after the end mark is otherwise accepted, so it is the 5 MiB of blanks that makes this
    // file fail.
    std::string huge = default_file() + std::string(5u << 20, ' ');
    ASSERT_TRUE(test::write_file(dir.file("BIG.DBD"), huge));
    EXPECT_EQ(read_constants(c, dir.file("BIG.DBD")), -1);
}

TEST(ConstantsScale, ReducedReadersTakeOnlyTheScaleAndUnit) {
    const std::string unit45 = std::string(45, 'n');
    struct Case {
        const char* name;
        std::string bytes;
        ScaleReader reader;
        int result;
        double scale;
        std::string unit;
    };
    // The 45 letters exceed both limits, 39 and 41, so the result shows which reader was used. A
    // missing unit line is no error and gives an empty unit.
    const Case cases[] = {
        {"default file", default_file(), ScaleReader::extractor, 1, 10, "um"},
        {"rest not validated", "5.0\n100\nmm\ngarbage", ScaleReader::checker, 1, 100, "mm"},
        {"extractor keeps 39", "5.0\n2.5\n" + unit45 + "\n", ScaleReader::extractor, 1, 2.5,
         std::string(39, 'n')},
        {"checker keeps 41", "5.0\n2.5\n" + unit45 + "\n", ScaleReader::checker, 1, 2.5,
         std::string(41, 'n')},
        {"no unit line", "5.0\n20\n", ScaleReader::checker, 1, 20, ""},
        {"CR LF", "5.0\r\n20\r\num\r\n", ScaleReader::extractor, 1, 20, "um"},
        {"no scale", "5.0\n", ScaleReader::extractor, -1, 7, "old"},
        {"bad scale", "5.0\nzero\num\n", ScaleReader::checker, -1, 7, "old"},
        {"zero scale", "5.0\n0\num\n", ScaleReader::checker, -1, 7, "old"},
    };
    for (const Case& c : cases) {
        // Known starting values, so that a failed parse is seen to leave both fields as they were.
        ConstantsScale scale{7, "old"};
        EXPECT_EQ(parse_constants_scale(c.bytes, c.reader, scale), c.result) << c.name;
        EXPECT_EQ(scale.units_per_physical, c.scale) << c.name;
        EXPECT_EQ(scale.unit_name, c.unit) << c.name;
    }
    test::ScratchDir dir;
    ConstantsScale scale;
    EXPECT_EQ(read_constants_scale(scale, ScaleReader::checker), 0);
    ASSERT_TRUE(test::write_file(dir.file("CONSTS5.DBD"), "5.0\n1000\nnm\n"));
    EXPECT_EQ(read_constants_scale(scale, ScaleReader::checker), 1);
    EXPECT_EQ(scale.units_per_physical, 1000);
    EXPECT_EQ(scale.unit_name, "nm");
}

}  // namespace
}  // namespace zota
