// The text console's cells, teletype windows, keys, mouse, clock, shots and window picture,
// driven headless by scripts in this process.
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/glyphs.h"
#include "platform/keys.h"
#include "platform/png_writer.h"
#include "platform/system.h"
#include "tests/platform/environment_variable.h"
#include "tests/support/golden.h"

namespace {

namespace console = zota::console;
using zota::test::read_file;
using zota::test::ScratchDir;
using zota::test::write_file;

using zota::test::EnvironmentVariable;

// A headless console playing `script` for one test, closed at its end.
class HeadlessConsole {
  public:
    // Sets up the scene before the console opens: the members put the script's path and the mode
    // into the environment, then the body writes the script and opens the console. Opening needs
    // both in place.
    explicit HeadlessConsole(const std::string& script)
        : dir_(),
          mode_("ZOTA_CONSOLE", "headless"),
          script_("ZOTA_SCRIPT", dir_.file("test.script")),
          mouse_("ZOTA_NO_MOUSE", std::nullopt) {
        write_file(dir_.file("test.script"), script);
        // The result is kept, not asserted, because a test may expect the opening to fail.
        opened_ = console::open_console();
    }
    // Runs before the members are destroyed, so the console closes while the scratch directory and
    // the environment settings still stand.
    ~HeadlessConsole() { console::close_console(); }
    bool opened() const { return opened_; }
    const ScratchDir& dir() const { return dir_; }

