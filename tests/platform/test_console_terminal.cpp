// The console on real terminals: the test program run in tmux must show, cell for cell and
// colour for colour, what its headless run shows for the same keys; and every way out of a
// terminal program must give the terminal back.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "tests/support/golden.h"

namespace {

using zota::test::read_file;
using zota::test::run;
using zota::test::ScratchDir;
using zota::test::write_file;

const std::string program = ZOTA_CONSOLE_PROGRAM;

// One key as tmux names it and as a script names it.
struct KeyCase {
    // Pasted between single quotes into a shell command, so it must not contain one.
    const char* tmux;
    const char* script;
};
// Both runs take the keys in this order, and the size of the table goes into the key count the
// terminal run waits for. An entry must therefore count as one key in the program, even where it
// gives two bytes.
constexpr KeyCase key_cases[] = {
    {"a", "a"},
    {"Z", "Z"},
    {"7", "7"},
    {"+", "+"},
    {"Space", "Space"},
    {"Enter", "Enter"},
    {"BSpace", "Backspace"},
    {"Tab", "Tab"},
    {"BTab", "Shift+Tab"},
    {"Up", "Up"},
    {"Down", "Down"},
    {"Left", "Left"},
    {"Right", "Right"},
    {"Home", "Home"},
    {"End", "End"},
    {"PPage", "PgUp"},
    {"NPage", "PgDn"},
    {"IC", "Ins"},
    {"DC", "Del"},
    {"F1", "F1"},
    {"F5", "F5"},
    {"F10", "F10"},
    {"F11", "F11"},
    {"F12", "F12"},
    {"S-F2", "Shift+F2"},
    {"C-F3", "Ctrl+F3"},
    {"M-F4", "Alt+F4"},
    {"S-F11", "Shift+F11"},
    {"C-Left", "Ctrl+Left"},
    {"C-Right", "Ctrl+Right"},
    {"C-Home", "Ctrl+Home"},
    {"C-End", "Ctrl+End"},
    {"C-PPage", "Ctrl+PgUp"},
    {"C-NPage", "Ctrl+PgDn"},
    {"C-Up", "Ctrl+Up"},
    {"M-Up", "Alt+Up"},
    {"S-Up", "Shift+Up"},
    {"C-DC", "Ctrl+Del"},
    {"M-x", "Alt+x"},
    {"M-7", "Alt+7"},
    {"C-a", "Ctrl+a"},
    {"M-Enter", "Alt+Enter"},
};

bool have_tmux() {
    return run("tmux -V >/dev/null 2>&1").status == 0;
}

// Reads tmux's "capture-pane -e" output into the text and colour dumps the console writes.
// Colours that are not one of the sixteen (the terminal's defaults) show as "??".
struct Capture {
    std::string text, colours;
};

// Walks through the output once, keeping the current colours. An escape sequence changes them, a
// newline goes to both dumps, and any other character adds itself to the text and two hex digits
// to the colours. For example, ESC[1;33;44m sets bold, foreground 6 and background 1, and the next
// character gets "1E".
Capture parse_capture(const std::string& escaped) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // The terminal's colour numbers back to the PC's: the mapping swaps 1 and 4, 3 and 6.
    static constexpr int to_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    Capture c;
    // -1 stands for the terminal's default colour, which is shown as '?'.
    int fg = -1, bg = -1;
    bool bold = false;
    std::size_t at = 0;
    int column = 0;
    while (at < escaped.size()) {
        const char ch = escaped[at];
        if (ch == '\033' && at + 1 < escaped.size() && escaped[at + 1] == '[') {
            std::size_t end = escaped.find('m', at);
            // A sequence cut off before its 'm' ends the parse, with what was read so far as the
            // result.
            if (end == std::string::npos) break;
            std::vector<int> params;
            int value = 0;
            bool any = false;
            // The loop includes the closing 'm', so the last number is stored like those before a
            // ';'. An empty parameter counts as 0, which makes ESC[m a reset.
            for (std::size_t i = at + 2; i <= end; ++i) {
                if (escaped[i] >= '0' && escaped[i] <= '9') {
                    value = value * 10 + (escaped[i] - '0');
                    any = true;
                } else {
                    params.push_back(any ? value : 0);
                    value = 0;
                    any = false;
                }
            }
            for (std::size_t i = 0; i < params.size(); ++i) {
                const int p = params[i];
                if (p == 0)
                    fg = bg = -1, bold = false;
                else if (p == 1)
                    bold = true;
                else if (p == 22)
                    bold = false;
                else if (p >= 30 && p <= 37)
                    fg = to_pc[p - 30];
                else if (p >= 90 && p <= 97)
                    fg = to_pc[p - 90] + 8;
                else if (p >= 40 && p <= 47)
                    bg = to_pc[p - 40];
                else if (p >= 100 && p <= 107)
                    bg = to_pc[p - 100] + 8;
                else if (p == 39)
                    fg = -1;
                else if (p == 49)
                    bg = -1;
                else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
                    const int n = params[i + 2];
                    // The first sixteen of the 256 colours are the plain eight and their bright
                    // forms: 12 becomes to_pc[4] + 8 = 9. Numbers from 16 up have no PC colour and
                    // become -1.
                    const int pc = n < 8 ? to_pc[n] : (n < 16 ? to_pc[n - 8] + 8 : -1);
                    (p == 38 ? fg : bg) = pc;
                    // Steps over the 5 and the colour number, which would otherwise be read as
                    // codes of their own: in 38;5;1 the 1 would switch bold on.
                    i += 2;
                }
            }
            at = end + 1;
            continue;
        }
        if (ch == '\n') {
            // The colours stay in force across the line end, since tmux need not repeat them on
            // the next line.
            c.text += '\n';
            c.colours += '\n';
            column = 0;
            ++at;
            continue;
        }
        // The decoder is used just to find where the character ends; the original bytes are
        // copied, so the text stays in UTF-8 like the console's dump.
        const std::size_t start = at;
        zota::platform::next_utf8(escaped, at);
        c.text.append(escaped, start, at - start);
        // Bold turns a foreground from 0 to 7 into its bright form, which is how a terminal of
        // eight colours shows 8 to 15. A foreground that is already bright stays as it is.
        const int shown_fg = (fg >= 0 && bold && fg < 8) ? fg + 8 : fg;
        // Background first, then foreground, the order of the hex digits in an attribute.
        c.colours += bg < 0 ? '?' : hex[bg];
        c.colours += shown_fg < 0 ? '?' : hex[shown_fg];
        ++column;
    }
    return c;
}

