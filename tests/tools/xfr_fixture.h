#pragma once
// The drawing of the converter tests, made by code from one table: every record kind (boxes,
// wires with flush and extended ends, right-angle and 45-degree turns, a closed polygon, an
// open zero-width path, texts in all eight orientations) in a leaf cell, a middle cell placing
// it in all eight orientations, a top cell above both, and an empty cell no cell places. The
// table also gives what each cell holds, so expectations are computed from it, not from the
// converters. Wire widths are even: the edges of an odd width lie on half units, which each tool
// rounds its own way (KLayout outwards, the editor half away from zero).
#include <map>
#include <string>
#include <vector>

#include "db/records.h"

namespace zota::xfr::test {

struct FixtureShape {
    char kind;  // 'B' box (points: two corners), 'W' wire, 'P' closed polygon, 'O' open
                // zero-width path, 'T' text (points: its reference point)
    int layer;
    int width;  // wires: the stored width (< 0 extended ends); texts: the size
    std::vector<IntPoint> points;
    std::string text;
    int orientation = 0;
};

struct FixturePlacement {
    std::string cell;
    int x, y, orientation;
};

struct FixtureCell {
    std::string name;
    int rank;
    std::vector<FixtureShape> shapes;
    std::vector<FixturePlacement> instances;
};

const std::vector<FixtureCell>& fixture_cells();

// Writes the fixture drawing into the current folder: its cells, CELLS5.DBD, CONSTS5.DBD (10
// basic units per "um") and FORM.DBD.
void write_fixture_drawing();

// The area of a shape in basic units squared: boxes and polygons exactly, wires as the area of
// their outline (the editor's construction), 0 for open paths and texts.
long long shape_area(const FixtureShape& shape);

// The shoelace area of a closed outline (its last point equal to its first).
long long polygon_area(const std::vector<IntPoint>& points);

// Programs of the install tree.
std::string xfrin();
std::string xfrout();
std::string zotahcpy();
std::string zotadrc();

// Every file of the current folder, name to bytes (folders left out).
std::map<std::string, std::string> folder_files();

// KLayout in batch mode, when installed.
bool klayout_present();
// Runs tests/tools/klayout/SCRIPT with the variables NAME=VALUE; the script's standard output
// (KLayout's own chatter on standard error is dropped) and its exit status.
struct ScriptRun {
    int status = -1;
    std::string output;
};
ScriptRun run_klayout(const std::string& script, const std::vector<std::string>& variables);

}  // namespace zota::xfr::test
