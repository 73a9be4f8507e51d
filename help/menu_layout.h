#pragma once
// Where the help viewer puts a menu of N names. The names go into c = N div 14 + 1 columns of
// r = ceil(N / c) rows, filled column by column. Entry k is a blank and its name, padded to the
// longest name, at (entry_column(k), entry_row(k)); columns are longest + 2 apart. The panel
// frames the columns with one cell of room on each side; its shadow falls one column right and
// one row below. Columns and rows are 1-based screen positions and may fall off the screen for
// menus near the size limit, so drawing clips to the screen.
namespace zota::help {

struct MenuLayout {
    bool shown = false;  // false for 98 or more entries, or c x longest beyond 72
    int count = 0;
    int columns = 1;
    int rows = 0;
    int longest = 0;
    int first_row = 0;
    int first_column = 0;

    int pitch() const { return longest + 2; }
    int entry_column(int k) const { return first_column + (k / (rows > 0 ? rows : 1)) * pitch(); }
    int entry_row(int k) const { return first_row + k % (rows > 0 ? rows : 1); }
    // The frame: left and right columns, top and bottom rows.
    int frame_left() const { return first_column - 1; }
    int frame_right() const { return first_column + columns * pitch(); }
    int frame_top() const { return first_row - 1; }
    int frame_bottom() const { return first_row + rows; }
    // The entry whose cells hold (column, row), or -1.
    int entry_at(int column, int row) const;
};

constexpr int max_menu_entries = 97;
constexpr int max_menu_width = 72;  // c x longest

// `topic_menu`: a primary's menu, one row lower, and never above row 8, to leave room for
// both of its titles.
MenuLayout layout_menu(int count, int longest, bool topic_menu);

}  // namespace zota::help
