/*
 * Checks the key mapping in both directions: SDL key codes with modifiers go to the numbers a
 * program reads, and those numbers go to script names and back. A table of host keys drives the
 * main round trip, through key_from_host, name_of_key, parse_script and fold_key in that order, so
 * a mismatch at one step shows against the same expected number. The remaining tests cover keys
 * that must give nothing, the modifier bits, the inverse pair unfold_key and fold_key, and the
 * order in which modifiers win. A result of 0 stands for no key throughout.
 */
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/keymap.h"
#include "platform/keys.h"
#include "platform/script.h"

namespace zota::platform {
namespace {

using keys::extended;
constexpr unsigned shift = keys::shift_left;
constexpr unsigned ctrl = keys::ctrl;
constexpr unsigned alt = keys::alt;

// A key pressed in a window, what the program reads for it, and the name a script uses.
struct HostCase {
    int host;
    unsigned modifiers;
    // False in each row of the table; the number pad with Num Lock on is tried among the keys that
    // give nothing.
    bool num_lock;
    // Numbers made by extended() are those a program reads as two bytes, 0 and then the code; the
    // others are read as one byte.
    int key;
    // Belongs to the number, not to the host key: the pad's 8 gives the same number as the Up key
    // and so is named Up as well.
    const char* name;
};

// The first and last function keys pin down each run of ten: F1 to F10 are 59 to 68, with Shift up
// to 93, with Ctrl 94 to 103 and with Alt 104 to 113. F11 and F12 lie apart, from 133.
constexpr HostCase host_cases[] = {
    {SDLK_F1, 0, false, extended(59), "F1"},
    {SDLK_F10, 0, false, extended(68), "F10"},
    {SDLK_F2, shift, false, extended(85), "Shift+F2"},
    {SDLK_F10, shift, false, extended(93), "Shift+F10"},
    {SDLK_F1, ctrl, false, extended(94), "Ctrl+F1"},
    {SDLK_F10, ctrl, false, extended(103), "Ctrl+F10"},
    {SDLK_F1, alt, false, extended(104), "Alt+F1"},
    {SDLK_F10, alt, false, extended(113), "Alt+F10"},
    {SDLK_F11, 0, false, extended(133), "F11"},
    {SDLK_F12, ctrl, false, extended(138), "Ctrl+F12"},
    {SDLK_DELETE, 0, false, extended(83), "Del"},
    {SDLK_INSERT, 0, false, extended(82), "Ins"},
    {SDLK_HOME, 0, false, extended(71), "Home"},
    {SDLK_END, 0, false, extended(79), "End"},
    {SDLK_PAGEUP, 0, false, extended(73), "PgUp"},
    {SDLK_PAGEDOWN, 0, false, extended(81), "PgDn"},
    {SDLK_UP, 0, false, extended(72), "Up"},
    {SDLK_DOWN, 0, false, extended(80), "Down"},
    {SDLK_LEFT, 0, false, extended(75), "Left"},
    {SDLK_RIGHT, 0, false, extended(77), "Right"},
    {SDLK_END, ctrl, false, extended(117), "Ctrl+End"},
    {SDLK_HOME, ctrl, false, extended(119), "Ctrl+Home"},
    {SDLK_PAGEUP, ctrl, false, extended(132), "Ctrl+PgUp"},
    {SDLK_LEFT, ctrl, false, extended(115), "Ctrl+Left"},
    {SDLK_DELETE, alt, false, extended(163), "Alt+Del"},
    {SDLK_TAB, 0, false, keys::tab, "Tab"},
    {SDLK_TAB, shift, false, extended(15), "Shift+Tab"},
    {SDLK_RETURN, 0, false, keys::enter, "Enter"},
    {SDLK_KP_ENTER, 0, false, keys::enter, "Enter"},
    {SDLK_RETURN, ctrl, false, keys::ctrl_enter, "Ctrl+Enter"},
    {SDLK_RETURN, alt, false, extended(28), "Alt+Enter"},
    {SDLK_ESCAPE, 0, false, keys::escape, "Esc"},
    {SDLK_BACKSPACE, 0, false, keys::backspace, "Backspace"},
    {SDLK_BACKSPACE, ctrl, false, 127, "Ctrl+Backspace"},
    {SDLK_a, ctrl, false, 1, "Ctrl+a"},
    {SDLK_z, ctrl, false, 26, "Ctrl+z"},
    {SDLK_x, alt, false, extended(45), "Alt+x"},
    {SDLK_1, alt, false, extended(120), "Alt+1"},
    {SDLK_0, alt, false, extended(129), "Alt+0"},
    {SDLK_MINUS, ctrl, false, 31, "Ctrl+-"},
    {SDLK_KP_8, 0, false, extended(72), "Up"},
    {SDLK_KP_1, 0, false, extended(79), "End"},
    {SDLK_KP_PERIOD, 0, false, extended(83), "Del"},
};

TEST(Keymap, HostKeysGiveTheirPcCodesAndScriptNamesThatReadBack) {
    for (const HostCase& c : host_cases) {
        SCOPED_TRACE(c.name);
        const int key = key_from_host(c.host, c.modifiers, c.num_lock);
        EXPECT_EQ(key, c.key);
        const std::string name = name_of_key(key, 0);
        EXPECT_EQ(name, c.name);
        std::vector<ScriptEvent> events;
        std::string error;
        // The name must be accepted as the script language spells it, which ties name_of_key to
        // the parser; a stop here also keeps events[0] from being read when it does not exist.
        ASSERT_TRUE(parse_script("key " + name + "\n", "t", events, error)) << error;
        ASSERT_EQ(events.size(), 1u);
        // A script event holds its key and shift bits apart, so they are folded before comparing:
        // Shift+F2 has to come back as extended(85).
        EXPECT_EQ(fold_key(events[0].key, events[0].shift), c.key);
    }
}

TEST(Keymap, TextKeysAndLoneModifiersGiveNothingByThemselves) {
    // Printable keys without Ctrl or Alt arrive as text input, shaped by the host's layout;
    // with Num Lock on the number pad types digits the same way.
    const int none[][3] = {
        {SDLK_a, 0, 0},
        {SDLK_a, static_cast<int>(shift), 0},
        {SDLK_SPACE, 0, 0},
        {SDLK_7, static_cast<int>(ctrl), 0},
        {SDLK_KP_8, 0, 1},
        {SDLK_LSHIFT, static_cast<int>(shift), 0},
        {SDLK_LCTRL, static_cast<int>(ctrl), 0},
        {SDLK_CAPSLOCK, 0, 0},
    };
    // The third column is the Num Lock state. The pad's 8 gives 0 here with it on, while the table
    // above expects Up with it off.
    for (const auto& n : none)
        EXPECT_EQ(key_from_host(n[0], static_cast<unsigned>(n[1]), n[2] != 0), 0) << n[0];
}

// The two Shift keys keep separate bits, and the lock keys add none.
TEST(Keymap, HostModifiersBecomeShiftBits) {
    EXPECT_EQ(shift_from_host(KMOD_LSHIFT), keys::shift_left);
    EXPECT_EQ(shift_from_host(KMOD_RSHIFT), keys::shift_right);
    EXPECT_EQ(shift_from_host(KMOD_RCTRL | KMOD_LALT), keys::ctrl | keys::alt);
    EXPECT_EQ(shift_from_host(KMOD_NUM | KMOD_CAPS), 0u);
}

TEST(Keymap, EveryFoldedNumberUnfoldsToKeysThatFoldBackToIt) {
    // Walking all numbers finds any table entry that two keys share or that names a code the
    // folding cannot give.
    std::set<int> given;
    for (int key = 1; key <= 511; ++key) {
        int base = 0;
        unsigned modifier = 0;
        // Numbers that no key gives are skipped, so this loop alone would pass if unfold_key
        // refused them all; the list below rules that out.
        if (!unfold_key(key, base, modifier)) continue;
        EXPECT_EQ(fold_key(base, modifier), key) << key;
        given.insert(key);
    }
    const int must_name[] = {extended(59),
                             extended(84),
                             extended(94),
                             extended(104),
                             extended(113),
                             extended(117),
                             extended(15),
                             10,
                             1,
                             26,
                             'A',
                             '~',
                             200};
    for (int key : must_name)
        EXPECT_TRUE(given.count(key)) << key;
    // The refusals sit at the ends of both ranges: 0 and 256 are the plain and extended forms of
    // code 0, 511 is the last number walked above, and 512 is past it.
    int base = 0;
    unsigned modifier = 0;
    EXPECT_FALSE(unfold_key(0, base, modifier));
    EXPECT_FALSE(unfold_key(256, base, modifier));
    EXPECT_FALSE(unfold_key(256 + 255, base, modifier));
    EXPECT_FALSE(unfold_key(512, base, modifier));
}

TEST(Keymap, ModifiersRankAltOverCtrlOverShiftAndMarkTheCursorBlock) {
    // The same flag goes through the calls in turn, so the false after Alt+Up shows that a call
    // clears what Shift+Up had set.
    bool grey = false;
    // Code 60 is F2. With all three modifiers held Alt wins, 60 + 45 = 105; without Alt, Ctrl wins
    // over Shift, 60 + 35 = 95.
    EXPECT_EQ(fold_key(extended(60), shift | ctrl | alt, grey), extended(105));
    EXPECT_FALSE(grey);
    EXPECT_EQ(fold_key(extended(60), shift | ctrl, grey), extended(95));
    // Shift has no code of its own for a cursor key: the number stays as it was and the flag is
    // raised instead.
    EXPECT_EQ(fold_key(extended(keys::up), shift, grey), extended(keys::up));
    EXPECT_TRUE(grey);
    EXPECT_EQ(fold_key(extended(keys::up), alt, grey), extended(152));
    EXPECT_FALSE(grey);
    EXPECT_EQ(fold_key('a', shift), 'A');
    // Ctrl gives the same number for either case of a letter, while Shift leaves a digit alone. A
    // number beyond the folded range, such as 600, comes back unchanged.
    EXPECT_EQ(fold_key('A', ctrl), 1);
    EXPECT_EQ(fold_key('5', shift), '5');
    EXPECT_EQ(fold_key(600, ctrl), 600);
}

}  // namespace
}  // namespace zota::platform
