// The text console's shared state: the 80 x 25 cells, the teletype window and cursor, the
// key protocol and the mouse. A backend only shows composed frames and pushes input here, so
// the terminal, the window and a headless run show the same cells and read the same keys.
#include "platform/console.h"

#include <signal.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "db/atomic_file.h"
#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/keymap.h"
#include "platform/keys.h"

namespace zota::console {

namespace detail {

namespace {

// One byte as read_key returns it, with the shift bits held when its key was pushed. An extended
// key takes two of these.
struct QueuedByte {
    int value;
    unsigned shift;
};

// Edges are inclusive screen coordinates, so the full screen gives a width of 80 - 1 + 1 = 80.
struct Window {
    int col1 = 1, row1 = 1, col2 = columns, row2 = rows;
    int width() const { return col2 - col1 + 1; }
    int height() const { return row2 - row1 + 1; }
};

// The position is in the 640 x 200 grid, counted from 0. The press counts gather separately from
// the buttons held now, so a click that begins and ends between two reads is still reported.
struct MouseState {
    bool present = false;
    bool shown = false;
    int x = 0, y = 0;
    int buttons = 0;
    int presses[2] = {0, 0};
};

// Everything the console calls share. Drawing calls change the cells and set dirty; present()
// hands a frame to the backend only when dirty is set.
struct ConsoleState {
    Cell cells[cell_count];
    Window window;
    int column = 1, row = 1;  // window-relative; column == width + 1 waits past the edge
    std::uint8_t colour = 0x07;
    bool cursor_on = true;
    MouseState mouse;
    std::deque<QueuedByte> keys;
    unsigned last_shift = 0;
    long beeps = 0;
    int suspended = 0;
    std::unique_ptr<Backend> backend;
    bool dirty = true;
    std::vector<int> end_keys{keys::escape};  // kept for a console opened later
};

ConsoleState state;

// Turns 1-based screen coordinates into an index: (1, 1) is 0 and (80, 25) is 24 * 80 + 79 = 1999.
// There is no range check here, so callers must check or clamp first.
Cell& cell(int column, int row) {
    return state.cells[(row - 1) * columns + (column - 1)];
}

bool on_screen(int column, int row) {
    return column >= 1 && column <= columns && row >= 1 && row <= rows;
}

int clamp(int v, int low, int high) {
    return v < low ? low : (v > high ? high : v);
}

}  // namespace

// Queues a key as the one or two bytes that read_key hands out. Shift+F2 folds to 256 + 85 = 341
// and is queued as 0 then 85; Ctrl+A is queued as the single byte 1. A key that folds below 1
// queues nothing.
void push_key(int key, unsigned shift) {
    // An already folded number is taken back to its base key first, so the grey keys keep
    // their 224 prefix whichever form a backend hands over.
    int base = key;
    unsigned modifier = 0;
    platform::unfold_key(key, base, modifier);
    bool grey = false;
    const int folded = platform::fold_key(base, shift | modifier, grey);
    if (folded >= 256) {
        // Both bytes carry the same shift bits, so shift_state() gives the same answer after the
        // prefix as after the scan code.
        state.keys.push_back({grey ? 224 : 0, shift});
        state.keys.push_back({folded - 256, shift});
    } else if (folded >= 1) {
        state.keys.push_back({folded, shift});
    }
}

bool keys_waiting() {
    return !state.keys.empty();
}

void set_mouse_position(int x, int y) {
    const int nx = clamp(x, 0, columns * 8 - 1);
    const int ny = clamp(y, 0, rows * 8 - 1);
    if (nx == state.mouse.x && ny == state.mouse.y) return;
    // A new frame is needed only when a visible pointer enters another cell. Moving x from 12 to
    // 15 stays in the second column (12 / 8 = 15 / 8 = 1); moving to 16 does not.
    if (state.mouse.shown && (nx / 8 != state.mouse.x / 8 || ny / 8 != state.mouse.y / 8))
        state.dirty = true;
    state.mouse.x = nx;
    state.mouse.y = ny;
}

void set_mouse_button(int button, bool down) {
    if (button < 0 || button > 1) return;
    const int bit = 1 << button;
    // Only a change from up to down counts as a press, so a backend may report a held button again
    // without adding to the count.
    if (down && !(state.mouse.buttons & bit)) ++state.mouse.presses[button];
    state.mouse.buttons = down ? (state.mouse.buttons | bit) : (state.mouse.buttons & ~bit);
}

// Builds the frame from a copy, so the pointer never overwrites the real cells. Both dumps use
// this too, which is why they match what a backend is given.
void compose(Frame& frame) {
    std::memcpy(frame.cells, state.cells, sizeof state.cells);
    if (state.mouse.present && state.mouse.shown) {
        Cell& under = frame.cells[(state.mouse.y / 8) * columns + state.mouse.x / 8];
        under.character = 0xB1;
        // Keeps the background nibble and makes the foreground white: 0x17 becomes 0x1F.
        under.attribute = static_cast<std::uint8_t>((under.attribute & 0xF0) | 0x0F);
    }
    const Window& w = state.window;
    // A cursor waiting past the edge has no cell of its own, so it is shown on the window's last
    // column: in a full-width window column 81 is drawn at 80.
    frame.cursor_column = clamp(w.col1 + state.column - 1, w.col1, w.col2);
    frame.cursor_row = w.row1 + state.row - 1;
    frame.cursor_on = state.cursor_on;
}

// Both files are attempted even when the first fails; the result is true only if both were
// written.
bool write_shot(const std::string& file) {
    const bool text = write_file_atomically(file, text_dump());
    const bool colours = write_file_atomically(file + ".colours", colour_dump());
    return text && colours;
}

// ---- exits and crash signals ----

namespace {

constexpr int restored_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
                                    SIGTERM, SIGINT,  SIGHUP, SIGQUIT};
// Entry i holds the earlier action for restored_signals[i], so the two arrays must keep the same
// order and length.
struct sigaction previous_actions[std::size(restored_signals)];
bool handlers_installed = false;
volatile sig_atomic_t in_crash = 0;

void crash_handler(int signal_number) {
    // The flag lets the restore run once, even if a second signal arrives during it. While
    // suspended the terminal is already handed back, so the backend is left alone.
    if (!in_crash) {
        in_crash = 1;
        if (state.backend && state.suspended == 0) state.backend->emergency_restore();
    }
    // Hand the signal to what was there before (the default action, or a sanitizer's report).
    for (std::size_t i = 0; i < std::size(restored_signals); ++i)
        if (restored_signals[i] == signal_number)
            sigaction(signal_number, &previous_actions[i], nullptr);
    // Raised after the earlier action is back in place, so the process ends, or reports, as it
    // would have without this handler.
    raise(signal_number);
}

void at_exit_close() {
    close_console();
}

void install_exit_handlers() {
    // A second pass would record crash_handler itself as the previous action, and the handler
    // would then reinstate itself instead of the caller's action.
    if (handlers_installed) return;
    handlers_installed = true;
    std::atexit(at_exit_close);
    for (std::size_t i = 0; i < std::size(restored_signals); ++i) {
        struct sigaction current {};
        sigaction(restored_signals[i], nullptr, &current);
        previous_actions[i] = current;
        // A signal the caller ignores (SIGINT in a background job) stays ignored.
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction ours {};
        ours.sa_handler = crash_handler;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESETHAND;
        sigaction(restored_signals[i], &ours, nullptr);
    }
}

// Returns the screen, window, cursor, queued keys, mouse and bell count to their starting values.
// The backend, the suspend count and the end-of-script keys are kept. Since the mouse becomes
// absent, a program must call mouse_reset() again after each open_console().
void reset_cells() {
    for (Cell& c : state.cells)
        c = Cell{};
    state.window = Window{};
    state.column = state.row = 1;
    state.colour = 0x07;
    state.cursor_on = true;
    state.keys.clear();
    state.mouse = MouseState{};
    // The pointer starts near the middle: 320 / 8 and 96 / 8 give column 41, row 13.
    state.mouse.x = 320;
    state.mouse.y = 96;
    state.beeps = 0;
    state.dirty = true;
}

// Returns an opened backend, or null. An explicit choice is tried alone; without one, a given
// script selects headless, then a usable terminal is preferred to a window.
std::unique_ptr<Backend> choose_backend() {
    const char* wanted = std::getenv("ZOTA_CONSOLE");
    const std::string choice = wanted ? wanted : "";
    std::unique_ptr<Backend> backend;
    if (choice == "headless" || (choice.empty() && script_given())) {
        backend = make_headless_backend();
    } else if (choice == "terminal") {
        backend = make_terminal_backend();
    } else if (choice == "window") {
        backend = make_window_backend();
    } else if (terminal_usable()) {
        backend = make_terminal_backend();
        // The terminal is opened here so that a failure can fall back to the window. On success it
        // returns at once, because the common open() below would open it a second time.
        if (backend && !backend->open())
            backend = make_window_backend();
        else
            return backend;
    } else {
        backend = make_window_backend();
    }
    if (backend && !backend->open()) backend.reset();
    return backend;
}

// Shows a frame whether or not anything changed. While suspended it returns with dirty still set,
// so the changes are not lost.
void show_now() {
    if (!state.backend || state.suspended > 0) return;
    Frame frame;
    compose(frame);
    state.backend->show(frame);
    state.dirty = false;
}

// ---- teletype ----

void blank_row(int row) {
    for (int c = state.window.col1; c <= state.window.col2; ++c)
        cell(c, row) = {' ', state.colour};
}

void scroll_window_up() {
    const Window& w = state.window;
    // Rows are copied from the top down, so each source row is read before it is overwritten.
    // Cells outside the window do not move.
    for (int r = w.row1; r < w.row2; ++r)
        for (int c = w.col1; c <= w.col2; ++c)
            cell(c, r) = cell(c, r + 1);
    blank_row(w.row2);
}

// On the window's bottom row the cursor stays where it is and the text moves up instead.
void new_line() {
    state.column = 1;
    if (state.row < state.window.height())
        ++state.row;
    else
        scroll_window_up();
}

void put_character(std::uint8_t character) {
    // The wrap is delayed until another character arrives. In a window 80 wide, the 80th character
    // leaves the column at 81; the 81st first starts a new line and then lands in column 1.
    if (state.column > state.window.width()) new_line();
    cell(state.window.col1 + state.column - 1, state.window.row1 + state.row - 1) = {character,
                                                                                     state.colour};
    ++state.column;
}

}  // namespace

}  // namespace detail

