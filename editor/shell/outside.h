#pragma once
// Outside programs the editor starts: the help viewer, the interchange converters, the plot
// program, the hardcopy program and a typed shell command. Each runs through the command
// shell from the drawing directory while the editor waits.
#include <string>
#include <vector>

namespace zota::editor {

struct Editor;

// Runs a host command line (already mapped by sys::host_command, or typed for "DOS"): the
// pointer is hidden, the screen cleared and the dialog line no longer live; the program runs
// with the screen handed back to the text console. With `dos_pause` its output (standard
// output and error) is shown on the cleared screen, its last lines when there are more than
// fit; otherwise its standard error is taken. A non-zero result (or a program that could not
// be started) prints "Not Available! ", for the other programs followed by what they wrote
// on standard error (the shell's "not found"), which then stays until a key or about five
// seconds. With `dos_pause` "Press any key to Return to ZOTA ... " is printed and a key
// awaited. What was shown also goes to the editor's standard output or error. The screen
// comes back with the palette of VMODE= and the mouse reset. Returns the program's status
// (-1 when it could not be started). The caller redraws its screen.
int run_outside_program(Editor& e, const std::string& command_line, bool dos_pause);

// The suite form of a product command line, "\ZOTA5\PROG ARGS" with the drive prefix, as a
// host command line. Arguments must already be quoted where they come from typed answers.
std::string product_command(const std::string& program_and_arguments);

// The help viewer's command line for a topic ("%s\ZOTA5\ZHI.EXE %s"): the topic is one
// quoted argument, left out when empty.
std::string help_command_line(const std::string& topic);
// The topic under the pointer: the "Key Assignment" box of the second status row, the entry
// of the menu shown (cell-menu labels without their leading blanks), else the command help
// was chosen for; empty when none.
std::string help_topic(const Editor& e);
// F1 and "Help": starts the viewer on the topic; at the drawing level the screen is redrawn
// afterwards.
void show_help(Editor& e);

// Around an outside program that needs the memory (the shell command, the hardcopy program):
// the active cell is saved and the store's pages freed. False when the save failed ("File
// Error!" shown): the store then keeps the cell, which must not be reloaded from files that
// do not hold it.
[[nodiscard]] bool release_active_cell(Editor& e);
// After the program: when the cell was `released`, its geometry and, above rank 1, its
// instances are loaded again; then the whole drawing screen is redrawn, and a cell whose
// files could not be read shows "Unable to Load File(s)!" and is left without saving (the
// store holds part of it at most, its files hold it whole), one that was not released
// because its save failed "File Error!" again, since it is not on disk.
void return_to_active_cell(Editor& e, bool released);

// The editor's screen again after an outside program had it: the palette of VMODE=, a black
// screen, the mouse reset, and the cell files kept in memory forgotten (the program may have
// rewritten them).
void resume_editor_screen(Editor& e);

// The drawing menus' "DOS" and "Form".
int dos_command(Editor& e);
int form_command(Editor& e);

// "%s\ZOTA5\XFRIN %s . %s", "%s\ZOTA5\XFROUT . %s %s" and "%s\ZOTA5\%s %s %g %g %g" with
// every typed part quoted (the names answer split at blanks into one word per name).
std::string xfr_in_command_line(const std::string& path, const std::string& names);
std::string xfr_out_command_line(const std::string& path, const std::string& names);
std::string plot_command_line(const std::string& program, const std::string& cell, double cx,
                              double cy, double size);

}  // namespace zota::editor
