#pragma once
/// A camera pose with its lens, and the blend curves between two of them.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

/// Where a camera is, where it looks and its vertical field of view (degrees).
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;

    /// Positions and fields of view interpolate linearly, rotations spherically; `t` in 0..1.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

/// Shape of a blend's weight over its time.
enum class BlendStyle {
    Cut,       ///< at once
    EaseInOut, ///< smooth start and end (smoothstep)
    EaseIn,    ///< smooth start, linear end
    EaseOut,   ///< linear start, smooth end
    HardIn,    ///< slow start, sharp end
    HardOut,   ///< sharp start, slow end
    Linear,
};

struct CameraBlendDefinition {
    BlendStyle style = BlendStyle::EaseInOut;
    float time = 2.0f; ///< seconds

    /// Weight of the incoming camera at `t` (0..1 of the blend time), 0..1.
    float Evaluate(float t) const;
    bool isCut() const { return style == BlendStyle::Cut || time <= 0.0f; }
};

} // namespace engine
