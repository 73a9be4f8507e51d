/*
 * Shows a run on the graphics screen and collects the keys typed meanwhile. The public drawing
 * calls go through ensure_open, so the first of them opens the screen and sets up the layout.
 * block_row places both the progress text and the message row below it, while map_drawn tells
 * status and show_map whether a picture has to be cleared first. Keys take two steps: poll_abort
 * moves at most one per call into typed or abort_pending, and next_key hands out the stored ones
 * before it reads new ones.
 */
#include "drc/run_display.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/hardcopy.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::drc {

namespace {

constexpr int text_columns = 80;
constexpr int text_rows = 30;
constexpr long drift_ticks = 91;  // about five seconds
constexpr int white = 15, black = 0;

void idle() {
    // A real screen is polled, not waited on; a headless one runs on its virtual clock.
    if (!screen::headless()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// `format` must take %g, %s, %g, %s in that order, since the one unit follows both numbers. Text
// beyond 199 characters is cut.
std::string format_window_line(const char* format, double a, double b, const std::string& unit) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, a, unit.c_str(), b, unit.c_str());
    return buffer;
}

}  // namespace

bool ScreenDisplay::ensure_open() {
    if (!screen::screen_is_open()) {
        // In a headless session the run's screen plays on in the session's one script.
        if (!screen::open_screen(640, 480)) return false;
        screen::set_end_of_script_keys({keys::space});
    }
    // The screen may already be open when this display first draws, so the layout hangs on open_
    // and not on the screen's state. The first call after construction or close starts the block
    // at row 10, on a black screen with a fresh drift clock.
    if (!open_) {
        open_ = true;
        block_row = 10;
        last_move = screen::tick_count();
        screen::clear_text_window(1, 1, text_columns, text_rows, black);
    }
    return true;
}

void ScreenDisplay::close() {
    if (open_ && screen::screen_is_open()) screen::close_screen();
    open_ = false;
}

void ScreenDisplay::clear_row(int row) {
    screen::clear_text_window(1, row, text_columns, row, black);
}

void ScreenDisplay::centred(int row, const std::string& text) {
    clear_row(row);
    const int length = static_cast<int>(text.size());
    // A text of 20 characters starts at column 31 and ends at 50, leaving 30 columns free on both
    // sides. Text too long to centre starts at column 1.
    const int column = std::max(1, 41 - length / 2);
    screen::draw_text_cells(column, row, text.c_str(), length, white, black);
}

// Esc does not cut the wait short: poll_abort only records the key, and the caller learns of it
// afterwards.
void ScreenDisplay::wait_ticks(long ticks) {
    const long start = screen::tick_count();
    while (screen::tick_count() - start < ticks) {
        poll_abort();
        idle();
    }
}

void ScreenDisplay::drift() {
    const long now = screen::tick_count();
    if (now - last_move <= drift_ticks) return;
    // The old place is wiped down to the message row before the block moves. Block tops stay
    // within 2 to 20, so the message row is never below 28, and rows 29 and 30 are left to pause
    // and hardcopy.
    for (int row = block_row; row <= block_row + 8 && row <= text_rows; ++row)
        clear_row(row);
    last_move = now;
    ++block_row;
    if (block_row > 20) block_row = 2;
}

void ScreenDisplay::begin_check() {
    ensure_open();
    screen::clear_text_window(1, 1, text_columns, text_rows, black);
    // block_row and last_move are left alone, so the drift carries on from check to check.
    map_drawn = false;
    message_shown = -1;
}

