/*
 * Supplies the transfer tests with a known drawing, the means to measure it, and ways to run the
 * programs and look at their results. The drawing is held as plain data, which one function turns
 * into cell files in the current folder and the area functions measure independently of those
 * files. The folder listing also works on the current folder, so a test has to be in its scratch
 * folder before calling either.
 */
#include "xfr_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/wide_path.h"
#include "tests/support/golden.h"

namespace zota::xfr::test {

namespace fs = std::filesystem;

// Placed cells come before the cells that place them, because the writer looks up their numbers by
// name as it goes. The list is built on the first call and lives until the program ends, so the
// reference stays valid.
const std::vector<FixtureCell>& fixture_cells() {
    static const std::vector<FixtureCell> cells = [] {
        std::vector<FixtureCell> c;
        FixtureCell leaf{"LEAF", 1, {}, {}};
        leaf.shapes = {
            {'B', 1, 0, {{0, 0}, {100, 50}}, ""},
            {'B', 2, 0, {{-30, -40}, {20, 10}}, ""},
            {'B', 64, 0, {{5, 5}, {6, 100}}, ""},
            {'W', 3, 10, {{0, 0}, {200, 0}, {200, 100}}, ""},
            {'W', 3, 8, {{0, -100}, {100, -100}}, ""},
            {'W', 4, -20, {{0, 200}, {300, 200}}, ""},
            {'W', 4, 20, {{0, 300}, {100, 300}, {200, 400}}, ""},
            {'W', 4, -20, {{0, 500}, {100, 500}, {200, 600}, {200, 700}}, ""},
            {'P', 5, 0, {{0, 0}, {100, 0}, {100, 100}, {50, 150}, {0, 100}, {0, 0}}, ""},
            {'O', 6, 0, {{0, 0}, {50, 50}, {100, 0}}, ""},
            {'T', 7, 60, {{0, -300}}, "A text of exactly forty characters, here", 0},
        };
        // Sizes run from 15 to 120 along with the orientations 0 to 7, so a mix-up of either
        // shows.
        for (int o = 0; o < 8; ++o)
            leaf.shapes.push_back(
                {'T', 8, 15 * (o + 1), {{100 * o, 800}}, "ORIENT" + std::to_string(o), o});
        c.push_back(leaf);
        FixtureCell mid{"MID", 2, {{'B', 9, 0, {{-100, -100}, {8000, 1000}}, ""}}, {}};
        for (int o = 0; o < 8; ++o)
            mid.instances.push_back({"LEAF", 1000 * o, 0, o});
        c.push_back(mid);
        // Has no shapes and is placed nowhere, so an export must keep a cell that nothing else
        // would bring in.
        c.push_back({"EMPTY", 1, {}, {}});
        c.push_back({"TOP",
                     3,
                     {{'W', 10, -4, {{0, 0}, {0, 3000}}, ""}},
                     {{"MID", 0, 0, 0}, {"MID", 0, 5000, 5}, {"LEAF", -2000, 0, 3}}});
        return c;
    }();
    return cells;
}

// Returns void because the ASSERT macros need it. A failed one ends this function and not the
// calling test.
void write_fixture_drawing() {
    ObjectStore store;
    CellDirectory directory;
    CellFiles files(store, directory);
    for (const FixtureCell& cell : fixture_cells()) {
        store.start_cell();
        for (const FixtureShape& s : cell.shapes) {
            const int n = static_cast<int>(s.points.size());
            int made = 0;
            switch (s.kind) {
                case 'B':
                    made = append_box(store, s.layer, s.points[0].x, s.points[0].y, s.points[1].x,
                                      s.points[1].y);
                    break;
                case 'T':
                    // For a text the width field holds its size.
                    made = append_text(store, s.layer, s.points[0], s.text, s.width, s.orientation);
                    break;
                // Wires, closed polygons and open lines are all stored as paths; the last two have
                // width 0.
                default:
                    made = append_path(store, s.layer, s.width, s.points.data(), n);
                    break;
            }
            ASSERT_NE(made, 0) << cell.name;
        }
        for (const FixturePlacement& p : cell.instances)
            ASSERT_NE(
                append_instance(store, 0, directory.find_cell(p.cell), p.x, p.y, p.orientation), 0);
        ASSERT_NE(save_new_cell(files, cell.name, cell.rank), 0) << cell.name;
    }
    // Written after the loop, since saving each cell adds to the directory.
    ASSERT_TRUE(write_directory(directory));
    Constants constants;
    set_constant_defaults(constants);
    ASSERT_EQ(write_constants(constants), 1);
    ASSERT_TRUE(zota::test::write_file("FORM.DBD", "MMODE=DOS\n"));
}

// Uses the shoelace sum over a closed list, whose last point repeats the first. The fixture's
// polygon gives 10000 + 10000 + 5000 = 25000, halved to 12500. Dropping the sign makes the
// direction irrelevant, and widening before the products avoids int overflow.
long long polygon_area(const std::vector<IntPoint>& p) {
    long long twice = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        twice += static_cast<long long>(p[i].x) * p[i + 1].y -
                 static_cast<long long>(p[i + 1].x) * p[i].y;
    return (twice < 0 ? -twice : twice) / 2;
}

// Open lines and texts count as 0.
long long shape_area(const FixtureShape& s) {
    switch (s.kind) {
        case 'B':
            return static_cast<long long>(s.points[1].x - s.points[0].x) *
                   (s.points[1].y - s.points[0].y);
        case 'P':
            return polygon_area(s.points);
        case 'W': {
            // Shared by all calls, so two threads must not measure wires at once; the points are
            // copied out before the next call overwrites them.
            static Outline outline;
            wide_path_outline(s.points.data(), static_cast<int>(s.points.size()), s.width,
                              PathArithmetic::editor, outline);
            return polygon_area(
                std::vector<IntPoint>(outline.points, outline.points + outline.count));
        }
        default:
            return 0;
    }
}

std::string xfrin() {
    return zota::test::product_dir() + "/xfrin";
}
std::string xfrout() {
    return zota::test::product_dir() + "/xfrout";
}
std::string zotahcpy() {
    return zota::test::product_dir() + "/zotahcpy";
}
std::string zotadrc() {
    return zota::test::product_dir() + "/zotadrc";
}

// Subfolders appear as their name with a slash and no contents, and are not searched. A folder
// that cannot be opened gives an empty map.
std::map<std::string, std::string> folder_files() {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(".", ec))
        if (e.is_regular_file(ec))
            files[e.path().filename().string()] = zota::test::read_file(e.path().string());
        else
            files[e.path().filename().string() + "/"] = "";
    return files;
}

bool klayout_present() {
    // The shell is asked once per process and the answer kept.
    static const bool present = std::system("command -v klayout >/dev/null 2>&1") == 0;
    return present;
}

// Each variable is wrapped in single quotes for the shell, so it must not contain one itself.
// Standard error is dropped, leaving the script's standard output to the caller.
ScriptRun run_klayout(const std::string& script, const std::vector<std::string>& variables) {
    std::string line =
        "klayout -b -r " + zota::test::source_dir() + "/tests/tools/klayout/" + script;
    for (const std::string& v : variables)
        line += " -rd '" + v + "'";
    line += " 2>/dev/null";
    const auto r = zota::test::run(line);
    return {r.status, r.output};
}

}  // namespace zota::xfr::test
