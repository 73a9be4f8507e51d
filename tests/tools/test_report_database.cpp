// The checker's report database for KLayout: its bytes, the --lyrdb option, and a run on the
// screen that writes it while the hardcopy program takes a picture at a pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "drc/report_database.h"
#include "tests/support/golden.h"
#include "xfr_fixture.h"

namespace zota::xfr::test {
namespace {

namespace fs = std::filesystem;
using zota::test::read_file;
using zota::test::write_file;

// The first and third checks carry the same title and the second has no flags, so the report has
// to tell the twins apart, list a check without flags, and still hold just three items.
TEST(ReportDatabase, CategoriesItemsAndUnits) {
    drc::FlagReport report;
    report.begin_check(1, "space <m1> & 'm2'");
    report.add_flag({-100, 0, 6300, 6400});
    report.add_flag({6300, 0, 12700, 6400});
    report.begin_check(2, "width \x81");  // code page 437: u with diaeresis
    report.begin_check(3, "space <m1> & 'm2'");
    report.add_flag({0, 0, 10, 10});
    // 1000 basic units per nm: a flag from 0 to 10 basic units is 0 to 0.00001 um.
    const std::string nm = drc::format_report_database(report, "TOP", 1000, "nm");
    EXPECT_NE(nm.find("<value>box: (0,0;1e-05,1e-05)</value>"), std::string::npos) << nm;
    // At 100 basic units per um the first flag's corners divide to -100/100 = -1, 6300/100 = 63
    // and 6400/100 = 64.
    const std::string um = drc::format_report_database(report, "TOP", 100, "um");
    EXPECT_NE(um.find("<value>box: (-1,0;63,64)</value>"), std::string::npos);
    EXPECT_NE(um.find("<name>space &lt;m1&gt; &amp; &apos;m2&apos;</name>"), std::string::npos);
    // The single byte 0x81 of the title has to come out as the two UTF-8 bytes c3 bc.
    EXPECT_NE(um.find("<name>width \xc3\xbc</name>"), std::string::npos);
    EXPECT_NE(um.find("<name>space &lt;m1&gt; &amp; &apos;m2&apos; (check 3)</name>"),
              std::string::npos);
    // Items name their category by its quoted path.
    EXPECT_NE(um.find("<category>&apos;space &lt;m1&gt; &amp; \\&apos;m2\\&apos;&apos;</category>"),
              std::string::npos)
        << um;
    EXPECT_NE(um.find("<top-cell>TOP</top-cell>"), std::string::npos);
    std::size_t items = 0;
    // Stepping one past each match keeps find from returning the same item again.
    for (std::size_t at = 0; (at = um.find("<item>", at)) != std::string::npos; ++at)
        ++items;
    EXPECT_EQ(items, 3u);
}

// The option is taken out of the word list, in its two-word or its = form, and the other words
// keep their order. A missing or empty file name is a failure; a command line without the option
// succeeds with an empty path.
TEST(ReportDatabase, LyrdbOption) {
    struct Case {
        std::vector<std::string> words;
        bool ok;
        std::string path;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {{"--batch", "--lyrdb", "a.lyrdb", "cell=X"}, true, "a.lyrdb", {"--batch", "cell=X"}},
        {{"--lyrdb=b.lyrdb"}, true, "b.lyrdb", {}},
        {{"--batch"}, true, "", {"--batch"}},
        {{"--batch", "--lyrdb"}, false, "", {}},
        {{"--lyrdb="}, false, "", {}},
    };
    for (const Case& c : cases) {
        // The option is removed in place, so the const case needs a working copy.
        std::vector<std::string> words = c.words;
        std::string path, problem;
        EXPECT_EQ(drc::take_lyrdb_option(words, path, problem), c.ok) << c.words.back();
        // After a failure just the message is fixed; what path and words then hold is not checked.
        if (!c.ok) {
            EXPECT_EQ(problem, "--lyrdb needs a file name");
            continue;
        }
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(words, c.rest);
    }
}

// Runs the checker headless as a child process on a one-cell drawing, then reads back the files it
// left. The relative names below count on the scratch folder being the current one.
TEST(ReportDatabase, ARunOnTheScreenWritesItAndTheHardcopyProgramTakesThePause) {
    zota::test::ScratchDir dir;
    {
        ObjectStore store;
        CellDirectory directory;
        CellFiles files(store, directory);
        store.start_cell();
        EXPECT_NE(append_box(store, 5, 0, 0, 2000, 2000), 0);
        // The boxes leave a gap from x = 2000 to 2300. At 1000 units per physical unit that is
        // 0.3, below the DISTANCE of 0.5 in SP.CHK, which gives the single flag the summary must
        // report.
        EXPECT_NE(append_box(store, 5, 2300, 0, 6000, 2000), 0);
        ASSERT_NE(save_new_cell(files, "TOP", 1), 0);
        ASSERT_TRUE(write_directory(directory));
        Constants constants;
        constants.units_per_physical = 1000;
        ASSERT_EQ(write_constants(constants), 1);
        ASSERT_TRUE(write_file("FORM.DBD", "MMODE=DOS\n"));
    }
    // zotahcpy in the product folder of the drive ZOTADRIVE names, as the HCPY line finds it.
    fs::create_directories("drive/ZOTA5");
    fs::create_symlink(zotahcpy(), "drive/ZOTA5/zotahcpy");
    write_file("SP.CHK",
               "TITLE=gap\nRESOLUTION=0.1\nDISTANCE=0.5\n"
               "OPERATORS={\nMAP,5\nPUSH,5\nEXPR\nTESTR\nDSPR,12,1\nPAUSE\n}\n");
    // The # in the hardcopy line's file name becomes the picture's number, so the first pause
    // gives the drc1.png read below.
    write_file("ZOTADRC.SET",
               "TOP\nSP.CHK\nZOTADRC.SUM\nFILE\n1\n1\nn\ny\nZOTAHCPY .90 -o drc#.png\n\n\n\n\n");
    write_file("session.txt", "key F10\nkey h\n");
    const auto r = zota::test::run("ZOTADRIVE=" + dir.path() + "/drive ZOTA_CONSOLE=headless " +
                                   zotadrc() + " --lyrdb flags.lyrdb --script session.txt 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file("drc1.png"), read_file("ZOTADRC.PNG"));
    // Equality alone would also hold for two files that are not pictures; bytes 1 to 3 of a PNG
    // file spell its name.
    EXPECT_EQ(read_file("drc1.png").substr(1, 3), "PNG");
    const std::string lyrdb = read_file("flags.lyrdb");
    EXPECT_NE(lyrdb.find("<category>&apos;gap&apos;</category>"), std::string::npos) << lyrdb;
    EXPECT_NE(read_file("ZOTADRC.SUM").find("Completed!  1 Flags"), std::string::npos);
}

}  // namespace
}  // namespace zota::xfr::test
