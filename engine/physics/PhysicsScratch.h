#pragma once
/// A private physics world for trying moves out before making them: a copy of the live world's
/// static and kinematic colliders (shapes, poses, materials, layers, tags, triggers) with one
/// probe sphere that is stepped on its own.
///
/// It never changes the live world: stepping, probing and querying it read only the copies, and
/// only Refresh reads live poses again, through handles that go empty with their collider, so
/// it may be stepped at any time, even after the live colliders are gone. Moving geometry keeps the pose it had when the copy was made, until
/// Refresh takes over the poses it has now.
/// Contacts are reported as indices of the copied colliders, never as callbacks.
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsTypes.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;

/// What to copy from the live world.
struct ScratchDesc {
    /// Colliders on these layers are copied (dynamic bodies never are).
    int layerMask = LayerMask::AllLayers;
    /// Colliders left out, such as other characters resting as kinematic bodies. Not kept.
    std::span<const Collider* const> exclude;
};

/// The probe: a sphere body, set up as a Rigidbody with a SphereCollider would be.
struct ScratchProbeDesc {
    float radius = 0.5f; ///< metres
    float mass = 1.0f;   ///< kilograms
    float drag = 0.0f;   ///< 1/s, as Rigidbody::SetDrag
    float angularDrag = 0.05f;
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    PhysicsMaterial material;
    int layer = 0; ///< decides what it touches, by the live world's layer matrix
};

/// A hit of a scratch query: the copied collider's index and where it was met.
struct ScratchHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0; ///< how far the sphere travelled, metres
    int collider = -1;  ///< index of the copied collider
};

class PhysicsScratch {
public:
    ~PhysicsScratch();
    PhysicsScratch(const PhysicsScratch&) = delete;
    PhysicsScratch& operator=(const PhysicsScratch&) = delete;

    /// Copies `live` as it is now (gravity, layer matrix, colliders chosen by `desc`).
    static std::unique_ptr<PhysicsScratch> Create(const PhysicsWorld& live, const ScratchDesc& desc = {});
    /// The probe settings of a live sphere body (its SphereCollider's world radius and material,
    /// its mass, drags, gravity and constraints, its object's layer). False when the body has no
    /// simulated sphere collider.
    [[nodiscard]] static bool ProbeOf(const Rigidbody& body, ScratchProbeDesc& out);

    /// Takes over the live poses of the copied colliders that have moved since (moving walls,
    /// blocks), reading the live world only. Copies whose collider is gone keep their pose.
    void Refresh();

    /// Number of copied colliders; indices run 0 .. count - 1 in the live world's order.
    size_t colliderCount() const;
    /// The tag of the copied collider's object, as it was when copied.
    const std::string& TagOf(int collider) const;
    bool IsTrigger(int collider) const;

    /// Puts the probe (made anew, with no contacts) at a pose with a velocity, as a dynamic body.
    void PlaceProbe(const ScratchProbeDesc& desc, Vector3 position, Quaternion rotation = Quaternion::identity(),
                    Vector3 velocity = Vector3::zero());
    bool hasProbe() const;
    Vector3 probePosition() const;
    Vector3 probeVelocity() const;
    void SetProbeVelocity(Vector3 velocity);
    /// As Rigidbody::AddForce on the probe.
    void AddProbeForce(Vector3 force, ForceMode mode = ForceMode::Force);

    /// One simulation step of `dt` seconds, no substeps, as the live world steps.
    void Step(float dt);
    /// The copied colliders the probe began to touch in the last step (triggers included), in
    /// collider order. Valid until the next Step or PlaceProbe.
    std::span<const int> enteredColliders() const;

    /// The same contract as Physics::SphereCast, over the copied colliders only (never the
    /// probe): a collider containing `origin` is left out, one the sphere already reaches into
    /// is a hit at distance 0 when the sweep moves into it.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, ScratchHit& hit, float maxDistance,
                    int layerMask = LayerMask::AllLayers, bool hitTriggers = false) const;

private:
    struct Impl;
    PhysicsScratch();
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
