#pragma once
// The help viewer's fixed texts, in code page 437, printed as teletype text ("\n" starts the
// next line).
#include <string>

namespace zota::help {

extern const char* const usage_text;
// The rules of the help file format, with the 0xF0 0xF0 bytes and the 0xF9 bullets.
std::string file_rules_text();
extern const char* const press_to_continue;  // "\n\n\nPress any Key to Continue ..."
extern const char* const press_to_exit;      // "\n\n\nPress any Key to Exit ..."
extern const char* const no_file_message;
extern const char* const wrong_format_message;

extern const char* const viewer_title;  // row 1 of the menus
extern const char* const categories_title;
extern const char* const printer_not_ready;
extern const char* const printer_continue;

}  // namespace zota::help
