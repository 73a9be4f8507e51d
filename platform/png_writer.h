#pragma once
// Pictures of the pixel screen as PNG files: 16-colour indexed images whose palette is the
// screen's, scaled from 0..63 to 0..255 (v * 255 / 63, rounded). Nothing that changes from run
// to run goes into the file (no time, no text chunks), so equal pictures give equal bytes.
#include <cstdint>
#include <string>

#include "db/layer_style.h"  // colour_component_8bit

namespace zota::platform {

// Encodes `width` x `height` colour indices (0..15, row by row; higher bits are ignored) with
// `palette` into PNG bytes. False when the sizes are not positive or encoding fails.
[[nodiscard]] bool encode_png16(int width, int height, const std::uint8_t* pixels,
                                const std::uint8_t palette[16][3], std::string& png);
// Encodes and replaces `path` atomically; false on any failure (the old file then stays).
[[nodiscard]] bool write_png16(const std::string& path, int width, int height,
                               const std::uint8_t* pixels, const std::uint8_t palette[16][3]);
// A palette component 0..63 as 0..255.
constexpr std::uint8_t palette_to_8bit(std::uint8_t v) {
    return colour_component_8bit(v);
}

}  // namespace zota::platform
