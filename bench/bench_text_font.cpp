// The text font: decoding glyphs, encoding records and placing the points of a full text.
// Target: all 96 glyphs decoded in well under 50 microseconds, since the editor decodes a
// character each time it draws one.
#include <benchmark/benchmark.h>

#include "db/text_font.h"
#include "platform/system.h"

namespace {

// Times glyph decoding, glyph encoding, point placement and font loading. The first three share
// one font, which font() loads on its first call and keeps for the rest of the run. If load_font
// does not return 1, all its bytes are set to 255 and the benchmarks go on with that filler.
// LoadFont reads the file itself on every pass.
const zota::TextFont& font() {
    static zota::TextFont loaded = [] {
        zota::TextFont f;
        if (zota::load_font(zota::sys::product_dir() + "/TFF.DBD", f) != 1) f.bytes.fill(255);
        return f;
    }();
    return loaded;
}

void DecodeAllGlyphs(benchmark::State& state) {
    for (auto _ : state)
        for (int code = zota::font_first_code; code <= zota::font_last_code; ++code)
            benchmark::DoNotOptimize(zota::character_polygons(font(), code));
    // Counting glyphs rather than passes makes the reported rate a per-glyph figure, comparable
    // with the target.
    state.SetItemsProcessed(state.iterations() * zota::font_characters);
}
BENCHMARK(DecodeAllGlyphs);

void EncodeAllGlyphs(benchmark::State& state) {
    // Decoded before the timed loop, so that only encoding is measured.
    std::vector<std::vector<zota::GridPolygon>> glyphs;
    for (int code = zota::font_first_code; code <= zota::font_last_code; ++code)
        glyphs.push_back(zota::character_polygons(font(), code));
    std::uint8_t record[zota::font_record_size];
    for (auto _ : state)
        for (const auto& glyph : glyphs)
            benchmark::DoNotOptimize(zota::encode_character(glyph, record));
    state.SetItemsProcessed(state.iterations() * zota::font_characters);
}
BENCHMARK(EncodeAllGlyphs);

void PlaceFortyCharacterText(benchmark::State& state) {
    const std::string text = "The quick brown fox jumps over the lazy";
    // Glyphs differ in their number of points, so the points are counted as they are placed and
    // the rate is per point. Decoding stays inside the timed loop and is part of the figure.
    long points = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < text.size(); ++i)
            for (const auto& polygon :
                 zota::character_polygons(font(), static_cast<unsigned char>(text[i])))
                for (const auto& p : polygon) {
                    benchmark::DoNotOptimize(zota::place_character_point(
                        p, static_cast<int>(i), 150, 113, 5, {1000, 2000}));
                    ++points;
                }
    }
    state.SetItemsProcessed(points);
}
BENCHMARK(PlaceFortyCharacterText);

void LoadFont(benchmark::State& state) {
    const std::string path = zota::sys::product_dir() + "/TFF.DBD";
    zota::TextFont f;
    for (auto _ : state)
        benchmark::DoNotOptimize(zota::load_font(path, f));
}
BENCHMARK(LoadFont);

}  // namespace
