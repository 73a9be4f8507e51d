// Map files of any bytes: read, written back byte for byte, and worked on by the operators;
// the same bytes as outline points in and far outside a tile, clipped and filled.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "drc/map.h"
#include "drc/map_ops.h"
#include "drc/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zota::drc;
    static Map r, s, m, x, y;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    clear_map(r);
    if (decode_map_file(bytes, r)) {
        if (encode_map_file(r) != bytes) __builtin_trap();
        copy_map(s, r);
        double_map(s);
        expand(r, m, x, 1, 0, nullptr);
        expand_with(r, s, m, x, y, 1, 0, nullptr);
    }
    // Points of 8 bytes (two 32-bit coordinates) as a closed outline, in one of three frames
    // (by the input's length). Filling costs every row of the map times every edge: 32 points
    // in one frame take the outline through every clipping and slope case at a cost that lets
    // the target run its ten million inputs; the frames take turns over the inputs.
    std::vector<Point64> points;
    for (std::size_t i = 0; i + 8 <= size && points.size() < 32; i += 8) {
        std::int32_t px, py;
        std::memcpy(&px, data + i, 4);
        std::memcpy(&py, data + i + 4, 4);
        points.push_back({px, py});
    }
    if (!points.empty()) points.push_back(points.front());
    const PixelFrame frames[] = {PixelFrame{0, 0, 1}, PixelFrame{-1e6, 5e5, 0.5},
                                 PixelFrame{2e9, -2e9, 1e6}};
    const PixelFrame& frame = frames[size % 3];
    PixelOutline outline;
    clear_map(m);
    clear_map(r);
    pixel_outline(points.data(), static_cast<int>(points.size()), frame, outline);
    fill_outline(outline, m, &r);
    if (points.size() >= 2) fill_box(points[0], points[1], frame, m, &r);
    return 0;
}
