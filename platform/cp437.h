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

// What an outside program wrote (UTF-8 or plain bytes), as text for a screen: each character
// becomes its code page character, '?' where the code page has none or the bytes are no
// UTF-8, and any code above `highest` ('?' too: the pixel screen's text cells have no glyphs
// above 127). A tab becomes blanks up to the next multiple of 8; CR LF is a line end; a lone
// CR starts its line again (a progress line shows its last state); other control characters
// are dropped, and no screen symbol below 32 is made, so the result holds only characters
// from 32 up and '\n'.
std::string printable_output(const std::string& bytes, int highest = 255);

}  // namespace zota::platform
