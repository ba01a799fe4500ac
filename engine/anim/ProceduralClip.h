#pragma once
/// A procedural animation clip: a pose offset computed from time, applied on top of a node's rest
/// pose (local position, scale and rotation), so any model can hop, squash or spin without
/// authored key frames.
#include "engine/math/Math.h"

namespace engine {

enum class ClipShape {
    Hold,    ///< the rest pose
    IdleBob, ///< a gentle up-down bob with a slight breathing scale
    Hop,     ///< a parabolic hop with squash on the ground and stretch in the air
    Squash,  ///< squashes down and springs back (a landing, a trampoline hit)
    Stretch, ///< stretched along Y (in flight)
    Spin,    ///< a full turn about Y per cycle
    SpinHop  ///< a hop that turns once about Y while in the air (a cheer)
};

/// Offsets a clip adds to the rest pose at one instant.
struct ClipPose {
    Vector3 position = Vector3::zero();    ///< local units, added to the rest position
    Vector3 scale = Vector3::one();        ///< multiplies the rest scale per axis
    Vector3 eulerAngles = Vector3::zero(); ///< degrees, applied after the rest rotation
};

struct ProceduralClip {
    ClipShape shape = ClipShape::Hold;
    float duration = 1.0f;  ///< seconds per cycle; > 0
    bool loop = true;       ///< repeat; otherwise holds the last pose at the end
    float amplitude = 0.1f; ///< height (local units) of a bob/hop, or squash fraction (0..1)

    /// The pose at `seconds` since the clip started (looping wraps, one-shot clamps).
    ClipPose Evaluate(float seconds) const;
    /// Normalized time in [0, 1] of the cycle at `seconds`.
    float Normalized(float seconds) const;
};

} // namespace engine
