#pragma once
// Running drawing-menu commands: the handler of each command code, running the current
// command at the top level of the drawing level, choosing a command while another waits for a
// point (a transparent one runs at once and the waiting goes on; any other cancels the
// waiting command), and the wait for a point itself with every key and both mouse buttons.
#include <string>
#include <vector>

#include "editor/display/pointer.h"

namespace zota::editor {

struct Editor;

// A command's handler: takes the editor and returns 0 (the loops look at `cancelled`).
using CommandHandler = int (*)(Editor&);

struct HandlerBinding {
    int code;  // menu * 256 + entry; entries 15..31 bound in menu 1 serve both menus
    CommandHandler handler;
};

// The handler of a command code, or null when the command has none in this program (its
// entry is shown and may be chosen; the drawing level then waits for the next choice).
// Handlers installed with install_handler take precedence.
CommandHandler handler_for(const Editor& e, int code);
// Installs (or replaces) the handler of one code for this editor, for programs and tests
// that add commands of their own.
void install_handler(Editor& e, int code, CommandHandler handler);
// The built-in bindings, for the tests that walk them.
const std::vector<HandlerBinding>& built_in_handlers();

// Runs e.current_command as the drawing-level loop does: its flags become the command state,
// a repeating command not chosen by key becomes the repeated command, text mode follows the
// repeated command, then the handler runs.
void run_top_level_command(Editor& e);

// A command chosen (by the menu or by key, with the binding's answers) while the current one
// waits for a point. A transparent command runs at once, with the waiting command's state
// saved and put back afterwards; true then (the waiting goes on, unless the transparent
// command itself cancelled everything). Any other command cancels the waiting one: it
// becomes current_command and false is returned.
bool choose_while_waiting(Editor& e, int code, bool by_key, std::vector<std::string> answers);

// The result of waiting for a point.
enum class PointWait { point, cancelled };

// Waits for a point of the current command: first from a function-key binding's answers (two
// words, x then y in physical units), else from the user. `suffix` is the point prompt shown
// after the command's name on the command row (" (Pt.1)"). On `point`, `out` holds the world
// point (snapped by the grid rules for a click, as typed for keyboard coordinates).
PointWait wait_for_point(Editor& e, const std::string& suffix, WorldPoint& out);

// For a command without a handler of its own: waits, ignoring points, until another command
// is chosen or the wait is cancelled.
void wait_for_next_choice(Editor& e);

// Per-command state reset by the drawing-level loop after every command.
void reset_command_state(Editor& e);

// Automatic backup: clock ticks per minute of auto_backup_minutes.
constexpr long ticks_per_minute = 1091;

}  // namespace zota::editor
