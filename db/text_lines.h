#pragma once
// Reading the suite's small text files (settings, constants) the same way everywhere: the
// whole file into memory up to a fixed size, then line by line with a fixed number of
// characters kept per line.
#include <cstddef>
#include <string>
#include <string_view>

namespace zota {

// No settings or constants file comes near this; a larger one is not read beyond it, so a
// wrong file named in their place cannot take the memory of the machine.
inline constexpr std::size_t text_file_limit = 4u << 20;

enum class TextFileStatus {
    ok,          // read completely
    too_long,    // the first text_file_limit bytes were read; the file goes on
    missing,     // no file of that name
    unreadable,  // it exists but cannot be opened or read (a folder, a pipe, no permission, an
                 // I/O error, several files matching in case: db/named_file.h)
};
// Finds the file as db/named_file.h does (its name as given, else in another case).
[[nodiscard]] TextFileStatus read_text_file(const std::string& path, std::string& bytes);

// Lines of a text in memory. A line ends at "\n" or at the end of the text; a "\r" at its end
// is not part of it (CR LF files read the same). A line keeps at most `limit` characters and ends
// at its first NUL byte (as a C string would); the rest of the line is passed over, never returned
// as a line of its own.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}
    // The next line in `line` (a view into the text); false when no line is left.
    bool next(std::string_view& line, std::size_t limit);
    // Offset of the first byte not yet read (the start of the next line).
    std::size_t position() const { return position_; }

  private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// Upper case of the ASCII letters only, whatever the locale; other bytes unchanged.
char ascii_upper(char c);
std::string ascii_upper(std::string_view text);
// True when `text` begins with `prefix`, ASCII letters compared without case.
bool starts_with_no_case(std::string_view text, std::string_view prefix);

}  // namespace zota
