/*
 * Converts between the PC character set, Unicode and UTF-8, and reduces raw program output to
 * printable PC text. Two tables give the Unicode form of the codes, and a sorted reverse table,
 * built from them on first use, serves the way back by binary search. The UTF-8 decoder takes one
 * character per call and moves the caller's position; malformed input yields U+FFFD and costs one
 * byte, so a loop over it always advances. printable_output joins decoder and reverse lookup.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zota::platform {

namespace {

// clang-format off
constexpr char16_t low_symbols[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
};

// Indexed by code - 128, so 0x80 is entry 0.
constexpr char16_t high_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};
// clang-format on

// Unicode characters that are not the canonical form of any code but look the same.
constexpr std::pair<char16_t, std::uint8_t> look_alikes[] = {
    {0x0000, 0x00},
    {0x03B2, 0xE1},
    {0x03BC, 0xE6},
    {0x2126, 0xEA},
};

// One Unicode character and the PC code it maps to.
struct ReverseEntry {
    char32_t code_point;
    std::uint8_t character;
};

// Sorted by code point on first use; the canonical form of code 0 (the blank) is left out so
// that U+0020 finds the blank itself.
const std::array<ReverseEntry, 255 + std::size(look_alikes)>& reverse_table() {
    // Initialised once, on the first call; the language makes other threads wait meanwhile. The
    // 255 codes and the look-alikes fill the array exactly, leaving no empty entry to be sorted
    // in.
    static const auto table = [] {
        std::array<ReverseEntry, 255 + std::size(look_alikes)> t{};
        std::size_t n = 0;
        for (int c = 1; c < 256; ++c)
            t[n++] = {cp437_to_unicode(static_cast<std::uint8_t>(c)), static_cast<std::uint8_t>(c)};
        for (const auto& [u, c] : look_alikes)
            t[n++] = {u, c};
        std::sort(t.begin(), t.end(), [](const ReverseEntry& a, const ReverseEntry& b) {
            return a.code_point < b.code_point;
        });
        return t;
    }();
    return table;
}

}  // namespace

// Codes below 32 and code 127 give their graphic forms, not control characters; 32 to 126 equal
// ASCII.
char32_t cp437_to_unicode(std::uint8_t character) {
    if (character < 32) return low_symbols[character];
    if (character < 127) return character;
    if (character == 127) return 0x2302;
    return high_half[character - 128];
}

// Gives -1 when the set has no such character. Only U+0000 gives 0; a space gives 32.
int unicode_to_cp437(char32_t code_point) {
    const auto& t = reverse_table();
    auto it = std::lower_bound(t.begin(), t.end(), code_point,
                               [](const ReverseEntry& e, char32_t u) { return e.code_point < u; });
    // lower_bound finds the first entry not below code_point, which may be a larger one, so
    // equality is checked.
    if (it == t.end() || it->code_point != code_point) return -1;
    return it->character;
}

// Surrogates and values above 0x10FFFF become U+FFFD. U+2502 takes the three-byte branch and gives
// E2 94 82.
void append_utf8(std::string& out, char32_t u) {
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) u = 0xFFFD;
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

std::string cp437_to_utf8(const std::string& text) {
    std::string out;
    // A first guess only; line-drawing characters take three bytes each, and the string grows as
    // needed.
    out.reserve(text.size() * 2);
    for (char c : text)
        append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

// at must be below text.size() on entry. For C3 A9, the first byte leaves 3 and the second adds
// 0x29: 3 * 64 + 41 = 0xE9, and at moves by 2.
char32_t next_utf8(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(at);
    int length = 0;
    char32_t u = 0;
    if (first < 0x80) {
        ++at;
        return first;
    } else if ((first & 0xE0) == 0xC0) {
        length = 2;
        u = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        u = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        u = first & 0x07;
    } else {
        ++at;
        return 0xFFFD;
    }
    // The sequence is cut off by the end of the text; checking here keeps the loop below inside
    // it.
    if (text.size() - at < static_cast<std::size_t>(length)) {
        ++at;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const std::uint8_t b = byte(at + i);
        if ((b & 0xC0) != 0x80) {
            // Skips only the first byte, so the byte that broke the sequence is read again as a
            // possible start.
            ++at;
            return 0xFFFD;
        }
        u = (u << 6) | (b & 0x3F);
    }
    // Overlong forms and code points beyond Unicode are malformed, not characters.
    constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the 0x80 a two-byte form must reach, and is refused.
    if (u < smallest[length] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        ++at;
        return 0xFFFD;
    }
    at += static_cast<std::size_t>(length);
    return u;
}

// Returns PC codes, not UTF-8, and uses no code above highest except through '?'.
std::string printable_output(const std::string& bytes, int highest) {
    std::string out;
    std::size_t line_start = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] == '\r') {
            ++at;
            // In CR LF the CR is skipped and the line kept. A lone CR, even at the very end, drops
            // the current line, so "50%\r100%" leaves "100%".
            if (at < bytes.size() && bytes[at] == '\n') continue;
            out.resize(line_start);
            continue;
        }
        const char32_t c = next_utf8(bytes, at);
        if (c == '\n') {
            out += '\n';
            line_start = out.size();
        } else if (c == '\t') {
            // Adds at least one space: from column 3 it fills up to 8, from column 8 up to 16.
            do
                out += ' ';
            while ((out.size() - line_start) % 8 != 0);
        } else if (c >= 32 && c != 127) {
            const int code = unicode_to_cp437(c);
            // Malformed bytes arrive as U+FFFD, which has no code, and so become '?'. Other
            // control characters never get here and leave no trace.
            out += code >= 32 && code <= highest ? static_cast<char>(code) : '?';
        }
    }
    return out;
}

}  // namespace zota::platform
