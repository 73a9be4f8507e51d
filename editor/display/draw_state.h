#pragma once
// What the drawing of cells keeps between calls: the fill and dash switches the layer commands
// set, the abort flags, the working memory of the database's drawing, the layer "lDrw" draws
// and the dot grid now on the screen. One per editor (Editor::drawing).
#include "db/cell_drawing.h"            // DrawingAbort, DrawingMemory
#include "editor/display/screen_map.h"  // ScreenPolygon

namespace zota::editor {

struct DrawingState {
    // Set by "Fill" and "Dash".
    bool fill_enabled = true;  // off: nothing is filled
    bool fill_solid = false;   // every fill is pattern 13
    bool dashes_off = false;   // every dash is solid

    // Esc or the right button seen while drawing (abort.aborted), with the count of checks
    // until the keyboard is looked at again; Space for the "(SPACE=Abort)" commands.
    DrawingAbort abort;
    bool space_seen = false;

    // The drawing area is the whole screen (a hardcopy): pixels clip to the screen.
    bool whole_screen = false;

    // The layer of "lDrw", kept for its next question.
    int single_layer = 1;
    // The spacing of the dot grid drawn on the screen now (basic units); 0 when none is.
    long grid_on_screen = 0;

    // The database's drawing memory (its index of the geometry, the hierarchy's levels, the
    // buffers of one path) and the screen polygon of the path being stroked: kept here, so
    // that no drawing of a single object allocates or clears them again.
    DrawingMemory memory;
    ScreenPolygon polygon;
};

}  // namespace zota::editor
