#pragma once
// The editor program from start to exit.
#include <string>

namespace zota::editor {

struct Editor;

// The start-up checks and loads, in their order. On a failure its message is printed on the
// text console (standard output) and false returned; nothing is written then except a
// missing CONSTS5.DBD, which is written with its defaults on the way. A missing CELLS5.DBD is
// written empty at the end; a damaged one ends the start-up and stays as it is.
[[nodiscard]] bool start_editor(Editor& e);

// The whole program: start-up, the cell level (opening the command-line cell at once when it
// is in the directory) and the exit. Returns the exit status: 0, or 1 after a start-up
// failure, when the active cell could not be saved at Ctrl+End (or the end of a script), or
// when a file could not be written on the way out.
int run_editor(int argc, char** argv);

// The start-up failure messages, in the order of the checks.
namespace startup_message {
constexpr const char* interrupt = "\nUnable to Disable Ctrl+C!";
constexpr const char* form_missing = "\nFORM.DBD file is Missing!";
constexpr const char* constants_incorrect = "\nCONSTS5.DBD file is Incorrect!";
constexpr const char* font = "\nText Font File is Incorrect or Missing!";
constexpr const char* mouse = "\nMouse Failed!";
constexpr const char* no_vga = "\nYou need VGA to run this!";
constexpr const char* video = "\nVideo Failed!";
// CELLS5.DBD could not be read whole (cut short, a field that is no number, text after the
// last cell), or a missing one could not be written.
constexpr const char* directory_incorrect = "\nCELLS5.DBD file is Incorrect!";
}  // namespace startup_message

}  // namespace zota::editor
