// The zotacir program as a user runs it: batch mode with its exit statuses and overrides,
// start-up failures, damaged drawings, and the setup screen driven by a script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "db/store.h"
#include "extract/batch.h"
#include "extract/compiler.h"
#include "extract/drawing.h"
#include "fixture_drawing.h"
#include "platform/host_checks.h"
#include "tests/support/golden.h"

namespace zota::extract {
namespace {

using namespace fixture;
namespace fs = std::filesystem;
using SetupValues = zota::extract::Setup;

// A full path, because the tests work inside a scratch folder and name the drawing's files
// relative to it.
std::string zotacir() {
    return test::product_dir() + "/zotacir";
}

// IN - R1 - OUT, with R2 hanging open on OUT: one error.
std::vector<Cell> small_drawing() {
    // Two instances of cell 1, placed at x = 0 and x = 100. Cells are numbered from 1 by their
    // place in the returned list, so the resistor has to stay first.
    Cell top{"TOP", 2, {}, {{1, 0, 0, 0}, {1, 0, 100, 0}}};
    top.geometry.add_box(metal, -50, -5, 0, 5);
    // A box without width at x = 100, where R1 ends and R2 begins. It joins the two and carries
    // the text OUT. No metal is drawn at the far end of R2.
    top.geometry.add_box(metal, 100, -5, 100, 5);
    top.geometry.add_text(named_layer, {-50, 0}, "IN");
    top.geometry.add_text(named_layer, {100, 0}, "OUT");
    // Device names lie above the middle of each resistor and values below it, on layers of their
    // own. They become the first and last items of the netlist lines, as in "R1 IN OUT 1k".
    top.geometry.add_text(device_layer, {50, 5}, "R1");
    top.geometry.add_text(parameter_layer, {50, -5}, "1k");
    top.geometry.add_text(device_layer, {150, 5}, "R2");
    top.geometry.add_text(parameter_layer, {150, -5}, "1k");
    return {resistor(), top};
}

class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fixes the time in the output, which then reads 01/01/00 00:00:00. The programs started
        // by the tests inherit the variable.
        setenv("ZOTA_FIXED_TIME", "1", 1);
        // A failed assertion here keeps the test body from running, so no test works on a
        // half-written drawing.
        ASSERT_TRUE(write_drawing(small_drawing()));
        ASSERT_TRUE(write_setup_file(setup_file_name, fixture_setup("TOP")));
    }
    // Built with the fixture object, hence before SetUp writes its files. Each test gets a new
    // object and so a folder of its own, in which it may delete or damage files freely.
    test::ScratchDir dir;
};

TEST_F(Program, BatchExitStatusTellsHowTheRunWent) {
    struct Case {
        const char* arguments;
        int status;
        const char* said;  // a piece of what standard error must hold
    };
    // Status 0 is a run without errors, 1 a finished run that reported some, and 2 a run refused
    // because of its arguments or files. The drawing's only error is the open connector, so
    // opens=n turns 1 into 0. A layers text full of stray characters is still accepted, while an
    // unknown field or an absurd capacitance is not.
    const Case cases[] = {
        {"--batch", 1, "Error: Open Connector 2 on Cell RES at X=20 Y=0"},
        {"--batch opens=n", 0, "Writing Node List ..."},
        {"--batch --threads=3 opens=n", 0, "Writing Node List ..."},
        {"--batch cell=res", 0,
         "Finding Global Symbol Cells ..."},  // no instances: nothing to check
        {"--batch cell=NOSUCH", 2, "Cell NOSUCH is Not in CELLS5.DBD!"},
        {"--batch colour=red", 2, "'colour' is not a setup field"},
        {"--batch cell", 2, "not of the form FIELD=VALUE"},
        {"--batch 'layers=((( 9999 )))@@ 1(' opens=n", 0, "Writing Node List ..."},
        {"--batch capacitance=-1e30", 2, "capacitance -1e30 is no capacitance"},
        {"--bogus", 2, "usage: zotacir"},
    };
    for (const Case& c : cases) {
        // Standard error is merged into the captured output, as that is where the messages appear.
        const test::RunResult r = test::run(zotacir() + " " + c.arguments + " 2>&1");
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << c.arguments << "\n" << r.output;
    }
    // Overrides change the run, never the setup file.
    EXPECT_EQ(test::read_file(setup_file_name), setup_text(fixture_setup("TOP")));
}

