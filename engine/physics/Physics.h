#pragma once
/// The physics module: rigid bodies, colliders, materials, triggers, contacts and queries,
/// plus the static facade `Physics` over the current world's PhysicsWorld.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsScratch.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <span>
#include <vector>

namespace engine {

/// Queries and settings of the current world's physics (World::Current()).
class Physics {
public:
    static constexpr float Infinity = PhysicsWorld::Infinity;

    static Vector3 gravity();
    static void SetGravity(Vector3 gravity);
    /// Layer-collision matrix, symmetric, layers 0..31; every pair collides by default.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// First collider along the ray from `origin` in `direction` (need not be unit length)
    /// within `maxDistance` metres, on a layer in `layerMask`. A ray starting inside a collider
    /// does not report that collider.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = LayerMask::DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = LayerMask::DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// First collider touched by a sphere of `radius` swept from `origin` along `direction` for
    /// at most `maxDistance` metres; hit.distance is how far the sphere travelled. A collider
    /// that contains `origin` (such as the caster's own) is never reported, and is left out
    /// before any narrow-phase test. A collider the sphere already reaches into at the start
    /// (the ground under a resting or landing body) is a hit at distance 0 with the normal at
    /// its nearest point when the sweep moves into it, and no hit when it moves along or away.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = LayerMask::DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider the sweep touches, nearest first, up to results.size(); returns the count.
    static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                  std::span<RaycastHit> results, float maxDistance = Infinity,
                                  int layerMask = LayerMask::DefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The same as SphereCastNonAlloc into a new vector (allocates; not for the frame path).
    static std::vector<RaycastHit>
    SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance = Infinity,
                  int layerMask = LayerMask::DefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders overlapping the sphere, up to results.size(); returns the count.
    static int OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                     int layerMask = LayerMask::AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The same into a new vector (allocates; not for the frame path).
    static std::vector<Collider*>
    OverlapSphere(Vector3 center, float radius, int layerMask = LayerMask::AllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

} // namespace engine
