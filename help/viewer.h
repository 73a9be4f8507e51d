#pragma once
// The help viewer: the category menu of a help file's primary topics, each primary's topic
// menu, and the pages of one topic, on the 80 x 25 text console, by keyboard and (when there
// is one) mouse, with printing of the topic being read.
#include <string>
#include <vector>

namespace zota::help {

// Exit statuses of the viewer.
constexpr int viewer_done = 0;         // the user left the viewer (also after the usage text)
constexpr int viewer_file_failed = 1;  // the help file was missing or not a help file
constexpr int viewer_no_console = 2;   // no text console could be opened

// Runs the viewer for the command-line words after the program name, on a console that is
// already open; leaves the screen cleared with the cursor shown.
int run_viewer(const std::vector<std::string>& words);

}  // namespace zota::help