using namespace detail;

bool open_console() {
    // Opening again keeps the running backend, and with it the script session of a headless run;
    // only the shared state is cleared.
    if (state.backend) {
        reset_cells();
        show_now();
        return true;
    }
    reset_cells();
    state.suspended = 0;
    state.backend = choose_backend();
    if (!state.backend) return false;
    // The keys may have been set before there was a backend, so the stored list is passed on now.
    state.backend->set_end_keys(state.end_keys);
    install_exit_handlers();
    show_now();
    return true;
}

void close_console() {
    if (!state.backend) return;
    // A suspended console has already given the terminal back, so close() is not called again for
    // it.
    if (state.suspended == 0) state.backend->close();
    state.backend.reset();
    state.suspended = 0;
}

bool console_is_open() {
    return state.backend != nullptr;
}

bool headless() {
    return state.backend && state.backend->is_headless();
}

void put_cell(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    if (!on_screen(column, row)) return;
    cell(column, row) = {character, attribute};
    state.dirty = true;
}

std::uint8_t character_at(int column, int row) {
    return on_screen(column, row) ? cell(column, row).character : 0;
}

std::uint8_t attribute_at(int column, int row) {
    return on_screen(column, row) ? cell(column, row).attribute : 0;
}

void put_text(int column, int row, const std::string& text, std::uint8_t attribute) {
    if (row < 1 || row > rows) return;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The column may start left of the screen: text "HELLO" at column -1 loses "HE" and shows
        // its first "L" in column 1.
        const long c = column + static_cast<long>(i);
        if (c > columns) break;
        if (c >= 1)
            cell(static_cast<int>(c), row) = {static_cast<std::uint8_t>(text[i]), attribute};
    }
    state.dirty = true;
}