void ScreenDisplay::status(const RunStatus& s) {
    if (!ensure_open()) return;
    if (map_drawn) screen::clear_text_window(1, 1, text_columns, text_rows, black);
    map_drawn = false;
    drift();
    // `q` and `unit_name` are null in a fresh RunStatus and are followed here without a test, so
    // the caller must set both.
    const CheckQuantities& q = *s.q;
    const std::string& unit = *s.unit_name;
    char line[400];
    std::snprintf(line, sizeof line, "%ld of %ld Areas Completed", s.done, s.total);
    centred(block_row, line);
    std::snprintf(line, sizeof line, "Cell: %s   Check %d: %s", s.cell.c_str(), s.check_number,
                  s.title.c_str());
    centred(block_row + 2, line);
    const char* u = unit.c_str();
    // Window edges are in basic units: with a scale of 10, a left edge of 250 shows as 25.
    std::snprintf(line, sizeof line, "Area: L= %g%s B= %g%s R= %g%s T= %g%s",
                  static_cast<double>(s.window.wl) / q.scale, u,
                  static_cast<double>(s.window.wb) / q.scale, u,
                  static_cast<double>(s.window.wr) / q.scale, u,
                  static_cast<double>(s.window.wt) / q.scale, u);
    centred(block_row + 4, line);
    centred(block_row + 6,
            format_window_line("Resolution= %g%s  Distance= %g%s", q.res, q.dst, unit));
    // If drift has just moved the block, it has already wiped the old message row, so clearing the
    // row at the new place is enough.
    if (message_shown >= 0 && screen::tick_count() - message_shown >= 9) {
        clear_row(block_row + 8);
        message_shown = -1;
    }
    screen::present();
}

void ScreenDisplay::operator_message(const std::string& text) {
    if (!ensure_open()) return;
    map_drawn = false;
    centred(block_row + 8, text);
    message_shown = screen::tick_count();
    screen::present();
}

void ScreenDisplay::syntax_error(const std::string& line) {
    if (!ensure_open()) return;
    map_drawn = false;
    centred(block_row + 8, "Syntax Error: \"" + line + "\"");
    screen::present();
    wait_ticks(72);
    clear_row(block_row + 8);
    message_shown = -1;
}

void ScreenDisplay::write_failed(const std::string& file) {
    if (!ensure_open()) return;
    centred(block_row + 8, "Unable to Write " + file + "!");
    screen::present();
    wait_ticks(72);
    clear_row(block_row + 8);
    message_shown = -1;
}

// Unlike syntax_error, this leaves the text standing after the hold; it goes when its row is next
// cleared, for instance by begin_check.
void ScreenDisplay::refused(const std::string& text) {
    if (!ensure_open()) return;
    centred(block_row + 8, text);
    screen::present();
    wait_ticks(72);
}

// The abort is latched: nothing here resets abort_pending, so once Esc is seen each later poll
// answers true. With type_ahead keys stored, no more are read until next_key or completed makes
// room.
bool ScreenDisplay::poll_abort() {
    if (!screen::screen_is_open()) return abort_pending;
    // One key a poll: a flood of keys (a script's end keys) fills the type-ahead and stops.
    if (typed.size() < type_ahead && screen::key_available()) {
        const int key = screen::read_key();
        // 0 and 224 announce a two-part key. The second part is read and dropped too, or it would
        // be stored as an ordinary character.
        if (key == 0 || key == 224)
            screen::read_key();
        else if (key == keys::escape)
            abort_pending = true;
        else
            typed += static_cast<char>(key);
    }
    return abort_pending;
}

int ScreenDisplay::next_key() {
    if (!typed.empty()) {
        // Without the unsigned step, a stored code above 127 could come back negative.
        const int key = static_cast<unsigned char>(typed.front());
        typed.erase(0, 1);
        return key;
    }
    int key = screen::read_key();
    // Adding 256 keeps two-part keys apart from characters: a second part of 72 becomes 328, which
    // pause cannot mistake for 'H' (72).
    if (key == 0 || key == 224) key = 256 + screen::read_key();
    return key;
}

