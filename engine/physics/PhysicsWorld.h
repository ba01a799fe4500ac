#pragma once
/// The physics simulation of one engine::World, run as one of its systems.
///
/// Each physics step (FixedStep) it takes over transforms moved by game code since the last
/// step, steps the simulation once by the fixed step (no substeps), writes the new poses back
/// and then delivers the step's contact callbacks, so no callback runs while the simulation
/// iterates. After the frame's updates (PostUpdate) it writes the blended pose of every
/// interpolating body. Reach it with PhysicsWorld::Of(world) or through the Physics facade;
/// the world owns it. Nothing is allocated per step once the scene has warmed up.
#include "engine/core/WorldSystem.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>

namespace engine {

class Collider;
class World;
namespace physics_detail {
struct Body;
struct WorldImpl;
} // namespace physics_detail

class PhysicsWorld final : public WorldSystem {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics of `world`, created on first use.
    static PhysicsWorld& Of(World& world);

    // --- settings --------------------------------------------------------------------------
    Vector3 gravity() const { return _gravity; }
    void SetGravity(Vector3 gravity); ///< m/s², default (0, -9.81, 0)
    /// Stops (ignore = true) or restores contacts between colliders on layers a and b (0..31).
    /// Takes effect for touching pairs at the next step (they get their exit callbacks).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default true).
    bool queriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }

    // --- queries (see Physics for the contract) ----------------------------------------------
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                 int layerMask = LayerMask::DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                    float maxDistance = Infinity, int layerMask = LayerMask::DefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                           float maxDistance = Infinity, int layerMask = LayerMask::DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    int OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                              int layerMask = LayerMask::AllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

    /// Number of colliders in the simulation.
    size_t colliderCount() const;

    // --- WorldSystem -------------------------------------------------------------------------
    void PreFixedStep(float dt) override;
    void FixedStep(float dt) override;
    void PostUpdate() override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend struct physics_detail::Body;
    friend struct physics_detail::WorldImpl;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    /// Takes a collider out without any callback (its destructor).
    void Forget(Collider& collider);
    /// Takes the collider out and puts it back with its current settings (kind, shape, layer).
    void Rebuild(Collider& collider);
    /// Pushes its Rigidbody's drag, constraints and gravity into the simulated body.
    void ApplySettings(Collider& collider);
    /// Takes over the collider's transform pose now (Rigidbody::SetPosition and friends).
    void Teleport(Collider& collider);
    /// Takes over transforms moved by game code; optionally puts interpolating bodies back at
    /// their simulated pose so physics-step code reads the true one. `moveSeconds` > 0: the
    /// moves were made over that much game time (frame code), which sets kinematic velocities.
    void SyncTransforms(bool restoreInterpolated, float moveSeconds);
    /// Recomputes the drag factors when the fixed step changes.
    void UseStepLength(float dt);
    void ScanContacts();
    /// Delivers queued contact callbacks; re-entrant calls leave it to the running delivery.
    void DeliverEvents();
    bool LayersCollide(int layerA, int layerB) const {
        return (_layerMasks[layerA & 31] >> (layerB & 31)) & 1u;
    }
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && _queriesHitTriggers);
    }

    World* _world = nullptr;
    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    uint32_t _layerMasks[32];
    bool _queriesHitTriggers = true;
    std::unique_ptr<physics_detail::WorldImpl> _impl;
};

} // namespace engine
