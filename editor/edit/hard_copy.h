#pragma once
// "Hcpy": the cell drawn alone on the whole screen, enlarged a little, for the installation's
// hardcopy program (HCOPY= of the form file). The program is started while the picture is on
// the screen and gets it as a PNG file (platform/hardcopy.h); the editor only waits for it.
#include <string_view>

#include "editor/display/view.h"

namespace zota::editor {

struct Editor;

// What the hardcopy command line tells the editor besides the program to run: the screen
// size, " S" for 800 x 600 and " X" for 1024 x 768 (whichever comes later in the line; the
// markers keep their case, so " s" is no marker), 640 x 480 without either; and the fraction
// of the screen the drawing may fill, a number read from the line's first decimal point on
// (".85" gives 0.85, "1.5" gives 0.5): 0.95 when the line has no point, 0.99 when the number
// is not above 0 and below 1.
struct HardCopyLayout {
    int mode = 0;  // as VideoOptions::mode
    double fraction = 0.95;
};
HardCopyLayout hard_copy_layout(std::string_view command);

// The view of the hardcopy: the same centre and size enlarged to size / fraction, then the
// centre moved right by g = |0.5 (1 - fraction) size / fraction| and up by 0.67 g.
void enlarge_for_hard_copy(ViewState& view, double fraction);

// The handler. Nothing happens when HCOPY= is empty. Otherwise the screen takes the size of
// the layout with the drawing area made the whole screen, the cell is drawn layer after layer
// (descending, as "rDrw" draws, while Ctrl is held; ascending otherwise), the active cell is
// saved and the store freed, and Enter (with the title line "%s    %s    %s" of the cell's
// name, the date and the time in colour 10 on the last text row), Ctrl+Enter (without it) or
// Esc (running nothing) is awaited. The program "%s\ZOTA5\%s" with the HCOPY= value runs with
// the screen written to ZOTA.PNG of the drawing directory; its result is not looked at.
// Afterwards the editor's screen, the cell (reloaded) and its view come back and everything is
// redrawn.
int hard_copy_command(Editor& e);

}  // namespace zota::editor
