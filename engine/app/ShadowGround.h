#pragma once
/// Joins the blob shadows of engine/render to the physics world: the ground under a shadow is
/// found with a thin downward sphere cast, which leaves out the collider it starts inside (the
/// shadow's own object) and trigger volumes.
#include "engine/math/Vector3.h"

#include <optional>

namespace engine {

/// Metres of the cast below the point; deeper than this there is no ground for a shadow.
inline constexpr float kShadowGroundReach = 30.0f;

/// Height of the first solid surface below `from`, or nothing within kShadowGroundReach.
std::optional<float> PhysicsGroundBelow(Vector3 from);
/// Makes every BlobShadow of the run use PhysicsGroundBelow.
void InstallPhysicsShadowGround();

} // namespace engine
