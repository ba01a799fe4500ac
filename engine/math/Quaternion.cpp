/*
 * Builds, blends and applies rotations stored as quaternions. Other representations are converted
 * to a quaternion on the way in, and eulerAngles converts back using the same axis order as Euler.
 * Applying a rotation and measuring or blending two of them assume unit length, so the builders
 * normalize where their formula does not ensure it.
 */
#include "engine/math/Quaternion.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    const float hx = ex * Mathf::Deg2Rad * 0.5f, hy = ey * Mathf::Deg2Rad * 0.5f,
                hz = ez * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    // The rightmost factor acts first, so Z is applied, then X, then Y; eulerAngles depends on
    // this order.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // An axis too short to normalize comes back as zero, and no rotation is made from it.
    if (n.sqrMagnitude() == 0.0f) return identity();
    const float h = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    // With `forward` parallel to `up` the cross product vanishes and the roll is undetermined, so
    // the shortest turn from Z is used.
    if (r.sqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward(), f);
    Vector3 u = Vector3::Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by a root taken from the largest term, which keeps s well away from
    // zero. For a half turn about Y the trace is -1 and m11 is 1, so s = 4 and the result is (0,
    // 1, 0, 0).
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    if (d <= -1.0f + 1e-6f) {
        // Opposite vectors have no unique axis: any perpendicular works. X is tried first, and Y
        // when `from` lies along X.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and 1 + d is 1 + cos, in the ratio of the half angle's sine
    // and cosine, so normalizing gives the rotation without trigonometry.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(Dot(a, b));
    d = d > 1.0f ? 1.0f : d;
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // Flipping one quaternion keeps its rotation but takes the shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near-equal rotations would divide by a sine close to zero, so they are blended linearly and
    // normalized.
    if (d > 0.9995f) {
        Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return q.normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const float sx = Mathf::Clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) > 0.99999f) { // gimbal lock: put everything in Y
        ex = std::copysign(90.0f, sx);
        // At X = 90 only the difference of Y and Z matters: Euler(90, 50, 20) reads back as (90,
        // 30, 0).
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * Mathf::Rad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sx) * Mathf::Rad2Deg;
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    auto wrap = [](float a) {
        a = std::fmod(a, 360.0f);
        if (a < 0.0f) a += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which would break the half-open
        // range.
        return a >= 360.0f ? 0.0f : a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Equals q * v * inverse(q) for a unit quaternion, using two cross products instead of two
// quaternion products.
Vector3 Quaternion::operator*(Vector3 v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

} // namespace engine
