#pragma once
// The parts the extractor's two text screens share: the banner, the shaded border, the boxes
// with their titles and the status line on row 25.
#include <cstdint>
#include <string>

namespace zota::extract {

// Screen colours (foreground on background), as the screens use them.
std::uint8_t colour(int foreground, int background);
constexpr int panel_background = 8;  // everything inside the border stands on dark grey

// Clears the screen and draws the banner on row 1 and the shaded border around rows 2..24.
void draw_frame();
// A title such as " Compiler Setup " at (column, row), black on light grey.
void draw_title(int column, int row, const std::string& title);
// A single-line box from (col1, row1) to (col2, row2) with its title on the top line.
void draw_box(int col1, int row1, int col2, int row2, const std::string& title);
// Row 25 in white on blue with `text` from column 3 (column 1 holds the activity mark).
void draw_status(const std::string& text);
// Text centred on `row` between the border columns, starting at column 41 - length / 2, in
// white on the panel; the row is cleared first.
void draw_centred(int row, const std::string& text);

}  // namespace zota::extract
