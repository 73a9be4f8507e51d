#pragma once
// The setup screen: the 15 fields at their places, edited one at a time, moved between with
// the arrow keys, Enter and the mouse; F1 help, F8 memory, F10 go, ESC exit.
#include <functional>
#include <string>

#include "extract/setup.h"

namespace zota::extract {

enum class SetupExit { exit, help, go };

// Runs the screen on the open console, starting at field 0, until F1, F10 or ESC. Leaving a
// field by any key normalises the setup and redraws every value; before returning the setup
// is normalised once more (so the run and the file hold what the screen shows) and written to
// ZOTACIR.SET. `memory_line` gives the text F8 shows.
SetupExit run_setup_screen(Setup& setup, const std::function<std::string()>& memory_line);

// Draws the whole screen with the values as they stand.
void draw_setup_screen(const Setup& setup);

// Where the navigation keys lead from field f: Left and Right to the previous or next field
// of the same row, Up and Down to the previous or next field of the same column, all
// wrapping round; Enter to the next field in table order.
int field_left(int f);
int field_right(int f);
int field_up(int f);
int field_down(int f);
int field_next(int f);
// The field whose label-and-value span holds the cell (column, row), or -1.
int field_at(int column, int row);

// One key typed into a field being edited: the first printable key replaces the value, except
// a space, which is appended; later ones are appended; a full value has its last character
// replaced. Backspace removes the last character, Del (extended 83) clears the value; both
// count as the start of editing, so that a key typed after them is appended. Returns false
// for a key that is no editing key.
bool edit_value(std::string& value, int max_length, bool& first_key, int key);

}  // namespace zota::extract
