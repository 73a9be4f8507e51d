#pragma once
// The font maker: installs character cells drawn in the editor into a text font file, one
// character at a time, rewriting the whole file after each.
#include <string>
#include <vector>

#include "db/text_font.h"

namespace zota::fontgen {

enum class FontLoad { loaded, missing, wrong_length };
// Reads the font table. missing: the file cannot be opened and `font` is a new table of
// 12,288 bytes of 255; wrong_length: the file ends before 12,288 bytes (`font` untouched).
FontLoad load_font_table(const std::string& path, TextFont& font);

// Replaces the record of `code` (32..127) with the polygons, by the font file's encoding rules.
void install_character(TextFont& font, int code, const std::vector<GridPolygon>& polygons);

// Writes the whole table, atomically; false when the file could not be written (the old
// file then stays as it was).
[[nodiscard]] bool save_font_table(const std::string& path, const TextFont& font);

// Exit statuses.
constexpr int font_maker_done = 0;
constexpr int font_maker_wrong_length = 1;
constexpr int font_maker_no_console = 2;

// The interactive program on the open console: "fontgen [fontfile]", the font file by
// default TFF.DBD in the current directory. A font file of the wrong length is reported on
// the screen for about two seconds and ends the program with font_maker_wrong_length.
int run_font_maker(const std::vector<std::string>& words);

}  // namespace zota::fontgen
