#pragma once
/// A soft round shadow on the ground under the object, in the global "_ShadeCol".
///
/// The ground height comes from the probe installed with SetGroundProbe (the physics layer's
/// downward cast) or else from `groundHeight`. Close to the ground the shadow is small and
/// dark; as the object rises it spreads and fades, and it is gone at `fadeHeight`.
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
    /// Metres from the object's origin down to its underside (a sphere's radius): the shadow
    /// is at its smallest and darkest when the underside touches the ground.
    float bottomOffset = 0.0f;

    /// Where and how the shadow lies for an object at `position`.
    struct Footprint {
        Vector3 centre;     ///< on the ground, world units
        float radius = 0;   ///< metres
        float strength = 0; ///< 0..1, times `opacity` and the shade colour's alpha; 0 is not drawn
    };
    Footprint FootprintAt(Vector3 position) const;

    /// Height of the ground under a point, or nothing; one probe for the whole run (null to remove).
    using GroundProbe = std::function<std::optional<float>(Vector3 from)>;
    static void SetGroundProbe(GroundProbe probe);
    /// The ground height under `from` as the shadow would use it.
    float GroundHeightUnder(Vector3 from) const;
};

} // namespace engine
