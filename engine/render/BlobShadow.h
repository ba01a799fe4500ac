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
    /// Length along the object's own X over the width along its Z (3 for a wall three times as
    /// long as it is deep); the shadow turns with the object about the vertical.
    float stretch = 1.0f;

    /// Where and how the shadow lies for an object at `position`.
    struct Footprint {
        Vector3 centre;     ///< on the ground, world units
        float radius = 0;   ///< metres, across the narrow side
        Vector3 halfLength; ///< on the ground from the centre to the far end, along the object's X
        Vector3 halfWidth;  ///< on the ground from the centre to the side, along its Z
        float strength = 0; ///< 0..1, times `opacity` and the shade colour's alpha; 0 is not drawn
    };
    /// For an object at `position` whose own X axis points along `right`.
    Footprint FootprintAt(Vector3 position, Vector3 right = Vector3::right()) const;

    /// Height of the ground under a point, or nothing; one probe for the whole run (null to remove).
    using GroundProbe = std::function<std::optional<float>(Vector3 from)>;
    static void SetGroundProbe(GroundProbe probe);
    /// The ground height under `from` as the shadow would use it.
    float GroundHeightUnder(Vector3 from) const;
};

} // namespace engine
