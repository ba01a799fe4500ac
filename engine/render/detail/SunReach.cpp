#include "engine/render/detail/SunReach.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

Vector3 ViewDirection(const Matrix4x4& inverse, Vector3 eye, Vector2 p) {
    float h[4];
    for (int row = 0; row < 4; ++row)
        h[row] =
            inverse.at(row, 0) * p.x + inverse.at(row, 1) * p.y + inverse.at(row, 2) + inverse.at(row, 3);
    return (Vector3(h[0] / h[3], h[1] / h[3], h[2] / h[3]) - eye).normalized();
}

namespace {

float AngleBetween(Vector3 a, Vector3 b) {
    return std::acos(std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f));
}

/// The view's centre direction and the angle within which every view direction lies (the
/// corners' angle from the centre: the set within an angle under 90 degrees is convex).
struct ViewCone {
    Vector3 centre;
    float spread = 0;
};

ViewCone ConeOf(const Matrix4x4& viewProjection, Vector3 eye) {
    const Matrix4x4 inv = viewProjection.inverse();
    ViewCone cone{ViewDirection(inv, eye, {0, 0})};
    for (Vector2 corner : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}})
        cone.spread = std::max(cone.spread, AngleBetween(cone.centre, ViewDirection(inv, eye, corner)));
    return cone;
}

} // namespace

bool SunGlowInView(const Matrix4x4& viewProjection, Vector3 eye, Vector3 sunDirection) {
    const ViewCone cone = ConeOf(viewProjection, eye);
    return AngleBetween(cone.centre, -sunDirection) < cone.spread + kSunGlowReach;
}

bool SunGlintInView(const Matrix4x4& viewProjection, Vector3 eye, Vector3 sunDirection) {
    const ViewCone cone = ConeOf(viewProjection, eye);
    const Vector3 mirrored{cone.centre.x, -cone.centre.y, cone.centre.z}; // mirroring keeps angles
    return AngleBetween(mirrored, -sunDirection) < cone.spread + 2.0f * (kWaterTilt + kGlintEdge);
}

} // namespace engine::detail