  private:
    // Must stay declared ahead of `script_`: members are initialised in order of declaration, and
    // `script_` takes its path from `dir_`.
    ScratchDir dir_;
    EnvironmentVariable mode_, script_, mouse_;
    bool opened_ = false;
};

// The characters of row `row` from `col1` to `col2` as their code page bytes.
std::string row_text(int row, int col1, int col2) {
    // Columns count from 1 and both ends are included. The cast to `char` lets codes above 127
    // compare equal to literals such as '\xB0'.
    std::string s;
    for (int c = col1; c <= col2; ++c)
        s += static_cast<char>(console::character_at(c, row));
    return s;
}

TEST(ConsoleCells, ClipAndReadBack) {
    HeadlessConsole con("");
    ASSERT_TRUE(con.opened());
    EXPECT_TRUE(console::headless());
    // A fresh screen holds blanks in 0x07. An attribute has the background in its high hex digit
    // and the foreground in its low one, so 0x1E is 14 on 1.
    EXPECT_EQ(row_text(1, 1, 3), "   ");
    EXPECT_EQ(console::attribute_at(80, 25), 0x07);
    console::put_cell(1, 1, 'A', 0x1E);
    // These three writes lie one step outside columns 1 to 80 and rows 1 to 25 and must be
    // dropped.
    console::put_cell(0, 1, 'X', 0x1E);
    console::put_cell(81, 1, 'X', 0x1E);
    console::put_cell(1, 26, 'X', 0x1E);
    EXPECT_EQ(console::character_at(1, 1), 'A');
    EXPECT_EQ(console::attribute_at(1, 1), 0x1E);
    // Reading outside the screen gives 0 for character and attribute, which differs from a blank
    // cell's ' ' and 0x07.
    EXPECT_EQ(console::character_at(0, 1), 0);
    EXPECT_EQ(console::attribute_at(81, 1), 0);
    // From column 77 there is room for four characters, so "abcd" lands in 77 to 80 and "ef" is
    // cut off, not wrapped.
    console::put_text(77, 2, "abcdef", 0x4F);
    // 'x' falls on column -1, 'y' on 0 and 'z' on 1: clipping at the left drops characters but
    // does not shift the rest.
    console::put_text(-1, 3, "xyz", 0x4F);
    EXPECT_EQ(row_text(2, 76, 80), " abcd");
    EXPECT_EQ(row_text(3, 1, 2), "z ");
    console::fill(79, 25, 70, 24, 0xB0, 0x78);  // corners in either order, clipped
    // After clipping, this rectangle covers just cell (1, 1), where it replaces the 'A'.
    console::fill(-5, -5, 1, 1, '#', 0x70);
    // Both corners belong to the rectangle: columns 70 to 79 make ten cells, with columns 69 and
    // 80 left blank.
    EXPECT_EQ(row_text(24, 69, 80), " " + std::string(10, '\xB0') + " ");
    EXPECT_EQ(console::character_at(1, 1), '#');
    EXPECT_EQ(console::character_at(2, 1), ' ');
    // Opening again starts from a clear screen.
    ASSERT_TRUE(console::open_console());
    EXPECT_EQ(console::character_at(1, 1), ' ');
}

TEST(ConsoleTeletype, WrapsScrollsAndWaitsPastTheEdge) {
    HeadlessConsole con("");
    // Window columns 10 to 14 and rows 5 to 7. The cursor is counted from 1 inside the window,
    // while `row_text` and `character_at` take screen positions.
    console::set_window(14, 7, 10, 5);  // a 5 x 3 window, corners in either order
    console::set_colour(0x1F);
    console::print("abcde");
    EXPECT_EQ(console::cursor_column(), 6) << "waits past the edge";
    EXPECT_EQ(console::cursor_row(), 1);
    // 'f' carries out the wrap left waiting by 'e'. After 'j' another wrap is waiting, yet the
    // newline moves down one row, not two, so 'k' starts window row 3.
    console::print("fghij\nk");
    EXPECT_EQ(row_text(5, 10, 14), "abcde");
    EXPECT_EQ(row_text(6, 10, 14), "fghij");
    EXPECT_EQ(row_text(7, 10, 14), "k    ");
    EXPECT_EQ(console::character_at(15, 5), ' ') << "nothing outside the window";
    console::print("lmnn");  // fills the bottom row: no scroll yet
    EXPECT_EQ(row_text(5, 10, 14), "abcde");
    console::print("\bo");  // back from past the edge is the last column
    EXPECT_EQ(row_text(7, 10, 14), "klmno");
    // The wrap left waiting after 'o' has no row below, so the window moves up by one row, "abcde"
    // is lost and 'p' starts the bottom row.
    console::print("p");  // the next character scrolls
    EXPECT_EQ(row_text(5, 10, 14), "fghij");
    EXPECT_EQ(row_text(6, 10, 14), "klmno");
    EXPECT_EQ(row_text(7, 10, 14), "p    ");
    EXPECT_EQ(console::attribute_at(14, 7), 0x1F) << "the new row is blank in the current colour";
    // The return lets 'q' overwrite 'p'. The bell counts as a beep and draws nothing. The first
    // backspace goes from column 2 to 1, the other two stay there, and none of them erases the
    // 'q'.
    console::print("\rq\a\b\b\b");
    EXPECT_EQ(row_text(7, 10, 14), "q    ");
    EXPECT_EQ(console::cursor_column(), 1) << "\\b stops at the left edge";
    EXPECT_EQ(console::beep_count(), 1);
    // Window position (3, 2) is screen cell (12, 6), so "klmno" keeps its first two characters in
    // the old colour and the rest turns blank in the new one.
    console::go_to(3, 2);
    console::set_colour(0x2E);
    console::clear_to_end_of_line();
    EXPECT_EQ(row_text(6, 10, 14), "kl   ");
    EXPECT_EQ(console::attribute_at(12, 6), 0x2E);
    EXPECT_EQ(console::attribute_at(11, 6), 0x1F);
    // Positions outside the window are clamped to its edges: 99 becomes 5, the window's width, and
    // -4 becomes 1.
    console::go_to(99, -4);
    EXPECT_EQ(console::cursor_column(), 5);
    EXPECT_EQ(console::cursor_row(), 1);
    console::clear_window();
    EXPECT_EQ(row_text(5, 10, 14), "     ");
    EXPECT_EQ(console::attribute_at(10, 7), 0x2E);
    // With at most three rows in the window, the sum is 11 just for column 1 and row 1, so
    // clearing also sends the cursor home.
    EXPECT_EQ(console::cursor_column() * 10 + console::cursor_row(), 11);
    // printf is not limited by a buffer.
    console::set_window(1, 1, 80, 25);
    // 700 characters fill eight rows of 80, which is 640, and 60 columns of row 9. The '|' then
    // stands at column 61 and "42" at 62 and 63.
    const std::string long_text(700, 'w');
    console::printf("%s|%d", long_text.c_str(), 42);
    EXPECT_EQ(row_text(9, 60, 63), "w|42");
}

TEST(ConsoleKeys, ScriptKeysGiveTheBytesOfAPcKeyboard) {
    // Keys without a character of their own give two bytes, the first being 0 or 224. Typed text
    // gives one code page byte per character, however many UTF-8 bytes it had.
    const struct {
        const char* line;
        std::vector<int> bytes;
    } cases[] = {
        {"key a", {'a'}},
        {"key Shift+a", {'A'}},
        {"key Ctrl+a", {1}},
        {"key Alt+a", {0, 30}},
        {"key Enter", {13}},
        {"key Ctrl+Enter", {10}},
        {"key Esc", {27}},
        {"key Backspace", {8}},
        {"key Tab", {9}},
        {"key Shift+Tab", {0, 15}},
        {"key F1", {0, 59}},
        {"key Shift+F2", {0, 85}},
        {"key Ctrl+F10", {0, 103}},
        {"key Alt+F1", {0, 104}},
        {"key F12", {0, 134}},
        {"key Up", {224, 72}},
        {"key Shift+Down", {224, 80}},
        {"key Ctrl+Left", {224, 115}},
        {"key Ctrl+End", {224, 117}},
        {"key Alt+Home", {0, 151}},
        {"key PgDn", {224, 81}},
        {"key Del", {224, 83}},
        {"type \xE2\x96\x91\xC3\xA9", {0xB0, 0x82}},
    };
    std::string script;
    for (const auto& c : cases)
        script += std::string(c.line) + "\n";
    HeadlessConsole con(script);
    ASSERT_TRUE(con.opened());
    // One console plays all the cases, and each takes exactly as many bytes as it expects. A key
    // that gives too many or too few shifts the cases after it, so look at the first failure.
    for (const auto& c : cases) {
        std::vector<int> got;
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            got.push_back(console::read_key());
        EXPECT_EQ(got, c.bytes) << c.line;
    }
    // Once the script has run out, reads are answered from this list, over and over; the two
    // rounds below show that it starts again. The extended key takes two reads, 224 and then its
    // code.
    const std::vector<int> end_keys = {zota::keys::extended(zota::keys::ctrl_end),
                                       zota::keys::escape};
    console::set_end_of_script_keys(end_keys);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(console::read_key(), 224);
        EXPECT_EQ(console::read_key(), zota::keys::ctrl_end);
        EXPECT_EQ(console::read_key(), 27);
    }
    EXPECT_TRUE(console::script_finished());
    // Puts Esc alone in place of the longer list, so that this test's choice does not carry over
    // to others in the process.
    console::set_end_of_script_keys({zota::keys::escape});
}

