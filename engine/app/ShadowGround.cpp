#include "engine/app/ShadowGround.h"

#include "engine/physics/Physics.h"
#include "engine/render/BlobShadow.h"

namespace engine {

namespace {
// Thin enough to pass between close obstacles, thick enough not to slip through mesh seams.
constexpr float kCastRadius = 0.05f;
} // namespace

std::optional<float> PhysicsGroundBelow(Vector3 from) {
    RaycastHit hit;
    if (!Physics::SphereCast(from, kCastRadius, Vector3::down(), hit, kShadowGroundReach,
                             LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
        return std::nullopt;
    return hit.point.y;
}

void InstallPhysicsShadowGround() {
    BlobShadow::SetGroundProbe(&PhysicsGroundBelow);
}

} // namespace engine
