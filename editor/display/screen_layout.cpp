/*
 * Picks a screen size from the option text, opens the screen and paints its fixed parts.
 * choose_video_mode yields the options, enter_video_mode turns them into a ScreenGeometry, and the
 * painters take their positions from that geometry and keep no state of their own. Text cells of 8
 * x 16 pixels count from 1 while pixels count from 0, which is where the small offsets in the box
 * coordinates come from. A region is cleared before its boxes are drawn, since clearing afterwards
 * would wipe them.
 */
#include "editor/display/screen_layout.h"

#include <cstring>

#include "editor/display/pixels.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

// A row either selects a mode or switches on an option: when flag is set, it names the
// VideoOptions member to make true and mode is not used.
struct ModeWord {
    const char* prefix;
    int length;
    int mode;  // -1: not a mode word
    bool VideoOptions::*flag;
};
constexpr ModeWord mode_words[] = {
    {"VGA", 3, 0, nullptr},
    {"SVGA", 4, 1, nullptr},
    {"XVGA", 4, 2, nullptr},
    {"MONO", 4, -1, &VideoOptions::mono},
    {"LCD", 3, -1, &VideoOptions::bold_cursor},
};

// The logo: eight 16 x 16 bitmaps, '#' a set pixel. The fifth and sixth make one wide figure,
// as do the seventh and eighth (a chip with its pins).
constexpr const char* logo_bitmaps[8][16] = {
    {"################", "################", "##          ####", "           #### ",
     "          ####  ", "         ####   ", "        ####    ", "       ####     ",
     "      ####      ", "     ####       ", "    ####        ", "   ####         ",
     "  ####          ", " ####         ##", "################", "################"},
    {"    ########    ", "  ############  ", " ####      #### ", "####        ####",
     "###          ###", "###          ###", "###          ###", "###          ###",
     "###          ###", "###          ###", "###          ###", "###          ###",
     "####        ####", " ####      #### ", "  ############  ", "    ########    "},
    {"################", "################", "##    ####    ##", "      ####      ",
     "      ####      ", "      ####      ", "      ####      ", "      ####      ",
     "      ####      ", "      ####      ", "      ####      ", "      ####      ",
     "      ####      ", "      ####      ", "     ######     ", "    ########    "},
    {"      ####      ", "      ####      ", "     ######     ", "     ##  ##     ",
     "    ###  ###    ", "    ##    ##    ", "   ###    ###   ", "   ##      ##   ",
     "  ############  ", "  ############  ", " ###        ### ", " ##          ## ",
     "###          ###", "##            ##", "##            ##", "##            ##"},
    {"    ############", "    ############", "    ###         ", "    ###         ",
     "    ###         ", "    ##########  ", "    ############", "              ##",
     "               #", "               #", "               #", "              ##",
     "   #          ##", "   ###      ####", "    ############", "      ########  "},
    {"####            ", "####            ", "                ", "                ",
     "                ", "                ", "                ", "##              ",
     "###             ", "###             ", "###             ", "##              ",
     "#               ", "                ", "                ", "                "},
    {"    #  #  #  #  ", "    #  #  #  #  ", "  ##############", "  #             ",
     "  #  ###########", "  #  #          ", "###  #  ########", "  #  #  #       ",
     "  #  #  #       ", "###  #  ########", "  #  #          ", "  #  ###########",
     "  #             ", "  ##############", "    #  #  #  #  ", "    #  #  #  #  "},
    {"#  #  #  #      ", "#  #  #  #      ", "############    ", "           #    ",
     "########   #    ", "       #   #    ", "#####  #   ###  ", "    #  #   #    ",
     "    #  #   #    ", "#####  #   ###  ", "       #   #    ", "########   #    ",
     "           #    ", "############    ", "#  #  #  #      ", "#  #  #  #      "},
};
// Each step is added before its bitmap is drawn, so the left edges lie at 0, 30, 60, 90, 120, 136,
// 166 and 182. A step of 16 joins two halves without a gap, and both halves share a colour.
constexpr int logo_steps[8] = {0, 30, 30, 30, 30, 16, 30, 16};
constexpr int logo_colours[8] = {12, 9, 10, 14, 11, 11, 7, 7};

}  // namespace

VideoOptions choose_video_mode(const std::string& vmode_text, bool vga_present) {
    VideoOptions options;
    options.mode = vga_present ? 0 : -1;
    std::size_t i = 0;
    while (i < vmode_text.size()) {
        while (i < vmode_text.size() && (vmode_text[i] == ' ' || vmode_text[i] == ','))
            ++i;
        std::size_t start = i;
        while (i < vmode_text.size() && vmode_text[i] != ' ' && vmode_text[i] != ',')
            ++i;
        // Only separators were left at the end of the text, so there is no word to compare.
        if (i == start) continue;
        const char* word = vmode_text.c_str() + start;
        std::size_t length = i - start;
        // No entry is a prefix of another, so a word can match only one and the order of the table
        // does not matter.
        for (const ModeWord& w : mode_words) {
            if (length < static_cast<std::size_t>(w.length)) continue;
            if (std::strncmp(word, w.prefix, w.length) != 0) continue;
            if (w.flag)
                options.*(w.flag) = true;
            else
                options.mode = w.mode;
            break;
        }
    }
    return options;
}

