// What every program of the suite does with its command line before it opens anything:
// --help and -h give the usage on standard output with status 0, an unknown option gives it
// on standard error with status 2, and a script that cannot be used is reported for what it
// is, with status 2, and nothing about screens.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/golden.h"

namespace {

using zota::test::RunResult;
using zota::test::ScratchDir;

constexpr const char* programs[] = {"zota", "zotacir", "zotadrc", "zhi", "fontgen"};

// Runs a program as a user would without a display or a terminal: nothing it needs may be
// missing for what is tested here. Standard output and error are kept apart.
struct Output {
    int status = -1;
    std::string out, err;
};
Output run_program(const char* program, const std::string& arguments) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u ZOTA_SCREEN -u ZOTA_CONSOLE "
        "-u ZOTA_SCRIPT timeout 20 " +
        zota::test::product_dir() + "/" + program + " " + arguments + " < /dev/null";
    Output o;
    const RunResult r = zota::test::run(command + " 2> err.txt");
    o.status = r.status;
    o.out = r.output;
    o.err = zota::test::read_file("err.txt");
    return o;
}

TEST(CommandLine, HelpIsTheUsageOnStandardOutput) {
    ScratchDir dir;
    for (const char* program : programs) {
        for (const char* option : {"--help", "-h"}) {
            const Output o = run_program(program, option);
            EXPECT_EQ(o.status, 0) << program << " " << option << "\n" << o.out << o.err;
            EXPECT_EQ(o.out.rfind(std::string("usage: ") + program + " ", 0), 0u) << program << "\n"
                                                                                  << o.out;
            for (const char* part : {"Environment:", "Exit status:", "--script FILE"})
                EXPECT_NE(o.out.find(part), std::string::npos) << program << ": " << part;
            EXPECT_EQ(o.err, "") << program;
        }
    }
}

TEST(CommandLine, UnknownOptionGivesTheUsageOnStandardError) {
    ScratchDir dir;
    for (const char* program : programs) {
        const Output o = run_program(program, "--frobnicate");
        EXPECT_EQ(o.status, 2) << program << "\n" << o.out << o.err;
        EXPECT_EQ(o.out, "") << program;
        EXPECT_EQ(o.err.rfind(std::string(program) + ": unknown option '--frobnicate'\nusage: ", 0),
                  0u)
            << program << "\n"
            << o.err;
    }
}

TEST(CommandLine, AScriptThatCannotBeUsedIsTheOnlyMessage) {
    ScratchDir dir;
    zota::test::write_file("bad.txt", "key Enter\nfly away\n");
    for (const char* program : programs) {
        const Output missing = run_program(program, "--script none.txt");
        EXPECT_EQ(missing.status, 2) << program << "\n" << missing.out << missing.err;
        EXPECT_EQ(missing.out, "") << program;
        EXPECT_EQ(missing.err, std::string(program) + ": none.txt: cannot be read\n") << program;
        const Output bad = run_program(program, "--script=bad.txt");
        EXPECT_EQ(bad.status, 2) << program;
        EXPECT_EQ(bad.err.rfind(std::string(program) + ": bad.txt:2: ", 0), 0u) << program << "\n"
                                                                                << bad.err;
        EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << program << "\n" << bad.err;
    }
}

}  // namespace
