#pragma once
// The printed form of a help topic, ready for the printer.
#include <string>

#include "help/help_file.h"

namespace zota::help {

constexpr int printed_width = 75;  // characters printed of each text line

// CR LF and the title line (12 blanks and 50 "=", with the header and a blank written over it
// centred on position 37), then CR LF and the first 75 characters of each text line, every
// character below 32 (in the header too) printed as 0xFE, and a form feed at the end.
std::string format_printout(const TopicPage& page);

}  // namespace zota::help
