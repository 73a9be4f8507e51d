/*
 * Builds test drawings through the append functions and writes them as files. begin empties the
 * store, the shape methods add records to it, and save writes it as a cell and yields the number
 * that instance takes. finish comes after the last save, because it writes the directory that all
 * saved cells share.
 */
#include "drawing_fixture.h"

#include <gtest/gtest.h>

#include "db/cell_builder.h"
#include "db/constants.h"
#include "tests/support/golden.h"

namespace zota::drc::test {

std::string zotadrc() {
    return zota::test::product_dir() + "/zotadrc";
}

void DrawingBuilder::begin() {
    store.start_cell();
}

void DrawingBuilder::box(int layer, int left, int bottom, int right, int top) {
    // A result of 0 means failure. The fatal check leaves this helper, not the calling test.
    ASSERT_NE(append_box(store, layer, left, bottom, right, top), 0);
}

void DrawingBuilder::path(int layer, int width, const std::vector<IntPoint>& points) {
    ASSERT_NE(append_path(store, layer, width, points.data(), static_cast<int>(points.size())), 0);
}

void DrawingBuilder::text(int layer, int x, int y, const std::string& text) {
    ASSERT_NE(append_text(store, layer, {x, y}, text, 10, 0), 0);
}

void DrawingBuilder::instance(int cell, int x, int y, int orientation) {
    ASSERT_NE(append_instance(store, 0, cell, x, y, orientation), 0);
}

int DrawingBuilder::save(const std::string& name, int rank) {
    const int cell = save_new_cell(files, name, rank);
    // Non-fatal, because a fatal check cannot be used in a function that returns a value.
    EXPECT_NE(cell, 0) << name;
    return cell;
}

void DrawingBuilder::finish(double scale, const std::string& unit) {
    ASSERT_TRUE(write_directory(directory));
    Constants constants;
    // The defaults go in first, or they would overwrite the scale and unit.
    set_constant_defaults(constants);
    constants.units_per_physical = scale;
    constants.unit_name = unit;
    ASSERT_EQ(write_constants(constants), 1);
    ASSERT_TRUE(zota::test::write_file("FORM.DBD", "MMODE=DOS\n"));
}

std::vector<std::string> flag_lines(const std::string& summary) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < summary.size()) {
        std::size_t end = summary.find("\r\n", start);
        if (end == std::string::npos) end = summary.size();
        const std::string line = summary.substr(start, end - start);
        if (line.rfind("L=", 0) == 0) lines.push_back(line);
        // After a last line without CR LF this passes the end of the text and stops the loop.
        start = end + 2;
    }
    return lines;
}

}  // namespace zota::drc::test
