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
//
// Example, opening cell INV, zooming in and saving a picture before the program leaves:
//
//   type INV
//   key Enter
//   wait 5
//   pointer 320 240
//   click left
//   key Shift+F2
//   shot inv.png
#include <cstdint>
#include <string>
#include <vector>

namespace zota::platform {

enum class ScriptOp : std::uint8_t { key, pointer, cell, world, press, release, wait, shot };

struct ScriptEvent {
    ScriptOp op = ScriptOp::wait;
    int key = 0;         // key: code as zota::keys::extended() numbers it
    unsigned shift = 0;  // key: zota::keys shift bits held with it
    long x = 0, y = 0;   // pointer, cell, world; wait: x = ticks
    int button = 0;      // press, release: 0 left, 1 right
    std::string text;    // shot: file name
    int line = 0;        // line number in the script, for messages
};

// Parses a whole script (lines end in LF or CR LF; text is UTF-8, turned into code page 437
// characters). On a bad line returns false and sets `error` to "FILE:LINE: message"; nothing
// is run from a script with an error. "click" becomes press and release events, "press"
// press, wait and release, "type" and "line" one key event per character.
[[nodiscard]] bool parse_script(const std::string& text, const std::string& file_name,
                                std::vector<ScriptEvent>& events, std::string& error);
// Reads and parses a script file; false with `error` set ("FILE: cannot be read", or the
// parse error) when it cannot be used.
[[nodiscard]] bool load_script(const std::string& path, std::vector<ScriptEvent>& events,
                               std::string& error);

// Maps a key name of the script format (without modifiers) to its key number; 0 when unknown.
// Named keys are matched without regard to case ("enter", "PgUp"); a single character (or one
// UTF-8 character of code page 437) is itself, case and all.
int key_from_name(const std::string& name);
// The script name of a key number with its shift bits ("Shift+F2", "a", "Enter"). A folded
// number is named by the keys that give it (85 is "Shift+F2", 1 is "Ctrl+a"); empty when no
// key gives the number.
std::string name_of_key(int key, unsigned shift);

// Takes "--script FILE" (or "--script=FILE") out of argv and remembers FILE for script_path().
// Returns script_path(). A "--script" without a file name ends the program with a message on
// standard error and exit status 2. Every program calls this first.
std::string take_script_argument(int& argc, char** argv);
// The script of this run: the one taken from the command line, else ZOTA_SCRIPT, else empty.
std::string script_path();
// Names the script of this run as --script does; an empty path forgets it (ZOTA_SCRIPT then
// counts again).
void set_script_path(const std::string& path);

}  // namespace zota::platform
