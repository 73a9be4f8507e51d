#pragma once
// Reading CIF into a Library. The subset read: DS/DF symbols with their scale a/b, DD (noted:
// a deletion of definitions is not carried out), L layers, B boxes (a direction other than
// along an axis gives a polygon), P polygons (a rectangle gives a box), W wires (ends extended
// by half the width, as the common readers take them; KLayout's "98 N" switches the following
// wires to flush (0) or extended (2) ends), R round flashes (32-sided polygons), C calls with
// T, M X, M Y and R in any order, "9 NAME" symbol names, "94 TEXT X Y [LAYER | SIZE]" and
// "95 TEXT W H X Y [LAYER]" texts, comments, and E. Other user extensions are noted and passed
// over. Coordinates become centimicrons (the library's database unit, 1e-8 m; user unit the
// micrometre). Layer names "5", "L5" and "L5D2" stand for GDSII layer 5 (datatype 0 or 2), as
// other tools write them; other names stay names. Geometry outside any symbol, and calls
// outside any symbol that move, turn or repeat their symbol, go into a cell "CIFTOP".
//
// The reader survives any bytes; a file that does not end with E, a symbol left open, a
// number beyond 2^40, a command it does not know, and misplaced DS or DF give a message naming
// the line.
#include <string>
#include <string_view>

#include "tools/xfr/library.h"

namespace zota::xfr {

bool read_cif(std::string_view text, Library& library, std::string& message);

}  // namespace zota::xfr