TEST(ConsoleKeys, KeyTestNeverWaitsAndTheClockRuns) {
    HeadlessConsole con("wait 10\nkey x\nkey Alt+F4\nwait 50\nkey y\n");
    ASSERT_TRUE(con.opened());
    const long start = console::tick_count();
    int looks = 0;
    // The clock has to move on while the test merely looks, or this loop would not end. The bounds
    // below expect about one tick per look, so "wait 10" costs about ten.
    while (!console::key_available())
        ++looks;
    EXPECT_GE(looks, 9);
    EXPECT_LE(looks, 12);
    EXPECT_GE(console::tick_count() - start, 10);
    EXPECT_EQ(console::read_key(), 'x');
    // Alt+F4 is the pair 0, 107. Between the two reads the key is half taken, and `key_available`
    // must still report the other half.
    EXPECT_EQ(console::read_key(), 0);
    EXPECT_TRUE(console::key_available()) << "the second byte of an extended key waits";
    EXPECT_EQ(console::read_key(), 107);
    // Alt still counts as held after both bytes of Alt+F4 have been read.
    EXPECT_EQ(console::shift_state() & zota::keys::alt, zota::keys::alt);
    const long before = console::tick_count();
    EXPECT_EQ(console::read_key(), 'y') << "a read waits through the script's wait";
    EXPECT_GE(console::tick_count() - before, 49);
    const long paused = console::tick_count();
    // A pause may overrun by up to two ticks but must not fall short.
    console::pause_ticks(36);
    EXPECT_GE(console::tick_count() - paused, 36);
    EXPECT_LE(console::tick_count() - paused, 38);
}

