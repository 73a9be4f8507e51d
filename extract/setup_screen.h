#pragma once
// The setup screen: the 15 fields at their places, edited and moved between as on every setup
// screen of the suite (platform/setup_form.h); F1 help, F8 memory, F10 go, ESC exit.
#include <functional>
#include <string>

#include "extract/setup.h"
#include "platform/setup_form.h"

namespace zota::extract {

enum class SetupExit { exit, help, go };

inline constexpr const char* setup_banner =
    " *** ZOTA SPICE Circuit File Compiler  Version 5.0 *** ";

// The fields as the form editor sees them; values may reach setup_value_capacity characters.
console::FormLayout setup_form_layout();

// Runs the screen on the open console, starting at field 0, until F1, F10 or ESC. Leaving a
// field by any key normalises the setup and redraws every value; before returning the setup
// is normalised once more (so the run and the file hold what the screen shows) and written to
// ZOTACIR.SET ("Unable to Write ZOTACIR.SET!" on the status line when it cannot be).
// `memory_line` gives the text F8 shows.
SetupExit run_setup_screen(Setup& setup, const std::function<std::string()>& memory_line);

// Draws the whole screen with the values as they stand.
void draw_setup_screen(const Setup& setup);

}  // namespace zota::extract
