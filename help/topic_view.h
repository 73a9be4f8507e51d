#pragma once
// One topic on the screen: 22 lines at a time with its bar of fields in row 25, paging by
// keys and mouse, "+" and "-" to the neighbouring topics, and printing.
#include "help/help_file.h"

namespace zota::help {

constexpr int page_rows = 22;  // text rows 2..23

// Which lines show: line L + 1 at the top; the arrow keys move L by one, PgDn by 21 when at
// least 22 lines are left below L, PgUp by 23 back, never below 0.
struct PageView {
    int top = 0;    // L
    int lines = 0;  // lines of the topic
    bool at_first_page() const { return top == 0; }
    bool at_last_page() const { return lines - top < page_rows; }
    void line_up() { top = top > 0 ? top - 1 : 0; }
    void line_down() {
        if (lines - top > page_rows - 1) ++top;
    }
    void page_down() {
        if (lines - top >= page_rows) top += page_rows - 1;
    }
    void page_up() { top = top > page_rows ? top - (page_rows + 1) : 0; }
};

enum class TopicExit { back, quit };

// Shows secondary topic `secondary` (which "+" and "-" may change; it holds the topic last
// shown on return). back: ESC or the Back field; quit: the Quit field.
TopicExit show_topic(HelpFile& file, int& secondary, bool mouse);

}  // namespace zota::help
