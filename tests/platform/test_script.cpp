/*
 * Follows an input script from its text to the program that reads it: parse_script turns lines
 * into ScriptEvents, a ScriptPlayer hands them out against a clock of ticks, and a ScriptTarget
 * takes them in. The parser tests compare events as short text. In the player tests a Recorder
 * stands for the program, and the test acts as its reader by clearing keys_queued and unread
 * between polls. The script path, ZOTA_SCRIPT and the session player are shared by the whole
 * process, so tests that set them must clear them again. The last test runs the scene program as a
 * child and checks its exit status.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "tests/platform/environment_variable.h"
#include "tests/support/golden.h"

namespace zota::platform {
namespace {

// Events as short text, so that expectations read as the script does.
std::string describe(const std::vector<ScriptEvent>& events) {
    std::string out;
    for (const ScriptEvent& e : events) {
        // The separator goes in front of every event but the first, so an empty list gives an
        // empty string, which is what scripts of blank lines and comments are compared with.
        if (!out.empty()) out += "; ";
        switch (e.op) {
            case ScriptOp::key:
                out += "key " + std::to_string(e.key);
                // Modifiers are written only when some are held. They add up as bits: Shift is 2,
                // Ctrl 4 and Alt 8, so Alt+Ctrl+x reads "key 120/12".
                if (e.shift) out += "/" + std::to_string(e.shift);
                break;
            case ScriptOp::pointer:
                out += "pointer " + std::to_string(e.x) + " " + std::to_string(e.y);
                break;
            case ScriptOp::cell:
                out += "cell " + std::to_string(e.x) + " " + std::to_string(e.y);
                break;
            case ScriptOp::world:
                out += "world " + std::to_string(e.x) + " " + std::to_string(e.y);
                break;
            case ScriptOp::press:
                out += "press " + std::to_string(e.button);
                break;
            case ScriptOp::release:
                out += "release " + std::to_string(e.button);
                break;
            case ScriptOp::wait:
                out += "wait " + std::to_string(e.x);
                break;
            case ScriptOp::shot:
                out += "shot " + e.text;
                break;
        }
    }
    return out;
}

// Used by two tables: in parse_cases the second field is the text describe() gives, in error_cases
// it is the whole error message.
struct ParseCase {
    const char* script;
    const char* events;
};

// Plain characters give their code page 437 value, as é gives 130, and named keys without one give
// 256 plus their scan code: F1 is 256 + 59 = 315. Command, key and button names match in any case,
// but a single letter keeps its own, so a is 97 and A is 65. One space ends the word "type" and
// any further one is typed, hence the leading 32 for "type  two". A click becomes a press and a
// release for each count, and "press LEFT 5" puts a wait of 5 between the two.
constexpr ParseCase parse_cases[] = {
    {"", ""},
    {"# a comment\n\n   \n\t# indented comment\n", ""},
    {"key F10", "key 324"},
    {"key Shift+F2", "key 316/2"},
    {"key ctrl+END\r\n", "key 335/4"},
    {"key Alt+Ctrl+x", "key 120/12"},
    {"key Ctrl++", "key 43/4"},
    {"key +", "key 43"},
    {"key #", "key 35"},
    {"key a\nkey A", "key 97; key 65"},
    {"key enter\nkey Esc\nkey Tab\nkey Backspace\nkey Space",
     "key 13; key 27; key 9; key 8; key 32"},
    {"key PgUp\nkey PgDn\nkey Ins\nkey Del\nkey F12",
     "key 329; key 337; key 338; key 339; key 390"},
    {"key é", "key 130"},
    {"  key   Up  ", "key 328"},
    {"type Ab 1", "key 65; key 98; key 32; key 49"},
    {"type  two", "key 32; key 116; key 119; key 111"},
    {"line X\nline", "key 88; key 13; key 13"},
    {"pointer 10 20\ncell 80 25\nworld -500 +7", "pointer 10 20; cell 80 25; world -500 7"},
    {"click left\nclick right 2", "press 0; release 0; press 1; release 1; press 1; release 1"},
    {"press LEFT 5", "press 0; wait 5; release 0"},
    {"wait 0\nwait 1000000000", "wait 0; wait 1000000000"},
    {"shot out/a b.png", "shot out/a b.png"},
    {"KEY F1\nWait 3", "key 315; wait 3"},
};

TEST(ScriptParser, EveryLineKindGivesItsEvents) {
    for (const ParseCase& c : parse_cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_TRUE(parse_script(c.script, "s", events, error)) << c.script << ": " << error;
        EXPECT_EQ(describe(events), c.events) << c.script;
    }
}

TEST(ScriptParser, EventsKnowTheirLines) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(parse_script("# one\n\nclick left\nwait 2\n", "s", events, error));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[1].line, 3);
    EXPECT_EQ(events[2].line, 4);
}

// The limits are tried from just outside: a click count of 0 and 1001 against 1 to 1000, a wait of
// 1000000001 against the 1000000000 accepted above, and column 0 because cells count from 1 while
// pointer positions start at 0. "Ctrl+ F1" fails because the space splits it into two words.
constexpr ParseCase error_cases[] = {
    {"jump 3", "s:1: unknown command \"jump\""},
    {"key F13", "s:1: unknown key \"F13\""},
    {"key", "s:1: key needs one key name"},
    {"key Ctrl+ F1", "s:1: key needs one key name"},
    {"key Shift+", "s:1: unknown key \"Shift+\""},
    {"key ab", "s:1: unknown key \"ab\""},
    {"key \xE2\x82\xAC", "s:1: unknown key \"\xE2\x82\xAC\""},
    {"type", "s:1: type needs text"},
    {"type \xFF", "s:1: a character of \"\xFF\" is not in code page 437"},
    {"\n\npointer 10", "s:3: needs two whole numbers"},
    {"pointer 1 2 3", "s:1: needs two whole numbers"},
    {"pointer x 2", "s:1: needs two whole numbers"},
    {"pointer -1 2", "s:1: numbers must be at least 0"},
    {"cell 0 1", "s:1: numbers must be at least 1"},
    {"world 1 99999999999", "s:1: needs two whole numbers"},
    {"click middle", "s:1: click needs left or right"},
    {"click left 0", "s:1: click count must be 1 to 1000"},
    {"click left 1001", "s:1: click count must be 1 to 1000"},
    {"click", "s:1: click needs left or right and a count"},
    {"press left", "s:1: press needs left or right and a number of ticks"},
    {"press up 3", "s:1: press needs left or right"},
    {"press left -3", "s:1: press needs a number of ticks"},
    {"wait", "s:1: wait needs a number of ticks"},
    {"wait -1", "s:1: wait needs a number of ticks"},
    {"wait 1000000001", "s:1: wait needs a number of ticks"},
    {"wait 5 6", "s:1: wait needs a number of ticks"},
    {"shot", "s:1: shot needs a file name"},
};

TEST(ScriptParser, BadLinesAreRefusedWithFileLineAndReason) {
    for (const ParseCase& c : error_cases) {
        // One event is already in the list, so that clearing it and adding to it on a failed parse
        // would both change the size.
        std::vector<ScriptEvent> events{ScriptEvent{}};
        std::string error;
        EXPECT_FALSE(parse_script(c.script, "s", events, error)) << c.script;
        EXPECT_EQ(error, c.events) << c.script;
        EXPECT_EQ(events.size(), 1u) << "events are left alone on an error";
    }
}

// key_from_name and name_of_key must undo each other, since a name printed for a key has to work
// when typed into a script. The names are listed in the spelling name_of_key gives back.
TEST(ScriptParser, KeyNamesReadBackForEveryNamedKey) {
    const char* names[] = {"Enter", "Esc",  "Tab", "Backspace", "Space", "Up",  "Down", "Left",
                           "Right", "Home", "End", "PgUp",      "PgDn",  "Ins", "Del",  "F1",
                           "F11",   "F12",  "a",   "Z",         "7",     "+",   "é",    "~"};
    for (const char* n : names) {
        const int key = key_from_name(n);
        ASSERT_NE(key, 0) << n;
        EXPECT_EQ(name_of_key(key, 0), n);
        // The right Shift bit alone is enough for "Shift+", and Shift is named before Alt whatever
        // order a script used.
        EXPECT_EQ(name_of_key(key, keys::shift_right | keys::alt), std::string("Shift+Alt+") + n);
    }
    // Key 0 means no key in both directions, so a caller can test the result of key_from_name
    // against 0.
    EXPECT_EQ(key_from_name(""), 0);
    EXPECT_EQ(name_of_key(0, 0), "");
}

TEST(ScriptFiles, LoadReportsUnreadableFilesAndParseErrors) {
    test::ScratchDir dir;
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(load_script(dir.file("missing"), events, error));
    // A file that cannot be read has no line to blame, so the message has the path alone; a parse
    // error puts the line number after the path.
    EXPECT_EQ(error, dir.file("missing") + ": cannot be read");
    ASSERT_TRUE(test::write_file(dir.file("bad"), "key F1\nkey F99\n"));
    EXPECT_FALSE(load_script(dir.file("bad"), events, error));
    EXPECT_EQ(error, dir.file("bad") + ":2: unknown key \"F99\"");
    ASSERT_TRUE(test::write_file(dir.file("good"), "key F1\r\nwait 2\r\n"));
    EXPECT_TRUE(load_script(dir.file("good"), events, error)) << error;
    EXPECT_EQ(describe(events), "key 315; wait 2");
}

TEST(ScriptArgument, TakenFromTheCommandLineBeforeTheEnvironment) {
    const char* saved = std::getenv("ZOTA_SCRIPT");
    // The value is copied because the setenv and unsetenv calls below may invalidate the pointer
    // getenv returned.
    const std::string saved_value = saved ? saved : "";
    setenv("ZOTA_SCRIPT", "from-env", 1);
    EXPECT_EQ(script_path(), "from-env");
    std::string a0 = "prog", a1 = "CELL", a2 = "--script", a3 = "run.txt", a4 = "more";
    // argv needs writable char pointers, which is why the words are strings whose data() is passed
    // instead of literals.
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
    int argc = 5;
    EXPECT_EQ(take_script_argument(argc, argv), "run.txt");
    // Both the option and its value are taken out: five words become three, "more" moves from
    // index 4 to 2, and argv stays closed by a null pointer at argv[argc].
    ASSERT_EQ(argc, 3);
    EXPECT_STREQ(argv[1], "CELL");
    EXPECT_STREQ(argv[2], "more");
    EXPECT_EQ(argv[3], nullptr);
    // The form with an equals sign is a single word, so here argc drops by one, from 2 to 1.
    std::string b1 = "--script=other.txt";
    char* argv2[] = {a0.data(), b1.data(), nullptr};
    argc = 2;
    EXPECT_EQ(take_script_argument(argc, argv2), "other.txt");
    EXPECT_EQ(argc, 1);
    // The script is this program's own: programs it starts must not inherit it.
    EXPECT_EQ(std::getenv("ZOTA_SCRIPT"), nullptr);
    // Clears the path remembered from the command line, so that the next call has the environment
    // as its only source.
    set_script_path("");
    setenv("ZOTA_SCRIPT", "only-env", 1);
    char* argv3[] = {a0.data(), nullptr};
    argc = 1;
    EXPECT_EQ(take_script_argument(argc, argv3), "only-env");
    EXPECT_EQ(std::getenv("ZOTA_SCRIPT"), nullptr);
    // The variable is gone by now, so the name must have been remembered when it was taken.
    EXPECT_EQ(script_path(), "only-env");
    set_script_path("");
    // A variable that was unset before must be unset again, since an empty one is not the same to
    // getenv.
    if (saved)
        setenv("ZOTA_SCRIPT", saved_value.c_str(), 1);
    else
        unsetenv("ZOTA_SCRIPT");
}

// A target that records what it is handed and lets the test say when the program has taken
// it in.
class Recorder : public ScriptTarget {
  public:
    void key(int k, unsigned shift) override {
        log +=
            "key " + std::to_string(k) + (shift ? "/" + std::to_string(shift) : "") + "@" + when();
        // Nothing in the class lowers this count, so keys_waiting() stays true until the test sets
        // it to 0, which stands for the program reading its keys.
        ++keys_queued;
    }
    void pointer(long x, long y) override {
        mouse("pointer " + std::to_string(x) + " " + std::to_string(y));
    }
    void cell(long c, long r) override {
        mouse("cell " + std::to_string(c) + " " + std::to_string(r));
    }
    void world(long x, long y, int line) override {
        mouse("world " + std::to_string(x) + " " + std::to_string(y) + " line " +
              std::to_string(line));
    }
    void button(int b, bool down) override { mouse((down ? "down " : "up ") + std::to_string(b)); }
    // Touches neither keys_queued nor unread, so a shot gives the player nothing to wait for.
    void shot(const std::string& file, int line) override {
        log += "shot " + file + " line " + std::to_string(line) + "@" + when();
    }
    bool keys_waiting() override { return keys_queued > 0; }
    bool mouse_unread() override { return unread; }

    std::string log;
    int keys_queued = 0;
    bool unread = false;
    // Not owned, and read by when() on every event, so it must be set before the player is first
    // polled with this target.
    const ScriptPlayer* player = nullptr;

  private:
    // Shared by pointer, cell, world and button, so that each of them leaves input unread until
    // the test clears the flag.
    void mouse(const std::string& what) {
        log += what + "@" + when();
        unread = true;
    }
    std::string when() const { return std::to_string(player->now()) + "; "; }
};

struct Playing : ::testing::Test {
    // Links only the fixture's own target to the player; a test that adds a second Recorder must
    // set its player itself. The fixture is new for each test, so the clock starts at 0 and the
    // log is empty.
    void play(const char* script) {
        std::vector<ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(parse_script(script, "s", events, error)) << error;
        player.start(events, "s");
        target.player = &player;
    }
    ScriptPlayer player;
    Recorder target;
};

TEST_F(Playing, EachEventWaitsUntilTheOneBeforeHasBeenTakenIn) {
    play("key F1\npointer 5 6\nclick left\nshot a.png\ntype x\n");
    player.poll(target);
    EXPECT_EQ(target.log, "key 315@0; ");
    player.poll(target);
    EXPECT_EQ(target.log, "key 315@0; ") << "the key has not been read";
    target.keys_queued = 0;
    player.poll(target);
    EXPECT_EQ(target.log, "key 315@0; pointer 5 6@0; ");
    target.unread = false;
    player.poll(target);
    EXPECT_EQ(target.log, "key 315@0; pointer 5 6@0; down 0@0; ");
    target.unread = false;
    player.poll(target);
    // A shot does not wait for itself: the key after it goes out at once.
    EXPECT_EQ(target.log, "key 315@0; pointer 5 6@0; down 0@0; up 0@0; ");
    target.unread = false;
    player.poll(target);
    EXPECT_EQ(target.log,
              "key 315@0; pointer 5 6@0; down 0@0; up 0@0; shot a.png line 4@0; key 120@0; ");
    // Finished means that all events have been handed out, not that they were read: the last key
    // is still queued here.
    EXPECT_TRUE(player.finished());
}

TEST_F(Playing, UnreadMouseEventsLapseAfterTheirPatience) {
    play("pointer 1 1\npointer 2 2\n");
    player.poll(target);
    // Polls at ticks 1 to 7 with the pointer still unread and gets nothing new; the tick after the
    // loop makes it 8, the patience, and the second pointer goes out.
    for (long t = 1; t < ScriptPlayer::mouse_patience; ++t) {
        player.tick();
        player.poll(target);
    }
    EXPECT_EQ(target.log, "pointer 1 1@0; ");
    player.tick();
    player.poll(target);
    EXPECT_EQ(target.log, "pointer 1 1@0; pointer 2 2@8; ");
}

TEST_F(Playing, WaitsHoldTheNextEventForTheirTicks) {
    play("wait 3\npress right 2\nkey Esc\n");
    // Each round is one tick in which the program reads the mouse after the poll. The first wait
    // ends at 3, and the 2 ticks of the press count from there, so the release comes at 5. It is
    // read only after that poll, which leaves Esc for the poll at 6.
    for (int i = 0; i < 8; ++i) {
        player.poll(target);
        target.unread = false;
        player.tick();
    }
    EXPECT_EQ(target.log, "down 1@3; up 1@5; key 27@6; ");
}

TEST_F(Playing, BlockingForAKeyJumpsTheClockToTheNextEvent) {
    play("wait 500\npointer 3 3\nkey a\nwait 40\nkey b\n");
    // No tick() is called in this test: wait_for_key moves the clock itself, to 500 for the wait
    // and then by the patience of 8 to 508, where the key goes out.
    player.wait_for_key(target);
    // The pointer is not read while the program waits for a key, so it lapses after its
    // patience rather than holding the key back for ever.
    EXPECT_EQ(target.log, "pointer 3 3@500; key 97@508; ");
    target.keys_queued = 0;
    player.wait_for_key(target);
    // The wait of 40 counts from the tick at which the first key was given: 508 + 40 = 548.
    EXPECT_EQ(target.log, "pointer 3 3@500; key 97@508; key 98@548; ");
    EXPECT_EQ(player.now(), 548);
}

TEST_F(Playing, EndKeysComeInTurnOncePerEmptyQueue) {
    play("key F1\n");
    // The values 0 and 600 are no keys the target can be given, and they must be passed over
    // without using up a turn: the third round is back at Ctrl+End.
    target.set_end_keys({keys::extended(keys::ctrl_end), keys::escape, 0, 600});
    player.poll(target);
    target.keys_queued = 0;
    EXPECT_TRUE(player.finished());
    for (int i = 0; i < 3; ++i) {
        player.poll(target);
        player.poll(target);  // still queued: nothing more
        target.keys_queued = 0;
    }
    // Ctrl+End goes out as End with Ctrl held, so shift_state agrees with the key.
    EXPECT_EQ(target.log, "key 315@0; key 335/4@0; key 27@0; key 335/4@0; ");
}

// No end keys are set here, so Escape is what a target gets by default; without it a program
// blocking for a key would wait for ever.
TEST_F(Playing, NoScriptMeansEscapeAtOnce) {
    play("");
    player.wait_for_key(target);
    EXPECT_EQ(target.log, "key 27@0; ");
}

// Two screens of one program on one player: each event goes to the screen that looks for
// input next, the clock is one, and each screen is given its own end-of-script keys.
TEST_F(Playing, ScreensShareEventsAndClockButKeepTheirEndKeys) {
    Recorder console;
    console.player = &player;
    console.set_end_keys({keys::escape});
    target.set_end_keys({keys::space});
    play("key F10\nwait 3\nkey h\n");
    // The console takes F10. The target asks next, so it gets h, after the wait has moved the
    // shared clock to 3; from then on the script has run out and each screen gets its own end key.
    player.wait_for_key(console);
    console.keys_queued = 0;
    player.wait_for_key(target);
    target.keys_queued = 0;
    EXPECT_EQ(console.log, "key 324@0; ");
    EXPECT_EQ(target.log, "key 104@3; ");
    player.wait_for_key(target);
    target.keys_queued = 0;
    player.wait_for_key(console);
    // A key one screen has not read does not hold up the other, which the program reads now.
    player.wait_for_key(target);
    EXPECT_EQ(target.log, "key 104@3; key 32@3; key 32@3; ");
    EXPECT_EQ(console.log, "key 324@0; key 27@3; ");
}

// The session player: started by the first headless backend to open, joined as it stands by
// the others, started again (with the script named then) once all have left.
TEST(ScriptSession, OneScriptForAllOpenBackendsStartedAgainOnceAllHaveLeft) {
    test::ScratchDir dir;
    ASSERT_TRUE(test::write_file(dir.file("one.txt"), "key a\nkey b\n"));
    ASSERT_TRUE(test::write_file(dir.file("two.txt"), "key c\n"));
    ASSERT_TRUE(test::write_file(dir.file("bad.txt"), "key NoSuchKey\n"));
    Recorder first, second;
    std::string error;
    set_script_path(dir.file("one.txt"));
    ScriptPlayer* player = join_script_session(error);
    ASSERT_NE(player, nullptr) << error;
    first.player = second.player = player;
    player->wait_for_key(first);
    player->tick();
    // The session has two members from the next join on, and it takes two calls of
    // leave_script_session to end it.
    set_script_path(dir.file("two.txt"));  // a session under way plays on in its script
    EXPECT_EQ(join_script_session(error), player);
    first.keys_queued = 0;
    // The second recorder asks for input now, so it gets the script's second key, at tick 1
    // because of the tick() above.
    player->wait_for_key(second);
    EXPECT_EQ(first.log + second.log, "key 97@0; key 98@1; ");
    leave_script_session();
    leave_script_session();

    EXPECT_EQ(join_script_session(error), player);
    // The new session starts its clock from 0 again, although the player is the same object.
    EXPECT_EQ(player->now(), 0);
    EXPECT_EQ(player->name(), dir.file("two.txt"));
    leave_script_session();

    set_script_path(dir.file("bad.txt"));
    // A failed join is not paired with a leave; the next join below starts a session as usual.
    EXPECT_EQ(join_script_session(error), nullptr);
    EXPECT_NE(error.find("bad.txt:1:"), std::string::npos) << error;
    // Both sources of a name have to be empty for a session without a script, which is finished
    // from the start and named "(none)".
    set_script_path("");
    const test::EnvironmentVariable no_script("ZOTA_SCRIPT", std::nullopt);
    ASSERT_NE(join_script_session(error), nullptr);
    EXPECT_TRUE(player->finished());
    EXPECT_EQ(player->name(), "(none)");
    leave_script_session();
}

// The guards end programs that do not leave; they exit, so they run in a child process.
TEST(ScriptGuard, ProgramsThatDoNotLeaveEndWithStatusThree) {
    test::ScratchDir dir;
    ASSERT_TRUE(test::write_file(dir.file("s.txt"), "key F1\n"));
    // The program ended with a replacement of KEPT under way leaves the old file and no
    // temporary one.
    ASSERT_TRUE(test::write_file(dir.file("KEPT"), "old"));
    // The mode is pasted into a shell command, so "--ignore-keys KEPT" arrives as two arguments;
    // why is the part of the message that tells the two guards apart.
    struct Case {
        const char* mode;
        const char* why;
    };
    const Case cases[] = {
        {"--ignore-keys", "although it has been given its end-of-script keys"},
        {"--watch-mouse", "although it has gone on reading input"},
        {"--ignore-keys KEPT", "although it has been given its end-of-script keys"},
    };
    for (const Case& c : cases) {
        // The child runs inside the scratch directory so that the script can be named as plain
        // s.txt, the name its message must repeat. Its error stream is joined to the output to be
        // searched too.
        const test::RunResult r = test::run("cd " + dir.path() + " && " + ZOTA_SCENE_PROGRAM +
                                            " --script s.txt " + c.mode + " 2>&1");
        EXPECT_EQ(r.status, 3) << c.mode << ": " << r.output;
        EXPECT_NE(r.output.find("the script s.txt has run out, but the program has not left"),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find(c.why), std::string::npos) << r.output;
        EXPECT_EQ(test::read_file(dir.file("KEPT")), "old") << c.mode;
        std::error_code ec;
        int names = 0;
        // Counts directory entries with the error_code forms, so a failure ends the loop and shows
        // as a wrong count instead of an exception. A temporary file left behind would make it 3.
        for (auto it = std::filesystem::directory_iterator(dir.path(), ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            ++names;
        EXPECT_EQ(names, 2) << c.mode << ": only s.txt and KEPT";
    }
}

}  // namespace
}  // namespace zota::platform