// A tmux server for one test. The process number in the socket name keeps it apart from a server
// the user is running, and the destructor ends it together with the programs in it.
class Tmux {
  public:
    explicit Tmux(const ScratchDir& dir) : socket_("zota-console-" + std::to_string(::getpid())) {
        // Without the status line, the pane has all 25 rows for the program.
        write_file(dir.file("tmux.conf"), "set -g status off\nset -g default-size 80x25\n");
        config_ = dir.file("tmux.conf");
    }
    ~Tmux() { tmux("kill-server"); }
    // A copy would share the socket, and its destructor would end the server under the other
    // object.
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // The arguments become part of a shell command, so callers must quote them for the shell.
    zota::test::RunResult tmux(const std::string& arguments) {
        return run("tmux -u -L " + socket_ + " -f " + config_ + " " + arguments + " 2>&1");
    }
    std::string capture(bool escapes) {
        // -N keeps the blanks at the ends of lines, without which the rows would be shorter than
        // the 80 columns of the headless dump. -e adds the colour sequences.
        return tmux(std::string("capture-pane -p -N") + (escapes ? " -e" : "")).output;
    }
    // Waits until the pane shows `text`; false after five seconds.
    bool wait_for(const std::string& text) {
        for (int i = 0; i < 250; ++i) {
            if (capture(false).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

  private:
    std::string socket_;
    std::string config_;
};

// Plays the keys headless first and takes that shot as the expected screen, then sends the same
// keys to the program inside tmux and compares the two. With `exact_colours` false the expected
// colours are first brought down to eight.
void compare_with_headless(const char* term, bool exact_colours) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed: the terminal comparison needs it";
    ScratchDir dir;
    std::string script = "# the same keys as the tmux run\n";
    std::string tmux_keys;
    for (const KeyCase& k : key_cases) {
        script += std::string("key ") + k.script + "\n";
        tmux_keys += std::string(" '") + k.tmux + "'";
    }
    // Enough typing to scroll the key window.
    const std::string typed = "The quick brown fox jumps over the lazy dog 0123456789 again!";
    script += "type " + typed + "\n";
    // Two clicks, each where the xterm mouse reports it below.
    script += "cell 10 5\nclick left\nwait 5\ncell 20 8\nclick right\nwait 5\nshot headless.txt\n";
    ASSERT_TRUE(write_file(dir.file("keys.script"), script));
    // The setting stands in front of the command, so it holds for this run alone.
    const auto headless = run("cd '" + dir.path() + "' && ZOTA_CONSOLE=headless " + program +
                              " --script keys.script 2>&1");
    ASSERT_EQ(headless.status, 0) << headless.output;
    const std::string expected_text = read_file(dir.file("headless.txt"));
    const std::string expected_colours = read_file(dir.file("headless.txt.colours"));
    ASSERT_FALSE(expected_text.empty());

    Tmux tmux(dir);
    // tmux gives its panes a TERM of its own choice, so `env` sets the wanted one inside the pane.
    // The size must match the console's 80 x 25 for the captures to line up.
    const auto started = tmux.tmux(std::string("new-session -d -x 80 -y 25 'env TERM=") + term +
                                   " LC_ALL=C.UTF-8 ZOTA_CONSOLE=terminal " + program + "'");
    ASSERT_EQ(started.status, 0) << started.output;
    // Keys are sent once the first screen has been painted, which shows that the program is up.
    ASSERT_TRUE(tmux.wait_for(" keys: 0 ")) << tmux.capture(false);
    ASSERT_EQ(tmux.tmux("send-keys" + tmux_keys).status, 0);
    // -l sends the text as it is, so that no part of it is taken for a key name.
    ASSERT_EQ(tmux.tmux("send-keys -l '" + typed + "'").status, 0);
    // 42 table entries and 61 typed characters make 103. The blank after the number in the awaited
    // text keeps a longer number from matching a shorter one.
    const std::size_t keys = std::size(key_cases) + typed.size();
    ASSERT_TRUE(tmux.wait_for(" keys: " + std::to_string(keys) + " ")) << tmux.capture(false);
    // xterm mouse reports: ESC [ M, then 32 + button (3 for a release), 32 + column, 32 + row.
    ASSERT_EQ(tmux.tmux("send-keys -l \"$(printf '\\033[M *%%\\033[M#*%%')\"").status, 0);
    // A click adds one to the program's key count. Waiting for it keeps the two clicks apart and
    // in order.
    ASSERT_TRUE(tmux.wait_for(" keys: " + std::to_string(keys + 1) + " ")) << tmux.capture(false);
    // '"' is 34, button 2, the right one in xterm's count; '4' is 52 for column 20 and '(' is 40
    // for row 8.
    ASSERT_EQ(tmux.tmux("send-keys -l \"$(printf '\\033[M\"4(\\033[M#4(')\"").status, 0);
    ASSERT_TRUE(tmux.wait_for(" keys: " + std::to_string(keys + 2) + " ")) << tmux.capture(false);
    const Capture shown = parse_capture(tmux.capture(true));
    EXPECT_EQ(shown.text, expected_text) << "tmux (" << term << ") shows:\n"
                                         << shown.text << "headless shows:\n"
                                         << expected_text;
    if (exact_colours) {
        EXPECT_EQ(shown.colours, expected_colours);
    } else {
        // Eight colours: the nearest, a bright foreground bold, a bright background plain.
        std::string nearest = expected_colours;
        // `line` goes from one line start to the next and reaches the size after the last newline.
        for (std::size_t line = 0; line < nearest.size(); line = nearest.find('\n', line) + 1) {
            // Steps by two to touch just the background digits. The foreground digits stay,
            // because `parse_capture` turns bold back into the bright colour.
            for (std::size_t i = line; i < nearest.size() && nearest[i] != '\n'; i += 2) {
                const char b = nearest[i];
                const int bg = b <= '9' ? b - '0' : b - 'A' + 10;
                // Drops the brightness bit: 'C' is 12, and 12 & 7 gives '4'.
                nearest[i] = static_cast<char>('0' + (bg & 7));
            }
        }
        EXPECT_EQ(shown.colours, nearest);
    }
    // Esc ends the program, and its session goes with it, so `has-session` must begin to fail
    // within the polling below.
    tmux.tmux("send-keys Escape");
    for (int i = 0; i < 250 && tmux.tmux("has-session").status == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(tmux.tmux("has-session").status, 0) << "Esc should end the program";
}

TEST(ConsoleTerminal, TmuxShowsWhatTheHeadlessRunShows) {
    compare_with_headless("tmux-256color", true);
}

TEST(ConsoleTerminal, EightColourTerminalGetsTheNearestColours) {
    compare_with_headless("screen", false);
}

// Runs the test program on a new pseudo-terminal until it ends; `input` is typed once the
// program shows its screen.
struct PtyRun {
    std::string output;
    // The exit code, or 128 plus the signal number for a program ended by a signal: SIGSEGV, 11 on
    // Linux, gives 139. It stays -1 if no child could be started.
    int status = -1;
    // The terminal's modes after the program has ended, valid when `got_termios` is true.
    termios after{};
    bool got_termios = false;
};

// `how` goes to the program's --leave option, and `command`, when given, follows it as one more
// argument. The parent gathers the output until the terminal closes, then takes the terminal's
// modes and the exit status.
PtyRun run_in_pty(const std::string& how, const std::string& input,
                  const std::string& command = "") {
    PtyRun r;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    // The child gets the new terminal as its input, output and error output, and the parent holds
    // the other end in `master`.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return r;
    if (pid == 0) {
        ::setenv("TERM", "xterm", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("ZOTA_CONSOLE", "terminal", 1);
        ::unsetenv("ZOTA_SCRIPT");
        // An empty command is left out altogether, so the program does not see an empty argument.
        if (command.empty())
            ::execl(program.c_str(), program.c_str(), "--leave", how.c_str(),
                    static_cast<char*>(nullptr));
        else
            ::execl(program.c_str(), program.c_str(), "--leave", how.c_str(), command.c_str(),
                    static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // With nothing to type, the typing counts as done from the start.
    bool typed = input.empty();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
        pollfd p{master, POLLIN, 0};
        // The short wait lets the loop look at the deadline even while the program is silent.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        // On Linux, reading fails once the last process has closed the terminal, so an error here
        // is the normal end of a run.
        if (n <= 0) break;
        r.output.append(buffer, static_cast<std::size_t>(n));
        // Searches all the output so far, since the text may be split between two reads. Input is
        // held back until then so that it reaches a program whose screen is up.
        if (!typed && r.output.find("keys: 0") != std::string::npos) {
            // One write for the whole input makes it arrive as a burst.
            typed =
                ::write(master, input.data(), input.size()) == static_cast<ssize_t>(input.size());
        }
    }
    // On Linux the master end reports the modes the program left on its terminal. They must be
    // read before `master` is closed.
    r.got_termios = ::tcgetattr(master, &r.after) == 0;
    int wait_status = 0;
    if (::waitpid(pid, &wait_status, 0) == pid)
        r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    ::close(master);
    return r;
}

TEST(ConsoleTerminal, EveryWayOutGivesTheTerminalBack) {
    const struct {
        // A word names a way of leaving; a number is the signal to end by.
        std::string how;
        std::string input;
        bool success;
    } cases[] = {
        {"close", "", true},
        {"exit", "", true},
        {std::to_string(SIGSEGV), "", false},
        {std::to_string(SIGABRT), "", false},
        {std::to_string(SIGTERM), "", false},
        {std::to_string(SIGINT), "", false},
        {"wait", "\x03", false},  // Ctrl+C typed at the keyboard
    };
    for (const auto& c : cases) {
        const PtyRun r = run_in_pty(c.how, c.input);
        const std::string label = "leaving by " + c.how;
        if (c.success)
            EXPECT_EQ(r.status, 0) << label;
        else
            EXPECT_NE(r.status, 0) << label;
        // ESC[?1049h switches to the alternate screen and ESC[?1049l back to the normal one.
        // Taking the last of both shows which state the program ended in.
        const std::size_t entered = r.output.rfind("\033[?1049h");
        const std::size_t left = r.output.rfind("\033[?1049l");
        ASSERT_NE(entered, std::string::npos) << label << ": the program never took the screen";
        EXPECT_TRUE(left != std::string::npos && left > entered)
            << label << ": screen not given back";
        // ESC[?25h shows the cursor and is looked for after the screen was taken, so that an
        // earlier one does not count.
        EXPECT_NE(r.output.find("\033[?25h", entered), std::string::npos)
            << label << ": cursor hidden";
        // ESC[?1003l turns off the reports of mouse movement.
        EXPECT_NE(r.output.find("\033[?1003l", entered), std::string::npos)
            << label << ": mouse left on";
        ASSERT_TRUE(r.got_termios) << label;
        // ICANON gives line-by-line input and ECHO shows what is typed, the two modes a shell's
        // user would miss first.
        EXPECT_TRUE((r.after.c_lflag & ICANON) && (r.after.c_lflag & ECHO))
            << label << ": line mode not restored";
    }
}

// Input a terminal sends in one burst, as a fast typist or a paste does.
TEST(ConsoleTerminal, BurstsOfTerminalInputDecodeToPcKeys) {
    // The number in `how` counts PC bytes, not keys or input bytes: Alt+x is one key and gives 0
    // and 45, so it needs "read2". `bytes` is the list the program prints after "[read ".
    const struct {
        const char* input;
        const char* how;
        const char* bytes;
    } cases[] = {
        {"\033\033", "read2", "27,27"},  // Esc twice backs out, it is not Alt+Esc
        {"\033\033\033", "read3", "27,27,27"},
        {"\033x", "read2", "0,45"},                    // Alt+x from a terminal that sends Esc first
        {"\033\033[A", "read2", "0,152"},              // Alt+Up the same way
        {"\033[1;5D", "read2", "224,115"},             // Ctrl+Left in xterm's form
        {"\033[1;2Q", "read2", "0,85"},                // Shift+F2
        {"\033[15;3~", "read2", "0,108"},              // Alt+F5
        {"\033[Z\177\r", "read4", "0,15,8,13"},        // Shift+Tab, Backspace, Enter
        {"\xE2\x96\x91\xC3\xA9", "read2", "176,130"},  // UTF-8 typed text as code page 437
    };
    for (const auto& c : cases) {
        const PtyRun r = run_in_pty(c.how, c.input);
        // The closing bracket is part of the search, so extra bytes at the end would not match. A
        // failure shows the output from the last "[read", or all of it if there is none.
        EXPECT_NE(r.output.find(std::string("[read ") + c.bytes + "]"), std::string::npos)
            << "input " << ::testing::PrintToString(std::string(c.input)) << " gave "
            << r.output.substr(
                   r.output.rfind("[read") == std::string::npos ? 0 : r.output.rfind("[read"));
    }
}

// An outside program gets the terminal in its normal state, off the console's screen, and the
// console's screen comes back afterwards.
TEST(ConsoleTerminal, OutsideProgramGetsTheTerminalBackInItsNormalState) {
    ScratchDir dir;
    // The child writes its terminal modes to a file and a marker to the screen. stty examines its
    // standard input, so redirecting its output does not disturb the answer.
    const PtyRun r = run_in_pty(
        "shell", "", "stty -a > '" + dir.file("stty.txt") + "'; printf CHILD-RAN; exit 4");
    // The child's exit code of 4 is no failure of the program, which must itself end with 0.
    EXPECT_EQ(r.status, 0);
    const std::string modes = read_file(dir.file("stty.txt"));
    // stty prints "-icanon" for a mode that is off, so the leading blank matches just the mode
    // that is on. The blank after "echo" keeps "echoe" and "echok" from matching.
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    const std::size_t ran = r.output.find("CHILD-RAN");
    ASSERT_NE(ran, std::string::npos);
    // The marker splits the output: the console must have let go of the terminal before it and
    // must take it again after it.
    const std::string before = r.output.substr(0, ran);
    const std::string after = r.output.substr(ran);
    const std::size_t left = before.rfind("\033[?1049l");
    EXPECT_TRUE(left != std::string::npos && left > before.rfind("\033[?1049h"))
        << "the child ran on the console's screen";
    EXPECT_NE(before.rfind("\033[?1003l"), std::string::npos) << "the mouse was left reporting";
    EXPECT_NE(after.find("\033[?1049h"), std::string::npos)
        << "the console did not take the screen again";
    EXPECT_NE(after.find("keys: 0"), std::string::npos) << "the screen was not painted again";
    // The child's exit code has to reach the program, which shows it on the repainted screen.
    EXPECT_NE(after.find("status 4"), std::string::npos);
    EXPECT_NE(after.find("\033[?1003h"), std::string::npos) << "the mouse was not taken again";
}

}  // namespace
