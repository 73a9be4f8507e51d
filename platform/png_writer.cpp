/*
 * Encodes a picture in memory with libpng's simplified interface, then replaces the target file in
 * one step. The file is touched only after encoding has succeeded.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "db/atomic_file.h"

namespace zota::platform {

bool encode_png16(int width, int height, const std::uint8_t* pixels,
                  const std::uint8_t palette[16][3], std::string& png) {
    png.clear();
    if (width <= 0 || height <= 0 || !pixels) return false;
    // Widened before multiplying, so the product is not computed in int.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // Works on a copy, because the caller's pixels are const and the masking must keep each index
    // inside the 16-entry colour map.
    std::vector<std::uint8_t> indices(pixels, pixels + count);
    for (std::uint8_t& p : indices)
        p &= 15;
    std::uint8_t colour_map[16 * 3];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            colour_map[i * 3 + c] = palette_to_8bit(palette[i][c] > 63 ? 63 : palette[i][c]);

    // The simplified interface writes a colour-mapped image of 16 entries with 4 bits per
    // pixel and keeps libpng's error jumps inside libpng.
    png_image image;
    // libpng requires the opaque pointer to be null before the first call, and the zeroing also
    // clears the flags.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    png_alloc_size_t size = 0;
    // This first pass only measures: it stores the needed byte count in `size`. The row stride
    // equals the width because each index takes one byte.
    if (!png_image_write_get_memory_size(image, size, 0, indices.data(), width, colour_map)) {
        png_image_free(&image);
        return false;
    }
    std::vector<std::uint8_t> buffer(size);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_write_to_memory(&image, buffer.data(), &size, 0, indices.data(), width,
                                   colour_map)) {
        png_image_free(&image);
        return false;
    }
    // The second pass set `size` to the bytes written, so exactly those are copied.
    png.assign(reinterpret_cast<const char*>(buffer.data()), size);
    return true;
}

bool write_png16(const std::string& path, int width, int height, const std::uint8_t* pixels,
                 const std::uint8_t palette[16][3]) {
    std::string png;
    return encode_png16(width, height, pixels, palette, png) && write_file_atomically(path, png);
}

}  // namespace zota::platform
