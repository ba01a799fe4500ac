#include "engine/render/detail/SkySplit.h"

namespace engine::detail {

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
    below.below = true;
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

} // namespace engine::detail
