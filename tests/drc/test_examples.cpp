// The example check files on the example drawing: exactly the tiles that hold a planted
// violation are flagged, whether the tiles run on one thread or several.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "drc/run.h"
#include "run_fixture.h"
#include "tests/support/golden.h"

namespace zota::drc {
namespace {

namespace fs = std::filesystem;

struct Window {
    double l, b, r, t;
};

// "L=-0.5um B=-0.5um R=31.5um T=31.5um" in basic units of 1 nm.
Window parse_flag(const std::string& line) {
    Window w{};
    std::sscanf(line.c_str(), "L=%lfum B=%lfum R=%lfum T=%lfum", &w.l, &w.b, &w.r, &w.t);
    return {w.l * 1000, w.b * 1000, w.r * 1000, w.t * 1000};
}

std::string examples_folder() {
    return zota::test::binary_dir() + "/examples/drc";
}

std::map<std::string, std::vector<std::pair<double, double>>> planted() {
    std::map<std::string, std::vector<std::pair<double, double>>> sites;
    std::istringstream in(zota::test::read_file(examples_folder() + "/PLANTED.TXT"));
    std::string cell;
    double x = 0, y = 0;
    while (in >> cell >> x >> y)
        sites[cell].push_back({x, y});
    return sites;
}

TEST(Examples, ExactlyTheTilesWithPlantedViolationsAreFlagged) {
    const auto sites = planted();
    ASSERT_EQ(sites.size(), 5u) << "the example drawing is built with the tests";
    for (const auto& [cell, points] : sites) {
        for (const int threads : {1, 4}) {
            zota::test::ScratchDir dir(cell + std::to_string(threads));
            std::error_code ec;
            // The drawing and its check files only: a user who tried the README's example in
            // the examples folder has left a summary, a setup and map files there.
            for (const auto& entry : fs::directory_iterator(examples_folder(), ec)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("ZOTADR", 0) == 0) continue;
                fs::copy(entry.path(), dir.path() + "/" + name, ec);
            }
            ASSERT_FALSE(ec) << ec.message();
            Checker checker;
            test::start(checker, threads);
            checker.setup[cell_name_field] = cell;
            checker.setup[check_file_field] = cell + ".CHK";
            normalise_setup(checker.setup, checker.q, setup_context(checker));
            test::RecordingDisplay display;
            const RunResult result = run_checks(checker, display);
            ASSERT_EQ(result.end, RunEnd::completed) << cell;
            const std::vector<std::string> flags =
                test::flag_lines(zota::test::read_file("ZOTADRC.SUM"));
            EXPECT_EQ(flags.size(), points.size()) << cell << " on " << threads << " threads";
            for (const auto& [x, y] : points) {
                int holding = 0;
                for (const std::string& flag : flags) {
                    const Window w = parse_flag(flag);
                    if (x > w.l && x < w.r && y > w.b && y < w.t) ++holding;
                }
                EXPECT_EQ(holding, 1) << cell << ": the violation at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace zota::drc
