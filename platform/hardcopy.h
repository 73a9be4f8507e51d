#pragma once
// Hardcopy of the pixel screen through an outside program: the picture now on the screen is
// written as a PNG file in the drawing folder and its path is handed to the command in the
// environment variable ZOTA_SCREEN_PNG, so that the program the user named can print, convert
// or keep it.
#include <string>

namespace zota::sys {

inline constexpr const char* screen_png_variable = "ZOTA_SCREEN_PNG";

// Saves the open pixel screen as `png_name` (in the current folder), then runs
// `host_command_line` (already in host form, see host_command) with ZOTA_SCREEN_PNG set to the
// PNG's full path, and waits for it. Returns the command's status as run_command gives it, or
// -1 when the picture could not be saved (the command is then not run).
[[nodiscard]] int run_hardcopy(const std::string& host_command_line, const std::string& png_name);

}  // namespace zota::sys
