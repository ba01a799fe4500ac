#include "engine/render/detail/HighlightReach.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {
/// For the rounding of normals and positions on the way to the pixel (radians, and a cosine).
constexpr float kMargin = 0.01f;
} // namespace

bool HighlightInReach(Vector3 n, Vector3 centre, float radius, Vector3 eye, Vector3 sunDirection) {
    const Vector3 toSun = -sunDirection;
    const float lit = Vector3::Dot(n, toSun);
    if (lit < kFullLightStart - kMargin) return false; // never in full light
    const Vector3 toEye = eye - centre;
    const float distance = toEye.magnitude();
    if (distance <= radius * 1.001f + 1e-4f) return true; // the eye is among the faces
    const float spread = std::asin(std::min(radius / distance, 1.0f));
    const Vector3 mirrored = n * (2.0f * lit) - toSun;
    const float apart = std::acos(std::clamp(Vector3::Dot(mirrored, toEye / distance), -1.0f, 1.0f));
    return apart <= 2.0f * kHighlightEdge + spread + kMargin;
}

} // namespace engine::detail