TEST(ConsoleMouse, CellsMapToTheGridAndThePointerShows) {
    HeadlessConsole con("cell 10 5\nclick left\nclick right 2\npointer 700 250\nkey q\n");
    ASSERT_TRUE(con.opened());
    console::put_cell(10, 5, 'M', 0x3E);
    ASSERT_TRUE(console::mouse_reset());
    console::show_mouse(true);
    int x = 0, y = 0;
    // The script moves on as the mouse is polled, which brings the click within reach of this
    // loop.
    while (console::mouse_presses(0) == 0) {
    }
    // The mouse reports points of a 640 x 200 grid with 8 x 8 cells, and a script's cell means its
    // middle: (10 - 1) * 8 + 4 = 76 and (5 - 1) * 8 + 4 = 36.
    console::mouse_state(x, y);
    EXPECT_EQ(x, 76);
    EXPECT_EQ(y, 36);
    // The presses are added up over calls, so the two may be reported together or one at a time.
    int right = 0;
    while (right < 2)
        right += console::mouse_presses(1);
    EXPECT_EQ(right, 2);
    // The pointer shows over the cell without changing it.
    EXPECT_EQ(console::character_at(10, 5), 'M');
    const std::string text = console::text_dump();
    const std::string colours = console::colour_dump();
    // The dump is UTF-8 and the pointer's character takes three bytes, so the row is found by
    // counting newlines, not by a fixed offset.
    std::string row5;
    for (int r = 0, at = 0; r < 5; ++r) {
        const auto end = text.find('\n', at);
        if (r == 4) row5 = text.substr(at, end - at);
        at = static_cast<int>(end) + 1;
    }
    EXPECT_EQ(row5, std::string(9, ' ') + "\xE2\x96\x92" + std::string(70, ' '));
    // A colour line is 160 hex digits and a newline, 161 in all. Row 5 starts at 4 * 161 and
    // column 10 at 9 * 2 = 18. The cell's 0x3E shows as 3F under the pointer.
    EXPECT_EQ(colours.substr(4 * 161 + 18, 2), "3F") << "white on the cell's own background";
    // Reading 'q' plays the script past its pointer line, so the move to (700, 250) has happened
    // when the state is read next.
    EXPECT_EQ(console::read_key(), 'q');
    console::mouse_state(x, y);
    EXPECT_EQ(x, 639) << "clamped to the grid";
    EXPECT_EQ(y, 199);
    // The pointer has left row 5, so the 24 rows above the last are 81 bytes each with their
    // newline, and column 80 is 79 bytes further on.
    EXPECT_EQ(console::text_dump().find("\xE2\x96\x92\n"), 24u * 81 + 79)
        << "pointer at cell (80, 25)\n"
        << console::text_dump();
    console::show_mouse(false);
    EXPECT_EQ(console::text_dump().find("\xE2\x96\x92"), std::string::npos);
}

TEST(ConsoleMouse, NoMouseWhenTurnedOff) {
    HeadlessConsole con("click left\nkey q\n");
    // Set after the console has opened, so the setting has to take effect at the mouse reset.
    EnvironmentVariable off("ZOTA_NO_MOUSE", "1");
    EXPECT_FALSE(console::mouse_reset());
    console::show_mouse(true);
    // Starting from 1 shows that `mouse_state` writes zeros itself when there is no mouse.
    int x = 1, y = 1;
    EXPECT_EQ(console::mouse_state(x, y), 0);
    EXPECT_EQ(x + y, 0);
    EXPECT_EQ(console::mouse_presses(0), 0);
    EXPECT_EQ(console::text_dump().find("\xE2\x96\x92"), std::string::npos);
}

