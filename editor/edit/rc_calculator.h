#pragma once
// "Res" and "Cap": estimates of the resistance of wires from a sheet resistance (squares
// counted along the wire) and of the capacitance of areas from a capacitance per unit area.
// Each first adds up the selected objects, then goes on measuring what the user picks until a
// pick is cancelled. Every piece shows its value and the running total on the dialog line and
// is highlighted on the drawing in colour 7.
//
// Arithmetic is in single precision, as the settings are kept. Lengths and widths are basic
// units; the capacitance per unit area is per square physical unit, so areas are divided by
// the physical scale twice.
#include <cstdint>
#include <functional>
#include <string>

#include "db/store.h"
#include "editor/display/pointer.h"

namespace zota::editor {

struct Editor;

enum class RcMode : std::uint8_t { resistance, capacitance };

// One measured piece: its value, the running total after it and where it is highlighted (a
// line between two points, a rectangle on two corners, or nothing).
struct RcPiece {
    enum class Mark : std::uint8_t { none, line, rectangle };
    float value = 0;
    float total = 0;
    Mark mark = Mark::none;
    WorldPoint from, to;
};

// The running state of one "Res" or "Cap": its settings, the physical scale s (basic units per
// physical unit), the total and, for "Res", the width W the measured lengths are divided by.
struct RcMeasure {
    RcMode mode = RcMode::resistance;
    float sheet_resistance = 1;  // Rs, per square
    float end_correction = 0;    // squares added once per selected wire
    float unit_capacitance = 1;  // Cs, per square physical unit
    float scale = 10;
    float total = 0;
    float width = 0;
};

// sqrt(dx^2 + dy^2) in single precision; 0 when both are 0.
float segment_length(double dx, double dy);

// Adds a piece to the total and returns it (without a mark): for "Res" length / width x Rs,
// for "Cap" (|dy| / s) x (|dx| / s) x Cs.
RcPiece add_resistance(RcMeasure& m, float length, float width);
RcPiece add_capacitance(RcMeasure& m, float dx, float dy);

// The dialog line's text of a piece: the delta byte 0x7F, then "R=%g  R=%g" or "C=%g  C=%g"
// with the piece and the total.
std::string rc_message(RcMode mode, const RcPiece& piece);

// Adds up the selection of the store's cell, handing each piece to `shown` in order:
// - every selected path that is not a text, segment by segment, L being the segment's length
//   less half the width |width| / 2. "Res" counts a segment only when both its vertices are
//   picked (otherwise its piece of 0 is still shown) and takes a polygon (width 0) as one
//   physical unit wide; after each path it adds the end correction as a piece of that many
//   squares. "Cap" takes L and the width, both truncated to whole units, as the sides of the
//   piece (a polygon adds nothing). A segment is marked as a line when its L is not 0.
// - "Cap" then every box with any edge selected, marked as its rectangle.
// For "Res" the width of the last path counted stays in `m.width`. Returns true when a path
// was counted.
bool sum_selection(ObjectStore& store, RcMeasure& m,
                   const std::function<void(const RcPiece&)>& shown);

// The handlers: the settings asked ("R units/sq ?" and "End Correction ?", or "C units/sq-%s ?"
// with the unit name), the selection added up, then for "Res" with no wire selected the width
// picked as a distance ("<-->"; a zero distance is one physical unit), and the measuring picks
// ("R-->" with a rubber line, "[/]" with a rubber box) until one is cancelled; the last total
// then stays on the dialog line.
int resistance_command(Editor& e);
int capacitance_command(Editor& e);

}  // namespace zota::editor