TEST_F(Program, BatchRunWritesWhatTheInteractiveRunWrites) {
    ASSERT_EQ(test::run(zotacir() + " --batch > /dev/null 2>&1").status, 1);
    // The open end of R2 appears as "?" in the circuit. This file ends its lines with a plain line
    // feed, the error list with carriage return and line feed.
    EXPECT_NE(test::read_file("TOP.CIR").find("R1 IN OUT 1k \nR2 OUT ? 1k \n"), std::string::npos)
        << test::read_file("TOP.CIR");
    EXPECT_NE(test::read_file("ZOTACIR.ERR").find("\r\n1 Errors\r\n\r\n"), std::string::npos);
}

TEST_F(Program, ErrorListGoesToAReadyPrinter) {
    // The variable stands in front of the command and so holds for this one run. The second run
    // below is started without it and finds no printer.
    const test::RunResult r = test::run("ZOTA_LPT2=" + dir.file("printer.out") + " " + zotacir() +
                                        " --batch errors=lpt2 2>&1");
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string printed = test::read_file("printer.out");
    // Searching backwards from position 0 can only match at the very start, so the heading must be
    // the first thing printed.
    EXPECT_EQ(
        printed.rfind("=== Error List for TOP made by ZOTACIR on 01/01/00 00:00:00 ===\r\n", 0), 0u)
        << printed;
    EXPECT_NE(printed.find("Open Connector 2 on Cell RES at X=20 Y=0\r\n\r\n1 Errors\r\n\r\n"),
              std::string::npos)
        << printed;
    // The list goes to one destination, so nothing of it may turn up in the usual error file.
    EXPECT_EQ(test::read_file("ZOTACIR.ERR"), "");
    // Without the printer the destination is no printer, and errors only reach the screen.
    EXPECT_EQ(test::run(zotacir() + " --batch errors=lpt2 > /dev/null 2>&1").status, 1);
    EXPECT_EQ(test::read_file("ZOTACIR.ERR"), "");
}

TEST_F(Program, EscAtAPausedErrorAbortsTheRun) {
    SetupValues setup = fixture_setup("TOP");
    // With no destination the errors go to the screen only, and the run pauses at each one, which
    // gives the script a moment to press Esc.
    setup.values[error_destination_field] = "";
    ASSERT_TRUE(write_setup_file(setup_file_name, setup));
    // F10 starts the run, the first Esc aborts it at the paused error and the second leaves the
    // setup screen. Leaving that way counts as a normal end, hence status 0 below.
    ASSERT_TRUE(test::write_file("abort.txt", "key F10\nwait 5000\nkey Esc\nwait 1000\nkey Esc\n"));
    const test::RunResult r =
        test::run("ZOTA_CONSOLE=headless " + zotacir() + " --script abort.txt 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string circuit = test::read_file("TOP.CIR");
    // The heading was written before the abort and stays in the file. Only the closing .END is
    // absent, which marks the circuit as unfinished.
    EXPECT_NE(circuit.find("*** SPICE Circuit File of TOP"), std::string::npos);
    EXPECT_EQ(circuit.find(".END"), std::string::npos) << circuit;
}

TEST_F(Program, IncludeFilesThatAreNoOrdinaryFilesAreRefused) {
    ASSERT_EQ(::mkfifo("pipe.inc", 0644), 0);
    fs::create_directory("folder.inc");
    // An endless device, a pipe that nobody writes to and a folder: reading the first would never
    // end and opening the second would block.
    for (const char* name : {"/dev/zero", "pipe.inc", "folder.inc"}) {
        for (const char* field : {"header", "footer"}) {
            const std::string arguments = std::string(" --batch opens=n ") + field + "=" + name;
            // Bounded in time and file size, so that a run copying a device cannot fill the disk.
            const test::RunResult r =
                test::run("ulimit -f 8192; timeout 20 " + zotacir() + arguments + " 2>&1");
            // With opens=n the refused include is the only error left, so 1 comes from it alone. A
            // run stopped by timeout would return 124 instead.
            EXPECT_EQ(r.status, 1) << arguments << "\n" << r.output;
            EXPECT_NE(r.output.find(std::string("Error: ") + name + " is not an ordinary file"),
                      std::string::npos)
                << arguments << "\n"
                << r.output;
            const std::string circuit = test::read_file("TOP.CIR");
            // Shows that nothing sizeable was copied from the device, while the .END checked next
            // shows that the run went on without the include.
            EXPECT_LT(circuit.size(), 4096u) << arguments;
            EXPECT_NE(circuit.find(".END\n"), std::string::npos) << arguments;
        }
    }
}

TEST_F(Program, AnOutputThatCannotBeCreatedIsNamed) {
    for (const char* taken : {"TOP.CIR", "TOP.LST"}) {
        // A folder that already has the output's name keeps the program from creating the file,
        // whatever rights the user has.
        fs::create_directory(taken);
        const test::RunResult r = test::run(zotacir() + " --batch 2>&1");
        EXPECT_EQ(r.status, 2) << taken << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string("Unable to Create ") + taken + "!"), std::string::npos)
            << taken << "\n"
            << r.output;
        // Frees the name again, otherwise the second round would still stop at TOP.CIR and never
        // reach TOP.LST.
        fs::remove(taken);
    }
}

