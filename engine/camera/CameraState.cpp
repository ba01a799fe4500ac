/*
 * Turns the elapsed fraction of a blend into a weight and mixes two camera poses by a weight, both
 * clamped to 0..1.
 */
#include "engine/camera/CameraState.h"

#include "engine/math/Mathf.h"

namespace engine {

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    t = Mathf::Clamp01(t);
    return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
            Mathf::Lerp(a.fieldOfView, b.fieldOfView, t)};
}

float CameraBlendDefinition::Evaluate(float t) const {
    // A blend time of 0 counts as a cut in any style, so even t = 0 gives full weight.
    if (isCut()) return 1.0f;
    t = Mathf::Clamp01(t);
    switch (style) {
    case BlendStyle::Cut:
        return 1.0f;
    case BlendStyle::EaseInOut:
        return t * t * (3.0f - 2.0f * t);
    // Flat at one end, slope 1 at the other.
    case BlendStyle::EaseIn:
        return t * t * (2.0f - t);
    case BlendStyle::EaseOut: {
        // EaseIn reversed: t = 0.5 gives 0.625, where EaseIn gives 0.375.
        const float u = 1.0f - t;
        return 1.0f - u * u * (2.0f - u);
    }
    case BlendStyle::HardIn:
        return t * t * t;
    case BlendStyle::HardOut:
        return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    case BlendStyle::Linear:
        return t;
    }
    return t;
}

} // namespace engine
