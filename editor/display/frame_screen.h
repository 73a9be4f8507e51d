#pragma once
// The centred 80 x 30 frame of the drawing level: the Layer Attributes screen and the object
// listings of "Show" are drawn in it over the drawing screen, which close_frame_screen puts
// back. In 640 x 480 the frame is the whole screen; on the larger screens it covers the
// drawing area and, at 800 x 600, part of the menu column.
#include <string>

namespace zota::editor {

struct Editor;

// Hides the pointer (nothing is highlighted or rubber-banded over the frame), fills the
// frame's cells with dark grey inside a bevelled outline and writes " TITLE " in black on
// light grey at column C + 3, row R + 1, (C, R) being the frame's top-left cell.
void open_frame_screen(Editor& e, const std::string& title);
// Waits for Esc or a right-button press; other keys are read and ignored.
void wait_end_of_listing(Editor& e);
// Redraws the parts of the drawing screen the frame covered (640 x 480: all of them; 800 x
// 600: the drawing area and the menu column; 1024 x 768: the drawing area alone) and the
// picture in them, so that changed colours, fills and dashes show at once.
void close_frame_screen(Editor& e);
// The frame parts close_frame_screen redraws for a screen width.
unsigned frame_screen_parts(int screen_width);

}  // namespace zota::editor