TEST_F(Program, StartingInADrawingFolderRemovesTheLeftoversOfEndedProcesses) {
    // Forked only to obtain a process number that is known to have ended.
    const pid_t gone = fork();
    // Leaves at once, without running the exit handlers or flushing the buffers copied from the
    // test process.
    if (gone == 0) _exit(0);
    // An ended child keeps its process number until it is waited for, and would until then still
    // look like an existing process.
    waitpid(gone, nullptr, 0);
    // The process number is part of the name, for example TOP.CIR.tmp4321.Ab12Cd for process 4321.
    const std::string leftover = "TOP.CIR.tmp" + std::to_string(gone) + ".Ab12Cd";
    ASSERT_TRUE(test::write_file(leftover, "half a circuit"));
    test::run(zotacir() + " --batch >/dev/null 2>&1");
    EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(Program, StartUpStopsAtTheFirstMissingFile) {
    struct Case {
        const char* remove;
        const char* message;
    };
    // The removals add up, and each round expects only the message of the file just removed.
    // CELLS5.DBD is therefore looked for before CONSTS5.DBD, and FORM.DBD before both. Another
    // order of rows would fail.
    const Case cases[] = {
        {"CONSTS5.DBD", "CONSTS5.DBD is Missing!"},
        {"CELLS5.DBD", "CELLS5.DBD is Missing!"},
        {"FORM.DBD", "FORM.DBD is Missing!"},
    };
    for (const Case& c : cases) {
        fs::remove(c.remove);
        const test::RunResult batch = test::run(zotacir() + " --batch 2>&1");
        EXPECT_EQ(batch.status, 2) << c.remove;
        // The whole output is compared, so a second message about the files removed earlier would
        // fail too.
        EXPECT_EQ(batch.output, std::string(c.message) + "\n");
        const test::RunResult screen = test::run(zotacir() + " 2>&1 < /dev/null");
        EXPECT_EQ(screen.output, std::string(c.message) + "\n");
    }
    // The other two files must exist again, or the start would stop at them before the scale is
    // read.
    ASSERT_TRUE(test::write_file("FORM.DBD", ""));
    ASSERT_TRUE(test::write_file("CELLS5.DBD", "0\n"));
    ASSERT_TRUE(test::write_file("CONSTS5.DBD", "5.0\n0\num\n"));  // a scale of 0
    EXPECT_EQ(test::run(zotacir() + " --batch 2>&1").output, "CONSTS5.DBD is Incorrect!\n");
}

TEST_F(Program, FilesAreFoundInAnyCaseOfTheirNames) {
    // A drawing folder whose files came from a case-free file system, and a header typed in
    // other letters than its file has.
    fs::rename("FORM.DBD", "form.dbd");
    fs::rename("CELLS5.DBD", "Cells5.dbd");
    fs::rename("TOP.CL5", "top.cl5");
    ASSERT_TRUE(test::write_file("Header.Inc", ".OPTIONS\n"));
    const test::RunResult r = test::run(zotacir() + " --batch header=header.inc 2>&1");
    // Status 1 with the usual open connector shows that the renamed cell files were really read,
    // not just passed over.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Error: Open Connector 2 on Cell RES"), std::string::npos) << r.output;
    // The circuit names the header as it was typed, not as the file is spelled on disk.
    EXPECT_NE(test::read_file("TOP.CIR").find("* START OF header.inc\n.OPTIONS\n* END OF"),
              std::string::npos)
        << test::read_file("TOP.CIR");
}

TEST_F(Program, APipeInPlaceOfAFileIsRefusedNotWaitedOn) {
    ASSERT_EQ(::mkfifo("HDR.INC", 0600), 0);
    // Opening a pipe for reading blocks until someone writes to it. The time limit turns such a
    // wait into a failed test instead of a hanging one.
    const test::RunResult header =
        test::run("timeout 20 " + zotacir() + " --batch header=HDR.INC opens=n 2>&1");
    EXPECT_EQ(header.status, 1) << header.output;
    EXPECT_NE(header.output.find("Error: HDR.INC is not an ordinary file"), std::string::npos)
        << header.output;
    // The name has to be free first, since mkfifo fails on an existing file.
    fs::remove("CELLS5.DBD");
    ASSERT_EQ(::mkfifo("CELLS5.DBD", 0600), 0);
    const test::RunResult directory = test::run("timeout 20 " + zotacir() + " --batch 2>&1");
    EXPECT_EQ(directory.status, 2) << directory.output;
    // A required file that is a pipe counts as missing, with the reason on a second line, and ends
    // the start with status 2. A refused header above was only an error within the run.
    EXPECT_EQ(directory.output, "CELLS5.DBD is Missing!\nCELLS5.DBD is not an ordinary file\n");
}

TEST_F(Program, CellNotInTheDirectorySaysSoOnTheScreen) {
    ASSERT_TRUE(write_setup_file(setup_file_name, fixture_setup("NOSUCH")));
    // The picture is taken before Space dismisses the message, and Esc then leaves the program.
    ASSERT_TRUE(test::write_file("session.txt",
                                 "key F10\nwait 50\nshot said.txt\nkey Space\n"
                                 "wait 50\nkey Esc\n"));
    const test::RunResult r =
        test::run("ZOTA_CONSOLE=headless " + zotacir() + " --script session.txt 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(test::read_file("said.txt").find("Cell NOSUCH is Not in CELLS5.DBD!"),
              std::string::npos)
        << test::read_file("said.txt");
    // The cell is looked up before any output is created, so no empty circuit stays behind.
    EXPECT_FALSE(fs::exists("NOSUCH.CIR"));
}

TEST_F(Program, DamagedDrawingsGiveMessagesNotCrashes) {
    // A cell placed inside itself, an instance of a cell number the directory does not have,
    // a placed cell whose geometry file is missing, and a geometry file of noise.
    Cell loop{"LOOP", 2, {}, {{1, 0, 0, 0}}};
    // The order gives LOOP number 2 and GHOST number 3, the numbers used in the records below.
    ASSERT_TRUE(write_drawing({resistor(), loop, Cell{"GHOST", 1, {}, {}}}));
    // Rewrite LOOP.CL5 by hand: itself, then cell 77, then GHOST.
    std::string cl5;
    auto instance = [&](int cell, int x) {
        // One record of ten bytes, with the cell number in the first and x in the third. Both must
        // fit into a single byte; y stays 0.
        const unsigned char r[10] = {static_cast<unsigned char>(cell),
                                     0,
                                     static_cast<unsigned char>(x),
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0};
        cl5.append(reinterpret_cast<const char*>(r), 10);
    };
    instance(2, 0);
    // The directory holds three cells, so 77 names none of them.
    instance(77, 10);
    instance(3, 20);
    cl5.append(10, '\0');
    ASSERT_TRUE(test::write_file("LOOP.CL5", cl5));
    fs::remove("GHOST.BP5");
    std::string noise;
    // A fixed formula, so each run gets the same bytes. They range from 1 to 251 and are never 0:
    // k = 0 gives 14 and k = 1 gives 152.
    for (int k = 0; k < 5000; ++k)
        noise += static_cast<char>((k * 7919 + 13) % 251 + 1);
    ASSERT_TRUE(test::write_file("RES.BP5", noise));
    const test::RunResult r = test::run(zotacir() + " --batch cell=LOOP 2>&1");
    // Damage inside the drawing counts as errors of a finished run, not as a refused start. All
    // three messages must appear, so the run has to go on after each of them.
    EXPECT_EQ(r.status, 1) << r.output;
    for (const char* said :
         {"Error: Cell LOOP at X=0 Y=0 has Wrong Rank", "Error: Unknown Cell #77 at X=10 Y=0",
          "Error: Unable to Load File(s) of GHOST"})
        EXPECT_NE(r.output.find(said), std::string::npos) << said << "\n" << r.output;
    EXPECT_NE(test::read_file("LOOP.CIR").find(".END\n"), std::string::npos);
}

// A display that asks to stop once a given progress message has been shown.
struct StoppingDisplay : BatchRunDisplay {
    std::string at;
    bool seen = false;
    // Once the message has been shown, seen stays true, so later messages do not withdraw the
    // request to stop. The text has to match at exactly.
    void show_progress(const std::string& text) override { seen = seen || text == at; }
    bool escape_pending() override { return seen; }
    void show_aborted() override { aborted = true; }
    bool aborted = false;
};

TEST_F(Program, AbortClosesTheFilesWithoutEndOrTotal) {
    // The compiler is driven directly here, not through the program, so that the stop falls at a
    // known message and does not depend on timing.
    Drawing drawing;
    ASSERT_EQ(load_drawing(drawing), StartupStatus::ok);
    ObjectStore store(StoreLayout::extractor, HeapRule::tool);
    StoreCellSource source(store, drawing);
    StoppingDisplay display;
    display.at = "Searching for Virtual Nodes ...";
    // Created last and so destroyed first: the drawing, source and display it was given all
    // outlive it.
    Compiler compiler(drawing.cells, drawing.scale.units_per_physical, source, display);
    EXPECT_EQ(compiler.compile_cell(fixture_setup("TOP")), RunStatus::aborted);
    EXPECT_TRUE(display.aborted);
    EXPECT_EQ(test::read_file("TOP.CIR").find(".END"), std::string::npos);
    EXPECT_EQ(test::read_file("ZOTACIR.ERR").find("Errors"), std::string::npos);
    // The section heading proves that the error list had been started before the stop, so the
    // absent total comes from the abort and not from an unwritten file.
    EXPECT_NE(test::read_file("ZOTACIR.ERR").find("== MAIN CIRCUIT =="), std::string::npos);
}

TEST(BatchInterrupt, CtrlCAsksTheRunToStop) {
    BatchRunDisplay display;
    // Must succeed before the signal is raised, since SIGINT would otherwise end the whole test
    // process.
    ASSERT_TRUE(sys::catch_interrupt_key());
    EXPECT_FALSE(display.escape_pending());
    // raise returns only after the handler has run, so the request can be checked at once without
    // waiting.
    std::raise(SIGINT);
    EXPECT_TRUE(display.escape_pending());
}

// The setup screen driven by a script: navigation, the canonical forms, the mouse, a run
// that pauses at its first error because errors go only to the screen, and the way back.
TEST_F(Program, SetupScreenSession) {
    // The first half enters values outside the allowed forms and takes a picture of what they
    // become. The second half puts 11, 10 and y back, so that the run finds the layers and reports
    // the open connector. The error destination is emptied last, which is what makes the run pause
    // for the picture and the Space key.
    const char* script =
        "shot start.txt\n"
        "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"  // to Named Node Text Layer
        "type 0\nkey Enter\n"                                      // becomes 1
        "type 99\nkey Enter\n"                                     // Connector layer: 64
        "key Enter\nkey Enter\n"
        "type Y\nkey Right\n"       // Opens: only "y" stays y
        "cell 50 19\nclick left\n"  // Error Destination
        "type file\nkey Up\n"
        "shot normalised.txt\n"
        "key Up\ntype 11\n"                             // Connector layer back
        "key Left\ntype 10\n"                           // Named layer back
        "key Down\nkey Down\ntype y\n"                  // Opens on again
        "cell 50 19\nclick left\nkey Del\nkey Enter\n"  // errors only on the screen
        "key F10\n"
        "wait 5000\n"  // due once the run waits
        "shot paused.txt\n"
        "key Space\n"
        "wait 100000\n"
        "shot back.txt\n"
        "key Esc\n";
    ASSERT_TRUE(test::write_file("session.txt", script));
    const test::RunResult r =
        test::run("ZOTA_CONSOLE=headless " + zotacir() + " --script session.txt 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* shot : {"start.txt", "normalised.txt", "paused.txt", "back.txt"})
        EXPECT_TRUE(
            test::matches_golden(std::string("extract/screen_") + shot, test::read_file(shot)))
            << shot;
    // The colours are kept in a file of their own beside the picture, so a change of colour alone
    // is noticed as well.
    EXPECT_TRUE(test::matches_golden("extract/screen_paused.colours",
                                     test::read_file("paused.txt.colours")));
    // The setup is saved with the restored layers 10 and 11 and with an empty error destination.
    // None of the values tried in between remains.
    EXPECT_EQ(test::read_file(setup_file_name),
              "TOP\n\n\n1 2\n0\n10\n11\n12\n13\ny\ny\ny\ny\nn\n\n");
    // The Space key let the run go on from the paused error to its regular end.
    EXPECT_NE(test::read_file("TOP.CIR").find(".END"), std::string::npos);
}

}  // namespace
}  // namespace zota::extract
