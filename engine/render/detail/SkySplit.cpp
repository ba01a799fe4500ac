#include "engine/render/detail/SkySplit.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

/// The unit view direction through the screen point `p` (normalised device coordinates).
Vector3 ViewDirection(const Matrix4x4& inverse, Vector3 eye, Vector2 p) {
    float h[4];
    for (int row = 0; row < 4; ++row)
        h[row] =
            inverse.at(row, 0) * p.x + inverse.at(row, 1) * p.y + inverse.at(row, 2) + inverse.at(row, 3);
    return (Vector3(h[0] / h[3], h[1] / h[3], h[2] / h[3]) - eye).normalized();
}

float AngleBetween(Vector3 a, Vector3 b) {
    return std::acos(std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f));
}

} // namespace

std::array<SkyRegion, 2> SplitSkyAtHorizon(const Matrix4x4& viewProjection, Vector3 eye, bool clouds) {
    std::array<SkyRegion, 2> regions{};
    SkyRegion& above = regions[0];
    SkyRegion& below = regions[1];
    above.clouds = true;
    if (!clouds) {
        below.corners[0] = {-1, -1};
        below.corners[1] = {3, -1};
        below.corners[2] = {-1, 3};
        below.count = 3;
        return regions;
    }
    // The far plane's point under a screen position, in homogeneous world coordinates, is affine
    // in that position; so is its height above the eye times its w, whose sign is fixed.
    const Matrix4x4 inv = viewProjection.inverse();
    auto rise = [&](Vector2 p) {
        const float y = inv.at(1, 0) * p.x + inv.at(1, 1) * p.y + inv.at(1, 2) + inv.at(1, 3);
        const float w = inv.at(3, 0) * p.x + inv.at(3, 1) * p.y + inv.at(3, 2) + inv.at(3, 3);
        return y - eye.y * w;
    };
    // w is the same all over the far plane of a perspective or orthographic projection.
    const float wSign = inv.at(3, 2) + inv.at(3, 3) < 0 ? -1.0f : 1.0f;
    const Vector2 quad[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    float g[4];
    for (int i = 0; i < 4; ++i)
        g[i] = rise(quad[i]) * wSign;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const Vector2 a = quad[i], b = quad[j];
        if (g[i] >= 0) above.corners[above.count++] = a;
        if (g[i] <= 0) below.corners[below.count++] = a;
        if ((g[i] > 0 && g[j] < 0) || (g[i] < 0 && g[j] > 0)) {
            // One point on the horizon, the same for both regions.
            const float t = g[i] / (g[i] - g[j]);
            const Vector2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            above.corners[above.count++] = p;
            below.corners[below.count++] = p;
        }
    }
    for (SkyRegion* r : {&above, &below})
        if (r->count < 3) r->count = 0;
    return regions;
}

bool SunGlowInView(const Matrix4x4& viewProjection, Vector3 eye, Vector3 sunDirection) {
    // Every view direction lies within the corners' angle of the centre's, so the sun is out of
    // reach when it is further from the centre than that angle and the glow's reach together.
    const Matrix4x4 inv = viewProjection.inverse();
    const Vector3 centre = ViewDirection(inv, eye, {0, 0});
    float spread = 0;
    for (Vector2 corner : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}})
        spread = std::max(spread, AngleBetween(centre, ViewDirection(inv, eye, corner)));
    return AngleBetween(centre, -sunDirection) < spread + kSunGlowReach;
}

} // namespace engine::detail
