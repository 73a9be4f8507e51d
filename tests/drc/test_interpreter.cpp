// Operator lines against one tile: syntax rules, what each operator leaves in the registers
// and the map files, and which checks may run their tiles on several threads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "drc/interpreter.h"
#include "drc/map_files.h"
#include "drc/map_ops.h"
#include "drc/program.h"
#include "tests/support/golden.h"

namespace zota::drc {
namespace {

using zota::test::read_file;
using zota::test::ScratchDir;

// Stands in for the screen and the user: it records what an operator reports, so a test can assert
// on it after the run. Operator messages and rejected lines share one list, in order, and the
// prefix "syntax " tells them apart.
class QuietHost : public TileHost {
  public:
    std::vector<std::string> messages;
    int flags = 0;
    int shown = 0;
    // Returned by each poll_abort call; a test sets it to make the next run_tile end as aborted.
    bool stop = false;
    void operator_message(const std::string& text) override { messages.push_back(text); }
    bool poll_abort() override { return stop; }
    void flag() override { ++flags; }
    void show_map(const Map&, int, int) override { ++shown; }
    bool pause() override { return true; }
    void hardcopy() override {}
    void syntax_error(const std::string& line) override { messages.push_back("syntax " + line); }
};

// A tile of 640 pixels of 1 basic unit over a cell TILE with one box of layer 5 at pixels
// 100..139 by 200..219 and one of layer 6 overlapping it by one column.
struct Tile {
    // Declared first, so it exists before the constructor writes the drawing and goes last, after
    // the objects that use its files. The hierarchy likewise follows the checker, whose directory
    // and store it is built on.
    ScratchDir dir;
    Checker checker;
    std::unique_ptr<Hierarchy> hierarchy;
    MapFileStore files;
    Registers registers;
    QuietHost host;
    CheckQuantities q;
    std::unique_ptr<TileContext> context;

