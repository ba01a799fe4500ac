#include "engine/anim/ProceduralClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Volume-preserving squash: shrinking Y by `s` widens X and Z.
Vector3 SquashScale(float s) {
    const float y = 1.0f - s;
    const float xz = 1.0f / std::sqrt(std::max(y, 0.05f));
    return Vector3(xz, y, xz);
}
} // namespace

float ProceduralClip::Normalized(float seconds) const {
    const float d = duration > 0.0f ? duration : 1.0f;
    if (seconds <= 0.0f) return 0.0f;
    if (!loop) return std::min(seconds / d, 1.0f);
    const float t = std::fmod(seconds, d) / d;
    return t;
}

ClipPose ProceduralClip::Evaluate(float seconds) const {
    const float t = Normalized(seconds);
    ClipPose pose;
    switch (shape) {
    case ClipShape::Hold:
        break;
    case ClipShape::IdleBob: {
        const float w = std::sin(2.0f * kPi * t);
        pose.position.y = amplitude * 0.5f * (1.0f - std::cos(2.0f * kPi * t));
        pose.scale = SquashScale(-0.03f * w);
        break;
    }
    case ClipShape::Hop:
    case ClipShape::SpinHop: {
        // Squash for the first fifth (take-off), a parabola in the air, squash on landing.
        constexpr float kGround = 0.2f;
        if (t < kGround) {
            pose.scale = SquashScale(0.25f * std::sin(kPi * t / kGround));
        } else {
            const float a = (t - kGround) / (1.0f - kGround);
            pose.position.y = amplitude * 4.0f * a * (1.0f - a);
            pose.scale = SquashScale(-0.15f * std::sin(kPi * a));
            // The turn eases in and out so it starts and ends facing the same way.
            if (shape == ClipShape::SpinHop) pose.eulerAngles.y = 360.0f * (0.5f - 0.5f * std::cos(kPi * a));
        }
        break;
    }
    case ClipShape::Squash:
        // Down fast, then a damped spring back to rest.
        pose.scale = SquashScale(amplitude * std::sin(kPi * t) * (1.0f - t) * 2.0f);
        break;
    case ClipShape::Stretch:
        pose.scale = SquashScale(-amplitude * std::sin(0.5f * kPi * std::min(t * 4.0f, 1.0f)));
        break;
    case ClipShape::Spin:
        pose.eulerAngles.y = 360.0f * t;
        break;
    }
    return pose;
}

} // namespace engine
