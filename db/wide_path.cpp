/*
 * Builds the closed outline of a wide path by walking its segments once and storing point pairs, A
 * on the right and B on the left. The entry function picks the half width and the number types,
 * and build computes end caps, mitres and cuts from segment directions. Rounding happens only as a
 * pair is stored, so errors do not add up along the path. The finished pairs are joined into one
 * ring, up the left side and back down the right.
 */
#include "db/wide_path.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace zota {

namespace {

// Real: half width, offsets and coordinates. Angle: directions, half turns and their sines,
// cosines and tangents. The editor uses float for both, the extractor double and float, the
// checker double and double.
template <class Real, class Angle>
class OutlineBuilder {
  public:
    OutlineBuilder(Real h, bool extended, int pair_limit)
        : h_(h), extended_(extended), pair_limit_(pair_limit) {}

    // Needs at least two points, as the first direction reads points[0] and points[1];
    // wide_path_outline doubles a lone vertex for this.
    int build(const IntPoint* points, int count, Outline& out) {
        int segments = count - 1;
        Angle theta = direction(points[0], points[1]);
        bool cut = false;
        Real kept_sign = 0;
        for (int k = 0; k < segments; ++k) {
            // (s, -c) is the offset to the right of travel: heading along +x with h 10, s is 0 and
            // c is 10, so A lies 10 below the path and B 10 above.
            Real sin_theta = Real(std::sin(theta)), cos_theta = Real(std::cos(theta));
            Real s = h_ * sin_theta, c = h_ * cos_theta;
            Real x = Real(points[k].x), y = Real(points[k].y);
            if (k == 0) {
                Real bx = extended_ ? c : Real(0), by = extended_ ? s : Real(0);
                store(x + s - bx, y - c - by, x - s - bx, y + c - by, k);
            } else if (cut) {
                // Second pair of a cut vertex, now along the new segment. The outer side starts h
                // before the vertex and the inner side h after it; kept_sign tells which side is
                // outer.
                Real kc = kept_sign * c, ks = kept_sign * s;
                store(x - kc + s, y - ks - c, x + kc - s, y + ks + c, k);
                cut = false;
            }
            Real x1 = Real(points[k + 1].x), y1 = Real(points[k + 1].y);
            if (k == segments - 1) {
                Real fx = extended_ ? c : Real(0), fy = extended_ ? s : Real(0);
                store(x1 + s + fx, y1 - c + fy, x1 - s + fx, y1 + c + fy, k + 1);
                break;
            }
            Angle next = direction(points[k + 1], points[k + 2]);
            // The difference needs no wrapping to a half circle because tan repeats every 180
            // degrees: from 170 to -170 degrees, delta is -170, whose tangent equals that of 10, a
            // left turn of 20.
            Angle delta = (next - theta) * Angle(0.5);
            Real t, sign;
            if (std::cos(delta) == Angle(0)) {
                // A full reversal has no finite tangent. 2h forces the cut below when h is
                // positive, and sign 0 then makes t zero, leaving the pair square at the vertex.
                t = 2 * h_;
                sign = 0;
            } else {
                t = h_ * Real(std::tan(delta));
                sign = t > 0 ? Real(1) : t < 0 ? Real(-1) : Real(0);
            }
            // A right angle gives |t| = h exactly; the last bits of tan must not decide whether
            // it is mitred, or the same corner would come out cut in some directions.
            if (std::fabs(t) > h_ * (Real(1) + right_angle_slack)) {
                cut = true;
                kept_sign = sign;
                // With h 10, a 120 degree turn has |t| of about 17.3 and is held to 10, which
                // keeps sharp corners from growing long spikes.
                t = sign * h_;
            }
            // The outer point moves forward by |t| and the inner one back. With h 10, a left right
            // angle at (100, 0) after heading along +x gives A (110, -10) and B (90, 10).
            Real tc = t * cos_theta, ts = t * sin_theta;
            store(x1 + tc + s, y1 + ts - c, x1 - tc - s, y1 - ts + c, k + 1);
            theta = next;
        }
        return assemble(out);
    }

