// xfrout and xfrin as a user runs them: a round trip gives the same cell files, destinations,
// damaged and oversized files leave the drawing as it was, --replace with the ranks above, the
// split of a cell beyond the capacities, and the command lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "tests/editor/session.h"
#include "tests/support/golden.h"
#include "tools/xfr/gds_format.h"
#include "xfr_fixture.h"

namespace zota::xfr::test {
namespace {

namespace fs = std::filesystem;
using zota::test::read_file;
using zota::test::run;
using zota::test::write_file;

// The cell files and the directory of the current folder.
std::map<std::string, std::string> drawing_files() {
    // Keeps just the directory and the .BP5 and .CL5 files, so two folders compare equal even when
    // their constants, forms or other files differ. The map is keyed by name, which makes the
    // order of the folder listing irrelevant.
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : folder_files())
        if (name == "CELLS5.DBD" || name.ends_with(".BP5") || name.ends_with(".CL5"))
            out[name] = bytes;
    return out;
}

// Exports from folder a and imports into folder b, then compares the cell files byte for byte.
// Cell numbers and the directory's contents therefore have to survive the trip as well as the
// shapes.
TEST(XfrPrograms, GdsRoundTripGivesTheSameCellFiles) {
    zota::test::ScratchDir dir;
    fs::create_directory("a");
    fs::current_path("a");
    write_fixture_drawing();
    const auto original = drawing_files();
    fs::current_path("..");
    const auto out = run("cd a && " + xfrout() + " . ../fixture.gds 2>&1");
    ASSERT_EQ(out.status, 0) << out.output;
    fs::create_directory("b");
    // The constants go over first so that both drawings have the same scale. A drawing without
    // them takes its units from the imported file, as the split test further down shows.
    fs::copy_file("a/CONSTS5.DBD", "b/CONSTS5.DBD");
    const auto in = run("cd b && " + xfrin() + " ../fixture.gds . 2>&1");
    ASSERT_EQ(in.status, 0) << in.output;
    fs::current_path("b");
    EXPECT_EQ(drawing_files(), original);
    // Nothing is left over from the staging.
    for (const auto& [name, bytes] : folder_files())
        EXPECT_EQ(name.find(".xfrin"), std::string::npos) << name;
    fs::current_path("..");
}

// The counts follow from the fixture: TOP places MID and LEAF, MID places LEAF, and EMPTY stands
// alone. Exporting everything gives 4 cells, and starting from MID gives 2.
TEST(XfrPrograms, ExportNamesCellsAndDestinations) {
    zota::test::ScratchDir dir;
    write_fixture_drawing();
    // Without names: the cells no cell places (TOP and EMPTY); with names: those and below.
    const auto all = run(xfrout() + " . all.gds");
    EXPECT_EQ(all.status, 0);
    EXPECT_NE(all.output.find("4 cells"), std::string::npos) << all.output;
    // The lower-case name has to find the cell stored as MID.
    const auto mid = run(xfrout() + " . mid.gds mid");
    EXPECT_NE(mid.output.find("2 cells"), std::string::npos) << mid.output;
    // The trailing slash asks for a folder, which gets one file for each cell that no other cell
    // places. The folder does not exist beforehand, so the export has to create it.
    const auto folder = run(xfrout() + " . out/");
    ASSERT_EQ(folder.status, 0) << folder.output;
    EXPECT_TRUE(fs::exists("out/TOP.gds"));
    EXPECT_TRUE(fs::exists("out/EMPTY.gds"));
    const auto cif = run(xfrout() + " . all.CIF");
    EXPECT_EQ(cif.status, 0) << cif.output;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // file begins with this text. The upper-case extension must choose CIF too.
    EXPECT_EQ(read_file("all.CIF").rfind("(CIF written by xfrout", 0), 0u);

    struct Case {
        const char* arguments;
        const char* message;
    };
    // These command lines are well formed but cannot be carried out, so they end with status 1;
    // wrong usage ends with 2, as the CommandLines test expects.
    const Case refused[] = {
        {". plain", "name a .gds or .cif file, or a folder"},
        {". x.gds NOSUCH", "no cell NOSUCH in CELLS5.DBD"},
        {"nowhere x.gds", "no such drawing folder"},
        {". /no/such/folder/x.gds", "cannot be written"},
    };
    for (const Case& c : refused) {
        const auto r = run(xfrout() + " " + c.arguments + " 2>&1");
        EXPECT_EQ(r.status, 1) << c.arguments;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << ": " << r.output;
    }
    // Comes last because the cases above need the directory to be readable.
    fs::remove("CELLS5.DBD");
    const auto missing = run(xfrout() + " . x.gds 2>&1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("CELLS5.DBD is Missing!"), std::string::npos);
}

TEST(XfrPrograms, CifRoundTripKeepsWhatCifHolds) {
    // CIF holds boxes, polygons, wires with extended ends, open paths and instances in all
    // eight orientations; texts come back at the drawing's text size and orientation 0.
    zota::test::ScratchDir dir;
    fs::create_directory("a");
    fs::current_path("a");
    {
        ObjectStore store;
        CellDirectory directory;
        CellFiles files(store, directory);
        store.start_cell();
        EXPECT_NE(append_box(store, 1, 0, 0, 100, 50), 0);
        // The centre is at (50.5, 25.5), which whole units cannot express, while the box above has
        // its centre at (50, 25).
        EXPECT_NE(append_box(store, 2, 0, 0, 101, 51), 0);  // odd centre: written as a polygon
        const IntPoint wire[] = {{0, 0}, {100, 0}, {100, 100}};
        EXPECT_NE(append_path(store, 3, -20, wire, 3), 0);
        const IntPoint polygon[] = {{0, 0}, {100, 0}, {50, 80}, {0, 0}};
        EXPECT_NE(append_path(store, 4, 0, polygon, 4), 0);
        const IntPoint open[] = {{0, 0}, {30, 40}};
        EXPECT_NE(append_path(store, 5, 0, open, 2), 0);
        // Size 15 and orientation 0 are what an imported text gets here, so this one can match
        // byte for byte; a text of another size or orientation would come back changed.
        EXPECT_NE(append_text(store, 6, {10, 20}, "LABEL", 15, 0), 0);
        ASSERT_NE(save_new_cell(files, "LEAF", 1), 0);
        store.start_cell();
        // Both coordinates change with the orientation, so an instance that came back with the
        // wrong orientation or place would alter the cell file.
        for (int o = 0; o < 8; ++o)
            EXPECT_NE(append_instance(store, 0, 1, 500 * o, -70 * o, o), 0);
        ASSERT_NE(save_new_cell(files, "TOP", 2), 0);
        ASSERT_TRUE(write_directory(directory));
        Constants constants;
        ASSERT_EQ(write_constants(constants), 1);
    }
    const auto original = drawing_files();
    fs::current_path("..");
    ASSERT_EQ(run("cd a && " + xfrout() + " . ../t.cif").status, 0);
    fs::create_directory("b");
    fs::copy_file("a/CONSTS5.DBD", "b/CONSTS5.DBD");
    const auto in = run("cd b && " + xfrin() + " ../t.cif . 2>&1");
    ASSERT_EQ(in.status, 0) << in.output;
    fs::current_path("b");
    const auto back = drawing_files();
    fs::current_path("..");
    // A file that was not recreated makes at() throw, which fails the test just as differing bytes
    // do.
    for (const auto& [name, bytes] : original)
        EXPECT_EQ(back.at(name), bytes) << name;
}

// A small GDSII file: one structure per name of `cells`, the first placing the second and so
// on, each holding a box.
std::string chain_gds(int cells, std::int32_t coordinate = 100) {
    GdsRecordBuffer b;
    b.int16(gds::header, 600);
    const std::int16_t date[12] = {2000, 1, 1, 0, 0, 0, 2000, 1, 1, 0, 0, 0};
    b.int16s(gds::bgnlib, date, 12);
    b.ascii(gds::libname, "LIB");
    // One database unit is 0.1 user units and 1e-7 m, so a micrometre holds 1e-6 / 1e-7 = 10 of
    // them.
    const double units[2] = {0.1, 1e-7};
    b.reals(gds::units, units, 2);
    for (int k = 0; k < cells; ++k) {
        b.int16s(gds::bgnstr, date, 12);
        b.ascii(gds::strname, "C" + std::to_string(k));
        b.record(gds::boundary);
        b.int16(gds::layer, 1);
        b.int16(gds::datatype, 0);
        // A GDSII boundary repeats its first point at the end, so a rectangle takes five points.
        const std::int32_t xy[10] = {0, 0, coordinate, 0, coordinate, 10, 0, 10, 0, 0};
        b.xy(xy, 5);
        b.record(gds::endel);
        if (k + 1 < cells) {
            b.record(gds::sref);
            b.ascii(gds::sname, "C" + std::to_string(k + 1));
            const std::int32_t at[2] = {0, 0};
            b.xy(at, 1);
            b.record(gds::endel);
        }
        b.record(gds::endstr);
    }
    b.record(gds::endlib);
    return b.bytes;
}

// Each damaged file has to be refused with status 1 and its own message, and the folder has to
// stay byte for byte as it was. The good exports are made first because the damaged ones are cut
// from them.
TEST(XfrPrograms, BadFilesLeaveTheDrawingAsItWas) {
    zota::test::ScratchDir dir;
    // The drawing in a folder of its own, the files beside it.
    fs::create_directory("d");
    fs::current_path("d");
    write_fixture_drawing();
    ASSERT_EQ(run(xfrout() + " . ../good.gds").status, 0);
    const std::string good = read_file("../good.gds");
    ASSERT_EQ(run(xfrout() + " . ../good.cif").status, 0);
    const std::string good_cif = read_file("../good.cif");
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(5000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    std::string cif_noise;
    // The 23 characters are ones that CIF commands are made of, so the noise gets further into the
    // parser than random bytes would.
    for (int i = 0; i < 3000; ++i)
        cif_noise += "PBWLDCE0123456789 -;()\n"[random() % 23];
    std::string self = chain_gds(1);
    {
        // C0 places itself.
        GdsRecordBuffer b;
        b.record(gds::sref);
        b.ascii(gds::sname, "C0");
        const std::int32_t at[2] = {5, 5};
        b.xy(at, 1);
        b.record(gds::endel);
        // ENDSTR and ENDLIB are bare four-byte records, so 8 bytes before the end is the last
        // place still inside C0's structure.
        self.insert(self.size() - 8, b.bytes);
    }
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Cutting 4 bytes removes exactly ENDLIB. The overlong record claims 0xfff0 = 65520 bytes but
    // has only its 4-byte header. The last case is an undamaged file, refused because the drawing
    // already holds cells of those names.
    const Case cases[] = {
        {"GDSII cut short", good.substr(0, good.size() / 2), "ends"},
        {"GDSII without its last record", good.substr(0, good.size() - 4), "ends before ENDLIB"},
        {"GDSII record too long", good.substr(0, 200) + std::string("\xff\xf0\x10\x03", 4),
         "inside a record"},
        {"random bytes", noise, "CIF"},
        {"CIF cut short", good_cif.substr(0, good_cif.size() / 2), "CIF"},
        {"CIF noise", cif_noise, "CIF"},
        {"nested deeper than 15", chain_gds(16), "deeper than 15 levels"},
        {"coordinate out of range", chain_gds(1, 100000000), "beyond +-8,388,608"},
        {"a cell placing itself", self, "places itself"},
        {"names already in the drawing", good, "already has cells"},
    };
    // The snapshot takes in the whole folder, not just the cell files, so a staging file left
    // behind by a refused import shows up as a difference.
    const auto before = folder_files();
    for (const Case& c : cases) {
        // CIF text goes under the .gds name as well, so the format has to be recognised from the
        // contents.
        ASSERT_TRUE(write_file("../bad.gds", c.bytes));
        const auto r = run(xfrin() + " ../bad.gds . 2>&1");
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find("nothing imported"), std::string::npos) << c.what;
        EXPECT_EQ(folder_files(), before) << c.what;
    }
    // A drawing of 500 cells has room for 12 more.
    {
        // Only directory entries are written, without cell files behind them. With 500 entries
        // present, the 13 cells of the chain would make 513, one over the limit of 512.
        CellDirectory full;
        for (int k = 0; k < 500; ++k)
            EXPECT_NE(full.add_entry("F" + std::to_string(k), 1), 0);
        ASSERT_TRUE(write_directory(full));
        // A new snapshot is needed because the directory of the fixture has just been overwritten.
        const auto full_before = folder_files();
        ASSERT_TRUE(write_file("../bad.gds", chain_gds(13)));
        const auto r = run(xfrin() + " ../bad.gds . 2>&1");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("at most 512"), std::string::npos) << r.output;
        EXPECT_EQ(folder_files(), full_before);
    }
}

// Replacing a cell can make it deeper, and the cells that place it must follow in rank and extent
// without being rewritten themselves.
TEST(XfrPrograms, ReplaceKeepsNumbersAndRaisesTheRanksAbove) {
    zota::test::ScratchDir dir;
    // The drawing in a folder of its own, the files beside it.
    fs::create_directory("d");
    fs::current_path("d");
    {
        // The drawing: HOLDER (rank 2) places C1 (rank 1); UNTOUCH stands apart.
        ObjectStore store;
        CellDirectory directory;
        CellFiles files(store, directory);
        store.start_cell();
        EXPECT_NE(append_box(store, 1, 0, 0, 10, 10), 0);
        // The number is asserted because HOLDER's instance below refers to the cell as number 1,
        // not by name.
        ASSERT_EQ(save_new_cell(files, "C1", 1), 1);
        store.start_cell();
        EXPECT_NE(append_instance(store, 0, 1, 1000, 0, 0), 0);
        ASSERT_EQ(save_new_cell(files, "HOLDER", 2), 2);
        store.start_cell();
        EXPECT_NE(append_box(store, 2, 0, 0, 5, 5), 0);
        ASSERT_EQ(save_new_cell(files, "UNTOUCH", 1), 3);
        ASSERT_TRUE(write_directory(directory));
        Constants constants;
        ASSERT_EQ(write_constants(constants), 1);
    }
    const std::string holder_cl5 = read_file("HOLDER.CL5");
    const std::string untouched = read_file("UNTOUCH.BP5");
    // The file's C1 places C2: C1 becomes rank 2, so HOLDER must become rank 3.
    ASSERT_TRUE(write_file("../chain.gds", chain_gds(3)));
    // Without --replace the same import must stop at the name already taken, which leaves the
    // drawing ready for the second run.
    const auto refused = run(xfrin() + " ../chain.gds . C1 2>&1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("already has cells C1"), std::string::npos) << refused.output;
    const auto r = run(xfrin() + " ../chain.gds --replace . C1 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("cell HOLDER of the drawing raised to rank 3"), std::string::npos)
        << r.output;
    CellDirectory after;
    ASSERT_TRUE(read_directory(after));
    ASSERT_EQ(after.cell_count(), 4);
    // The replaced cell keeps its number; a new one would leave HOLDER's instance pointing at
    // something else.
    EXPECT_EQ(after.find_cell("C1"), 1);
    EXPECT_EQ(after.entry(1)->rank(), 2);
    EXPECT_EQ(after.entry(2)->rank(), 3);
    EXPECT_EQ(after.entry(after.find_cell("C2"))->rank(), 1);
    // HOLDER's extent now reaches over the new C1 (its box of 100 placed at x = 1000).
    EXPECT_EQ(after.entry(2)->right, 1100);
    // HOLDER's rank and extent change in the directory alone, so its own file must keep its bytes,
    // and a cell that has nothing to do with C1 is left alone too.
    EXPECT_EQ(read_file("HOLDER.CL5"), holder_cl5);
    EXPECT_EQ(read_file("UNTOUCH.BP5"), untouched);
}

// Builds one structure with 1000 boxes more than a cell can take. With --no-split it must be
// refused; otherwise the surplus moves to a second cell that the first one places.
TEST(XfrPrograms, ACellBeyondTheCapacitiesIsSplitOrRefused) {
    zota::test::ScratchDir dir;
    // The drawing in a folder of its own, the files beside it.
    fs::create_directory("d");
    fs::current_path("d");
    GdsRecordBuffer b;
    b.int16(gds::header, 600);
    const std::int16_t date[12] = {2000, 1, 1, 0, 0, 0, 2000, 1, 1, 0, 0, 0};
    b.int16s(gds::bgnlib, date, 12);
    b.ascii(gds::libname, "LIB");
    const double units[2] = {0.1, 1e-7};
    b.reals(gds::units, units, 2);
    b.int16s(gds::bgnstr, date, 12);
    b.ascii(gds::strname, "BIG");
    const int boxes = box_capacity + 1000;
    for (int k = 0; k < boxes; ++k) {
        b.record(gds::boundary);
        b.int16(gds::layer, 1);
        b.int16(gds::datatype, 0);
        // Rows of 1000 boxes, 10 units wide at a pitch of 20, so none touch or coincide. Box 1001,
        // for example, starts at (20, 20).
        const std::int32_t x = (k % 1000) * 20, y = (k / 1000) * 20;
        const std::int32_t xy[10] = {x, y, x + 10, y, x + 10, y + 10, x, y + 10, x, y};
        b.xy(xy, 5);
        b.record(gds::endel);
    }
    b.record(gds::endstr);
    b.record(gds::endlib);
    ASSERT_TRUE(write_file("../big.gds", b.bytes));
    const auto refused = run(xfrin() + " --no-split ../big.gds . 2>&1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("more than a cell can"), std::string::npos) << refused.output;
    // The folder started empty, so a refused import must not leave even a new directory behind.
    EXPECT_FALSE(fs::exists("CELLS5.DBD"));
    const auto r = run(xfrin() + " ../big.gds . 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("cell BIG split into 2 cells"), std::string::npos) << r.output;
    CellDirectory d;
    ASSERT_TRUE(read_directory(d));
    ASSERT_EQ(d.cell_count(), 2);
    EXPECT_EQ(d.entry(1)->name, "BIG");
    // BIG is filled to capacity and places BIG$1 once, which raises it to rank 2. The 1000 boxes
    // left over are in BIG$1.
    EXPECT_EQ(d.entry(1)->rank(), 2);
    EXPECT_EQ(d.entry(1)->box_total, box_capacity);
    EXPECT_EQ(d.entry(1)->instance_total, 1);
    EXPECT_EQ(d.entry(2)->name, "BIG$1");
    EXPECT_EQ(d.entry(2)->box_total, 1000);
    // The drawing gets the file's units: 10 basic units per micrometre.
    ConstantsScale scale;
    ASSERT_EQ(read_constants_scale(scale, ScaleReader::checker), 1);
    EXPECT_EQ(scale.units_per_physical, 10);
    EXPECT_EQ(scale.unit_name, "um");
}

TEST(XfrPrograms, TheEditorsXfrOutAndXfrInCarryTheDrawingOver) {
    // XFR-Out in one drawing, XFR-In in another, from the editor's cell menu as a user does:
    // the second drawing then holds the first's cell files.
    zota::test::ScratchDir dir;
    fs::create_directory("a");
    fs::current_path("a");
    write_fixture_drawing();
    editor::test::write_form({"VMODE=VGA"});
    const auto original = drawing_files();
    // The script picks the menu entry, types the file name, confirms with y and then waits, so
    // that the transfer can finish before the editor ends.
    const auto out = editor::test::run_zota(editor::test::cell_menu(15) +
                                            "line ../moved.gds\nkey Enter\nline y\nwait 3\n");
    ASSERT_EQ(out.status, 0) << out.output;
    EXPECT_EQ(out.output.find("Not Available! "), std::string::npos) << out.output;
    fs::current_path("..");
    fs::create_directory("b");
    // As in the round trip on the command line, equal constants keep the scale the same in both
    // drawings.
    fs::copy_file("a/CONSTS5.DBD", "b/CONSTS5.DBD");
    fs::current_path("b");
    editor::test::write_form({"VMODE=VGA"});
    const auto in = editor::test::run_zota(editor::test::cell_menu(14) +
                                           "line ../moved.gds\nkey Enter\nline y\nwait 3\n");
    ASSERT_EQ(in.status, 0) << in.output;
    EXPECT_EQ(in.output.find("Not Available! "), std::string::npos) << in.output;
    EXPECT_EQ(drawing_files(), original);
    fs::current_path("..");
}

// Help ends with status 0 and wrong usage with 2. Help wins even after a complete set of
// arguments, so the file a in that case need not exist.
TEST(XfrPrograms, CommandLines) {
    struct Case {
        std::string line;
        int status;
        const char* output;
    };
    // The order 2>&1 >/dev/null sends standard error to the captured output and drops standard
    // output, so these cases pass only if the message goes to standard error.
    const Case cases[] = {
        {xfrin() + " --help", 0, "usage: xfrin"},
        {xfrout() + " -h", 0, "usage: xfrout"},
        {zotahcpy() + " --help", 0, "usage: zotahcpy"},
        {xfrin() + " a . NAME --help", 0, "Exit status:"},
        {xfrin() + " --bogus a . 2>&1 >/dev/null", 2, "xfrin: unknown option '--bogus'"},
        {xfrout() + " --bogus . a.gds 2>&1 >/dev/null", 2, "usage: xfrout"},
        {zotahcpy() + " --bogus 2>&1 >/dev/null", 2, "usage: zotahcpy"},
        {xfrin() + " only-one 2>&1 >/dev/null", 2, "usage: xfrin"},
        {xfrout() + " . 2>&1 >/dev/null", 2, "usage: xfrout"},
    };
    for (const Case& c : cases) {
        const auto r = run(c.line);
        EXPECT_EQ(r.status, c.status) << c.line;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << c.line << ": " << r.output;
    }
}

}  // namespace
}  // namespace zota::xfr::test
