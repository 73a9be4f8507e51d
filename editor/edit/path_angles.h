#pragma once
// Angles of path segments as "Arc" and "OvSz" measure them: radians in single precision, the
// precision in which the path commands keep them. Where an angle decides a branch (a turn of
// exactly a right angle, a full turn) the single-precision value is the one compared.
namespace zota::editor {

// 2 pi as the angle rules add and subtract it.
constexpr float full_turn = 6.283185f;

// The direction of the vector (dx, dy): atan2(dy, dx), except that dx = 0 gives +pi/2 for
// dy > 0 and -pi/2 for dy <= 0 (a segment of no length points down).
float direction_angle(double dx, double dy);

// The angle brought into -pi..pi by adding or subtracting full_turn while it lies outside.
// NaN comes back as it went in.
float normalise_angle(float angle);

}  // namespace zota::editor
