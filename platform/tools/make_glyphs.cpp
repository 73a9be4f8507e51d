// Build-time tool: makes the glyph tables of platform/glyphs.h from Debian's PSF console
// fonts (gzip-compressed or plain).
//
//   make_glyphs OUT.cpp --cells FONT16... --small FONT14 --delta FONT14
//
// The 8 x 16 cells take each code page 437 character from the first of the FONT16 fonts
// whose Unicode table has it, so one font gives the look and the others fill its gaps. The
// 8 x 12 glyphs come from a 14-row font with two rows taken out: the top row (only the tips
// of $ ^ ` reach it) and the first row below the baseline, which keeps every descender and the
// underscore visible and the baseline the same for all characters. The delta of code 127 comes
// from the --delta font, whose straight-sided triangle cannot be taken for the house symbol
// that code 127 is in the 8 x 16 cells.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Font {
    std::string path;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> glyphs;
    std::map<char32_t, std::size_t> by_code_point;  // the first glyph for each code point
};

bool read_gz(const std::string& path, std::vector<std::uint8_t>& bytes) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    std::uint8_t buffer[65536];
    for (;;) {
        const int n = gzread(f, buffer, sizeof buffer);
        if (n < 0) {
            gzclose(f);
            return false;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (bytes.size() > (64u << 20)) {
            gzclose(f);
            return false;
        }
    }
    return gzclose(f) == Z_OK;
}

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void add_code_point(Font& font, char32_t u, std::size_t glyph) {
    font.by_code_point.emplace(u, glyph);  // keeps the first
}

// One-byte-wide PSF version 1 or 2; false with a message when the file is not one.
bool load_font(const std::string& path, Font& font, std::string& error) {
    std::vector<std::uint8_t> b;
    font.path = path;
    if (!read_gz(path, b)) {
        error = path + ": cannot be read";
        return false;
    }
    std::size_t count = 0, size = 0, offset = 0;
    bool table = false, psf2 = false;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        count = (b[2] & 1) ? 512 : 256;
        table = (b[2] & 6) != 0;
        size = b[3];
        font.height = b[3];
        offset = 4;
    } else if (b.size() >= 32 && u32(b, 0) == 0x864AB572u) {
        psf2 = true;
        offset = u32(b, 8);
        table = (u32(b, 12) & 1) != 0;
        count = u32(b, 16);
        size = u32(b, 20);
        font.height = static_cast<int>(u32(b, 24));
        if (u32(b, 28) != 8) {
            error = path + ": glyphs are not 8 pixels wide";
            return false;
        }
    } else {
        error = path + ": not a PSF font";
        return false;
    }
    if (font.height <= 0 || font.height > 64 || size != static_cast<std::size_t>(font.height) ||
        count > 4096 || offset > b.size() || (b.size() - offset) / size < count) {
        error = path + ": bad header";
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
        font.glyphs.emplace_back(b.begin() + offset + i * size,
                                 b.begin() + offset + (i + 1) * size);
    if (!table) {
        error = path + ": has no Unicode table";
        return false;
    }
    std::size_t at = offset + count * size;
    for (std::size_t glyph = 0; glyph < count && at < b.size(); ++glyph) {
        bool in_sequence = false;
        if (!psf2) {
            while (at + 2 <= b.size()) {
                const unsigned u = b[at] | (b[at + 1] << 8);
                at += 2;
                if (u == 0xFFFF) break;
                if (u == 0xFFFE) in_sequence = true;
                if (!in_sequence) add_code_point(font, u, glyph);
            }
        } else {
            std::string entry;
            while (at < b.size() && b[at] != 0xFF)
                entry += static_cast<char>(b[at++]);
            ++at;
            const std::size_t sequences = entry.find('\xFE');
            if (sequences != std::string::npos) entry.resize(sequences);
            std::size_t p = 0;
            while (p < entry.size())
                add_code_point(font, zota::platform::next_utf8(entry, p), glyph);
        }
    }
    return true;
}

// Code points to try for a character: its own form first, then shapes that stand for it in
// fonts that lack it.
std::vector<char32_t> candidates(char32_t u) {
    struct Alternative {
        char32_t wanted, instead[2];
    };
    static constexpr Alternative alternatives[] = {
        {0x25BA, {0x25B6, 0x25B8}},  // pointer right
        {0x25C4, {0x25C0, 0x25C2}},  // pointer left
        {0x0394, {0x2206, 0x0394}},  // delta
    };
    std::vector<char32_t> list{u};
    for (const Alternative& a : alternatives)
        if (a.wanted == u) list.insert(list.end(), a.instead, a.instead + 2);
    return list;
}

