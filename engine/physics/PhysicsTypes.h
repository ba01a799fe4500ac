#pragma once
/// Small value types of the physics module: force modes, body constraints, interpolation,
/// trigger handling of queries and the layer-mask constants.
#include <cstdint>

namespace engine {

/// How AddForce and AddTorque apply their vector.
enum class ForceMode {
    Force,         ///< newtons, applied over the next step (mass-dependent)
    Acceleration,  ///< m/s², applied over the next step (mass-independent)
    Impulse,       ///< N·s, applied at once (mass-dependent)
    VelocityChange ///< m/s, applied at once (mass-independent)
};

/// Axes a rigid body may not move along or turn about, in world space. Combine with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (uint32_t(set) & uint32_t(flag)) == uint32_t(flag);
}

/// Whether a dynamic body's transform shows the last physics pose (None) or a pose blended
/// between the last two physics steps by the time left over in the frame (Interpolate).
enum class RigidbodyInterpolation { None, Interpolate };

/// Whether a query reports trigger colliders. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// Layer-mask constants for queries (bit n selects layer n).
struct LayerMask {
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 2; ///< layer left out of DefaultRaycastLayers
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
};

} // namespace engine
