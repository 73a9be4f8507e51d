// Whole runs over small drawings: the summary byte for byte, appending, abort and resume,
// worker threads against one thread, refused checks, broken files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "drawing_fixture.h"
#include "drc/map_files.h"
#include "drc/run.h"
#include "platform/system.h"
#include "run_fixture.h"
#include "tests/support/golden.h"

namespace zota::drc {
namespace {

using test::DrawingBuilder;
using test::RecordingDisplay;
using zota::test::read_file;
using zota::test::ScratchDir;
using zota::test::write_file;

// Runs whole check files over a small generated drawing and compares what is left behind: the
// run's result, the events a recording display saw, the summary, the saved setup and the map
// files. Each test makes a scratch folder, builds the drawing, and prepares a Checker with set_up
// before it calls run_checks. The Checker's setup fields are both input and output, as a run
// writes its resume point or cleared fields back into them, so tests that run twice depend on what
// the first run left. The tiles laid out by build_metal_drawing explain the expected flag and
// error counts.
constexpr const char* two_checks =
    "; Metal rules of the test drawing\n"
    "TITLE= metal spacing\n"
    "RESOLUTION= 0.1\n"
    "DISTANCE= 0.5\n"
    "OPERATORS= {\n"
    "  MAP,5\n"
    "  PUSH,5     ; R = metal\n"
    "  EXPR\n"
    "  TESTR\n"
    "}\n"
    "TITLE= metal overlaps\n"
    "OPERATORS= {\n"
    "  OVRLAP,5\n"
    "  TESTR\n"
    "}\n";

// Tile k of the 4 x 2 tiles (0.1 um, distance 0.5: tiles of 32 um every 31.5 um) has its
// middle at 15.75 um + 31.5 um k. A metal row runs across every tile with spacings of 2 um;
// tiles 0, 2 and 5 also hold a pair 0.3 um apart, tiles 1 and 6 a pair that overlaps.
void build_metal_drawing() {
    // Coordinates are in thousandths of a micrometre, so 2000 is 2 um.
    DrawingBuilder d;
    d.begin();
    for (int x = 0; x <= 98000; x += 4000)
        d.box(5, x, 20000, x + 2000, 22000);
    // These two boxes fix the extent, and with it the grid. 100 um by 40 um at a step of 31.5 um
    // needs 4 by 2 tiles, and the counts of 8 in the tests rest on that.
    d.box(5, 0, 0, 1000, 1000);  // corners of the extent: 0..100 um by 0..40 um
    d.box(5, 99000, 39000, 100000, 40000);
    // Tiles are numbered along the bottom row first: k = 5 is the second tile of the top row, with
    // its middle at 15750 + 31500 = 47250 and its boxes from y = 36000.
    auto middle = [](int k) { return 15750 + 31500 * (k % 4); };
    auto row = [](int k) { return k < 4 ? 8000 : 36000; };
    for (const int k : {0, 2, 5}) {
        // For k = 0 the boxes end at 15750 and start again at 16050. The gap of 300 is below the
        // 0.5 um distance, so the spacing check flags it, while the 2 um gaps of the row pass.
        d.box(5, middle(k) - 2000, row(k), middle(k), row(k) + 2000);
        d.box(5, middle(k) + 300, row(k), middle(k) + 2300, row(k) + 2000);
    }
    for (const int k : {1, 6}) {
        // The first box runs 100 past the start of the second, a strip of 0.1 um covered twice. It
        // is the overlap check that finds it.
        d.box(5, middle(k) - 2000, row(k), middle(k) + 100, row(k) + 2000);
        d.box(5, middle(k), row(k), middle(k) + 2000, row(k) + 2000);
    }
    d.save("TOP", 1);
    d.finish();
    // A test may write its own METAL.CHK over this one afterwards, but has to do so before the
    // run. The function returns void because ASSERT_TRUE leaves it with a plain return.
    ASSERT_TRUE(write_file("METAL.CHK", two_checks));
}

// Call it after build_metal_drawing, as the tests here do. The finishing check is 2 to cover both
// standard checks; a test with another number of checks to run changes the field afterwards.
void set_up(Checker& checker, int threads = 1) {
    test::start(checker, threads);
    checker.setup[cell_name_field] = "TOP";
    checker.setup[check_file_field] = "METAL.CHK";
    checker.setup[finishing_check_field] = "2";
    normalise_setup(checker.setup, checker.q, setup_context(checker));
}

class Runs : public ::testing::Test {
  protected:
    // Holds the clock still, since the summary heading and the hardcopy caption carry a date and
    // time. Without it neither the golden file nor the comparison of two runs could match byte for
    // byte.
    void SetUp() override { setenv("ZOTA_FIXED_TIME", "1", 1); }
    // The variable belongs to the whole test process, so it is removed again for tests outside
    // this fixture.
    void TearDown() override { unsetenv("ZOTA_FIXED_TIME"); }
};

TEST_F(Runs, SummaryOfTwoChecksByteForByte) {
    ScratchDir dir;
    build_metal_drawing();
    Checker checker;
    set_up(checker);
    RecordingDisplay display;
    const RunResult result = run_checks(checker, display);
    EXPECT_EQ(result.end, RunEnd::completed);
    // Three spacing flags from tiles 0, 2 and 5, and two overlap flags from tiles 1 and 6.
    EXPECT_EQ(result.flags, 5);
    EXPECT_EQ(result.checks, 2);
    EXPECT_TRUE(zota::test::matches_golden("drc/two_checks.SUM", read_file("ZOTADRC.SUM")));
    // The end of a completed run empties the number fields and starts again at check 1.
    EXPECT_EQ(checker.setup[starting_check_field], "1");
    EXPECT_EQ(checker.setup[area_left_field], "");
    // The saved file must agree with the fields in memory after the run has changed them, not with
    // those it started from.
    EXPECT_EQ(read_file("ZOTADRC.SET"), setup_text(checker.setup));
    EXPECT_EQ(display.events.back(), "completed");
    // MAP,5 left its map of the last tile, OVRLAP the union in map "0".
    EXPECT_EQ(read_file("ZOTADR5.MAP").size(), map_file_bytes);
    EXPECT_EQ(read_file("ZOTADR0.MAP").size(), map_file_bytes);
}

TEST_F(Runs, FileDestinationAppendsToTheSummary) {
    ScratchDir dir;
    build_metal_drawing();
    ASSERT_TRUE(write_file("ZOTADRC.SUM", "an earlier run\r\n"));
    Checker checker;
    set_up(checker);
    RecordingDisplay display;
    run_checks(checker, display);
    const std::string first = read_file("ZOTADRC.SUM");
    // A position of 0 from rfind means that the text starts with this: the old contents untouched,
    // one empty line, then the new heading.
    EXPECT_EQ(first.rfind("an earlier run\r\n\r\n=== ZOTA Layer Logic DRC Flag Summary ===", 0),
              0u);
    // The completed run has emptied the number fields, so the finishing check is put back before
    // the second run.
    checker.setup[finishing_check_field] = "2";
    run_checks(checker, display);
    const std::string second = read_file("ZOTADRC.SUM");
    // The second run must add exactly the block that the first one added, so the expected text is
    // the first file plus itself without the earlier line.
    EXPECT_EQ(second, first + first.substr(std::string("an earlier run\r\n").size()));
}

TEST_F(Runs, AbortInTheThirdTileOfCheckTwoResumesThere) {
    ScratchDir dir;
    build_metal_drawing();
    Checker checker;
    set_up(checker);
    RecordingDisplay stopping;
    stopping.abort_check = 2;
    // The third tile is k = 2, whose left edge is -0.5 + 2 * 31.5 = 62.5 um. It lies in the bottom
    // row, hence -0.5 um for Area Bottom.
    stopping.abort_tile = 3;
    const RunResult aborted = run_checks(checker, stopping);
    EXPECT_EQ(aborted.end, RunEnd::aborted);
    EXPECT_EQ(checker.setup[starting_check_field], "2");
    EXPECT_EQ(checker.setup[area_left_field], "62.5um");
    EXPECT_EQ(checker.setup[area_bottom_field], "-0.5um");
    const std::string summary = read_file("ZOTADRC.SUM");
    // Only tile 1's overlap is counted; the three spacing flags of check 1 are not in this number.
    EXPECT_NE(summary.find("Aborted!  1 Flags\r\n"), std::string::npos);

    RecordingDisplay resumed;
    // The same Checker is used again unchanged: the fields stored by the aborted run are all that
    // tells this one where to begin.
    const RunResult rest = run_checks(checker, resumed);
    EXPECT_EQ(rest.end, RunEnd::completed);
    EXPECT_EQ(rest.checks, 1);
    EXPECT_EQ(resumed.of("status").substr(0, 12), "status 2 2/8");
    // The flag left to find is in tile 6: left 62.5 um, bottom -0.5 + 31.5 = 31 um, and 32 um on
    // each side.
    EXPECT_EQ(resumed.of("flag"), "flag L=62.5um B=31um R=94.5um T=63um");
    // Summaries are appended, so cutting off the earlier length leaves just what the resumed run
    // wrote.
    const std::string after = read_file("ZOTADRC.SUM").substr(summary.size());
    EXPECT_NE(after.find("Check 2:  metal overlaps\r\n"), std::string::npos);
    EXPECT_EQ(after.find("Check 1:"), std::string::npos);
}

TEST_F(Runs, WorkerThreadsWriteWhatOneThreadWrites) {
    std::string one_summary, one_maps, many_summary, many_maps;
    // A third check reads the second's map file, so it must run its tiles in order; a syntax
    // error in a tile must come out in tile order as well.
    const std::string checks = std::string(two_checks) +
                               "TITLE= metal from the map\nOPERATORS= {\nPUSH,0\nDBLR\nTESTR\n}\n"
                               "TITLE= broken\nOPERATORS= {\nMAP,5\nPUSH,5\nTESTR\nM,1\n}\n";
    // Each thread count gets a folder of its own, so the second pass can neither append to the
    // first one's summary nor find its maps.
    for (const int threads : {1, 8}) {
        ScratchDir dir("threads" + std::to_string(threads));
        build_metal_drawing();
        ASSERT_TRUE(write_file("METAL.CHK", checks));
        Checker checker;
        set_up(checker, threads);
        // set_up stops at check 2; the map-reading check and the broken one are numbers 3 and 4.
        checker.setup[finishing_check_field] = "4";
        RecordingDisplay display;
        const RunResult result = run_checks(checker, display);
        EXPECT_EQ(result.end, RunEnd::completed);
        std::string& summary = threads == 1 ? one_summary : many_summary;
        std::string& maps = threads == 1 ? one_maps : many_maps;
        // The syntax events are joined to the summary so that their order is compared as well as
        // the file's text.
        summary = read_file("ZOTADRC.SUM") + display.of("syntax");
        maps = read_file("ZOTADR5.MAP") + read_file("ZOTADR0.MAP");
    }
    EXPECT_EQ(one_summary, many_summary);
    EXPECT_EQ(one_maps, many_maps);
    // Two runs that both missed the error would also compare equal, so its presence is checked
    // separately.
    EXPECT_NE(one_summary.find("syntax M,1"), std::string::npos);
}

TEST_F(Runs, HardcopyRunsOnlyWhenEnabledAndNamed) {
    ScratchDir dir;
    build_metal_drawing();
    ASSERT_TRUE(
        write_file("METAL.CHK", "TITLE=copy\nRESOLUTION=0.1\nOPERATORS={\nHCPY\nPAUSE\n}\n"));
    Checker checker;
    set_up(checker);
    checker.setup[finishing_check_field] = "1";
    checker.setup[enable_pause_field] = "n";
    checker.setup[enable_hcpy_field] = "y";
    checker.setup[hcpy_command_field] = "PRTSC /X";
    normalise_setup(checker.setup, checker.q, setup_context(checker));
    // The tile at left 94 um (-0.5 + 3 * 31.5) and bottom 31 um is the eighth and last. Starting
    // there leaves one tile to run, and so one hardcopy event to compare.
    checker.setup[area_left_field] = "94";  // the last tile of the top row only
    checker.setup[area_bottom_field] = "31";
    RecordingDisplay display;
    run_checks(checker, display);
    // The command typed as PRTSC /X is looked up in the product folder, then put in the host's
    // form. The check title and the cell line follow it as captions.
    EXPECT_EQ(display.of("hardcopy"),
              "hardcopy " + sys::host_command("\\ZOTA5\\PRTSC /X") +
                  " | Check 1: copy | Cell: TOP   Date: 01/01/00   Time: 00:00:00");
    EXPECT_EQ(display.of("wait"), "wait") << "PAUSE without Enable PAUSE is a short wait";

    // Only the command line is emptied here. The area fields have to be filled again because the
    // completed run cleared them.
    checker.setup[hcpy_command_field] = "";
    checker.setup[area_left_field] = "94";
    checker.setup[area_bottom_field] = "31";
    normalise_setup(checker.setup, checker.q, setup_context(checker));
    RecordingDisplay quiet;
    run_checks(checker, quiet);
    EXPECT_EQ(quiet.of("hardcopy"), "") << "no command line, no hardcopy";
}

TEST_F(Runs, ChecksThatCannotRunAreRefusedWithAReason) {
    ScratchDir dir;
    build_metal_drawing();
    // Two checks refused for different reasons: one has 200 operators in its list, the other a
    // distance of 40 um, more than the 32 um width of a tile at this resolution.
    std::string many = "TITLE=many\nOPERATORS={\n";
    for (int i = 0; i < 200; ++i)
        many += "NOTR\n";
    many += "}\nTITLE=far\nRESOLUTION=0.1\nDISTANCE=40\nOPERATORS={NOTR\nTESTR}\n";
    ASSERT_TRUE(write_file("METAL.CHK", many));
    Checker checker;
    set_up(checker);
    RecordingDisplay display;
    const RunResult result = run_checks(checker, display);
    EXPECT_EQ(result.end, RunEnd::completed);
    // One error for each refused check, not one for each of its tiles, and the run still ends as
    // completed.
    EXPECT_EQ(result.errors, 2);
    EXPECT_EQ(display.of("refused"), std::string("refused ") + too_many_operators_message +
                                         "\nrefused " + distance_too_large_message);
    const std::string summary = read_file("ZOTADRC.SUM");
    EXPECT_NE(summary.find(std::string(too_many_operators_message) + "\r\n"), std::string::npos);
}

TEST_F(Runs, SyntaxErrorsAreReportedInEveryTileAndRunGoesOn) {
    ScratchDir dir;
    build_metal_drawing();
    ASSERT_TRUE(
        write_file("METAL.CHK", "TITLE=s\nRESOLUTION=0.1\nOPERATORS={\nSETR\nMAP\nTESTR\n}\n"));
    Checker checker;
    set_up(checker);
    RecordingDisplay display;
    const RunResult result = run_checks(checker, display);
    EXPECT_EQ(result.end, RunEnd::completed);
    // One error in each of the 8 tiles, from the MAP that has no layer number.
    EXPECT_EQ(result.errors, 8);
    // SETR has filled R before the error, so a TESTR that was reached would have flagged; zero
    // flags shows that it was not.
    EXPECT_EQ(result.flags, 0) << "the list stops at the error: TESTR never runs";
}

TEST_F(Runs, NotOnEmptyMapsFlagsEveryTile) {
    ScratchDir dir;
    build_metal_drawing();
    ASSERT_TRUE(write_file("METAL.CHK",
                           "TITLE=n\nRESOLUTION=0.1\nOPERATORS={\nMAP,9\nNOTR\nTESTR\n}\n"
                           "TITLE=m\nOPERATORS={\nMAP,5\nTESTR\n}\n"));
    Checker checker;
    set_up(checker);
    RecordingDisplay display;
    const RunResult result = run_checks(checker, display);
    // The drawing has shapes on layer 5 only, so MAP,9 draws nothing and NOTR turns the empty R
    // full. That flags all 8 tiles, and the second check adds none.
    EXPECT_EQ(result.flags, 8) << "MAP,5 then TESTR never flags: MAP leaves R empty";
}

TEST_F(Runs, EndsOfTheCheckList) {
    struct Case {
        const char* name;
        const char* checks;
        const char* start;
        const char* finish;
        int checks_run;
    };
    // An untitled block ends the run even with a titled one after it and a finish of 9. With start
    // 2 and finish 1, check 2 still runs, as the finish is compared only after a check. Bytes that
    // form no check give a completed run of 0 checks.
    const Case cases[] = {
        {"no title ends the run", "TITLE=a\nOPERATORS={}\nOPERATORS={TESTR}\nTITLE=c\nOPERATORS={}",
         "1", "9", 1},
        {"finishing number", "TITLE=a\nOPERATORS={}\nTITLE=b\nOPERATORS={}\nTITLE=c\nOPERATORS={}",
         "1", "2", 2},
        {"finishing before starting runs one", "TITLE=a\nOPERATORS={}\nTITLE=b\nOPERATORS={}", "2",
         "1", 1},
        {"garbage", "\x01\xff}}{{==,,;;\n\n=\x80", "1", "5", 0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        build_metal_drawing();
        ASSERT_TRUE(write_file("METAL.CHK", c.checks));
        Checker checker;
        set_up(checker);
        // Set after set_up, which would otherwise put the finishing check back to 2.
        checker.setup[starting_check_field] = c.start;
        checker.setup[finishing_check_field] = c.finish;
        RecordingDisplay display;
        const RunResult result = run_checks(checker, display);
        EXPECT_EQ(result.end, RunEnd::completed) << c.name;
        EXPECT_EQ(result.checks, c.checks_run) << c.name;
    }
}

TEST_F(Runs, MissingFilesEndTheRunAsTheSetupScreenExpects) {
    ScratchDir dir;
    build_metal_drawing();
    Checker checker;
    set_up(checker);
    checker.setup[check_file_field] = "NOSUCH.CHK";
    RecordingDisplay display;
    EXPECT_EQ(run_checks(checker, display).end, RunEnd::check_file_missing);
    // The name that failed is replaced in the setup itself, so the field has to be filled in again
    // before another run.
    EXPECT_EQ(checker.setup[check_file_field], "???.CHK");

    // With the check file valid again, the missing cell is the only thing that can end this run.
    checker.setup[check_file_field] = "METAL.CHK";
    checker.setup[cell_name_field] = "GONE";
    EXPECT_EQ(run_checks(checker, display).end, RunEnd::cell_missing);
    EXPECT_EQ(checker.setup[cell_name_field], "???");
}

TEST_F(Runs, BrokenCellFilesAreFatalOrReadAsFarAsTheyGo) {
    struct Case {
        const char* name;
        std::string bp5;
        RunEnd end;
    };
    // The byte strings contain zero bytes, so each is built with an explicit length; without one,
    // the string would end at the first zero.
    const Case cases[] = {
        {"missing", "", RunEnd::fatal},
        {"cut inside a box", std::string("\x05\x00\x00\x00", 4), RunEnd::completed},
        {"garbage", std::string(5000, '\x7f'), RunEnd::completed},
        {"paths with vertex chains that loop",
         std::string(18, '\0') + std::string("\x05\x00\x00\x00\x00\x00\x01\x00", 8) +
             std::string(8, '\0') +
             std::string("\x01\x00\x10\x00\x00\x00\x10\x00\x00\x00\x01\x00", 12),
         RunEnd::completed},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        build_metal_drawing();
        // An empty string stands for no file at all, so a file of zero bytes cannot be written as
        // a case in this table.
        if (c.bp5.empty())
            std::remove("TOP.BP5");
        else
            ASSERT_TRUE(write_file("TOP.BP5", c.bp5));
        Checker checker;
        set_up(checker);
        RecordingDisplay display;
        const RunResult result = run_checks(checker, display);
        // The drawing still lists TOP, so a lost cell file ends as fatal and not as cell_missing.
        // Damaged contents do not stop the run.
        EXPECT_EQ(result.end, c.end) << c.name;
        if (c.end == RunEnd::fatal) {
            EXPECT_EQ(result.fatal, FatalError::file_not_loaded) << c.name;
            EXPECT_EQ(display.of("fatal"), "fatal Internal File Failed to Load!");
            const std::string summary = read_file("ZOTADRC.SUM");
            // The message has 29 characters and the line end 2, so the last 31 bytes show that
            // nothing is written after it.
            EXPECT_EQ(summary.substr(summary.size() - 31), "Internal File Failed to Load!\r\n");
        }
    }
}

}  // namespace
}  // namespace zota::drc