void fill(int col1, int row1, int col2, int row2, std::uint8_t character, std::uint8_t attribute) {
    if (col1 > col2) std::swap(col1, col2);
    if (row1 > row2) std::swap(row1, row2);
    // The limits reach one past the screen on purpose, so a rectangle wholly outside becomes
    // empty. Columns 90 to 95 become 81 to 80 and nothing is drawn; clamping both to 1..80 would
    // paint column 80.
    col1 = clamp(col1, 1, columns + 1);
    col2 = clamp(col2, 0, columns);
    row1 = clamp(row1, 1, rows + 1);
    row2 = clamp(row2, 0, rows);
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            cell(c, r) = {character, attribute};
    state.dirty = true;
}

void set_window(int col1, int row1, int col2, int row2) {
    if (col1 > col2) std::swap(col1, col2);
    if (row1 > row2) std::swap(row1, row2);
    // Unlike fill(), both corners are clamped onto the screen, so the window always has at least
    // one cell: columns 90 to 95 give a window one column wide at 80.
    state.window.col1 = clamp(col1, 1, columns);
    state.window.col2 = clamp(col2, 1, columns);
    state.window.row1 = clamp(row1, 1, rows);
    state.window.row2 = clamp(row2, 1, rows);
    state.column = state.row = 1;
    state.dirty = true;
}

