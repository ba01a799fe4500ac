#pragma once
/// The result of a ray or sphere cast.
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;         ///< world point of the hit surface
    Vector3 normal;        ///< world surface normal at the hit, unit length
    float distance = 0.0f; ///< metres travelled along the cast direction up to the hit
    /// What was hit. Scene objects are destroyed at the end of a frame at the earliest, so these
    /// stay valid for the rest of the frame; hold a Ref<> to keep them longer.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; ///< the hit collider's body, nullptr for a static collider
    Transform* transform = nullptr; ///< the hit collider's transform
};

} // namespace engine
