/*
 * Turns a count of names and the longest name into a menu's place on the screen, and a screen cell
 * back into an entry number. Both directions rely on the same column-by-column order, so they must
 * change together.
 */
#include "help/menu_layout.h"

namespace zota::help {

MenuLayout layout_menu(int count, int longest, bool topic_menu) {
    MenuLayout layout;
    layout.count = count;
    layout.longest = longest;
    layout.columns = count / 14 + 1;
    // Rounds up: 30 names give 30 / 14 + 1 = 3 columns and (30 + 2) / 3 = 10 rows. There are never
    // more than 14 rows, so the halving below stays at zero or more.
    layout.rows = (count + layout.columns - 1) / layout.columns;
    layout.shown = count <= max_menu_entries && layout.columns * longest <= max_menu_width;
    layout.first_row = 6 + (14 - layout.rows) / 2;
    if (topic_menu) {
        ++layout.first_row;
        if (layout.first_row < 8) ++layout.first_row;
    }
    // C division: a negative half rounds towards zero, as the formula always has.
    layout.first_column = (72 - layout.columns * (longest + 2)) / 2 + 5;
    return layout;
}

int MenuLayout::entry_at(int column, int row) const {
    if (rows <= 0 || row < first_row || row >= first_row + rows || column < first_column) return -1;
    const int offset = column - first_column;
    const int c = offset / pitch();
    if (c >= columns || offset % pitch() > longest) return -1;  // the gap between columns
    // With 10 rows, the second row of the second column is 1 * 10 + 1 = 11. The last column may be
    // part empty, hence the check against count.
    const int k = c * rows + (row - first_row);
    return k < count ? k : -1;
}

}  // namespace zota::help
