/*
 * Reads a text file into one string in chunks up to a fixed cap, then hands out its lines as views
 * cut at a carriage return, a NUL or a length limit. LineReader copies no text, so the string
 * filled by read_text_file must outlive the reader and its lines, and stay unmodified meanwhile.
 */
#include "db/text_lines.h"

#include <cstdio>

#include "db/named_file.h"

namespace zota {

TextFileStatus read_text_file(const std::string& path, std::string& bytes) {
    bytes.clear();
    NamedOpen opened = NamedOpen::ok;
    std::FILE* file = open_named_file(path, opened);
    if (!file)
        return opened == NamedOpen::missing ? TextFileStatus::missing : TextFileStatus::unreadable;
    char buffer[8192];
    TextFileStatus status = TextFileStatus::ok;
    for (;;) {
        std::size_t room = text_file_limit - bytes.size();
        std::size_t want = room < sizeof buffer ? room : sizeof buffer;
        if (want == 0) {
            // One byte more tells a file of exactly the limit from a longer one.
            if (std::fread(buffer, 1, 1, file) == 1) status = TextFileStatus::too_long;
            break;
        }
        std::size_t got = std::fread(buffer, 1, want, file);
        bytes.append(buffer, got);
        // A short read means end of file or an error; ferror after the loop tells which, also for
        // the one-byte probe. On an error the bytes read so far stay in the string.
        if (got < want) break;
    }
    if (std::ferror(file)) status = TextFileStatus::unreadable;
    std::fclose(file);
    return status;
}

bool LineReader::next(std::string_view& line, std::size_t limit) {
    if (position_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', position_);
    // The next start is fixed before the line is trimmed, so a cut tail is skipped: "ab\0cd\r\n"
    // with limit 1 gives "a" and moves on 7 bytes.
    std::size_t next = end == std::string_view::npos ? text_.size() : end + 1;
    if (end == std::string_view::npos) end = text_.size();
    std::string_view whole = text_.substr(position_, end - position_);
    if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
    std::size_t nul = whole.find('\0');
    if (nul != std::string_view::npos) whole = whole.substr(0, nul);
    line = whole.substr(0, limit);
    position_ = next;
    return true;
}

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = ascii_upper(c);
    return upper;
}

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (ascii_upper(text[i]) != ascii_upper(prefix[i])) return false;
    }
    return true;
}

}  // namespace zota
