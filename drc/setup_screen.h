#pragma once
// The checker's setup screen on the text console: the 13 fields, edited and moved between as
// on every setup screen of the suite (platform/setup_form.h), and the keys F1 help, F2 read the
// check file, F3 command shell, F4 reset, F8 memory line, F10 run, ESC exit.
#include <functional>
#include <string>

#include "drc/run.h"

namespace zota::drc {

enum class SetupExit { exit, help, read, shell, reset, go };

inline constexpr const char* setup_banner =
    " *** ZOTA Layer Logic Design Rule Checker  Version 5.0 *** ";
inline constexpr const char* setup_status =
    "F1=Help  F2=Read  F3=DOS  F4=Reset  F8=Mem  F10=Go  \x18\x19\x1b\x1a ENTER=Move  ESC=Exit";

// Draws the whole screen with the values as they stand.
void draw_setup_screen(const Setup& setup);

// Runs the screen until one of its keys; every field left normalises the setup, and before
// returning the setup is normalised once more and written to ZOTADRC.SET.
SetupExit run_setup_screen(Checker& checker);

// F2: every check of the check file in turn, eleven operator lines a page; SPACE shows the
// next page or check, ESC returns. Reading for the listing changes nothing of the run.
void list_checks(const Checker& checker);

// F3: asks for a command, runs it as typed through the shell with its output shown on the
// console, waits for a key.
void run_shell_command();

// F4: empties Resolution=, Distance=, Area Left= and Area Bottom=.
void reset_setup(Setup& setup);

}  // namespace zota::drc