void set_colour(std::uint8_t attribute) {
    state.colour = attribute;
}

void go_to(int column, int row) {
    state.column = clamp(column, 1, state.window.width());
    state.row = clamp(row, 1, state.window.height());
    state.dirty = true;
}

int cursor_column() {
    return state.column;
}
int cursor_row() {
    return state.row;
}

void print(const std::string& text) {
    for (char ch : text) {
        const auto c = static_cast<std::uint8_t>(ch);
        switch (c) {
            case '\n':
                new_line();
                break;
            case '\r':
                state.column = 1;
                break;
            case '\b':
                // From the waiting position this steps back onto the last column, 81 to 80 in a
                // full-width window. Nothing is erased; the next character overwrites the cell.
                if (state.column > 1) --state.column;
                if (state.column > state.window.width()) state.column = state.window.width();
                break;
            case '\a':
                beep();
                break;
            default:
                put_character(c);
                break;
        }
    }
    state.dirty = true;
}

void printf(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second list is kept for formatting again when the
    // text is too long.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // The count leaves out the closing zero, so up to 511 characters fit here. Longer text gets a
    // buffer of n + 1, cut back to n before printing.
    if (static_cast<std::size_t>(n) < sizeof small) {
        va_end(again);
        print(std::string(small, static_cast<std::size_t>(n)));
        return;
    }
    std::string large(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    large.resize(static_cast<std::size_t>(n));
    print(large);
}

void clear_window() {
    for (int r = state.window.row1; r <= state.window.row2; ++r)
        blank_row(r);
    state.column = state.row = 1;
    state.dirty = true;
}

void clear_to_end_of_line() {
    const int row = state.window.row1 + state.row - 1;
    // When the cursor waits past the edge, the loop starts beyond col2 and clears nothing.
    for (int c = state.window.col1 + state.column - 1; c <= state.window.col2; ++c)
        cell(c, row) = {' ', state.colour};
    state.dirty = true;
}

void show_cursor(bool on) {
    state.cursor_on = on;
    state.dirty = true;
}

void beep() {
    // Bells are counted even when none can be sounded, as while suspended.
    ++state.beeps;
    if (state.backend && state.suspended == 0) state.backend->beep();
}

long beep_count() {
    return state.beeps;
}

bool key_available() {
    if (!state.backend) return false;
    present();
    // The backend is asked only when no byte is queued, so the second byte of an extended key is
    // answered from the queue.
    if (state.keys.empty()) state.backend->poll(false, 0);
    return !state.keys.empty();
}

int read_key() {
    if (!state.backend) return keys::escape;
    present();
    while (state.keys.empty()) {
        state.backend->poll(true, 0);
        // Input other than keys, such as a pointer move, may have changed the picture during the
        // wait.
        present();
    }
    const QueuedByte b = state.keys.front();
    state.keys.pop_front();
    state.last_shift = b.shift;
    return b.value;
}

unsigned shift_state() {
    if (state.backend) {
        const int live = state.backend->live_shift_state();
        if (live >= 0) return static_cast<unsigned>(live);
    }
    return state.last_shift;
}

bool mouse_reset() {
    if (!state.backend) return false;
    const char* no_mouse = std::getenv("ZOTA_NO_MOUSE");
    // A variable that is set but empty does not turn the mouse off.
    if (no_mouse && *no_mouse) return false;
    if (!state.mouse.present) state.mouse.present = state.backend->start_mouse();
    // A reset drops held buttons and uncounted presses and hides the pointer, but leaves it where
    // it is.
    state.mouse.buttons = 0;
    state.mouse.presses[0] = state.mouse.presses[1] = 0;
    state.mouse.shown = false;
    state.dirty = true;
    return state.mouse.present;
}

void show_mouse(bool on) {
    // Showing is a plain switch, not a count: one show undoes any number of hides.
    if (!state.mouse.present || state.mouse.shown == on) return;
    state.mouse.shown = on;
    state.dirty = true;
}

void move_mouse(int x, int y) {
    if (!state.mouse.present) return;
    set_mouse_position(x, y);
}

int mouse_state(int& x, int& y) {
    if (!state.mouse.present) {
        x = y = 0;
        return 0;
    }
    present();
    state.backend->poll(false, 0);
    // Told after the poll, so that input gathered just now counts as seen. The headless backend
    // clears its unread mark here.
    state.backend->mouse_read();
    x = state.mouse.x;
    y = state.mouse.y;
    return state.mouse.buttons;
}

int mouse_presses(int button) {
    if (!state.mouse.present || button < 0 || button > 1) return 0;
    present();
    state.backend->poll(false, 0);
    state.backend->mouse_read();
    const int n = state.mouse.presses[button];
    // Reading takes the presses: three clicks give 3, and the next call gives 0 unless there were
    // more. The other button's count is untouched.
    state.mouse.presses[button] = 0;
    return n;
}

long tick_count() {
    return state.backend ? state.backend->ticks() : 0;
}

void pause_ticks(long ticks) {
    if (!state.backend || ticks <= 0) return;
    present();
    state.backend->pause(ticks);
    present();
}

void present() {
    if (state.dirty) show_now();
}

std::string text_dump() {
    Frame frame;
    compose(frame);
    std::string out;
    // A code page 437 character needs at most three bytes in UTF-8; the extra 25 are for the line
    // ends.
    out.reserve(cell_count * 3 + rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            platform::append_utf8(
                out, platform::cp437_to_unicode(frame.cells[r * columns + c].character));
        out += '\n';
    }
    return out;
}

std::string colour_dump() {
    Frame frame;
    compose(frame);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(cell_count * 2 + rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::uint8_t a = frame.cells[r * columns + c].attribute;
            // The background digit comes first: white on blue, 0x1F, is written as 1F.
            out += hex[a >> 4];
            out += hex[a & 15];
        }
        out += '\n';
    }
    return out;
}

char32_t cp437_to_unicode(std::uint8_t character) {
    return platform::cp437_to_unicode(character);
}

void set_end_of_script_keys(const std::vector<int>& keys) {
    state.end_keys = keys;
    if (state.backend) state.backend->set_end_keys(keys);
}

bool script_finished() {
    return state.backend && state.backend->script_finished();
}

void suspend() {
    if (!state.backend) return;
    // Only the step from 0 to 1 reaches the backend, so two suspends need two resumes before the
    // terminal is taken back.
    if (state.suspended++ == 0) state.backend->suspend();
}

void resume() {
    if (!state.backend || state.suspended == 0) return;
    if (--state.suspended == 0) {
        state.backend->resume();
        // Cells may have been drawn while suspended, and the outside program may have written over
        // the screen, so a whole frame is shown at once.
        state.dirty = true;
        show_now();
    }
}

}  // namespace zota::console