void set_editor_palette(bool mono) {
    const Palette palette = drawing_palette(mono);
    for (std::size_t i = 0; i < palette.size(); ++i)
        screen::set_palette_entry(static_cast<int>(i), palette[i][0], palette[i][1], palette[i][2]);
}

bool enter_video_mode(const VideoOptions& options, ScreenGeometry& geometry) {
    // A mode of -1 must be refused before it is used as an index. geometry is assigned only once
    // the screen is open, so a failure leaves the caller's value as it was.
    if (options.mode < 0 || options.mode > 2) return false;
    const ScreenGeometry& g = screen_geometries[options.mode];
    if (!screen::open_screen(g.width, g.height)) return false;
    geometry = g;
    set_editor_palette(options.mono);
    clear_screen(geometry);
    return true;
}

void clear_screen(const ScreenGeometry& g) {
    screen::clear_text_window(1, 1, g.columns, g.rows, 0);
}

// The different x offsets keep two boxes that share a column apart: at column 10, the left box
// ends at pixel 73 and the right one starts at 79.
void draw_cell_box(int c1, int r1, int c2, int r2) {
    draw_bevel_box(8 * c1 - 1, 16 * r1 - 8, 8 * c2 - 7, 16 * r2 - 8, 0, BevelStyle::sunken);
}

void paint_screen_frame(const ScreenGeometry& g, unsigned flags) {
    const int c = g.menu_left, R = g.rows;
    if (flags & frame::status_rows) {
        screen::clear_text_window(1, 1, c - 1, 2, 8);
        draw_bevel_box(9, 1, 127, 14, 0, BevelStyle::sunken);
        draw_bevel_box(137, 1, 8 * (c - 1) - 1, 14, 0, BevelStyle::sunken);
        draw_bevel_box(9, 17, 8 * (c - 17) - 1, 30, 0, BevelStyle::sunken);
        draw_bevel_box(8 * (c - 14) - 15, 17, 8 * (c - 1) - 1, 30, 0, BevelStyle::sunken);
        // The left margin is column 1, pixels 0 to 7, over the full height; the boxes start at
        // pixel 9 and are not touched.
        screen::clear_text_window(1, 1, 1, R, 8);
    }
    if (flags & frame::drawing_area) screen::clear_text_window(2, 3, c - 1, R - 2, 0);
    if (flags & frame::menu_column) {
        // In all three geometries menu_left + 12 equals columns, so these 13 columns reach the
        // right edge of the screen.
        screen::clear_text_window(c, 1, c + 12, R, 8);
        draw_bevel_box(8 * c - 1, 8, 8 * (c + 12) - 7, 16 * R - 8, 0, BevelStyle::sunken);
    }
    if (flags & frame::status_rows) {
        screen::clear_text_window(1, R - 1, c - 1, R, 8);
        // With R = 30 the box runs from pixel row 449 to 462, one pixel inside text row 29, which
        // covers 448 to 463.
        draw_bevel_box(9, 16 * (R - 2) + 1, 135, 16 * (R - 1) - 2, 0, BevelStyle::sunken);
        draw_bevel_box(145, 16 * (R - 2) + 1, 8 * (c - 1) - 1, 16 * (R - 1) - 2, 0,
                       BevelStyle::sunken);
        draw_bevel_box(9, 16 * (R - 1) + 1, 8 * (c - 1) - 1, 16 * R - 2, 0, BevelStyle::sunken);
    }
}

void paint_cell_screen(const ScreenGeometry& g) {
    const CellScreen s = cell_screen(g);
    const int C = s.C, R = s.R;
    // At 640 pixels the 80 x 30 frame fills the screen and leaves no room for an outline. On
    // larger screens the outline lies one pixel outside the frame: with C = 11 it runs from x = 79
    // to 720 around pixels 80 to 719.
    if (g.width > 640) {
        clear_screen(g);
        draw_bevel_box(8 * C - 9, 16 * R - 17, 8 * (C + 79), 16 * (R + 29), 0, BevelStyle::flat);
    }
    screen::clear_text_window(C, R, C + 79, R, 6);
    screen::clear_text_window(C, R + 1, C + 79, R + 28, 8);
    screen::clear_text_window(C, R + 29, C + 79, R + 29, 1);
    draw_cell_box(C + 24, R + 3, C + 53, R + 5);
    draw_cell_box(C, R + 6, C + 67, R + 15);
    draw_cell_box(C, R + 16, C + 67, R + 27);
    draw_cell_box(C + 67, R + 6, C + 79, R + 27);
    int x = s.logo_x();
    const screen::ClipRect all = screen::whole_screen();
    for (int k = 0; k < 8; ++k) {
        x += logo_steps[k];
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col)
                if (logo_bitmaps[k][row][col] == '#')
                    screen::put_pixel(x + col, s.logo_y() + row, logo_colours[k], all);
    }
}

// The rows R and R + 29 keep their bands, but the boxes and the logo are wiped, so
// paint_cell_screen has to run again to bring them back.
void paint_listing_frame(const ScreenGeometry& g) {
    const CellScreen s = cell_screen(g);
    screen::clear_text_window(s.C, s.R + 1, s.C + 79, s.R + 28, 8);
    draw_cell_box(s.C, s.R + 1, s.C + 79, s.R + 28);
}

}  // namespace zota::editor
