#include "editor/edit/path_angles.h"

#include <cmath>
#include <numbers>

namespace zota::editor {

namespace {
constexpr float half_turn = std::numbers::pi_v<float>;
constexpr float quarter_turn = std::numbers::pi_v<float> / 2;
}  // namespace

float direction_angle(double dx, double dy) {
    if (dx == 0) return dy > 0 ? quarter_turn : -quarter_turn;
    return static_cast<float>(std::atan2(dy, dx));
}

float normalise_angle(float angle) {
    // The angles handed in are sums of a few directions, so the loops run once or twice; an
    // angle far out (never made by the commands) is first folded, so no loop can stall.
    if (std::fabs(angle) > 64 * half_turn) angle = std::fmod(angle, full_turn);
    while (angle > half_turn)
        angle -= full_turn;
    while (angle < -half_turn)
        angle += full_turn;
    return angle;
}

}  // namespace zota::editor
