/*
 * Shows a topic, scrolls it and prints it until the user goes back or quits. Keys and mouse
 * presses are both turned into a Field, and one function acts on it, so the two behave alike. The
 * state is the page read from the file, the view that holds its top line, and the caller's topic
 * number; moving to a neighbour replaces the three together. Scrolling redraws the text and the
 * bar, while a new topic or a finished print redraws the whole screen.
 */
#include "help/topic_view.h"

#include "help/printout.h"
#include "help/screen_parts.h"
#include "help/texts.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/system.h"

namespace zota::help {

namespace {

using console::attr;

constexpr std::uint8_t frame_colour = attr(7, 8);
constexpr std::uint8_t header_colour = attr(10, 8);
constexpr std::uint8_t text_colour = attr(0, 7);
constexpr std::uint8_t bar_colour = attr(14, 1);
constexpr std::uint8_t alarm_colour = attr(15, 4);
constexpr int bar_row = 25;
constexpr int printer_port = 0;  // PRN

enum class Field {
    print,
    previous,
    next,
    line_down,
    line_up,
    page_down,
    page_up,
    quit,
    back,
    none
};

// The bar of row 25: each field between bar characters from column 3; the columns a mouse
// press answers to are the field's own cells.
struct BarField {
    Field field;
    int first, last;
    const char* text;
};
// The text of a field must fill exactly the cells from first to last, and one column must stay
// free between fields for the bar character. The hint is a field with no action, so a press on it
// does nothing.
constexpr BarField bar_fields[] = {
    {Field::print, 4, 10, " Print "},       {Field::none, 12, 29, " ESC=Back P=Print "},
    {Field::previous, 31, 33, " - "},       {Field::next, 35, 37, " + "},
    {Field::line_down, 39, 43, "  \x19  "}, {Field::line_up, 45, 49, "  \x18  "},
    {Field::page_down, 51, 56, " Pgdn "},   {Field::page_up, 58, 63, " Pgup "},
    {Field::quit, 65, 70, " Quit "},        {Field::back, 72, 77, " Back "},
};

Field field_at(int column) {
    for (const BarField& f : bar_fields)
        if (column >= f.first && column <= f.last) return f.field;
    // Reached for the bar characters and the ends of the row: column 36 is the "+" field, column
    // 34 is none.
    return Field::none;
}

void draw_frame(const TopicPage& page) {
    fill_row(1, shade_character, frame_colour);
    fill_row(24, shade_character, frame_colour);
    for (int row = 2; row <= 23; ++row) {
        put_clipped(1, row, shade_character, frame_colour);
        console::fill(2, row, 79, row, block_character, frame_colour);
        put_clipped(80, row, shade_character, frame_colour);
    }
    // The arrows mark where the mouse changes direction: a press in row 12 or above scrolls up,
    // one below it scrolls down.
    for (int column : {1, 80}) {
        put_clipped(column, 12, up_arrow_character, frame_colour);
        put_clipped(column, 13, down_arrow_character, frame_colour);
    }
    const std::string header = page.header + " ";
    // A header too wide for the row gets a start column below 1, and the clipping drops what falls
    // outside.
    put_text_clipped(40 - static_cast<int>(header.size()) / 2, 1, header, header_colour);
}

void draw_bar(const PageView& view) {
    fill_row(bar_row, ' ', bar_colour);
    put_clipped(3, bar_row, bar_character, bar_colour);
    for (const BarField& f : bar_fields) {
        // A field that cannot move the view is blanked, but its cells still answer the mouse; the
        // limits in PageView then leave the view where it is.
        const bool hidden =
            ((f.field == Field::line_up || f.field == Field::page_up) && view.at_first_page()) ||
            ((f.field == Field::line_down || f.field == Field::page_down) && view.at_last_page());
        const std::string text =
            hidden ? std::string(static_cast<std::size_t>(f.last - f.first + 1), ' ') : f.text;
        put_text_clipped(f.first, bar_row, text, bar_colour);
        put_clipped(f.last + 1, bar_row, bar_character, bar_colour);
    }
}

void draw_lines(const TopicPage& page, const PageView& view) {
    // Rows past the end of the topic are written as blanks, or lines of the page shown before
    // would stay there.
    for (int r = 0; r < page_rows; ++r) {
        const int line = view.top + r;
        const std::string text =
            line < static_cast<int>(page.lines.size())
                ? page.lines[static_cast<std::size_t>(line)].substr(0, page_width)
                : std::string(page_width, ' ');
        put_text_clipped(2, 2 + r, text, text_colour);
    }
    // The bar depends on the view as well, since reaching either end hides fields and leaving it
    // brings them back.
    draw_bar(view);
}

void draw_all(const TopicPage& page, const PageView& view) {
    // The frame fills the text area with blocks, so it has to come before the lines.
    draw_frame(page);
    draw_lines(page, view);
}

// The printer's not-ready loop: the message until it is ready; ESC gives the print up. A
// write that fails is treated as not ready, so a lost print is never taken as done.
void print_topic(const TopicPage& page) {
    const std::string bytes = format_printout(page);
    for (;;) {
        // The write is tried only after the printer reports ready. A retry sends the topic again
        // from its start.
        if (sys::printer_status(printer_port) == sys::PrinterStatus::ready &&
            sys::printer_write(printer_port, bytes))
            return;
        put_text_clipped(16, 11, printer_not_ready, alarm_colour);
        put_text_clipped(16, 12, printer_continue, alarm_colour);
        // Waits for a key even when a mouse is in use; any key but ESC tries again.
        if (read_viewer_key() == keys::escape) return;
    }
}

}  // namespace

// Works on its own copy of the page. If the first topic cannot be read, it returns at once as if
// the user had gone back, with nothing drawn and `secondary` unchanged.
TopicExit show_topic(HelpFile& file, int& secondary, bool mouse) {
    TopicPage page;
    if (!file.read_topic(secondary, page)) return TopicExit::back;
    if (page.cut) console::beep();
    PageView view{0, static_cast<int>(page.lines.size())};
    draw_all(page, view);
    // The click that chose the topic must not scroll it.
    if (mouse) {
        // The order matters: presses are forgotten first, so a new click made while waiting for
        // the release still counts.
        forget_mouse_presses();
        wait_for_mouse_release();
    }

    const HelpIndex& index = file.index();
    // Moves to a neighbouring topic; false when there is none or it cannot be read.
    auto go_to_topic = [&](int s) {
        TopicPage next;
        // Reading into a separate page keeps the shown topic and its number intact when the read
        // fails. The range is that of the whole file, so the neighbour may belong to another
        // primary.
        if (s < 1 || s > index.secondary_count() || !file.read_topic(s, next)) return false;
        secondary = s;
        page = std::move(next);
        if (page.cut) console::beep();
        view = PageView{0, static_cast<int>(page.lines.size())};
        draw_all(page, view);
        return true;
    };
    // One action of a key or a bar field; returns true when the topic view ends.
    auto act = [&](Field field, TopicExit& exit) {
        switch (field) {
            case Field::line_up:
                view.line_up();
                break;
            case Field::line_down:
                view.line_down();
                break;
            case Field::page_up:
                view.page_up();
                break;
            case Field::page_down:
                // In a topic of 50 lines the top goes from 0 to 21 to 42 and then stays, because
                // only 8 lines are left there.
                view.page_down();
                break;
            case Field::next:
                // The result is not needed: go_to_topic has already redrawn on success, and on
                // failure the screen is still right.
                go_to_topic(secondary + 1);
                return false;
            case Field::previous:
                go_to_topic(secondary - 1);
                return false;
            case Field::print:
                print_topic(page);
                // The printer messages may have covered part of the text, so the whole screen is
                // drawn again.
                draw_all(page, view);
                return false;
            case Field::quit:
                exit = TopicExit::quit;
                return true;
            case Field::back:
                exit = TopicExit::back;
                return true;
            case Field::none:
                return false;
        }
        // Only the four scrolling actions get here; the others return from the switch.
        draw_lines(page, view);
        return false;
    };

    struct KeyAction {
        int key;
        Field field;
    };
    static constexpr KeyAction key_actions[] = {
        {keys::extended(keys::up), Field::line_up},
        {keys::extended(keys::down), Field::line_down},
        {keys::extended(keys::page_up), Field::page_up},
        {keys::extended(keys::page_down), Field::page_down},
        {'+', Field::next},
        {'-', Field::previous},
        {'P', Field::print},
        {'p', Field::print},
        {keys::escape, Field::back},
    };

    TopicExit exit = TopicExit::back;
    for (;;) {
        // Without a mouse this waits for a key and never gives 0, so the mouse code below runs
        // only when there is a mouse.
        const int key = mouse ? poll_viewer_key() : read_viewer_key();
        if (key != 0) {
            for (const KeyAction& k : key_actions)
                if (k.key == key && act(k.field, exit)) return exit;
            continue;
        }
        int column = 0, row = 0;
        if (!mouse_held(column, row)) {
            console::pause_ticks(1);
            continue;
        }
        const int before = view.top;
        // Noted before acting, because both the top line and the topic may change in act().
        const int topic_before = secondary;
        Field field = Field::none;
        if (row == bar_row) {
            field = field_at(column);
        } else {
            field = row <= 12 ? Field::line_up : Field::line_down;
        }
        if (act(field, exit)) return exit;
        if (field == Field::print) {
            // Without this, a button still held after printing would start the same print again on
            // the next pass.
            wait_for_mouse_release();
            forget_mouse_presses();
        }
        // A held button repeats at a steady pace: quickly for one line, slowly for more.
        const int moved = view.top - before;
        const bool one_line = secondary == topic_before && (moved == 1 || moved == -1);
        console::pause_ticks(one_line ? 2 : 10);
    }
}

}  // namespace zota::help
