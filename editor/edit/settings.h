#pragma once
// "Set": the editor's numeric settings, kept in the constants and so saved with CONSTS5.DBD:
// the drawing resolution, the text spacing ratio, the double-click and position-report ticks,
// the mouse multipliers, the automatic backup time and the lists of working and dot grids.
// Every question offers the current value; each answer is brought into its range as it is
// stored. Esc at any question ends the command, the answers given before it staying.
namespace zota::editor {

struct Editor;

// Which of the two grid lists ask_grid_list edits.
enum class GridList { working, dot };

// "No. of Working Grids ?" (or "No. of Dot Grids ?"), limited to 1..10 and stored as the
// list's count; then "Working Grid ?" ("Dot Grid ?") for each spacing of the list in physical
// units, asked again until |answer| is 1..4,194,304 basic units, and stored truncated to whole
// basic units. False when a question was cancelled (what was stored before stays).
[[nodiscard]] bool ask_grid_list(Editor& e, GridList list);

// The questions in order, each answer stored at once: "Drawing Resolution ?" (at least 10),
// "Text Spacing Ratio ?" (0.5..2.0), "Double Click Ticks ?" (negative becomes 0), "Position
// Report Ticks ?" (its absolute value), "X Mickey Multiplier ?" and "Y Mickey Multiplier ?" (as
// given, within the range of a stored real), "Auto Backup Time ?" (at least 10 minutes), then
// the working grids and, unless cancelled, the dot grids. False when a question was cancelled.
bool edit_settings(Editor& e);

// The handler of "Set": edit_settings, then what depends on the settings is brought up to date
// (the automatic backup's time, the pointer's multipliers, the dot grid on the screen).
int settings_command(Editor& e);

}  // namespace zota::editor
