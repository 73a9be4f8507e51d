/*
 * Waits for one or two points and turns them into a sorted window and a limited vector. pick_band
 * chooses the band, asking the options first and the command's flags second, and window_pick uses
 * that same answer again to decide whether timing can make a double pick. Results go to the
 * caller's WindowPick, while ctrl_in_pick and double_pick are set in e.command and not cleared
 * here. Each way out goes through end_pick, so no band or typed pair is left for the next pick.
 */
#include "editor/edit/window_pick.h"

#include <algorithm>

#include "editor/shell/command_tables.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

// The clamp comes before the narrowing: from -16777216 to 16777216 the difference is 33554432,
// returned as 16777216.
std::int32_t limited_difference(long to, long from) {
    long d = to - from;
    return static_cast<std::int32_t>(std::clamp<long>(d, -displacement_limit, displacement_limit));
}

bool ctrl_held() {
    return (screen::shift_state() & keys::ctrl) != 0;
}

// What was left of the pick for the next one: no band, no typed point.
void end_pick(Editor& e) {
    set_rubber(e, Rubber::none);
    e.pointer.point_typed = false;
    e.pointer.typed_pair = {};
}

}  // namespace

Rubber pick_band(const Editor& e, const PickOptions& options) {
    if (options.band == PickBand::line) return Rubber::line;
    if (options.band == PickBand::box) return Rubber::box;
    const std::uint16_t flags = e.command.flags;
    // Tested before the flags below, so a class 6 command that also has rubber_box still gets a
    // line.
    if (e.command.command_class == 6 && (flags & line_for_moves) && !options.region)
        return Rubber::line;
    if (flags & rubber_box) return Rubber::box;
    if (flags & rubber_line) return Rubber::line;
    return Rubber::none;
}

bool window_pick(Editor& e, const PickOptions& options, WindowPick& out) {
    out = WindowPick{};
    set_rubber(e, Rubber::none);
    WorldPoint first;
    if (wait_for_point(e, " (Pt.1)", first) == PointWait::cancelled) {
        end_pick(e);
        return false;
    }
    const long first_tick = screen::tick_count();
    if (ctrl_held()) e.command.ctrl_in_pick = true;
    // The pair must be read before end_pick, which clears it.
    if (options.displacement && e.pointer.point_typed) {
        const WorldPoint d = e.pointer.typed_pair;
        out.dx = static_cast<std::int32_t>(
            std::clamp<long>(d.x, -displacement_limit, displacement_limit));
        out.dy = static_cast<std::int32_t>(
            std::clamp<long>(d.y, -displacement_limit, displacement_limit));
        out.first = first;
        // Built from the limited dx and dy, so second - first agrees with them even when the typed
        // pair was cut.
        out.second = {first.x + out.dx, first.y + out.dy};
        out.window = {static_cast<std::int32_t>(first.x), static_cast<std::int32_t>(first.y),
                      static_cast<std::int32_t>(first.x), static_cast<std::int32_t>(first.y)};
        out.typed_displacement = true;
        end_pick(e);
        return true;
    }
    const Rubber band = pick_band(e, options);
    set_rubber(e, band, first);
    WorldPoint second;
    const PointWait got = wait_for_point(e, " (Pt.2)", second);
    const long second_tick = screen::tick_count();
    if (got == PointWait::cancelled) {
        end_pick(e);
        return false;
    }
    if (ctrl_held()) e.command.ctrl_in_pick = true;
    out.first = first;
    out.second = second;
    out.dx = limited_difference(second.x, first.x);
    out.dy = limited_difference(second.y, first.y);
    out.window = {static_cast<std::int32_t>(std::min(first.x, second.x)),
                  static_cast<std::int32_t>(std::min(first.y, second.y)),
                  static_cast<std::int32_t>(std::max(first.x, second.x)),
                  static_cast<std::int32_t>(std::max(first.y, second.y))};
    if (band == Rubber::box && !e.command.double_pick) {
        // Multiplied before dividing: 11 double-click ticks give 10, so a gap of 9 ticks counts
        // and one of 10 does not.
        const long quick = 10L * e.constants.double_click_ticks / 11;
        if (second_tick - first_tick < quick) e.command.double_pick = true;
    }
    end_pick(e);
    return true;
}

}  // namespace zota::editor
