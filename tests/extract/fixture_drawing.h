#pragma once
// Drawing directories made by code for the extractor's tests: cells given as geometry and
// instances, written through the database's own writers into the current directory.
#include <string>
#include <vector>

#include "extract/cell_geometry.h"
#include "extract/circuit.h"
#include "extract/setup.h"

namespace zota::extract::fixture {

struct Cell {
    std::string name;
    int rank = 1;
    CellGeometry geometry;
    std::vector<Instance> instances;  // cells by number: the place in the list, from 1
};

// Writes FORM.DBD, CONSTS5.DBD (10 basic units per um), every cell's files and CELLS5.DBD
// into the current directory. A cell may place only cells before it. False on any failure.
bool write_drawing(const std::vector<Cell>& cells);

// The layers the fixtures use.
constexpr int metal = 1, poly = 2, outline = 5;
constexpr int named_layer = 10, connector_layer = 11, device_layer = 12, parameter_layer = 13;

// A setup for the fixtures: cell `cell`, layers "1 2", the four text layers above, all
// checks on, errors to the file.
Setup fixture_setup(const std::string& cell);

// The resistor cell RES of rank 1: an outline 100 long with its connector texts "1" at the
// left end and "2" at the right, small so that extents stay tight.
Cell resistor();

}  // namespace zota::extract::fixture