TEST(ConsoleShots, ScriptShotWritesTextAndColours) {
    HeadlessConsole con("key a\nshot screen.txt\nkey b\n");
    // The literal ends at its \x00, so four cells are drawn in 1E and the fifth keeps 07.
    console::put_text(1, 1, "\x01\xB3\xDB\xFF\x00", console::attr(14, 1));
    console::present();
    EXPECT_EQ(console::read_key(), 'a');
    // The shot stands between the two keys in the script, so reading 'b' makes sure that its files
    // are written.
    EXPECT_EQ(console::read_key(), 'b');
    const std::string text = read_file(con.dir().file("screen.txt"));
    const std::string colours = read_file(con.dir().file("screen.txt.colours"));
    // The four characters take 3 + 3 + 3 + 2 bytes in UTF-8, and two blanks bring the total to 13.
    ASSERT_EQ(text.substr(0, 13), "\xE2\x98\xBA\xE2\x94\x82\xE2\x96\x88\xC2\xA0  ");
    EXPECT_EQ(colours.substr(0, 12), "1E1E1E1E0707");
    // 25 lines each: 80 characters (one column each) and 160 hex digits.
    int lines = 0;
    // `at` is the start of a line. Past the last newline it equals the size, which ends the loop.
    for (std::size_t at = 0; at < colours.size(); at = colours.find('\n', at) + 1, ++lines)
        EXPECT_EQ(colours.find('\n', at) - at, 160u);
    EXPECT_EQ(lines, 25);
    EXPECT_EQ(text, console::text_dump());
}

