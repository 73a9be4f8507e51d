// Whole runs on small drawings: the circuit file, node list and error list byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>

#include "db/store.h"
#include "extract/compiler.h"
#include "extract/drawing.h"
#include "fixture_drawing.h"
#include "tests/support/golden.h"

namespace zota::extract {
namespace {

using namespace fixture;
using SetupValues = zota::extract::Setup;

// Records what a run shows, so that a test can check the messages too.
struct RecordingDisplay : RunDisplay {
    // Entries stand in call order, each opening with a word for its kind, so a test can pick out
    // one kind by its prefix. Nothing clears the list: after two runs in one session it holds the
    // messages of both.
    std::vector<std::string> log;
    void begin_run() override { log.push_back("begin"); }
    void show_progress(const std::string& text) override { log.push_back("progress " + text); }
    void show_analyzing(const std::string& name) override { log.push_back("analyzing " + name); }
    void show_counts(const CountsRow&) override {}
    bool show_error(const std::string& text, ErrorStyle, bool) override {
        log.push_back("error " + text);
        return false;
    }
    bool escape_pending() override { return false; }
    void wait(long) override {}
    void show_aborted() override { log.push_back("aborted"); }
    void show_failure(const std::string& text) override { log.push_back("failure " + text); }
    void end_run() override { log.push_back("end"); }
};

// One extractor session on the drawing in the current directory.
struct Session {
    // Members are built in this order, and source takes store and drawing, so both must stand
    // before it. At that point drawing is still empty; the constructor body fills the same object.
    Drawing drawing;
    ObjectStore store{StoreLayout::extractor, HeapRule::tool};
    StoreCellSource source{store, drawing};
    RecordingDisplay display;
    std::unique_ptr<Compiler> compiler;
    // Reads the drawing files at once, so a test must call write_drawing before it makes a
    // Session. EXPECT is used because ASSERT returns from the function, which a constructor does
    // not allow; after a failed load the compiler is still built.
    Session() {
        EXPECT_EQ(load_drawing(drawing), StartupStatus::ok);
        // Has to follow load_drawing, since the scale passed here is read from the drawing just
        // loaded.
        compiler = std::make_unique<Compiler>(drawing.cells, drawing.scale.units_per_physical,
                                              source, display);
    }
    // Each call goes to the same compiler, so what it keeps from one run is there in the next.
    // SecondRunWritesNoSubcircuitAgain depends on that; a test that wants a fresh start needs a
    // new Session.
    RunStatus run(const SetupValues& setup) { return compiler->compile_cell(setup); }
};

// Device cells shared by the fixtures (and resistor() of the fixture drawing). Connector texts
// are small so that extents stay tight.
Cell transistor() {  // three pins: 1 top, 2 left, 3 bottom
    Cell c{"Q", 1, {}, {}};
    c.geometry.add_box(outline, 0, 0, 60, 60);
    // The pins sit at the middle of three edges of the 60 by 60 outline. Fixtures find a pin by
    // adding the place of the instance: at (400, 200) pin 1 stands at (430, 260).
    c.geometry.add_text(connector_layer, {30, 60}, "1", 0, 2);
    c.geometry.add_text(connector_layer, {0, 30}, "2", 0, 2);
    c.geometry.add_text(connector_layer, {30, 0}, "3", 0, 2);
    return c;
}
// The node name lies inside the cell itself, at its origin, and there is no connector text, unlike
// the device cells.
Cell symbol(const std::string& name, const std::string& node) {
    Cell c{name, 1, {}, {}};
    c.geometry.add_box(outline, -10, -10, 10, 10);
    c.geometry.add_text(named_layer, {0, 0}, node, 0, 2);
    return c;
}

struct Outputs {
    std::string cir, lst, err;
};
// The circuit file and node list are named after the cell, but the error list has one fixed name
// whatever the cell. Collect the outputs of a run before starting the next one.
Outputs outputs(const std::string& cell) {
    return {test::read_file(cell + ".CIR"), test::read_file(cell + ".LST"),
            test::read_file("ZOTACIR.ERR")};
}
// EXPECT rather than ASSERT, so a difference in the circuit file does not hide one in the node
// list or the error list.
void expect_golden(const std::string& name, const Outputs& out) {
    EXPECT_TRUE(test::matches_golden("extract/" + name + ".CIR", out.cir));
    EXPECT_TRUE(test::matches_golden("extract/" + name + ".LST", out.lst));
    EXPECT_TRUE(test::matches_golden("extract/" + name + ".ERR", out.err));
}

class Compile : public ::testing::Test {
  protected:
    // The title line of a circuit file carries date and time, which would make the golden files
    // differ at each run; with the variable set it reads 01/01/00 00:00:00. The last argument
    // replaces a value already in the environment.
    void SetUp() override { setenv("ZOTA_FIXED_TIME", "1", 1); }
    test::ScratchDir dir;
};

TEST_F(Compile, CellWithoutInstancesGivesTitleIncludesEndAndNoErrors) {
    Cell lonely{"LONELY", 1, {}, {}};
    lonely.geometry.add_box(metal, 0, 0, 10, 10);
    ASSERT_TRUE(write_drawing({lonely}));
    // One include ends with a line end and the other without, so the golden file fixes what
    // follows the text in both cases.
    ASSERT_TRUE(test::write_file("head.inc", "* models\n.model D1 D\n"));
    ASSERT_TRUE(test::write_file("Foot.inc", "* analysis, no line end at the end"));
    // The cell is asked for in lower case although the drawing calls it LONELY; the outputs are
    // read back under the upper-case name.
    SetupValues setup = fixture_setup("lonely");
    setup.values[header_file_field] = "head.inc";
    setup.values[footer_file_field] = "Foot.inc";
    Session session;
    EXPECT_EQ(session.run(setup), RunStatus::completed);
    EXPECT_EQ(session.compiler->errors(), 0);
    expect_golden("lonely", outputs("LONELY"));
}

TEST_F(Compile, MissingIncludeFilesAndUnknownCellWriteOnlyWhatTheyShould) {
    ASSERT_TRUE(write_drawing({resistor()}));
    SetupValues setup = fixture_setup("NOSUCH");
    setup.values[header_file_field] = "absent.inc";
    Session session;
    // An unknown cell neither fails the run nor counts as an error: the run completes, the error
    // list shows a count of 0 and the circuit file reads as empty.
    EXPECT_EQ(session.run(setup), RunStatus::completed);
    EXPECT_EQ(test::read_file("ZOTACIR.ERR"), "\r\n0 Errors\r\n\r\n");
    EXPECT_EQ(test::read_file("NOSUCH.CIR"), "");
    // The same session goes on with a cell that exists, so the unknown name before must leave it
    // usable. The setup is built anew, which drops the header field; it is set again to show that
    // an absent header adds nothing between title and .END.
    setup = fixture_setup("RES");
    setup.values[header_file_field] = "absent.inc";
    EXPECT_EQ(session.run(setup), RunStatus::completed);
    EXPECT_EQ(test::read_file("RES.CIR"),
              "*** SPICE Circuit File of RES made by ZOTACIR on 01/01/00 00:00:00 ***\n.END\n");
}

// A divider: IN - R1 - (virtual node) - R2 - node "0", with parasitic capacitors.
std::vector<Cell> divider() {
    // An instance gives the cell by its place in the written list counted from 1, then the
    // orientation, then x and y. Here both are the resistor, at x 0 and x 200, covering 0 to 100
    // and 200 to 300. The three boxes fill the gaps: -50 to 0, 100 to 200 and 300 to 350. The
    // middle one carries no name text, which makes it the virtual node.
    Cell top{"DIVIDER", 2, {}, {{1, 0, 0, 0}, {1, 0, 200, 0}}};
    CellGeometry& g = top.geometry;
    g.add_box(metal, -50, -5, 0, 5);
    g.add_box(metal, 100, -5, 200, 5);
    g.add_box(metal, 300, -5, 350, 5);
    g.add_text(named_layer, {-50, 0}, "IN");
    g.add_text(named_layer, {350, 0}, "0");
    g.add_text(device_layer, {50, 5}, "R1");
    g.add_text(parameter_layer, {50, -5}, "1k");
    g.add_text(device_layer, {250, 5}, "R2");
    g.add_text(parameter_layer, {250, -5}, "2k");
    g.add_text(parameter_layer, {500, 50}, "* outside every device");
    return {resistor(), top};
}

TEST_F(Compile, DividerWithParasiticCapsSkippingGround) {
    ASSERT_TRUE(write_drawing(divider()));
    SetupValues setup = fixture_setup("DIVIDER");
    // The value is changed after fixture_setup has built the setup, so normalise_setup is called
    // on the result before the run.
    setup.values[capacitance_field] = "0.001";
    normalise_setup(setup);
    Session session;
    EXPECT_EQ(session.run(setup), RunStatus::completed);
    EXPECT_EQ(session.compiler->errors(), 0);
    expect_golden("divider", outputs("DIVIDER"));
}

// A subcircuit placed twice, compiled twice in one session.
std::vector<Cell> two_stages() {
    Cell stage{"STAGE", 2, {}, {{1, 0, 0, 0}}};
    stage.geometry.add_box(metal, -20, -5, 0, 5);
    stage.geometry.add_box(metal, 100, -5, 120, 5);
    stage.geometry.add_text(connector_layer, {-20, 0}, "1", 0, 2);
    stage.geometry.add_text(connector_layer, {120, 0}, "2", 0, 2);
    // The local name stands on the same point as connector 1. The chain puts its own name A on
    // that point of the first instance, so one place has a name inside the subcircuit and another
    // outside.
    stage.geometry.add_text(named_layer, {-20, 0}, "IN");
    stage.geometry.add_text(device_layer, {50, 5}, "R1");
    stage.geometry.add_text(parameter_layer, {50, -5}, "10k");
    stage.geometry.add_text(parameter_layer, {50, 40}, "SCALE=1");  // outside the resistor
    Cell chain{"CHAIN", 3, {}, {{2, 0, 0, 0}, {2, 4, 200, 0}}};     // the second one mirrored
    // Joins the two stages: the first ends at x 120, and the second, placed at 200, begins at 180
    // because its wire starts at -20. The texts of X2 lie below the axis where those of X1 lie
    // above, following the mirrored instance.
    chain.geometry.add_box(metal, 120, -5, 180, 5);
    chain.geometry.add_text(named_layer, {-20, 0}, "A");
    chain.geometry.add_text(named_layer, {150, 0}, "B");
    chain.geometry.add_text(device_layer, {50, 20}, "X1");
    chain.geometry.add_text(parameter_layer, {50, 10}, "STAGE");
    chain.geometry.add_text(device_layer, {250, -20}, "X2");
    chain.geometry.add_text(parameter_layer, {250, -10}, "STAGE");
    return {resistor(), stage, chain};
}

TEST_F(Compile, SecondRunWritesNoSubcircuitAgain) {
    ASSERT_TRUE(write_drawing(two_stages()));
    Session session;
    EXPECT_EQ(session.run(fixture_setup("CHAIN")), RunStatus::completed);
    expect_golden("chain_first", outputs("CHAIN"));
    EXPECT_EQ(session.run(fixture_setup("CHAIN")), RunStatus::completed);
    expect_golden("chain_second", outputs("CHAIN"));
    // States the rule on its own, apart from the golden file: the definition written in the first
    // run is not repeated by the same session, so a changed golden file cannot hide its return.
    EXPECT_EQ(outputs("CHAIN").cir.find(".SUBCKT"), std::string::npos);
}

// Two named nodes on touching boxes, and a device with two connectors numbered 1 on
// different nodes.
std::vector<Cell> shorted() {
    Cell twin{"TWIN", 1, {}, {}};
    twin.geometry.add_box(outline, 0, -10, 100, 10);
    twin.geometry.add_text(connector_layer, {0, 0}, "1", 0, 2);
    twin.geometry.add_text(connector_layer, {100, 0}, "1", 0, 2);
    Cell top{"SHORTS", 2, {}, {{1, 0, 0, 0}}};
    // The first two boxes share only the edge x = -50, which is enough to make them one net, and
    // it carries both VDD and VCC. The third box is apart from them, so the connectors of D1 at x
    // 0 and x 100 stand on different nets.
    top.geometry.add_box(metal, -50, -5, 0, 5);
    top.geometry.add_box(metal, -100, -5, -50, 5);
    top.geometry.add_box(metal, 100, -5, 150, 5);
    top.geometry.add_text(named_layer, {-40, 0}, "VDD");
    top.geometry.add_text(named_layer, {-90, 0}, "VCC");
    top.geometry.add_text(named_layer, {140, 0}, "OUT");
    top.geometry.add_text(device_layer, {50, 5}, "D1");
    top.geometry.add_text(parameter_layer, {50, -5}, "DMOD");
    return {twin, top};
}

TEST_F(Compile, ShortsReportedOnlyWithCheckShorts) {
    ASSERT_TRUE(write_drawing(shorted()));
    Session session;
    SetupValues setup = fixture_setup("SHORTS");
    EXPECT_EQ(session.run(setup), RunStatus::completed);
    expect_golden("shorts_checked", outputs("SHORTS"));
    setup.values[check_shorts_field] = "n";
    EXPECT_EQ(session.run(setup), RunStatus::completed);
    // The count belongs to the last run, not to the session: it must be 0 here although the run
    // before had shorts to report.
    EXPECT_EQ(session.compiler->errors(), 0);
    expect_golden("shorts_unchecked", outputs("SHORTS"));
}

// A device whose two connectors numbered 1 both stand on one net is no short; a second one of
// the same device across two nets is.
TEST_F(Compile, ConnectorsOfOneNumberOnOneNetAreNoShort) {
    Cell twin{"TWIN", 1, {}, {}};
    twin.geometry.add_box(outline, 0, -10, 100, 10);
    twin.geometry.add_text(connector_layer, {0, 0}, "1", 0, 2);
    twin.geometry.add_text(connector_layer, {100, 0}, "1", 0, 2);
    Cell top{"ONENET", 2, {}, {{1, 0, 0, 0}, {1, 0, 300, 0}}};
    top.geometry.add_box(metal, -50, -5, 150, 5);  // under both ends of the first
    top.geometry.add_text(named_layer, {-40, 0}, "VDD");
    top.geometry.add_box(metal, 250, -5, 300, 5);  // one end of the second each
    top.geometry.add_box(metal, 400, -5, 450, 5);
    top.geometry.add_text(named_layer, {440, 0}, "OUT");
    // 50 and 350 are the middles of the two instances, so the devices get the names D50 and D350.
    for (const int x : {50, 350}) {
        top.geometry.add_text(device_layer, {x, 5}, "D" + std::to_string(x));
        top.geometry.add_text(parameter_layer, {x, -5}, "DMOD");
    }
    ASSERT_TRUE(write_drawing({twin, top}));
    Session session;
    EXPECT_EQ(session.run(fixture_setup("ONENET")), RunStatus::completed);
    std::string errors;
    // rfind with position 0 can match only at the start, which makes it a prefix test. Comparing
    // the joined text as a whole catches a false short on the first device as well as a missing
    // one on the second. The left net of the second has no name text, hence n1 in the message.
    for (const std::string& line : session.display.log)
        if (line.rfind("error ", 0) == 0) errors += line + "\n";
    EXPECT_EQ(errors, "error Shorted Nodes n1 and OUT on TWIN\n");
    EXPECT_EQ(session.compiler->errors(), 1);
}

// An open connector, a device on no wire, a floating cell, a global symbol that floats
// without a message, and a device without name or parameter texts.
std::vector<Cell> faults() {
    // No connector and no wire: placed at (500, 500), well away from the rest, this is the
    // floating cell.
    Cell logo{"LOGO", 1, {}, {}};
    logo.geometry.add_box(outline, 0, 0, 30, 30);
    Cell top{"FAULTS",
             2,
             {},
             {{1, 0, 0, 0}, {2, 0, 0, 300}, {3, 0, 500, 500}, {4, 0, 800, 0}, {1, 0, 0, -200}}};
    top.geometry.add_box(metal, -50, -5, 0, 5);  // R1's pin 1 only
    // These two boxes reach both ends of the second resistor, placed at y -200. Its pins are thus
    // connected, and what it lacks is the name and parameter texts.
    top.geometry.add_box(metal, -50, -205, 0, -195);
    top.geometry.add_box(metal, 100, -205, 150, -195);
    top.geometry.add_text(named_layer, {-50, 0}, "IN");
    top.geometry.add_text(named_layer, {150, -200}, "OUT");
    top.geometry.add_text(device_layer, {50, 5}, "R1");
    top.geometry.add_text(parameter_layer, {50, -5}, "1k");
    top.geometry.add_text(device_layer, {30, 330}, "Q1");
    top.geometry.add_text(parameter_layer, {30, 320}, "QMOD");
    return {resistor(), transistor(), logo, symbol("GND", "0"), top};
}

TEST_F(Compile, OpensFloatsAndMissingNames) {
    ASSERT_TRUE(write_drawing(faults()));
    Session session;
    EXPECT_EQ(session.run(fixture_setup("FAULTS")), RunStatus::completed);
    expect_golden("faults", outputs("FAULTS"));
    // The second run uses the same drawing with three checks off and must count no error. The
    // shorts check keeps the value the fixture gives it, so the drawing must hold no short either.
    SetupValues quiet = fixture_setup("FAULTS");
    for (const Field f : {check_opens_field, check_floats_field, check_devices_field})
        quiet.values[f] = "n";
    EXPECT_EQ(session.run(quiet), RunStatus::completed);
    EXPECT_EQ(session.compiler->errors(), 0);
}

// Many pins on long node names, "+" and "*" texts, and the node list of a supply net.
std::vector<Cell> wide() {
    Cell bus{"BUS", 1, {}, {}};
    bus.geometry.add_box(outline, 0, 0, 240, 20);
    for (int k = 1; k <= 12; ++k)
        bus.geometry.add_text(connector_layer, {20 * k - 10, 20}, std::to_string(k), 0, 2);
    Cell top{"WIDE", 2, {}, {{1, 0, 0, 0}, {2, 0, 0, 200}, {2, 0, 200, 200}, {2, 0, 400, 200}}};
    CellGeometry& g = top.geometry;
    for (int k = 1; k <= 12; ++k) {
        // Pin k stands at x = 20k - 10 on the top edge, from 10 to 230. Its zero-width wire ends
        // at y = 60 + 5k, so at 65 for pin 1 and 120 for pin 12, and the name text is put exactly
        // on that end. Twelve names of 12 characters need more than 140 characters, which forces
        // continuation lines.
        g.add_path(metal, 0, {{20 * k - 10, 20}, {20 * k - 10, 60 + 5 * k}});
        char name[32];
        std::snprintf(name, sizeof name, "DATA_LINE_%02d", k);
        g.add_text(named_layer, {20 * k - 10, 60 + 5 * k}, name);
    }
    g.add_text(device_layer, {100, 10}, "XBUS");
    g.add_text(parameter_layer, {100, 15}, "BUSCELL");
    g.add_text(parameter_layer, {100, 10}, "+ WIDTH=12");
    g.add_text(parameter_layer, {100, 5}, "* twelve lines");
    // Three transistors: M1 pin 2 and M3 pin 1 on VDD, M2 on its own.
    g.add_box(metal, -40, 225, 0, 235);    // M1 pin 2 at (0, 230)
    // The bar runs across the bodies of M1 and M2 but must miss their other pins. It covers y 235
    // to 245, while pin 2 of M2 is at (200, 230) and pin 2 of M3 at (400, 230), 5 units below it.
    // Moving it down would put them on VDD too.
    g.add_box(metal, -40, 235, 430, 245);  // joins M1's wire to M3 pin 1 at (430, 260)
    g.add_box(metal, 425, 245, 435, 260);
    g.add_text(named_layer, {-40, 240}, "VDD");
    g.add_text(device_layer, {30, 210}, "M1");
    g.add_text(device_layer, {25, 207}, "*first of three");
    g.add_text(parameter_layer, {30, 205}, "PMOD");
    g.add_text(device_layer, {230, 210}, "M2");
    g.add_text(parameter_layer, {230, 205}, "NMOD");
    g.add_text(device_layer, {430, 210}, "M3");
    g.add_text(parameter_layer, {430, 205}, "NMOD");
    return {bus, transistor(), top};
}

TEST_F(Compile, ContinuationLinesCommentsAndNodeList) {
    ASSERT_TRUE(write_drawing(wide()));
    Session session;
    SetupValues setup = fixture_setup("WIDE");
    // M2 touches no wire, and M1 and M3 have only one pin each on VDD, so the open pins are left
    // out of the errors.
    setup.values[check_opens_field] = "n";
    EXPECT_EQ(session.run(setup), RunStatus::completed);
    const Outputs out = outputs("WIDE");
    expect_golden("wide", out);
    // Every line of the statements stays near 64 characters.
    std::size_t start = 0;
    while (start < out.cir.size()) {
        const std::size_t end = out.cir.find('\n', start);
        const std::string line = out.cir.substr(start, end - start);
        // Comment lines are exempt, as the title and the texts starting with "*" may be longer.
        // The bound of 80 leaves room above the usual 64.
        if (line.rfind("*", 0) != 0) {
            EXPECT_LE(line.size(), 80u) << line;
        }
        // A last line without a line end gives npos; substr has already cut it at the end of the
        // text. Without the break, npos + 1 would wrap to 0 and the loop would start over for
        // ever.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The match runs from the node name to the line end, so it also shows that no pin of M2 is
    // listed under VDD.
    EXPECT_NE(out.lst.find("VDD:\r\n M1.2  M3.1 \r\n"), std::string::npos) << out.lst;
}

}  // namespace
}  // namespace zota::extract
