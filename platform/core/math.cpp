/*
 * Builds, combines and applies rotations, converting between Euler degrees and unit quaternions.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <numbers>

namespace sw {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.f;
Quat Axis(float deg, float ax, float ay, float az) {
    // A quaternion holds half the angle: 90 degrees about z gives w = cos 45, z = sin 45.
    float h = deg * kDeg * 0.5f;
    float s = std::sin(h);
    return {std::cos(h), ax * s, ay * s, az * s};
}
}  // namespace

Quat Quat::FromEuler(Vec3 d) {
    // Rotation about z first, then x, then y: q = qy * qx * qz.
    return Axis(d.y, 0, 1, 0) * Axis(d.x, 1, 0, 0) * Axis(d.z, 0, 0, 1);
}

Vec3 Quat::ToEuler() const {
    // Inverse of FromEuler's y * x * z order.
    float sx = 2.f * (w * x - y * z);
    // Rounding can push this just past 1, where asin returns NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float ex = std::asin(sx);
    float ey = std::atan2(2.f * (w * y + x * z), 1.f - 2.f * (x * x + y * y));
    float ez = std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (x * x + z * z));
    auto norm = [](float r) {
        float deg = r / kDeg;
        if (deg < 0) deg += 360.f;
        // Angles end up in 0 to 360, so -90 becomes 270. A tiny negative angle plus 360 rounds to
        // exactly 360, which this turns into 0.
        if (deg >= 360.f) deg -= 360.f;
        return deg;
    };
    return {norm(ex), norm(ey), norm(ez)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

Vec3 Quat::Rotate(Vec3 v) const {
    Quat p{0, v.x, v.y, v.z};
    // Inverse only flips the vector part, so this holds for unit quaternions only.
    Quat r = (*this) * p * Inverse();
    return {r.x, r.y, r.z};
}

}  // namespace sw