// A shot aimed at something that is not an ordinary file (a device such as /dev/null, here a
// pipe) fails instead of putting a plain file in its place.
TEST(ConsoleShots, ShotNeverReplacesADeviceOrPipe) {
    HeadlessConsole con("shot pipe\nkey a\n");
    ASSERT_TRUE(con.opened());
    // The pipe must exist before the first read, because that read plays the shot line on its way
    // to the key.
    ASSERT_EQ(::mkfifo(con.dir().file("pipe").c_str(), 0600), 0);
    // The failed shot does not stop the script: the key after it still arrives.
    EXPECT_EQ(console::read_key(), 'a');
    struct stat st;
    ASSERT_EQ(::stat(con.dir().file("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced by a plain file";
}

TEST(ConsoleShots, TestProgramScreenMatchesItsGolden) {
    ScratchDir dir;
    write_file(dir.file("keys.script"),
               "key F1\nkey Ctrl+Right\ntype \xC3\xA9\xE2\x95\x90\nshot program.txt\n");
    // Runs the test program as a process of its own. Its error output is joined to the normal
    // output so that a failed run explains itself in the assertion below.
    const auto r = zota::test::run("ZOTA_CONSOLE=headless " + std::string(ZOTA_CONSOLE_PROGRAM) +
                                   " --script keys.script 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(zota::test::matches_golden("platform/console_program.txt",
                                           read_file(dir.file("program.txt"))));
    EXPECT_TRUE(zota::test::matches_golden("platform/console_program.txt.colours",
                                           read_file(dir.file("program.txt.colours"))));
}

TEST(ConsoleShots, BadScriptStopsTheOpening) {
    // The script names an unknown key, so opening must fail as a whole and leave no console open
    // behind it.
    HeadlessConsole con("key NoSuchKey\n");
    EXPECT_FALSE(con.opened());
    EXPECT_FALSE(console::console_is_open());
}

TEST(ConsoleWindow, CellsAreDrawnWithTheirGlyphsColoursAndCursor) {
    console::detail::Frame frame;
    frame.cells[0] = {'A', console::attr(14, 1)};
    // Index 81 is row 2, column 2: (2 - 1) * 80 + (2 - 1). The cursor is put on the same cell,
    // counted from 1.
    frame.cells[81] = {0xB1, console::attr(15, 4)};
    frame.cursor_column = 2;
    frame.cursor_row = 2;
    frame.cursor_on = true;
    // One byte per pixel, holding a colour number from 0 to 15, with the rows stored one after
    // another.
    std::vector<std::uint8_t> pixels(console::detail::window_width *
                                     console::detail::window_height);
    console::detail::render_frame(frame, pixels.data());
    const auto pixel = [&](int x, int y) { return pixels[y * console::detail::window_width + x]; };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            // A glyph is 16 bytes, one per pixel row, with the leftmost pixel in the highest bit.
            const bool on = zota::platform::cp437_glyphs['A'][y] & (0x80 >> x);
            ASSERT_EQ(pixel(x, y), on ? 14 : 1) << x << "," << y;
            const bool shade = zota::platform::cp437_glyphs[0xB1][y] & (0x80 >> x);
            // The cursor fills the bottom two of the cell's 16 pixel rows with the cell's
            // foreground, 15, whatever the glyph has there.
            const int expected = y >= 14 ? 15 : (shade ? 15 : 4);
            ASSERT_EQ(pixel(8 + x, 16 + y), expected) << "cell (2, 2) at " << x << "," << y;
        }
    EXPECT_EQ(pixel(639, 399), 7 * 0 + 0) << "a blank cell in 7 on 0 is background";
}

TEST(ConsoleWindow, TestProgramScreenAsAPicture) {
    // The test program's screen as the window draws it, kept as a picture to look at.
    ScratchDir dir;
    write_file(dir.file("keys.script"), "key F1\nshot program.txt\n");
    const auto r = zota::test::run("ZOTA_CONSOLE=headless " + std::string(ZOTA_CONSOLE_PROGRAM) +
                                   " --script keys.script 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string text = read_file(dir.file("program.txt"));
    const std::string colours = read_file(dir.file("program.txt.colours"));
    console::detail::Frame frame;
    std::size_t at = 0;
    // Rebuilds the frame from the two dumps. The text has characters of varying length, so `at`
    // walks through it, while a colour is found by position: cell 81 has its two digits at 1 * 161
    // + 2 = 163.
    for (int i = 0; i < console::detail::cell_count; ++i) {
        // Steps over the newline that stands ahead of cells 80, 160 and so on.
        if (text[at] == '\n') ++at;
        const int c = zota::platform::unicode_to_cp437(zota::platform::next_utf8(text, at));
        const std::string hex =
            colours.substr(static_cast<std::size_t>(i / 80) * 161 + (i % 80) * 2, 2);
        frame.cells[i] = {static_cast<std::uint8_t>(c < 0 ? '?' : c),
                          static_cast<std::uint8_t>(std::stoi(hex, nullptr, 16))};
    }
    // The dumps do not say where the cursor was, so the picture is drawn without one.
    frame.cursor_on = false;
    std::vector<std::uint8_t> pixels(console::detail::window_width *
                                     console::detail::window_height);
    console::detail::render_frame(frame, pixels.data());
    std::string png;
    ASSERT_TRUE(zota::platform::encode_png16(console::detail::window_width,
                                             console::detail::window_height, pixels.data(),
                                             console::detail::text_palette, png));
    EXPECT_TRUE(zota::test::matches_golden("platform/console_window.png", png));
}

TEST(ConsoleSuspend, OutsideProgramRunsWithTheConsoleOpen) {
    HeadlessConsole con("key z\n");
    console::put_text(1, 1, "kept", 0x07);
    // Suspending nests: after two suspends and one resume the command still runs with the console
    // suspended, and the second resume brings it back.
    console::suspend();
    console::suspend();
    console::resume();
    EXPECT_EQ(zota::sys::run_command("exit 5"), 5);
    console::resume();
    console::resume();  // one too many is harmless
    EXPECT_TRUE(console::console_is_open());
    // The cells and the unread key must come through the suspension unchanged.
    EXPECT_EQ(row_text(1, 1, 4), "kept");
    EXPECT_EQ(console::read_key(), 'z');
}

}  // namespace
