#pragma once
// The printer names a user may type as a destination of the extractor's error list or the
// checker's summary, and the port each stands for (platform/system.h).
#include <functional>
#include <string>
#include <string_view>

namespace zota::sys {

// 1..3 for "LPT1".."LPT3", 0 for "PRN" (the first port), -1 for anything else. Names are
// compared exactly: callers turn the typed value to upper case first.
int printer_port_of(std::string_view name);

// True when `name` is a printer name and that printer reports ready now.
bool printer_name_ready(std::string_view name);

// A destination as typed, made canonical: upper case; a name `ready` reports ready stays, any
// other that starts with "F" becomes "FILE" and the rest empty. True when it is a ready
// printer's name. `ready` is printer_name_ready but for tests.
bool normalise_destination(std::string& destination,
                           const std::function<bool(std::string_view)>& ready = printer_name_ready);

}  // namespace zota::sys
