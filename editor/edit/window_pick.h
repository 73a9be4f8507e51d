#pragma once
// The window pick: the two points every selection, move, copy and measuring command starts
// with. The window they span and the vector from the first to the second point come out of
// one pick; a command that takes a displacement may instead be given it as a typed pair.
#include <cstdint>

#include "editor/display/pointer.h"

namespace zota::editor {

struct Editor;

// A window of the world, basic units, corners sorted (x1 <= x2, y1 <= y2); every test against
// it includes its edges.
struct Window {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool contains(std::int32_t x, std::int32_t y) const {
        return x >= x1 && x <= x2 && y >= y1 && y <= y2;
    }
};

// Displacements are limited to the span of the world either way.
constexpr std::int32_t displacement_limit = 16777216;

// A coordinate moved by d in 32-bit arithmetic without a range check (moves may take objects
// beyond the world's edge; the sum wraps instead of overflowing).
inline std::int32_t shifted(std::int32_t v, std::int32_t d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
}

// The rubber band shown from the first point to the second.
enum class PickBand : std::uint8_t {
    by_flags,  // the command's flags: rubber_box, rubber_line, or line_for_moves (class 6)
    line,      // the caller asks for a line
    box,       // the caller asks for a box
};

struct PickOptions {
    // The command takes a displacement: a first point typed as coordinates (the X and Y keys)
    // is the displacement itself and the pick ends there.
    bool displacement = false;
    // A region is being picked (the first pick of the window moves): line_for_moves does not
    // apply.
    bool region = false;
    PickBand band = PickBand::by_flags;
};

struct WindowPick {
    Window window;                    // the two points, sorted
    WorldPoint first, second;         // as picked (second == first + displacement when typed)
    std::int32_t dx = 0, dy = 0;      // second - first, within +-displacement_limit
    bool typed_displacement = false;  // (dx, dy) was typed; the window is the first point
};

// The rubber band a pick of the current command would show by the rules above.
Rubber pick_band(const Editor& e, const PickOptions& options);

// Waits for the first point (" (Pt.1)") and, unless it is a typed displacement, the second
// (" (Pt.2)") with the rubber band from the first. Points are snapped or free by the
// command's snap_points as set by the caller. When the band is a box and this command has no
// double pick yet, the pick is a double pick (CommandState::double_pick) when the second
// point came less than 10 x double_click_ticks / 11 clock ticks after the first; a Ctrl key
// held at either point sets CommandState::ctrl_in_pick. Afterwards the rubber band and the
// typed-point state are reset. False when either point was cancelled (nothing is picked).
[[nodiscard]] bool window_pick(Editor& e, const PickOptions& options, WindowPick& out);

}  // namespace zota::editor
