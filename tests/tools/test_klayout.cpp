// The converters and the checker's report database against KLayout, run in batch mode with the
// scripts of tests/tools/klayout/: what xfrout writes KLayout reads as the drawing holds it,
// what KLayout writes xfrin reads as KLayout sees it, and the report loads with its items.
// Each test is skipped when KLayout is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drawing_totals.h"
#include "tests/support/golden.h"
#include "xfr_fixture.h"

namespace zota::xfr::test {
namespace {

namespace fs = std::filesystem;

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and from a helper
// function it would not leave the test.
#define SKIP_WITHOUT_KLAYOUT() \
    if (!klayout_present()) GTEST_SKIP() << "KLayout is not installed (klayout -b)"

// Returns null for an unknown name. The flattening below dereferences the result unchecked, so
// each placement in the fixture table must name a cell of that table.
const FixtureCell* fixture_cell(const std::string& name) {
    for (const FixtureCell& c : fixture_cells())
        if (c.name == name) return &c;
    return nullptr;
}

// The description describe.py prints, made from the fixture table.
std::string expected_description() {
    // The cells are sorted by name through pointers, which leaves the fixture table in its own
    // order.
    std::vector<const FixtureCell*> cells;
    for (const FixtureCell& c : fixture_cells())
        cells.push_back(&c);
    std::sort(cells.begin(), cells.end(),
              [](const FixtureCell* a, const FixtureCell* b) { return a->name < b->name; });
    std::string out;
    char line[200];
    for (const FixtureCell* c : cells) {
        out += "cell " + c->name + "\n";
        // The lines of a cell are collected first and sorted as text, so the order of shapes and
        // placements in the table does not matter. The sort is by character: the line for layer
        // 10/0 comes before the one for 2/0. The test compares the whole output, so spacing and
        // wording have to match the script's exactly.
        std::vector<std::string> lines;
        std::map<int, LayerTotal> layers;
        for (const FixtureShape& s : c->shapes) {
            ++layers[s.layer].count;
            layers[s.layer].area += shape_area(s);
            // A text gets a line of its own besides being counted among the shapes of its layer.
            if (s.kind == 'T') {
                std::snprintf(line, sizeof line, " text %d/0 '%s' rot %d size %d at %d,%d", s.layer,
                              s.text.c_str(), s.orientation, s.width, s.points[0].x, s.points[0].y);
                lines.push_back(line);
            }
        }
        for (const auto& [layer, t] : layers) {
            std::snprintf(line, sizeof line, " shapes %d/0 count %ld area %lld", layer, t.count,
                          t.area);
            lines.push_back(line);
        }
        for (const FixturePlacement& p : c->instances) {
            std::snprintf(line, sizeof line, " inst %s rot %d at %d,%d", p.cell.c_str(),
                          p.orientation, p.x, p.y);
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        for (const std::string& l : lines)
            out += l + "\n";
    }
    // Flattened: the top cells are those no cell places.
    std::map<std::string, std::map<int, LayerTotal>> flat;
    // A std::function, because the lambda calls itself and needs a name for that. It descends once
    // per placement, so a cell placed three times adds its shapes three times. It ends only
    // because no chain of placements leads back to its start.
    std::function<void(const FixtureCell&, std::map<int, LayerTotal>&)> add =
        [&](const FixtureCell& c, std::map<int, LayerTotal>& into) {
            for (const FixtureShape& s : c.shapes) {
                ++into[s.layer].count;
                into[s.layer].area += shape_area(s);
            }
            for (const FixturePlacement& p : c.instances)
                add(*fixture_cell(p.cell), into);
        };
    for (const FixtureCell* c : cells) {
        // One placement anywhere in the table is enough to rule a cell out as a top cell.
        bool placed = false;
        for (const FixtureCell& other : fixture_cells())
            for (const FixturePlacement& p : other.instances)
                placed = placed || p.cell == c->name;
        if (placed) continue;
        std::map<int, LayerTotal> totals;
        add(*c, totals);
        std::vector<std::string> lines;
        for (const auto& [layer, t] : totals) {
            std::snprintf(line, sizeof line, "flat %s %d/0 count %ld area %lld", c->name.c_str(),
                          layer, t.count, t.area);
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        for (const std::string& l : lines)
            out += l + "\n";
    }
    return out;
}

// The fixture drawing goes through xfrout and then through KLayout, and the description that comes
// back is compared with one built from the table alone. A difference can therefore come from the
// drawing as written, the export or the description.
TEST(KLayout, ReadsAnExportedDrawingAsTheDrawingHoldsIt) {
    SKIP_WITHOUT_KLAYOUT();
    zota::test::ScratchDir dir;
    write_fixture_drawing();
    const auto out = zota::test::run(xfrout() + " . fixture.gds 2>&1");
    ASSERT_EQ(out.status, 0) << out.output;
    const ScriptRun described = run_klayout("describe.py", {"fn=" + dir.file("fixture.gds")});
    ASSERT_EQ(described.status, 0);
    EXPECT_EQ(described.output, expected_description());
}

// Parses the "flat L/D count N area A" lines of write_mixed.py.
std::map<std::string, LayerTotal> flat_lines(const std::string& text) {
    std::map<std::string, LayerTotal> out;
    std::size_t start = 0;
    // A line such as "flat 3/5 count 2 area 600" becomes the entry 3/5 with count 2 and area 600;
    // the key stays the file's own layer text. Lines of another form are skipped, and a last line
    // without a newline is still read, its end being the end of the text.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        char layer[32];
        long count = 0;
        long long area = 0;
        // The width 31 leaves room for the closing zero in the 32 bytes of the layer buffer.
        if (std::sscanf(text.substr(start, end - start).c_str(), "flat %31s count %ld area %lld",
                        layer, &count, &area) == 3)
            out[layer] = {count, area};
        start = end + 1;
    }
    return out;
}

TEST(KLayout, ImportsAFileKLayoutWroteAsKLayoutSeesIt) {
    SKIP_WITHOUT_KLAYOUT();
    zota::test::ScratchDir dir;
    const ScriptRun written = run_klayout("write_mixed.py", {"out=" + dir.file("mixed.gds")});
    ASSERT_EQ(written.status, 0);
    const std::map<std::string, LayerTotal> expected = flat_lines(written.output);
    // With nothing expected, the loop over the layers below would compare nothing.
    ASSERT_FALSE(expected.empty());
    fs::create_directory("drawing");
    const auto in = zota::test::run("cd drawing && " + xfrin() + " ../mixed.gds . 2>&1");
    ASSERT_EQ(in.status, 0) << in.output;
    // The mapping the import reports for the layers beyond 1..64 / datatype 0: the free layers
    // in order of (layer, datatype).
    EXPECT_NE(in.output.find("layer 3/5 of the file is layer 9"), std::string::npos) << in.output;
    EXPECT_NE(in.output.find("layer 70/0 of the file is layer 10"), std::string::npos);
    EXPECT_NE(in.output.find("cell leaf_cell renamed LEAF_C~1"), std::string::npos);
    EXPECT_NE(in.output.find("placements of TURNED in TOP flattened"), std::string::npos);

    // flattened_totals reads the drawing in the current folder, so the test steps into it and back
    // out.
    fs::current_path("drawing");
    const LayerTotals ours = flattened_totals("TOP");
    fs::current_path("..");
    // Layers 1 to 8 and 11 of the file keep their numbers. That leaves 9 and 10 as the lowest free
    // ones, which go to 3/5 and 70/0 in that order.
    const std::map<std::string, int> layer_of_file = {
        {"1/0", 1}, {"2/0", 2}, {"3/0", 3}, {"4/0", 4},   {"5/0", 5},  {"6/0", 6},
        {"7/0", 7}, {"8/0", 8}, {"3/5", 9}, {"70/0", 10}, {"11/0", 11}};
    for (const auto& [file_layer, k] : expected) {
        ASSERT_TRUE(layer_of_file.count(file_layer)) << file_layer;
        const int layer = layer_of_file.at(file_layer);
        // A layer the import lost counts as zero, so it shows up as a wrong count under its
        // layer's name and not as an exception from at().
        const LayerTotal got = ours.count(layer) ? ours.at(layer) : LayerTotal{};
        EXPECT_EQ(got.count, k.count) << "layer " << file_layer;
        if (layer == 11) {
            // The turned and magnified cell becomes polygons whose corners both sides round to
            // whole units, each in its own way.
            EXPECT_NEAR(static_cast<double>(got.area), static_cast<double>(k.area),
                        1e-3 * static_cast<double>(k.area));
        } else {
            EXPECT_EQ(got.area, k.area) << "layer " << file_layer;
        }
    }
    // The loop goes through KLayout's layers only; equal sizes rule out an extra layer on the
    // drawing's side.
    EXPECT_EQ(ours.size(), expected.size());
}

// The checker writes its flags twice in one run, to the summary and to the report database. The
// test counts them per check in the summary and expects KLayout to find the same numbers under the
// same titles.
TEST(KLayout, LoadsTheCheckersReportWithItsItemsPerCheck) {
    SKIP_WITHOUT_KLAYOUT();
    zota::test::ScratchDir dir;
    const fs::path examples = fs::path(zota::test::binary_dir()) / "examples" / "drc";
    ASSERT_TRUE(fs::exists(examples)) << examples;
    fs::copy(examples, dir.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Two checks of one file in one run: the spacing check and the layer spacing check share
    // nothing, so each category holds its own flags.
    std::string checks =
        zota::test::read_file("SPACING.CHK") + "\n" + zota::test::read_file("WIDTH.CHK");
    ASSERT_TRUE(zota::test::write_file("TWO.CHK", checks));
    const auto run = zota::test::run(zotadrc() +
                                     " --batch --lyrdb flags.lyrdb cell=SPACING check=TWO.CHK "
                                     "start=1 finish=2 summary=TWO.SUM 2>&1");
    ASSERT_EQ(run.status, 1) << run.output;
    // Flags per check, from the summary.
    const std::string summary = zota::test::read_file("TWO.SUM");
    std::vector<int> flags;
    std::vector<std::string> titles;
    std::size_t at = 0;
    // Each check starts with a line like "Check 1: A". There the colon is at 7 and the line end at
    // 10, so the title is the one character from 9. The search goes on from the line end, which
    // keeps a title from being taken for another check.
    while ((at = summary.find("Check ", at)) != std::string::npos) {
        const std::size_t colon = summary.find(": ", at);
        const std::size_t end = summary.find("\r\n", colon);
        titles.push_back(summary.substr(colon + 2, end - colon - 2));
        flags.push_back(0);
        at = end;
        const std::size_t next = summary.find("Check ", at);
        std::size_t line = at;
        // Counts the lines starting with L= up to the next check, or to the end of the text for
        // the last one. Starting at the title's own line end lets a flag directly below it match.
        // Moving on by 2 passes the line break just matched and stays ahead of the following one.
        while ((line = summary.find("\r\nL=", line)) != std::string::npos &&
               (next == std::string::npos || line < next)) {
            ++flags.back();
            line += 2;
        }
    }
    ASSERT_EQ(flags.size(), 2u) << summary;
    // At least one flag is needed, or the comparison would hold for a report without items.
    ASSERT_GT(flags[0] + flags[1], 0);
    const ScriptRun loaded = run_klayout("report_counts.py", {"fn=" + dir.file("flags.lyrdb")});
    ASSERT_EQ(loaded.status, 0);
    std::string expected = "top SPACING\n";
    for (std::size_t k = 0; k < flags.size(); ++k)
        expected += "category '" + titles[k] + "' items " + std::to_string(flags[k]) + "\n";
    EXPECT_EQ(loaded.output, expected);
}

}  // namespace
}  // namespace zota::xfr::test
