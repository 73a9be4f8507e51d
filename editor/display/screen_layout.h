#pragma once
// The editor's three screen sizes and where every region of the screen lies. Text positions
// count 8 x 16 character cells from 1 (cell (1, 1) at pixel (0, 0)); pixel positions count from
// 0 and are inclusive. The geometry is chosen once at start-up and never changes in a run.
#include <string>

#include "db/layer_style.h"

namespace zota::editor {

// What the form file's VMODE= entry asked for.
struct VideoOptions {
    int mode = 0;       // 0 VGA 640 x 480, 1 SVGA 800 x 600, 2 XVGA 1024 x 768; -1 none possible
    bool mono = false;  // grey layer colours
    bool bold_cursor = false;  // the pointer uses its bold cross
};

struct ScreenGeometry {
    int width, height;          // pixels
    int last_x, last_y;         // last pixel column and row
    int columns, rows;          // text cells
    int area_left, area_right;  // drawing area, pixels
    int area_top, area_bottom;
    int menu_left;                // first text column of the menu column
    int menu_first_row;           // first text row of the drawing menu
    int frame_column, frame_row;  // top-left cell of the centred 80 x 30 frame
    int clip_half_range;          // line clipping half-range of the drawing code
};

// clang-format off
constexpr ScreenGeometry screen_geometries[3] = {
    {640, 480, 639, 479, 80, 30, 9, 534, 33, 446, 68, 2, 1, 1, 320},
    {800, 600, 799, 599, 100, 37, 9, 694, 33, 558, 88, 6, 11, 4, 400},
    {1024, 768, 1023, 767, 128, 48, 9, 918, 33, 734, 116, 11, 24, 9, 512},
};
// clang-format on

// The drawing area's centre pixel (integer division, as the view transform uses it).
constexpr int area_centre_x(const ScreenGeometry& g) {
    return (g.area_left + g.area_right) / 2;
}
constexpr int area_centre_y(const ScreenGeometry& g) {
    return (g.area_top + g.area_bottom) / 2;
}

// The VMODE= words: each word's first letters are compared, case-sensitively, with "VGA",
// "SVGA", "XVGA" (mode 0, 1, 2; the last mode word wins, and a mode word also overrides a
// failed adapter test), "MONO" and "LCD"; other words are ignored. Words are split at blanks
// and commas. `vga_present` gives the starting mode: 0 when true, -1 when false.
VideoOptions choose_video_mode(const std::string& vmode_text, bool vga_present);

// Opens the screen at the size of `options.mode`, sets the palette (grey with `mono`),
// clears it to colour 0 and sets `geometry`. False when the screen cannot be opened.
[[nodiscard]] bool enter_video_mode(const VideoOptions& options, ScreenGeometry& geometry);

// Sets the drawing's palette (db/layer_style.h drawing_palette) on the screen.
void set_editor_palette(bool mono);

// Layer colour letters and their colour indices (db/layer_style.h).
using zota::colour_for_letter;
using zota::letter_for_colour;

// Regions of paint_screen_frame.
namespace frame {
constexpr unsigned drawing_area = 1;
constexpr unsigned menu_column = 2;
constexpr unsigned status_rows = 4;    // status and message rows with the left margin
constexpr unsigned status_fields = 8;  // then redraw the status fields (done by the shell)
}  // namespace frame

// Paints the regions named by `flags` (status rows, then drawing area, then menu column, then
// the message rows), each with its sunken boxes. Menu entries and status fields are drawn by
// the shell afterwards.
void paint_screen_frame(const ScreenGeometry& geometry, unsigned flags);

// Fills every text cell with colour 0.
void clear_screen(const ScreenGeometry& geometry);

// A sunken box whose edges run through the middle of the text cells (c1, r1) and (c2, r2):
// pixels (8 c1 - 1, 16 r1 - 8) to (8 c2 - 7, 16 r2 - 8).
void draw_cell_box(int c1, int r1, int c2, int r2);

// The cell-level screen inside the centred 80 x 30 frame whose top-left cell is (C, R).
struct CellScreen {
    int C, R;
    int top_band() const { return R; }
    int bottom_band() const { return R + 29; }
    int date_column() const { return C + 70; }
    int time_column() const { return C + 2; }
    int help_column() const { return C + 2; }     // "F1=Help  ESC=Cancel"
    int band_text_end() const { return C + 77; }  // the right text ends in this column
    int info_title_row() const { return R + 7; }
    int info_first_row() const { return R + 9; }
    int info_last_row() const { return R + 14; }
    int dialog_title_row() const { return R + 17; }
    int dialog_first_row() const { return R + 19; }
    int dialog_last_row() const { return R + 26; }
    int title_column() const { return C + 2; }
    int screen_left() const { return C; }
    int screen_right() const { return C + 67; }
    int text_left() const { return C + 3; }  // text limits of both areas
    int text_right() const { return C + 65; }
    int menu_left() const { return C + 67; }
    int menu_first_row() const { return R + 8; }
    int menu_label_column() const { return C + 69; }
    int logo_x() const { return 8 * (C + 26); }
    int logo_y() const { return 16 * (R + 3); }
};
inline CellScreen cell_screen(const ScreenGeometry& g) {
    return {g.frame_column, g.frame_row};
}

// Paints the empty cell-level screen: bands, body, the three boxes, the logo box with the
// logo and, on the larger screens, the outline round the frame. Texts are the shell's.
void paint_cell_screen(const ScreenGeometry& geometry);

// The listing window: the whole area between the bands cleared and framed.
void paint_listing_frame(const ScreenGeometry& geometry);

}  // namespace zota::editor
