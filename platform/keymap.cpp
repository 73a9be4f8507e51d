/*
 * Turns a key and the modifiers held with it into one key number, and back again. A window key
 * enters through key_from_host, which looks up its base number in host_keys and hands it to
 * fold_key together with the bits that shift_from_host made. fold_key and unfold_key read the same
 * tables (modified_keys, modified_plain_keys and letter_scan), so a changed entry alters both
 * directions at once. The tables are constant and nothing is kept between calls.
 */
#include "platform/keymap.h"

#include <SDL2/SDL_keycode.h>

#include <iterator>

#include "platform/keys.h"

namespace zota::platform {

namespace {

// The forms of an extended key with its modifiers, as the scan codes a PC keyboard gives.
struct ModifiedKey {
    // Bare scan codes; fold_key adds the 256. A form equal to `plain`, as in Shift+Up, means that
    // modifier changes nothing.
    std::uint8_t plain, shift, ctrl, alt;
    bool grey;
};

constexpr ModifiedKey modified_keys[] = {
    {59, 84, 94, 104, false},
    {60, 85, 95, 105, false},
    {61, 86, 96, 106, false},
    {62, 87, 97, 107, false},
    {63, 88, 98, 108, false},
    {64, 89, 99, 109, false},
    {65, 90, 100, 110, false},
    {66, 91, 101, 111, false},
    {67, 92, 102, 112, false},
    {68, 93, 103, 113, false},
    {keys::f11, 135, 137, 139, false},
    {keys::f12, 136, 138, 140, false},
    {keys::up, keys::up, 141, 152, true},
    {keys::down, keys::down, 145, 160, true},
    {keys::left, keys::left, keys::ctrl_left, 155, true},
    {keys::right, keys::right, keys::ctrl_right, 157, true},
    {keys::home, keys::home, keys::ctrl_home, 151, true},
    {keys::end, keys::end, keys::ctrl_end, 159, true},
    {keys::page_up, keys::page_up, keys::ctrl_page_up, 153, true},
    {keys::page_down, keys::page_down, keys::ctrl_page_down, 161, true},
    {keys::insert, keys::insert, 146, 162, true},
    {keys::del, keys::del, 147, 163, true},
};

// Scan codes of the letter keys a..z, for Alt with a letter.
constexpr std::uint8_t letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr int alt_digit_1 = 120;  // Alt+1..Alt+9 are 120..128, Alt+0 is 129

// Plain keys that become something else with a modifier.
struct ModifiedPlainKey {
    std::uint8_t code;
    std::int16_t shift, ctrl, alt;  // key numbers; -1 keeps the plain code
};
// The forms are whole key numbers here, unlike modified_keys: 127 is a character, extended(14) a
// scan code with 256 added.
constexpr ModifiedPlainKey modified_plain_keys[] = {
    {keys::tab, keys::extended(keys::shift_tab), keys::extended(148), keys::extended(165)},
    {keys::enter, -1, keys::ctrl_enter, keys::extended(28)},
    {keys::backspace, -1, 127, keys::extended(14)},
    {keys::escape, -1, -1, keys::extended(1)},
    {'-', -1, 31, keys::extended(130)},
    {'=', -1, -1, keys::extended(131)},
};

constexpr unsigned any_shift = keys::shift_left | keys::shift_right;

bool held(unsigned shift, unsigned bits) {
    return (shift & bits) != 0;
}
bool is_letter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
int lower(int c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// Window keys that are not text, as their base key numbers.
struct HostKey {
    SDL_Keycode host;
    int key;
    bool number_pad;  // a cursor key only while Num Lock is off
};
constexpr HostKey host_keys[] = {
    {SDLK_RETURN, keys::enter, false},
    {SDLK_KP_ENTER, keys::enter, false},
    {SDLK_ESCAPE, keys::escape, false},
    {SDLK_TAB, keys::tab, false},
    {SDLK_BACKSPACE, keys::backspace, false},
    {SDLK_F1, keys::extended(59), false},
    {SDLK_F2, keys::extended(60), false},
    {SDLK_F3, keys::extended(61), false},
    {SDLK_F4, keys::extended(62), false},
    {SDLK_F5, keys::extended(63), false},
    {SDLK_F6, keys::extended(64), false},
    {SDLK_F7, keys::extended(65), false},
    {SDLK_F8, keys::extended(66), false},
    {SDLK_F9, keys::extended(67), false},
    {SDLK_F10, keys::extended(68), false},
    {SDLK_F11, keys::extended(keys::f11), false},
    {SDLK_F12, keys::extended(keys::f12), false},
    {SDLK_UP, keys::extended(keys::up), false},
    {SDLK_DOWN, keys::extended(keys::down), false},
    {SDLK_LEFT, keys::extended(keys::left), false},
    {SDLK_RIGHT, keys::extended(keys::right), false},
    {SDLK_HOME, keys::extended(keys::home), false},
    {SDLK_END, keys::extended(keys::end), false},
    {SDLK_PAGEUP, keys::extended(keys::page_up), false},
    {SDLK_PAGEDOWN, keys::extended(keys::page_down), false},
    {SDLK_INSERT, keys::extended(keys::insert), false},
    {SDLK_DELETE, keys::extended(keys::del), false},
    {SDLK_KP_8, keys::extended(keys::up), true},
    {SDLK_KP_2, keys::extended(keys::down), true},
    {SDLK_KP_4, keys::extended(keys::left), true},
    {SDLK_KP_6, keys::extended(keys::right), true},
    {SDLK_KP_7, keys::extended(keys::home), true},
    {SDLK_KP_1, keys::extended(keys::end), true},
    {SDLK_KP_9, keys::extended(keys::page_up), true},
    {SDLK_KP_3, keys::extended(keys::page_down), true},
    {SDLK_KP_0, keys::extended(keys::insert), true},
    {SDLK_KP_PERIOD, keys::extended(keys::del), true},
};

}  // namespace

// Alt, Ctrl and Shift are tried in that order and the first one held decides alone: F2 (256 + 60)
// with Ctrl and Shift gives 256 + 95, the Ctrl form.
int fold_key(int key, unsigned shift, bool& grey) {
    grey = false;
    if (key > 256 && key <= 511) {
        const int scan = key - 256;
        for (const ModifiedKey& k : modified_keys) {
            if (k.plain != scan) continue;
            int folded = k.plain;
            if (held(shift, keys::alt))
                folded = k.alt;
            else if (held(shift, keys::ctrl))
                folded = k.ctrl;
            else if (held(shift, any_shift))
                folded = k.shift;
            // Depends on the modifier, not on whether the code changed: Shift+Up keeps its code
            // and is grey, Alt+Up becomes 256 + 152 and is not.
            grey = k.grey && !held(shift, keys::alt);
            return keys::extended(folded);
        }
        // An extended key without a row, such as the already folded 256 + 85, keeps its number
        // whatever is held.
        return key;
    }
    if (key < 1 || key > 255) return key;
    // These rows must come before the general rules below: Ctrl with '-' gives 31 here, while the
    // general Ctrl rule would leave it unchanged.
    for (const ModifiedPlainKey& k : modified_plain_keys) {
        if (k.code != key) continue;
        int folded = -1;
        if (held(shift, keys::alt))
            folded = k.alt;
        else if (held(shift, keys::ctrl))
            folded = k.ctrl;
        else if (held(shift, any_shift))
            folded = k.shift;
        // -1 covers both no modifier held and a form the key lacks, so Shift+Enter stays 13.
        return folded < 0 ? key : folded;
    }
    if (held(shift, keys::alt)) {
        // Lowering first keeps the index in 0..25 for both cases: 'x' and 'X' reach entry 23, scan
        // code 45, and give 301.
        if (is_letter(key)) return keys::extended(letter_scan[lower(key) - 'a']);
        if (key >= '1' && key <= '9') return keys::extended(alt_digit_1 + key - '1');
        if (key == '0') return keys::extended(alt_digit_1 + 9);
        return key;
    }
    if (held(shift, keys::ctrl)) return is_letter(key) ? lower(key) - 'a' + 1 : key;
    if (held(shift, any_shift) && key >= 'a' && key <= 'z') return key - 'a' + 'A';
    return key;
}

// Searches the tables in turn, and the first match wins. The outputs are set before the range
// check, so they hold `key` and 0 even when the result is false. A Shift form is reported as
// shift_left, whichever side was pressed.
bool unfold_key(int key, int& base, unsigned& modifier) {
    base = key;
    modifier = 0;
    if (key < 1 || key > 511 || key == 256) return false;
    if (key < 256) {
        for (const ModifiedPlainKey& k : modified_plain_keys) {
            if (key == k.code) return true;
            const std::int16_t forms[3] = {k.shift, k.ctrl, k.alt};
            const unsigned bits[3] = {keys::shift_left, keys::ctrl, keys::alt};
            for (int i = 0; i < 3; ++i) {
                if (forms[i] != key) continue;
                base = k.code;
                modifier = bits[i];
                return true;
            }
        }
        // Gets only the codes that no row above claimed: 8, 9 and 13 are base keys and 10 is
        // Ctrl+Enter, so 1 becomes Ctrl+a but 10 does not become Ctrl+j.
        if (key >= 1 && key <= 26) {
            base = 'a' + key - 1;
            modifier = keys::ctrl;
        }
        // Other characters are their own base key; 'A' comes back as 'A' without a Shift.
        return true;
    }
    const int scan = key - 256;
    for (const ModifiedKey& k : modified_keys) {
        // Has to precede the search of the forms: Up and Shift+Up share code 72, and the other
        // order would name a plain Up as Shift+Up.
        if (scan == k.plain) return true;
        const std::uint8_t forms[3] = {k.shift, k.ctrl, k.alt};
        const unsigned bits[3] = {keys::shift_left, keys::ctrl, keys::alt};
        for (int i = 0; i < 3; ++i) {
            if (forms[i] != scan) continue;
            base = keys::extended(k.plain);
            modifier = bits[i];
            return true;
        }
    }
    // Compares the whole key number, not the scan code, because this table stores its forms with
    // the 256 included: 271 is Shift+Tab.
    for (const ModifiedPlainKey& k : modified_plain_keys) {
        const std::int16_t forms[3] = {k.shift, k.ctrl, k.alt};
        const unsigned bits[3] = {keys::shift_left, keys::ctrl, keys::alt};
        for (int i = 0; i < 3; ++i) {
            if (forms[i] != key) continue;
            base = k.code;
            modifier = bits[i];
            return true;
        }
    }
    for (int i = 0; i < 26; ++i) {
        if (letter_scan[i] != scan) continue;
        base = 'a' + i;
        modifier = keys::alt;
        return true;
    }
    if (scan >= alt_digit_1 && scan <= alt_digit_1 + 9) {
        // Alt+0 follows Alt+9 in the numbering: scan code 129 gives '0', and 122 gives '1' + 2,
        // which is '3'.
        base = scan == alt_digit_1 + 9 ? '0' : '1' + scan - alt_digit_1;
        modifier = keys::alt;
        return true;
    }
    return false;
}

unsigned shift_from_host(unsigned host_modifiers) {
    unsigned shift = 0;
    if (host_modifiers & KMOD_LSHIFT) shift |= keys::shift_left;
    if (host_modifiers & KMOD_RSHIFT) shift |= keys::shift_right;
    // KMOD_CTRL and KMOD_ALT cover the left and right keys, which share one bit here; only Shift
    // keeps its sides apart.
    if (host_modifiers & KMOD_CTRL) shift |= keys::ctrl;
    if (host_modifiers & KMOD_ALT) shift |= keys::alt;
    return shift;
}

int key_from_host(int host_key, unsigned shift, bool num_lock) {
    for (const HostKey& k : host_keys) {
        if (k.host != host_key) continue;
        // With Num Lock on, the key is left to text input: SDL's number pad codes lie far above
        // 126, so leaving the loop ends in the final return of 0.
        if (k.number_pad && num_lock) break;
        return fold_key(k.key, shift);
    }
    // Printable keys: SDL names them by their unshifted character. Without Ctrl or Alt the
    // character comes as text input, shaped by the host's layout.
    if (host_key >= 32 && host_key <= 126 && held(shift, keys::ctrl | keys::alt)) {
        // Ctrl with the A key arrives as 'a' and folds to 1.
        const int folded = fold_key(host_key, shift);
        // Ctrl or Alt that changes nothing (Ctrl+7) gives nothing here, so the text input
        // that may follow is not read twice.
        return folded == host_key ? 0 : folded;
    }
    return 0;
}

}  // namespace zota::platform
