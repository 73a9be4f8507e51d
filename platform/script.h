#pragma once
// Input scripts: the one text format that drives both the pixel screen and the text console
// in headless runs (and that users may keep as macros). One event per line:
//
//   # comment                 ignored, as are blank lines
//   key NAME                  one key: a character (a, Z, 7, +), Enter, Esc, Tab, Backspace,
//                             Space, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
//                             F1..F12, with any of the prefixes Shift+, Ctrl+, Alt+
//                             (key Ctrl+End, key Shift+F2, key Ctrl+Enter)
//   type TEXT                 the characters of TEXT as keys (the rest of the line, as is)
//   line TEXT                 TEXT followed by Enter
//   pointer X Y               move the mouse to pixel (X, Y) of the pixel screen
//   cell COLUMN ROW           move the mouse to the text cell (1-based; its pixel centre on the
//                             pixel screen, its 640 x 200 position on the text console)
//   world X Y                 move the mouse to the drawing point (X, Y) in basic units, as
//                             the running program maps it to the screen
//   click left|right [N]      press and release a button (N times, default 1)
//   press left|right TICKS    hold a button down for TICKS clock ticks, then release it
//   wait TICKS                let TICKS clock ticks pass before the next event
//   shot FILE                 save the screen: a PNG of the pixel screen, or a text dump of
//                             the console (FILE) with its colours beside it (FILE.colours)
//
// Events after a wait are due when the virtual clock reaches them. When the script runs out,
// the program receives its end-of-script keys (the keys that save and leave) again and again.
#include <cstdint>
#include <string>
#include <vector>

namespace zota::platform {

enum class ScriptOp : std::uint8_t { key, pointer, cell, world, press, release, wait, shot };

struct ScriptEvent {
    ScriptOp op = ScriptOp::wait;
    int key = 0;           // key: code as zota::keys::extended() numbers it
    unsigned shift = 0;    // key: zota::keys shift bits held with it
    long x = 0, y = 0;     // pointer, cell, world; wait: x = ticks
    int button = 0;        // press, release: 0 left, 1 right
    std::string text;      // shot: file name
    int line = 0;          // line number in the script, for messages
};

// Parses a whole script. On an unknown line returns false and sets `error` to
// "FILE:LINE: message"; nothing is run from a script with an error.
bool parse_script(const std::string& text, const std::string& file_name,
                  std::vector<ScriptEvent>& events, std::string& error);

// Maps a key name of the script format (without modifiers) to its key number; 0 when unknown.
int key_from_name(const std::string& name);
// The script name of a key number with its shift bits ("Shift+F2", "a", "Enter").
std::string name_of_key(int key, unsigned shift);

// Takes "--script FILE" out of argv (and reads ZOTA_SCRIPT when it is absent). Returns the
// script path, or an empty string. Every program calls this first.
std::string take_script_argument(int& argc, char** argv);

}  // namespace zota::platform
