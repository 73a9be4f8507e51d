/*
 * Draws a run on the text console and reads the keys typed during it. Progress texts are held back
 * and drawn at most once per clock tick, so the methods that stop or end the run's flow first draw
 * the text still waiting. Errors, the abort notice and failures share one box in the Messages
 * area, which is cleared again afterwards. A key that cuts a timed pause short is left unread, and
 * escape_pending() finds it at its next call.
 */
#include "extract/run_screen.h"

#include <cstdio>

#include "extract/setup_screen.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/setup_form.h"

namespace zota::extract {

namespace {
constexpr const char* working = "Working ... Press ESC to Abort";
constexpr const char* paused = "Paused ... Press Any Key to Continue, ESC to Abort";
constexpr std::uint8_t activity_mark = 0xFE;  // a small square
constexpr long mark_ticks = 9;
constexpr long error_ticks = 18;
constexpr int message_row = 19;

// Lets up to `ticks` clock ticks pass, ending early when a key is typed (the key stays for
// whoever reads next, so an ESC still stops the run).
void pause_unless_key(long ticks) {
    // The key test comes before each tick, so a key already waiting means no pause at all.
    for (long t = 0; t < ticks && !console::key_available(); ++t)
        console::pause_ticks(1);
}

}  // namespace

void ConsoleRunDisplay::begin_run() {
    console::show_mouse(false);
    console::show_cursor(false);
    console::draw_form_frame(setup_banner);
    console::draw_form_box(5, 4, 76, 8, " Operations ");
    console::draw_form_box(5, 10, 76, 14, " Counts ");
    console::draw_form_box(5, 16, 76, 22, " Messages ");
    console::draw_form_status(working);
    has_pending_ = false;
    // No tick count equals -1, so the first progress text of a run is drawn at once.
    drawn_at_ = -1;
    mark_at_ = -1;
    console::present();
}

void ConsoleRunDisplay::draw_pending_progress() {
    if (!has_pending_) return;
    console::draw_form_centred(7, pending_);
    has_pending_ = false;
    console::put_cell(1, console::rows, activity_mark, console::attr(15, 1));
    mark_at_ = console::tick_count();
}

void ConsoleRunDisplay::show_progress(const std::string& text) {
    pending_ = text;
    has_pending_ = true;
    // A run may make many thousands of pass messages in a second; the screen shows the
    // newest once per clock tick, which is all the eye can follow.
    const long now = console::tick_count();
    // If three texts arrive in tick 500, the first is drawn, the second is overwritten and the
    // third waits, until a text comes in a later tick or another method draws it.
    if (now != drawn_at_) {
        drawn_at_ = now;
        draw_pending_progress();
    }
}

void ConsoleRunDisplay::show_analyzing(const std::string& cell_name) {
    console::draw_form_centred(5, "Analyzing " + cell_name + " ...");
}

void ConsoleRunDisplay::show_counts(const CountsRow& c) {
    const std::uint8_t head = console::attr(11, console::form_panel_background);
    console::put_text(27, 11, "Nodes                 Connectors", head);
    console::put_text(11, 12, "Devices  (Nam   Vir  Total) (Cnt   Nam   Vir   Sym  Total)", head);
    char line[128];
    // Nine 32-bit numbers of at most 11 characters and the two leading spaces need 101 characters,
    // so the buffer holds any counts. A number wider than its field pushes the later columns to
    // the right.
    std::snprintf(line, sizeof line, "  %-9d%-6d%-6d%-7d%-6d%-6d%-6d%-6d%-5d", c.devices, c.named,
                  c.virtual_nodes, c.named + c.virtual_nodes, c.connectors, c.on_named,
                  c.on_virtual, c.on_global, c.on_named + c.on_virtual + c.on_global);
    console::fill(6, 13, 75, 13, ' ', console::attr(15, console::form_panel_background));
    console::put_text(11, 13, line, console::attr(15, console::form_panel_background));
}

void ConsoleRunDisplay::message_box(const std::string& text, std::uint8_t attribute) {
    // 66 characters is the most that fits: the box is then 70 wide and runs from column 6 to 75,
    // just inside the Messages border and exactly the span clear_messages() wipes. A text of 20
    // gives columns 29 to 52.
    const std::string shown = text.size() > 66 ? text.substr(0, 66) : text;
    const int width = static_cast<int>(shown.size()) + 4;
    const int left = 41 - width / 2;
    console::fill(left, message_row - 1, left + width - 1, message_row + 1, ' ', attribute);
    console::draw_form_frame_lines(left, message_row - 1, left + width - 1, message_row + 1,
                                   attribute);
    console::put_text(left + 2, message_row, shown, attribute);
}

void ConsoleRunDisplay::clear_messages() {
    console::fill(6, message_row - 1, 75, message_row + 1, ' ',
                  console::attr(7, console::form_panel_background));
}

bool ConsoleRunDisplay::show_error(const std::string& text, ErrorStyle style, bool pause) {
    draw_pending_progress();
    message_box(text, style == ErrorStyle::floating ? console::attr(15, 1) : console::attr(15, 4));
    bool escape = false;
    if (pause) {
        console::draw_form_status(paused);
        // This read consumes the ESC, so escape_pending() will not see it again and the caller has
        // to act on the returned value.
        escape = console::read_form_key() == keys::escape;
    } else {
        pause_unless_key(error_ticks);
    }
    clear_messages();
    console::draw_form_status(working);
    return escape;
}

bool ConsoleRunDisplay::escape_pending() {
    // No timer puts the mark out; it goes at the first poll at least 9 ticks after it was drawn,
    // so one drawn at tick 100 stays until a poll at 109 or later.
    if (mark_at_ >= 0 && console::tick_count() - mark_at_ >= mark_ticks) {
        console::put_cell(1, console::rows, ' ', console::attr(15, 1));
        mark_at_ = -1;
    }
    // The read must stand left of the "||": the other way round, once ESC was found no more keys
    // would be read and the loop would never end. With A, ESC, B typed, all three are taken and
    // the result is true.
    bool escape = false;
    // Keys other than ESC typed during a run mean nothing and are dropped.
    while (console::key_available())
        escape = console::read_form_key() == keys::escape || escape;
    return escape;
}

void ConsoleRunDisplay::wait(long ticks) {
    draw_pending_progress();
    pause_unless_key(ticks);
}

void ConsoleRunDisplay::show_aborted() {
    draw_pending_progress();
    message_box("*** Aborted! ***", console::attr(15, 4));
    // Unlike pause_unless_key(), this waits the full time, so keys still queued cannot cut the
    // notice short.
    console::pause_ticks(error_ticks);
    clear_messages();
}

void ConsoleRunDisplay::show_failure(const std::string& text) {
    draw_pending_progress();
    message_box(text, console::attr(15, 4));
    console::draw_form_status("Press Any Key to Continue");
    console::read_form_key();
    clear_messages();
}

void ConsoleRunDisplay::end_run() {
    // A last text that came in an already drawn tick would otherwise never appear.
    draw_pending_progress();
}

}  // namespace zota::extract
