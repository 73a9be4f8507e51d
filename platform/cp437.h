#pragma once
// Code page 437, the character set of the text console and of the 8 x 16 text cells, and its
// Unicode forms. Code 0 and code 255 show as blanks on the screen; their Unicode forms are the
// blank (U+0020) and the no-break space (U+00A0), so every code maps to a character a terminal
// draws in one column. Codes 1..31 and 127 are the screen symbols (smileys, arrows, ...), not
// control characters.
#include <cstdint>
#include <string>

namespace zota::platform {

// The Unicode form of a code page 437 character.
char32_t cp437_to_unicode(std::uint8_t character);
// The code page 437 character for a Unicode character, or -1 when the code page has none.
// U+0000 gives 0; a few common look-alikes (Greek small beta for 0xE1, micro sign and Greek
// small mu for 0xE6, the Ohm sign for 0xEA) give their code-page character.
int unicode_to_cp437(char32_t code_point);

// Appends the UTF-8 form of a code point (U+0000..U+10FFFF; anything else becomes U+FFFD).
void append_utf8(std::string& out, char32_t code_point);
// A code page 437 text as UTF-8.
std::string cp437_to_utf8(const std::string& text);
// Decodes one UTF-8 character from text[at...]; advances `at` past it. A malformed or cut
// sequence gives U+FFFD and advances by one byte, so any bytes are consumed safely.
char32_t next_utf8(const std::string& text, std::size_t& at);

}  // namespace zota::platform