void ScreenDisplay::show_map(const Map& map, int colour, int step, const TileWindow& window,
                             const CheckQuantities& q, const std::string& unit_name) {
    if (!ensure_open()) return;
    // Only the first picture clears the screen. Further ones are drawn over it while map_drawn
    // stays set, so maps in several colours can be seen together.
    if (!map_drawn) screen::clear_text_window(1, 1, text_columns, text_rows, black);
    map_drawn = true;
    const screen::ClipRect clip = screen::whole_screen();
    constexpr int frame = 7;
    screen::draw_span(158, 482, 78, frame, 0xFF, clip);
    screen::draw_span(158, 482, 402, frame, 0xFF, clip);
    for (int y = 78; y <= 402; ++y) {
        screen::put_pixel(158, y, frame, clip);
        screen::put_pixel(482, y, frame, clip);
    }
    // A step of zero or less becomes 1, which also keeps the remainders below from dividing by
    // zero.
    const int every = step <= 0 ? 1 : step;
    // Only even map positions are looked at, one for each point. With a step of 4, the points
    // drawn are those whose halved x and y are both multiples of 4.
    for (int y = 0; y < map_size - 2; y += 2) {
        if ((y / 2) % every != 0) continue;
        for (int x = 0; x < map_size - 2; x += 2) {
            if ((x / 2) % every != 0 || !map.get(x, y)) continue;
            // Map y grows upwards and screen y downwards, hence the subtraction: map position
            // (100, 40) lands on pixel (210, 380).
            screen::put_pixel(160 + x / 2, 400 - y / 2, colour, clip);
        }
    }
    const std::string low =
        format_window_line("L=%g%s B=%g%s", static_cast<double>(window.wl) / q.scale,
                           static_cast<double>(window.wb) / q.scale, unit_name);
    const std::string high =
        format_window_line("R=%g%s T=%g%s", static_cast<double>(window.wr) / q.scale,
                           static_cast<double>(window.wt) / q.scale, unit_name);
    screen::draw_text_cells(10, 27, low.c_str(), static_cast<int>(low.size()), white, black);
    screen::draw_text_cells(50, 4, high.c_str(), static_cast<int>(high.size()), white, black);
    screen::present();
}

PauseChoice ScreenDisplay::pause(bool enabled) {
    if (!ensure_open()) return PauseChoice::go_on;
    if (!enabled) {
        wait_ticks(36);
        return abort_pending ? PauseChoice::abort : PauseChoice::go_on;
    }
    const std::string prompt = "SPACE=Continue  H=Hardcopy  ESC=Abort";
    screen::draw_text_cells(2, 30, prompt.c_str(), static_cast<int>(prompt.size()), white, black);
    screen::present();
    PauseChoice choice = PauseChoice::go_on;
    for (;;) {
        // Keys typed during the run count here, so an earlier Space answers the pause at once.
        // Keys with no meaning here are used up and passed over.
        const int key = next_key();
        if (key == keys::space) break;
        if (key == 'H' || key == 'h') {
            choice = PauseChoice::hardcopy;
            break;
        }
        if (key == keys::escape) {
            choice = PauseChoice::abort;
            // Recorded as well as returned, so that poll_abort reports the same abort.
            abort_pending = true;
            break;
        }
    }
    // hardcopy writes the cell text on this same row, and a prompt left there would show past the
    // end of a shorter text.
    clear_row(30);
    screen::present();
    return choice;
}

void ScreenDisplay::hardcopy(const std::string& command_line, const std::string& check_text,
                             const std::string& cell_text) {
    if (!ensure_open()) return;
    screen::draw_text_cells(2, 29, check_text.c_str(), static_cast<int>(check_text.size()), white,
                            black);
    screen::draw_text_cells(2, 30, cell_text.c_str(), static_cast<int>(cell_text.size()), white,
                            black);
    // Both lines must be on the screen before the picture is taken.
    screen::present();
    // The program's own failures are its to show; a picture that could not be saved means the
    // program was not run.
    const bool pictured = sys::run_hardcopy(command_line, "ZOTADRC.PNG") != -1;
    clear_row(29);
    clear_row(30);
    screen::present();
    if (!pictured) write_failed("ZOTADRC.PNG");
}

void ScreenDisplay::fatal(const std::string&) {
    close();
}

void ScreenDisplay::completed() {
    if (!ensure_open()) return;
    screen::clear_text_window(1, 1, text_columns, text_rows, black);
    const std::string text = "Completed ... Press a Key!";
    int row = 2;
    typed.clear();  // the message waits for a key pressed after it is shown
    long moved = screen::tick_count();
    for (;;) {
        screen::draw_text_cells(24, row, text.c_str(), static_cast<int>(text.size()), white, black);
        screen::present();
        // Ends on a key or when it is time to move the message, whichever comes first.
        while (!screen::key_available() && screen::tick_count() - moved < drift_ticks)
            idle();
        if (screen::key_available()) break;
        clear_row(row);
        moved = screen::tick_count();
        row = row >= 28 ? 2 : row + 1;
    }
    // Takes the waiting key off the queue, both parts of a two-part one, so nothing of it is left
    // for the next reader.
    next_key();
}

}  // namespace zota::drc
