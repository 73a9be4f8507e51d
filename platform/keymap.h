#pragma once
// Key numbers as a PC keyboard gives them, shared by both screens, the window backends and
// the scripts. A key is named by its base key (a character, or 256 + the scan code of the
// unmodified extended key) and the shift bits held with it; `fold_key` turns that pair into
// the one number the program reads, the way the keyboard itself did: Shift+F2 is scan code
// 85, Ctrl+End 117, Ctrl+Enter the character 10, Alt+X scan code 45, Ctrl+A the character 1.
// Key numbers are as zota::keys::extended() numbers them (1..255 plain, 256 + scan code).
#include <cstdint>

namespace zota::platform {

// The number a key gives with the modifiers in `shift` (zota::keys shift bits). Alt wins over
// Ctrl, Ctrl over Shift; a modifier that does not change the key (Shift+Up, Ctrl+7) leaves it
// as it is, to be seen through shift_state(). `grey` is set for the keys of the separate
// cursor block (arrows, Home, End, PgUp, PgDn, Ins, Del, alone or with Shift or Ctrl), which
// the text console prefixes with 224 instead of 0. Numbers outside 1..511 come back as given.
int fold_key(int key, unsigned shift, bool& grey);
inline int fold_key(int key, unsigned shift) {
    bool grey = false;
    return fold_key(key, shift, grey);
}

// The reverse for naming: the base key and modifier of a folded number (Shift+F2 for 85,
// Ctrl+a for 1, Alt+Enter for 256 + 28). A number that is its own base key gives itself and
// no modifier. False for 0, numbers above 511 and scan codes no key gives.
bool unfold_key(int key, int& base, unsigned& modifier);

// The shift bits for a window system's modifier state (SDL's KMOD_* bits).
unsigned shift_from_host(unsigned host_modifiers);

// What a key pressed in a window gives: `host_key` is SDL's key code (SDLK_*), `shift` the
// bits of shift_from_host. Returns the folded key number, or 0 when the key gives nothing by
// itself: a modifier alone, an unknown key, or a printable character without Ctrl or Alt,
// which arrives as text input instead (so the host's keyboard layout is respected).
// `num_lock` selects digits or cursor keys for the number pad.
int key_from_host(int host_key, unsigned shift, bool num_lock);

}  // namespace zota::platform