const std::vector<std::uint8_t>* find_glyph(const std::vector<Font>& fonts, char32_t u) {
    for (char32_t c : candidates(u))
        for (const Font& f : fonts) {
            const auto it = f.by_code_point.find(c);
            if (it != f.by_code_point.end()) return &f.glyphs[it->second];
        }
    return nullptr;
}

void write_table(std::FILE* out, const char* name, int height,
                 const std::vector<std::vector<std::uint8_t>>& table) {
    std::fprintf(out, "const std::uint8_t %s[256][%d] = {\n", name, height);
    for (std::size_t c = 0; c < table.size(); ++c) {
        std::fprintf(out, "    {");
        for (int r = 0; r < height; ++r)
            std::fprintf(out, "%s0x%02X", r ? ", " : "", table[c][r]);
        std::fprintf(out, "},  // %zu\n", c);
    }
    std::fprintf(out, "};\n\n");
}

int fail(const std::string& message) {
    std::fprintf(stderr, "make_glyphs: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7)
        return fail("usage: make_glyphs OUT.cpp --cells FONT16... --small FONT14 --delta FONT14");
    std::vector<Font> cell_fonts;
    Font small_font, delta_font;
    bool have_small = false, have_delta = false;
    std::string error;
    int mode = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cells") == 0) {
            mode = 1;
        } else if (std::strcmp(argv[i], "--small") == 0) {
            mode = 2;
        } else if (std::strcmp(argv[i], "--delta") == 0) {
            mode = 3;
        } else if (mode == 1) {
            cell_fonts.emplace_back();
            if (!load_font(argv[i], cell_fonts.back(), error)) return fail(error);
            if (cell_fonts.back().height != 16)
                return fail(std::string(argv[i]) + ": not 16 rows high");
        } else if (mode == 2 && !have_small) {
            if (!load_font(argv[i], small_font, error)) return fail(error);
            if (small_font.height != 14) return fail(std::string(argv[i]) + ": not 14 rows high");
            have_small = true;
        } else if (mode == 3 && !have_delta) {
            if (!load_font(argv[i], delta_font, error)) return fail(error);
            if (delta_font.height != 14) return fail(std::string(argv[i]) + ": not 14 rows high");
            have_delta = true;
        } else {
            return fail(std::string("unexpected argument ") + argv[i]);
        }
    }
    if (cell_fonts.empty() || !have_small || !have_delta)
        return fail("needs --cells, --small and --delta fonts");

    std::vector<std::vector<std::uint8_t>> cells(256, std::vector<std::uint8_t>(16, 0));
    for (int c = 1; c < 255; ++c) {
        const char32_t u = zota::platform::cp437_to_unicode(static_cast<std::uint8_t>(c));
        const std::vector<std::uint8_t>* g = find_glyph(cell_fonts, u);
        if (!g)
            return fail("no font has U+" + std::to_string(u) + " for code " + std::to_string(c));
        cells[c] = *g;
    }

    std::vector<std::vector<std::uint8_t>> small(256, std::vector<std::uint8_t>(12, 0));
    const std::vector<Font> small_fonts{small_font}, delta_fonts{delta_font};
    for (int c = 24; c < 128; ++c) {
        if (c >= 28 && c < 32) continue;
        const bool delta = c == 127;
        const char32_t u =
            delta ? 0x0394 : zota::platform::cp437_to_unicode(static_cast<std::uint8_t>(c));
        const std::vector<std::uint8_t>* g = find_glyph(delta ? delta_fonts : small_fonts, u);
        if (!g)
            return fail((delta ? delta_font : small_font).path + ": has no glyph for code " +
                        std::to_string(c));
        int row = 0;
        for (int r = 0; r < 14; ++r)
            if (r != 0 && r != 12) small[c][row++] = (*g)[r];
    }

    const std::string out_path = argv[1];
    const std::string temporary = out_path + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return fail(temporary + ": cannot be written");
    std::fprintf(out, "// Made by make_glyphs from:");
    for (const Font& f : cell_fonts)
        std::fprintf(out, " %s", f.path.c_str());
    std::fprintf(out, " %s %s\n#include \"platform/glyphs.h\"\n\nnamespace zota::platform {\n\n",
                 small_font.path.c_str(), delta_font.path.c_str());
    write_table(out, "cp437_glyphs", 16, cells);
    write_table(out, "small_glyphs", 12, small);
    std::fprintf(out, "}  // namespace zota::platform\n");
    if (std::ferror(out) || std::fclose(out) != 0) return fail(temporary + ": cannot be written");
    if (std::rename(temporary.c_str(), out_path.c_str()) != 0)
        return fail(out_path + ": cannot be written");
    return 0;
}