    Tile() {
        test::DrawingBuilder d;
        d.begin();
        // Upper edges are exclusive: layer 5 covers 40 by 20 = 800 pixels, layer 6 covers columns
        // 139..159, 21 by 20 = 420, and they share the 20 pixels of column 139. The counts in the
        // tests below rest on these numbers.
        d.box(5, 100, 200, 140, 220);
        d.box(6, 139, 200, 160, 220);
        d.save("TILE", 1);
        d.finish(2);
        EXPECT_EQ(start_up(checker), StartupStatus::ok);
        hierarchy = std::make_unique<Hierarchy>(checker.directory, checker.store, "");
        EXPECT_TRUE(registers.allocate());
        q = initial_quantities(2);
        q.wmlt = 1;
        q.xpcnt = 1;
        context = std::make_unique<TileContext>(TileContext{registers, files, *hierarchy, host,
                                                            checker.directory.find_cell("TILE"), q,
                                                            TileWindow{0, 0, 640, 640}});
    }
    // Gives 1 when the tile's list may go on, 0 when TESTR finds R empty, and -1 for a syntax
    // error. Registers and map files carry over from one call to the next.
    int run(const std::string& line) { return run_operator(line, *context); }
    long r_count() const { return count_set(*registers.r); }
};

TEST(Interpreter, SyntaxRules) {
    Tile tile;
    struct Case {
        const char* line;
        int result;
    };
    // One tile serves every case, so order matters: TESTR,9 gives 0 because the lines before it
    // leave R empty. A one-letter name is an error, while an empty name or a longer one such as
    // FOO or MAP5 passes. Layer 64 is the last that MAP takes.
    const Case cases[] = {
        {"M,5", -1},      {"X", -1},         {"MAP", -1},    {"MAP,", -1},    {"MAP,65", -1},
        {"map,64", 1},    {"MAP,5,junk", 1}, {"PUSH", -1},   {"PUSH,", -1},   {"DSP,a,1", -1},
        {"DSP,a,1,", -1}, {"DSP,5,14,1", 1}, {"DSPR,1", -1}, {"DSPR,1,1", 1}, {"MAP5", 1},
        {"FOO,1,2", 1},   {"", 1},           {",5", 1},      {"EXPR,", 1},    {"TESTR,9", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tile.run(c.line), c.result) << c.line;
}

TEST(Interpreter, MapEmptiesRAndWritesItsFile) {
    Tile tile;
    ASSERT_EQ(tile.run("SETR"), 1);
    EXPECT_EQ(tile.r_count(), 638L * 638L);
    // The leading zero separates the two uses of the argument: the message shows the number 5, the
    // map file keeps the text 05.
    ASSERT_EQ(tile.run("map,05"), 1);
    EXPECT_EQ(tile.r_count(), 0);
    EXPECT_EQ(tile.host.messages.back(), "Mapping 5 ...");
    EXPECT_EQ(tile.run("TESTR"), 0) << "MAP then TESTR never flags";
    EXPECT_EQ(count_set(*tile.registers.m), 40 * 20);
    Map back;
    ASSERT_TRUE(tile.files.read("05", back));
    EXPECT_TRUE(maps_equal(back, *tile.registers.m));
    EXPECT_FALSE(tile.files.read("5", back)) << "the name is the text as written";
    // The file on disk is compared only after the flush, whose empty result means that nothing
    // went wrong.
    EXPECT_TRUE(tile.files.flush().empty());
    EXPECT_TRUE(zota::test::matches_golden("drc/ZOTADR05.MAP", read_file("ZOTADR05.MAP")));
}

TEST(Interpreter, MapOfLayerZeroWritesR) {
    Tile tile;
    tile.run("SETR");
    ASSERT_EQ(tile.run("MAP,0"), 1);
    EXPECT_EQ(tile.r_count(), 638L * 638L) << "changes nothing";
    EXPECT_TRUE(tile.files.flush().empty());
    const std::string bytes = read_file("ZOTADR0.MAP");
    ASSERT_EQ(bytes.size(), map_file_bytes);
    // Row 1, band 0: column 0 is the border (clear), columns 1..15 set; low byte first.
    EXPECT_EQ(static_cast<unsigned char>(bytes[80]), 0xFF);
    // Column 0 is the highest bit of its 16-bit band, so a clear border pixel followed by 15 set
    // ones is 0x7FFF, stored as FF 7F.
    EXPECT_EQ(static_cast<unsigned char>(bytes[81]), 0x7F);
    // A row takes 640 / 8 = 80 bytes, and row 0 is all border.
    EXPECT_EQ(bytes.substr(0, 80), std::string(80, '\0'));
}

TEST(Interpreter, PushKeepsRWhenTheFileIsMissing) {
    Tile tile;
    tile.run("MAP,5");
    ASSERT_EQ(tile.run("PUSH,5"), 1);
    EXPECT_EQ(tile.r_count(), 800);
    // PUSH copies R to S before it looks for the file. A missing file is no error: R keeps its 800
    // pixels and S now holds the same.
    ASSERT_EQ(tile.run("PUSH,NOSUCH"), 1);
    EXPECT_EQ(tile.r_count(), 800);
    EXPECT_TRUE(maps_equal(*tile.registers.r, *tile.registers.s));
    EXPECT_EQ(tile.host.messages.back(), "Pushing NOSUCH ...");
}

TEST(Interpreter, BooleansAndTheBorder) {
    Tile tile;
    tile.run("MAP,5");
    tile.run("MAP,6");
    tile.run("PUSH,5");
    tile.run("PUSH,6");  // S = layer 5, R = layer 6
    ASSERT_EQ(tile.run("ANDRS"), 1);
    EXPECT_EQ(tile.r_count(), 20) << "the shared column";
    // ANDRS has overwritten R, so both layers are pushed again. The second PUSH moves layer 5 on
    // to S, where it stays through ORRS, CLRR and NOTR until XORRS uses it.
    tile.run("PUSH,5");
    tile.run("PUSH,6");
    tile.run("ORRS");
    EXPECT_EQ(tile.r_count(), 40 * 20 + 21 * 20 - 20);
    tile.run("CLRR");
    tile.run("NOTR");
    EXPECT_EQ(tile.r_count(), 638L * 638L) << "NOTR of nothing sets all but the border";
    tile.run("XORRS");
    // R was full inside the border and S still holds layer 5, so XORRS cuts a hole of 800 pixels.
    EXPECT_EQ(tile.r_count(), 638L * 638L - 40 * 20);
    tile.run("DBLR");
    // Doubling sets clear pixels next to set ones, so the hole must shrink.
    EXPECT_GT(tile.r_count(), 638L * 638L - 40 * 20);
}

TEST(Interpreter, OverlapOfTwoLayersLeavesTheSharedColumn) {
    Tile tile;
    ASSERT_EQ(tile.run("OVRLAP,5,6,0,99"), 1);
    // Layer numbers out of range are brought to the nearest valid one, 0 to 1 and 99 to 64. Both
    // layers are empty in this cell and add nothing.
    EXPECT_EQ(tile.host.messages.back(), "OverLapping 5+6+1+64 ...");
    // The shared column 139 of rows 200..219, doubled leftwards and downwards.
    EXPECT_TRUE(tile.registers.r->get(139, 200));
    EXPECT_TRUE(tile.registers.r->get(138, 199));
    // Doubling turns 1 column by 20 rows into columns 138..139 by rows 199..219, 42 pixels.
    EXPECT_EQ(tile.r_count(), 2 * 21);
    EXPECT_TRUE(tile.files.flush().empty());
    EXPECT_TRUE(zota::test::matches_golden("drc/ZOTADR0_overlap.MAP", read_file("ZOTADR0.MAP")));
    // R gets the overlap, but the file ZOTADR0.MAP gets the union of the layers, 800 + 420 - 20 =
    // 1200 pixels.
    Map union_map;
    ASSERT_TRUE(decode_map_file(read_file("ZOTADR0.MAP"), union_map));
    EXPECT_EQ(count_set(union_map), 40 * 20 + 21 * 20 - 20);
    EXPECT_EQ(tile.run("TESTR"), 1);
    EXPECT_EQ(tile.host.flags, 1);
    // Without arguments the list is a single 0, not empty.
    EXPECT_EQ(overlap_layers(split_operator_line("OVRLAP")), std::vector<int>{0});
}

TEST(Interpreter, DisplayOperatorsReadTheirMaps) {
    Tile tile;
    tile.run("MAP,5");
    ASSERT_EQ(tile.run("DSP,5,14,2"), 1);
    // DSP leaves the map it shows in M.
    EXPECT_EQ(count_set(*tile.registers.m), 800);
    ASSERT_EQ(tile.run("DSPR,12,0"), 1);
    EXPECT_EQ(tile.host.shown, 2);
}

TEST(Interpreter, TileListStopsWhereItShould) {
    Tile tile;
    EXPECT_EQ(run_tile({"MAP,5", "TESTR", "SETR"}, *tile.context), TileEnd::done);
    EXPECT_EQ(tile.r_count(), 0) << "operators after a TESTR that found nothing do not run";
    // MAP,99 is refused before it can empty R, and the list ends there, so CLRR does not run. The
    // tile still counts as done; only the host hears of the error.
    EXPECT_EQ(run_tile({"SETR", "MAP,99", "CLRR"}, *tile.context), TileEnd::done);
    EXPECT_EQ(tile.host.messages.back(), "syntax MAP,99");
    EXPECT_EQ(tile.r_count(), 638L * 638L);
    tile.host.stop = true;
    // The abort is polled before the first operator, so R keeps what the previous list left;
    // run_tile does not clear it at the start.
    EXPECT_EQ(run_tile({"CLRR"}, *tile.context), TileEnd::aborted);
    EXPECT_EQ(tile.r_count(), 638L * 638L);
}

// Tiles may run on several threads only if each one sets R, S and its map files before reading
// them, since otherwise a result depends on the tile before. The screen column is stricter: DSP
// and PAUSE involve the user, so they rule threads out there but not in batch.
TEST(Interpreter, WhichChecksRunTheirTilesOnThreads) {
    struct Case {
        std::vector<std::string> operators;
        bool batch, screen;
    };
    const Case cases[] = {
        {{"MAP,5", "PUSH,5", "EXPR", "TESTR"}, true, true},
        {{"OVRLAP,1,2", "TESTR"}, true, true},
        {{"MAP,1", "MAP,2", "PUSH,1", "PUSH,2", "EXPRS", "TESTR"}, true, true},
        {{"PUSH,5", "TESTR"}, false, false},           // R of the tile before
        {{"MAP,5", "PUSH,7", "TESTR"}, false, false},  // a map from elsewhere
        {{"TESTR"}, false, false},
        {{"CLRR", "ANDRS"}, false, false},   // S of the tile before
        {{"MAP,0", "TESTR"}, false, false},  // MAP,0 writes R
        {{"MAP,5", "DSP,5,14,1", "PUSH,5", "TESTR"}, true, false},
        {{"MAP,5", "PAUSE", "TESTR"}, true, false},
        {{"M,1", "PUSH,9"}, true, true},  // the error ends every list first
        {{"SETR", "NOTR", "TESTR"}, true, true},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& line : c.operators)
            name += line + " ";
        // The second argument says whether the run has a screen: false is checked against batch,
        // true against screen.
        EXPECT_EQ(tiles_independent(c.operators, false), c.batch) << name;
        EXPECT_EQ(tiles_independent(c.operators, true), c.screen) << name;
    }
}

}  // namespace
}  // namespace zota::drc