  private:
    static Angle direction(IntPoint from, IntPoint to) {
        // Differences in Real: the 32-bit ones could overflow.
        Real dx = Real(to.x) - Real(from.x), dy = Real(to.y) - Real(from.y);
        if (dx == 0) {
            return dy > 0 ? std::numbers::pi_v<Angle> / 2 : -std::numbers::pi_v<Angle> / 2;
        }
        return Angle(std::atan2(dy, dx));
    }

    void store(Real ax, Real ay, Real bx, Real by, int vertex) {
        // Also guards the arrays: the limit passed in is 249 or 255 pairs, never above max_pairs.
        if (pairs_ >= pair_limit_) return;
        a_[pairs_] = {round_half_away(ax), round_half_away(ay)};
        b_[pairs_] = {round_half_away(bx), round_half_away(by)};
        vertex_[pairs_] = vertex;
        ++pairs_;
    }

    // Needs at least one pair, which the first segment supplies. n pairs make 2n + 1 points, so
    // 255 pairs give 511 and fit the capacity of 512.
    int assemble(Outline& out) const {
        int n = 0;
        auto put = [&](IntPoint p, int vertex) {
            out.points[n] = p;
            out.vertex[n] = vertex;
            ++n;
        };
        put(a_[0], vertex_[0]);
        for (int i = 0; i < pairs_; ++i)
            put(b_[i], vertex_[i]);
        for (int i = pairs_ - 1; i >= 1; --i)
            put(a_[i], vertex_[i]);
        put(a_[0], vertex_[0]);
        out.count = n;
        return n;
    }

    static constexpr int max_pairs = (outline_capacity - 1) / 2;
    // Scaled by Angle, not Real, because the tangent's error comes from the type it is computed
    // in; the extractor's double offsets still carry 32-bit angle error.
    static constexpr Real right_angle_slack = 8 * std::numeric_limits<Angle>::epsilon();

    Real h_;
    bool extended_;
    int pair_limit_;
    int pairs_ = 0;
    IntPoint a_[max_pairs];
    IntPoint b_[max_pairs];
    int vertex_[max_pairs];
};

template <class Real, class Angle>
int build_outline(const IntPoint* points, int count, Real h, bool extended, int limit,
                  Outline& out) {
    OutlineBuilder<Real, Angle> builder(h, extended, (limit - 1) / 2);
    return builder.build(points, count, out);
}

}  // namespace

int outline_limit(PathArithmetic arithmetic) {
    return arithmetic == PathArithmetic::editor ? editor_outline_capacity : outline_capacity;
}

int wide_path_outline(const IntPoint* points, int count, std::int32_t width,
                      PathArithmetic arithmetic, Outline& out) {
    out.count = 0;
    if (count <= 0 || width == 0) return 0;
    // A lone vertex is the wire from the point to itself.
    IntPoint single[2];
    if (count == 1) {
        single[0] = single[1] = points[0];
        points = single;
        count = 2;
    }
    // Widened first, since the magnitude of the lowest 32-bit width does not fit 32 bits.
    long long magnitude = std::llabs(static_cast<long long>(width));
    bool extended = width < 0;
    int limit = outline_limit(arithmetic);
    switch (arithmetic) {
        case PathArithmetic::editor:
            return build_outline<float, float>(points, count, float(magnitude) * 0.5f, extended,
                                               limit, out);
        case PathArithmetic::extractor:
            return build_outline<double, float>(points, count, double(magnitude) * 0.5, extended,
                                                limit, out);
        case PathArithmetic::checker:
            // Halved as an integer before conversion: width 25 gives h 12 here but 12.5 in the
            // other two modes, and width 1 gives h 0, which lays both sides on the path itself.
            return build_outline<double, double>(points, count, double(magnitude / 2), extended,
                                                 limit, out);
    }
    return 0;
}

namespace {

template <class Real>
std::int32_t round_real(Real value) {
    if (std::isnan(value)) return 0;
    Real rounded = value >= 0 ? std::trunc(value + Real(0.5)) : std::trunc(value - Real(0.5));
    // Both ends are powers of two or one off them, exact as doubles; compare before converting.
    if (double(rounded) >= 2147483647.0) return 2147483647;
    if (double(rounded) <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

std::int32_t round_half_away(double value) {
    return round_real(value);
}
// Keeps the addition in single precision for float outlines. The largest float below 0.5 then
// rounds to 1, where the double form gives 0.
std::int32_t round_half_away(float value) {
    return round_real(value);
}

}  // namespace zota
