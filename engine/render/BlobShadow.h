#pragma once
/// A soft round shadow on the ground under the object, in the global "_ShadeCol".
///
/// The ground height comes from the probe installed with SetGroundProbe (the physics layer's
/// downward cast) or else from `groundHeight`. The shadow shrinks and fades as the object rises.
#include "engine/render/Renderer.h"

#include <functional>
#include <optional>

namespace engine {

class BlobShadow final : public Renderer {
public:
    BlobShadow();
    float radius = 0.5f;       ///< metres, on the ground when touching it
    float opacity = 1.0f;      ///< times the alpha of "_ShadeCol"
    float groundHeight = 0.0f; ///< used when no probe is installed or the probe finds nothing
    float fadeHeight = 4.0f;   ///< metres above the ground at which the shadow is gone

    /// Height of the ground under a point, or nothing; one probe for the whole run (null to remove).
    using GroundProbe = std::function<std::optional<float>(Vector3 from)>;
    static void SetGroundProbe(GroundProbe probe);
    /// The ground height under `from` as the shadow would use it.
    float GroundHeightUnder(Vector3 from) const;
};

} // namespace engine
