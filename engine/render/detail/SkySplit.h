#pragma once
// Internal: the sky's screen split at the horizon. The cloud layer only shows above the
// horizon, so the part below it is drawn with the program of the gradient below the horizon
// alone; a software rasteriser would otherwise pay for the clouds, and for the choice of side,
// on every sky pixel.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"

#include <array>

namespace engine::detail {

/// A part of the screen the sky fills with one program: a convex polygon in normalised device
/// coordinates (-1..1), corners in order, drawn as a fan.
struct SkyRegion {
    std::array<Vector2, 6> corners{};
    int count = 0;       ///< corners in use; under 3: nothing to draw
    bool clouds = false; ///< the cloud layer is drawn here: all of it lies above the horizon
    bool below = false;  ///< all of it lies below the horizon
};

/// The regions the sky of a camera is drawn in. With `clouds` off: one triangle covering the
/// screen, without clouds, on both sides. With clouds on: the part of the screen whose view
/// direction points above the horizon (with clouds) and the rest (below); either may be empty. Both share the
/// very same corners along the horizon, so the rasteriser leaves neither a gap nor an overlap.
/// `viewProjection` maps world to clip space; `eye` is the camera's world position.
std::array<SkyRegion, 2> SplitSkyAtHorizon(const Matrix4x4& viewProjection, Vector3 eye, bool clouds);

} // namespace engine::detail
