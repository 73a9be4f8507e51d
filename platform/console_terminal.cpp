// The console on a terminal, through curses: cells as their Unicode forms in the terminal's
// 16 colours (the nearest of 8 when it has no more), keys and modified keys decoded to PC scan
// codes, the xterm mouse, and the terminal given back on every way out.
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/keys.h"

// Curses comes last and without its function-like macros (refresh, clear, move, ...), which
// would rewrite ordinary member calls.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace zota::console::detail {

namespace {

// PC colour numbers (blue is 1, red 4) to the terminal's (red is 1, blue 4).
constexpr short pc_to_terminal[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// A terminal key and the PC key (zota::keys::extended() numbers) with the shift bits it stands
// for.
struct TerminalKey {
    // The KEY_ code that get_wch delivers along with KEY_CODE_YES.
    int code;
    int key;
    unsigned shift;
};

// Neither the curses codes nor the xterm parameter tells the two Shift keys apart, so the left one
// stands for both.
constexpr unsigned shift = keys::shift_left;

// handle_code searches this table last, after the mouse, resize, function-key and
// registered-sequence codes; a code found in none of them is dropped.
constexpr TerminalKey curses_keys[] = {
    {KEY_UP, keys::extended(keys::up), 0},
    {KEY_DOWN, keys::extended(keys::down), 0},
    {KEY_LEFT, keys::extended(keys::left), 0},
    {KEY_RIGHT, keys::extended(keys::right), 0},
    {KEY_HOME, keys::extended(keys::home), 0},
    {KEY_END, keys::extended(keys::end), 0},
    {KEY_PPAGE, keys::extended(keys::page_up), 0},
    {KEY_NPAGE, keys::extended(keys::page_down), 0},
    {KEY_IC, keys::extended(keys::insert), 0},
    {KEY_DC, keys::extended(keys::del), 0},
    {KEY_A1, keys::extended(keys::home), 0},
    {KEY_A3, keys::extended(keys::page_up), 0},
    {KEY_C1, keys::extended(keys::end), 0},
    {KEY_C3, keys::extended(keys::page_down), 0},
    {KEY_SR, keys::extended(keys::up), shift},
    {KEY_SF, keys::extended(keys::down), shift},
    {KEY_SLEFT, keys::extended(keys::left), shift},
    {KEY_SRIGHT, keys::extended(keys::right), shift},
    {KEY_SHOME, keys::extended(keys::home), shift},
    {KEY_SEND, keys::extended(keys::end), shift},
    {KEY_SPREVIOUS, keys::extended(keys::page_up), shift},
    {KEY_SNEXT, keys::extended(keys::page_down), shift},
    {KEY_SIC, keys::extended(keys::insert), shift},
    {KEY_SDC, keys::extended(keys::del), shift},
    {KEY_BTAB, keys::tab, shift},
    {KEY_ENTER, keys::enter, 0},
    {KEY_BACKSPACE, keys::backspace, 0},
};

// The xterm forms of keys with modifiers ("\033[1;5D" is Ctrl+Left): final letters and
// numbers before "~", each with its PC key. Registered with curses for every modifier, so
// that they decode whatever the terminal description lists.
struct SequenceKey {
    char final_letter;  // 0 for the "~" forms
    // The number before "~"; 0 and unused in the letter forms.
    int number;
    int key;
};
constexpr SequenceKey sequence_keys[] = {
    {'A', 0, keys::extended(keys::up)},     {'B', 0, keys::extended(keys::down)},
    {'C', 0, keys::extended(keys::right)},  {'D', 0, keys::extended(keys::left)},
    {'H', 0, keys::extended(keys::home)},   {'F', 0, keys::extended(keys::end)},
    {'P', 0, keys::extended(keys::f1)},     {'Q', 0, keys::extended(keys::f1 + 1)},
    {'R', 0, keys::extended(keys::f1 + 2)}, {'S', 0, keys::extended(keys::f1 + 3)},
    {0, 1, keys::extended(keys::home)},     {0, 2, keys::extended(keys::insert)},
    {0, 3, keys::extended(keys::del)},      {0, 4, keys::extended(keys::end)},
    {0, 5, keys::extended(keys::page_up)},  {0, 6, keys::extended(keys::page_down)},
    {0, 7, keys::extended(keys::home)},     {0, 8, keys::extended(keys::end)},
    {0, 11, keys::extended(keys::f1)},      {0, 12, keys::extended(keys::f1 + 1)},
    {0, 13, keys::extended(keys::f1 + 2)},  {0, 14, keys::extended(keys::f1 + 3)},
    {0, 15, keys::extended(keys::f1 + 4)},  {0, 17, keys::extended(keys::f1 + 5)},
    {0, 18, keys::extended(keys::f1 + 6)},  {0, 19, keys::extended(keys::f1 + 7)},
    {0, 20, keys::extended(keys::f1 + 8)},  {0, 21, keys::extended(keys::f1 + 9)},
    {0, 23, keys::extended(keys::f11)},     {0, 24, keys::extended(keys::f12)},
};
// Each entry of sequence_keys owns eight consecutive codes, one per modifier parameter 1 to 8,
// placed above KEY_MAX so that they can't collide with curses' own. Ctrl+Left is entry 3 with
// parameter 5: offset 3 * 8 + 4 = 28, which handle_code splits back into 28 / 8 = 3 and 28 % 8 + 1
// = 5.
constexpr int first_sequence_code = KEY_MAX + 1;
// One past the last block of eight, so it is also the upper bound of the sequence range in
// handle_code.
constexpr int back_tab_code = first_sequence_code + 8 * static_cast<int>(std::size(sequence_keys));

// The xterm modifier parameter m: m - 1 holds Shift (1), Alt (2) and Ctrl (4).
unsigned shift_bits_of_modifier(int m) {
    // Parameter 6 gives 5, binary 101, so Shift and Ctrl; parameter 1 gives 0, no modifier.
    const int bits = m - 1;
    unsigned out = 0;
    if (bits & 1) out |= keys::shift_left;
    if (bits & 2) out |= keys::alt;
    if (bits & 4) out |= keys::ctrl;
    return out;
}

// Mode 1000 reports the buttons and 1003 adds all pointer motion. Both arrays end in a NUL that
// must not reach the terminal, hence the sizeof - 1 where they are written.
constexpr char disable_mouse[] = "\033[?1003l\033[?1000l";
constexpr char enable_mouse[] = "\033[?1000h\033[?1003h";

// The state open sets up for the other methods. A null screen means the terminal isn't held, and
// the public methods that draw, read or restore then return at once.
struct Terminal {
    SCREEN* screen = nullptr;
    int fd = STDOUT_FILENO;
    // The modes from before curses changed them; meaningful only when saved_ok is true.
    termios saved{};
    bool saved_ok = false;
    std::string restore;  // what the crash handler writes: mouse off, colours, cursor, screen
    bool colour = false;
    // Chooses between 16 and 8 colours; setup_colours and draw_cell must number the pairs the same
    // way for it.
    bool sixteen = false;
    // Stays true through suspend, which is how resume knows to turn reporting on again.
    bool mouse = false;
    bool cursor_shown = true;
    // The frame show drew last, compared cell by cell with the next one, but only while last_valid
    // is true.
    Frame last;
    bool last_valid = false;
    std::chrono::steady_clock::time_point start;
};

// tigetstr gives null for a capability the terminal lacks and -1 for a name that isn't a string
// capability; both append nothing. It needs a loaded terminal description, so newterm must have
// run.
void append_capability(std::string& out, const char* name) {
    char* value = tigetstr(name);
    if (value && value != reinterpret_cast<char*>(-1)) out += value;
}

// Writes to the descriptor directly, past the buffers of curses and stdio, so callers that care
// about order refresh first. The loop is there because write may accept only part of the data; a
// failed write ends it without a report.
void write_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w <= 0) return;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

bool utf8_locale() {
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// open takes the terminal, show sends changed cells, poll passes input through handle to push_key
// and the mouse setters, and close or suspend gives the terminal back. Curses and t_.last each
// remember the picture, so code that disturbs the display has to make both forget it: clearok for
// curses, last_valid for show.
class TerminalBackend final : public Backend {
  public:
    bool open() override {
        // The Unicode forms need a UTF-8 character type; only LC_CTYPE is touched, so number
        // formats stay as the program has them.
        if (!utf8_locale()) {
            // The user's own locale comes first, C.UTF-8 only if that isn't UTF-8. This must
            // precede newterm, as curses relies on the locale for wide characters.
            std::setlocale(LC_CTYPE, "");
            if (!utf8_locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
        }
        // Read before newterm, cbreak and noecho alter the modes.
        t_.saved_ok = ::tcgetattr(t_.fd, &t_.saved) == 0;
        t_.screen = newterm(nullptr, stdout, stdin);
        if (!t_.screen) return false;
        set_term(t_.screen);
        cbreak();
        noecho();
        // Leaves Enter as carriage return (13) instead of having it turned into newline (10).
        nonl();
        intrflush(stdscr, FALSE);
        // Without keypad mode the escape bytes would arrive one by one, and neither KEY_ codes nor
        // the registered sequences would be recognised.
        keypad(stdscr, TRUE);
        // Milliseconds curses waits after Esc for the rest of a sequence. A longer wait delays a
        // lone Esc; a shorter one may split sequences on a slow line.
        set_escdelay(25);
        // After a refresh the cursor must stand where show's final move put it.
        leaveok(stdscr, FALSE);
        // Otherwise writing the bottom right cell would scroll the screen.
        scrollok(stdscr, FALSE);
        register_sequences();
        setup_colours();
        // Put together now so that emergency_restore has only to write bytes already in memory. A
        // capability the terminal lacks just makes the string shorter.
        t_.restore = disable_mouse;
        append_capability(t_.restore, "sgr0");
        append_capability(t_.restore, "cnorm");
        append_capability(t_.restore, "rmkx");
        append_capability(t_.restore, "rmcup");
        t_.start = std::chrono::steady_clock::now();
        t_.cursor_shown = true;
        curs_set(1);
        erase();
        refresh();
        return true;
    }

    void close() override {
        // Also makes a second close do nothing, as the first one leaves screen null.
        if (!t_.screen) return;
        // Sends what curses still holds before bytes are written past it.
        refresh();
        if (t_.mouse) write_all(t_.fd, disable_mouse, sizeof disable_mouse - 1);
        curs_set(1);
        endwin();
        delscreen(t_.screen);
        t_.screen = nullptr;
        t_.mouse = false;
    }

    void show(const Frame& frame) override {
        if (!t_.screen) return;
        for (int i = 0; i < cell_count; ++i) {
            if (t_.last_valid && frame.cells[i] == t_.last.cells[i]) continue;
            draw_cell(i, frame.cells[i]);
        }
        const bool cursor = frame.cursor_on;
        if (cursor != t_.cursor_shown || !t_.last_valid) {
            curs_set(cursor ? 1 : 0);
            t_.cursor_shown = cursor;
        }
        // Must follow the cells, because drawing one moves the cursor. Frame positions count from
        // 1, curses positions from 0.
        move(frame.cursor_row - 1, frame.cursor_column - 1);
        refresh();
        // When redraw calls, frame is t_.last itself, so this copies the frame onto itself.
        t_.last = frame;
        t_.last_valid = true;
    }

    // Without wait this drains the pending input and returns. With wait it returns after a key was
    // pushed and the rest drained, or once wait_ticks have passed; wait_ticks of 0 or less means
    // no time limit. Mouse and resize input is handled on the way but doesn't end the wait.
    void poll(bool wait, long wait_ticks) override {
        if (!t_.screen) return;
        const long deadline = wait_ticks > 0 ? ticks() + wait_ticks : -1;
        for (;;) {
            int delay = 0;
            if (wait) {
                if (deadline < 0) {
                    delay = -1;
                } else {
                    const long left = deadline - ticks();
                    if (left <= 0) return;
                    // Ticks to milliseconds, at 18.2 ticks a second: 18 ticks give 180000 / 182 =
                    // 989, plus 1. The extra millisecond makes up for the truncation, so the wait
                    // doesn't end short of the tick and go round again.
                    delay = static_cast<int>(left * 10000 / 182) + 1;
                }
            }
            // Set on each pass, since handle switches the timeout to 0 when it looks behind an
            // Esc.
            timeout(delay);
            wint_t ch = 0;
            const int r = get_wch(&ch);
            if (r == ERR) {
                if (!wait) return;
                continue;
            }
            const bool pushed = handle(r, ch);
            if (pushed) wait = false;  // take what else is waiting, then return
        }
    }

    long ticks() override {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - t_.start)
                            .count();
        // In whole numbers and rounded down: 1000 ms give 18 ticks, 10000 ms give 182.
        return static_cast<long>(ms * 182 / 10000);
    }

    void pause(long count) override {
        const long deadline = ticks() + count;
        // poll comes back early when a key arrives, so the remaining time is worked out anew until
        // none is left. The keys stay pushed for later. The test left > 0 matters: poll would take
        // 0 as a wait without limit.
        for (long left = count; left > 0; left = deadline - ticks())
            poll(true, left);
    }

    bool start_mouse() override {
        if (!t_.screen) return false;
        // With no click interval curses doesn't hold a press back to see whether it becomes a
        // click.
        mouseinterval(0);
        if (mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr) == 0 || !has_mouse())
            return false;
        refresh();
        write_all(t_.fd, enable_mouse, sizeof enable_mouse - 1);
        t_.mouse = true;
        return true;
    }

    void beep() override {
        if (t_.screen) ::beep();
    }

    // Keeps screen and mouse as they are, because resume needs both to take the terminal again.
    void suspend() override {
        if (!t_.screen) return;
        refresh();
        if (t_.mouse) write_all(t_.fd, disable_mouse, sizeof disable_mouse - 1);
        // Stores curses' modes for reset_prog_mode in resume, so it has to come before endwin
        // changes them.
        def_prog_mode();
        curs_set(1);
        endwin();
    }

    void resume() override {
        if (!t_.screen) return;
        reset_prog_mode();
        // Other output may have covered the screen meanwhile; this makes the next refresh repaint
        // everything instead of only the differences.
        clearok(curscr, TRUE);
        t_.last_valid = false;
        t_.cursor_shown = !t_.cursor_shown;
        refresh();
        if (t_.mouse) write_all(t_.fd, enable_mouse, sizeof enable_mouse - 1);
    }

    void emergency_restore() override {
        if (!t_.screen) return;
        // Uses no curses call and allocates nothing, since either may be unusable in the middle of
        // a crash.
        write_all(t_.fd, t_.restore.data(), t_.restore.size());
        if (t_.saved_ok) ::tcsetattr(t_.fd, TCSANOW, &t_.saved);
    }

  private:
    void register_sequences() {
        char seq[32];
        for (std::size_t k = 0; k < std::size(sequence_keys); ++k) {
            const SequenceKey& s = sequence_keys[k];
            for (int m = 1; m <= 8; ++m) {
                const int code = first_sequence_code + static_cast<int>(k) * 8 + (m - 1);
                if (s.final_letter) {
                    if (m == 1) {
                        // Unmodified keys have two forms, "\033[A" in normal and "\033OA" in
                        // application cursor mode. The first is registered here, the second by the
                        // define_key at the end of the loop body.
                        std::snprintf(seq, sizeof seq, "\033[%c", s.final_letter);
                        define_key(seq, code);
                        std::snprintf(seq, sizeof seq, "\033O%c", s.final_letter);
                    } else {
                        std::snprintf(seq, sizeof seq, "\033[1;%d%c", m, s.final_letter);
                    }
                } else if (m == 1) {
                    std::snprintf(seq, sizeof seq, "\033[%d~", s.number);
                } else {
                    // Ctrl+Delete, number 3 with modifier 5, becomes "\033[3;5~".
                    std::snprintf(seq, sizeof seq, "\033[%d;%d~", s.number, m);
                }
                define_key(seq, code);
            }
        }
        define_key("\033[Z", back_tab_code);
    }

    void setup_colours() {
        t_.colour = has_colors();
        if (!t_.colour) return;
        start_color();
        // Valid only after start_color, which sets COLORS and COLOR_PAIRS. Sixteen colours need 16
        // * 16 = 256 pairs, so a terminal with fewer pairs is treated as having eight colours.
        t_.sixteen = COLORS >= 16 && COLOR_PAIRS >= 256;
        const int n = t_.sixteen ? 16 : 8;
        // Pair 0 is fixed by curses; making it white on black lets pair numbers
        // background * n + (foreground ^ 7) cover every combination with n * n pairs.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int bg = 0; bg < n; ++bg)
            for (int fg = 0; fg < n; ++fg) {
                const int pair = bg * n + (fg ^ 7);
                if (pair != 0)
                    init_pair(static_cast<short>(pair), static_cast<short>(fg),
                              static_cast<short>(bg));
            }
    }

    // Attribute 0x1E, yellow on blue, becomes terminal colours 11 on 4. With sixteen colours that
    // is pair 4 * 16 + (11 ^ 7) = 76; with eight it is pair 4 * 8 + (3 ^ 7) = 36 in bold.
    void draw_cell(int index, const Cell& c) {
        const int fg = pc_to_terminal[c.attribute & 15];
        const int bg = pc_to_terminal[c.attribute >> 4];
        attr_t a = A_NORMAL;
        short pair = 0;
        if (t_.colour && t_.sixteen) {
            pair = static_cast<short>(bg * 16 + (fg ^ 7));
        } else if (t_.colour) {
            // Eight colours: a bright foreground is the bold form, a bright background the
            // plain one.
            pair = static_cast<short>((bg & 7) * 8 + ((fg & 7) ^ 7));
            if (fg >= 8) a |= A_BOLD;
        } else {
            // Without colour only reverse video is left: 0x70, dark on light, is reversed because
            // 7 > 0, while 0x07 stays plain.
            if ((c.attribute >> 4) > (c.attribute & 15)) a |= A_REVERSE;
        }
        wchar_t text[2] = {static_cast<wchar_t>(platform::cp437_to_unicode(c.character)), 0};
        cchar_t cc;
        setcchar(&cc, text, a, pair, nullptr);
        mvadd_wch(index / columns, index % columns, &cc);
    }

    // For a resized terminal: clearing last_valid makes show draw every cell of the stored frame
    // again. Before the first show there is nothing to draw.
    void redraw() {
        clearok(curscr, TRUE);
        if (!t_.last_valid) return;
        t_.last_valid = false;
        show(t_.last);
    }

    // Turns one input from curses into keys or mouse state; true when a key was pushed.
    bool handle(int r, wint_t ch) {
        if (r == KEY_CODE_YES) return handle_code(static_cast<int>(ch), 0);
        bool pushed = false;
        while (ch == 27) {
            // Esc followed at once by another key is that key with Alt, as terminals send it;
            // Esc after Esc is a second Esc (a user backing out of menus), not Alt+Esc.
            timeout(0);
            wint_t next = 0;
            const int r2 = get_wch(&next);
            if (r2 == ERR) {
                push_key(keys::escape, 0);
                return true;
            }
            // The call stands before || so that it runs even when an earlier Esc was already
            // pushed.
            if (r2 == KEY_CODE_YES) return handle_code(static_cast<int>(next), keys::alt) || pushed;
            if (next != 27) return handle_character(next, keys::alt) || pushed;
            push_key(keys::escape, 0);
            // ch is still 27 and now stands for the second Esc, which the next pass examines: Esc
            // Esc x gives Escape, then Alt+x.
            pushed = true;
        }
        return handle_character(ch, 0);
    }

    bool handle_character(wint_t ch, unsigned held) {
        int code = -1;
        // Terminals differ in which of the two codes their Backspace key sends.
        if (ch == 127 || ch == 8)
            code = keys::backspace;
        else if (ch < 128)
            code = static_cast<int>(ch);
        else
            code = platform::unicode_to_cp437(static_cast<char32_t>(ch));
        // Drops NUL as well as characters that have no code in the PC set, for which the lookup
        // gives -1.
        if (code <= 0) return false;
        push_key(code, held);
        return true;
    }

    bool handle_code(int code, unsigned held) {
        if (code == KEY_MOUSE) {
            MEVENT ev;
            // One KEY_MOUSE may stand for several queued events, so the queue is emptied here.
            while (getmouse(&ev) == OK) {
                // The middle of the cell in 8 x 8 units: column 10, row 5 becomes 84, 44.
                set_mouse_position(ev.x * 8 + 4, ev.y * 8 + 4);
                // A click reported as a single event sets the button down and then up, in this
                // order, so the press isn't lost.
                if (ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) set_mouse_button(0, true);
                if (ev.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED)) set_mouse_button(0, false);
                if (ev.bstate & (BUTTON3_PRESSED | BUTTON3_CLICKED)) set_mouse_button(1, true);
                if (ev.bstate & (BUTTON3_RELEASED | BUTTON3_CLICKED)) set_mouse_button(1, false);
            }
            return false;
        }
        if (code == KEY_RESIZE) {
            redraw();
            return false;
        }
        if (code >= KEY_F(1) && code <= KEY_F(63)) {
            const int n = code - KEY_F(1);  // 0..62: plain, Shift, Ctrl, Ctrl+Shift, Alt, ...
            static constexpr unsigned groups[6] = {0,          keys::shift_left,
                                                   keys::ctrl, keys::ctrl | keys::shift_left,
                                                   keys::alt,  keys::alt | keys::shift_left};
            // KEY_F(29) gives n = 28: 28 % 12 = 4 is F5 and 28 / 12 = 2 is Ctrl. The range check
            // above keeps n / 12 at 5 or less, inside groups.
            const int f = n % 12;
            const int key = f < 10 ? keys::extended(keys::f1 + f)
                                   : keys::extended(f == 10 ? keys::f11 : keys::f12);
            push_key(key, groups[n / 12] | held);
            return true;
        }
        if (code >= first_sequence_code && code < back_tab_code) {
            const int k = (code - first_sequence_code) / 8;
            const int m = (code - first_sequence_code) % 8 + 1;
            push_key(sequence_keys[k].key, shift_bits_of_modifier(m) | held);
            return true;
        }
        if (code == back_tab_code) {
            push_key(keys::tab, keys::shift_left | held);
            return true;
        }
        for (const TerminalKey& k : curses_keys)
            if (k.code == code) {
                push_key(k.key, k.shift | held);
                return true;
            }
        return false;
    }

    Terminal t_;
};

}  // namespace

// Both ends must be terminals, as open hands stdin and stdout to newterm; a pipe or redirection on
// either one rules it out, and so does an unset or empty TERM.
bool terminal_usable() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
    const char* term = std::getenv("TERM");
    return term && *term && std::strcmp(term, "dumb") != 0;
}

std::unique_ptr<Backend> make_terminal_backend() {
    return std::make_unique<TerminalBackend>();
}

}  // namespace zota::console::detail
