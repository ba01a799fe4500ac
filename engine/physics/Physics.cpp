/*
 * Forwards the static physics calls to the PhysicsWorld of whichever World is current at the
 * moment of the call. Nothing is cached here, so switching the current World redirects the next
 * call. The variants that return a vector allocate one slot per collider in the world, run the
 * matching NonAlloc query into it and then shrink it to the reported count.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"

namespace engine {

namespace {
// PhysicsWorld::Of fetches the world's physics system and adds it if there is none yet, so even a
// plain getter such as gravity() can create it.
PhysicsWorld& Current() {
    return PhysicsWorld::Of(World::Current());
}
} // namespace

Vector3 Physics::gravity() {
    return Current().gravity();
}
void Physics::SetGravity(Vector3 gravity) {
    Current().SetGravity(gravity);
}
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    Current().IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return Current().GetIgnoreLayerCollision(layerA, layerB);
}
bool Physics::queriesHitTriggers() {
    return Current().queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool hit) {
    Current().SetQueriesHitTriggers(hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
// The yes-or-no form runs the same full query and drops the hit details, so it costs no less than
// the form above.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    return Current().SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}
int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers) {
    return Current().SphereCastNonAlloc(origin, radius, direction, results, maxDistance, layerMask, triggers);
}
std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) {
    // The reference is kept so that the slot count and the sweep come from the same world.
    PhysicsWorld& w = Current();
    std::vector<RaycastHit> hits(w.colliderCount());
    hits.resize(static_cast<size_t>(
        w.SphereCastNonAlloc(origin, radius, direction, hits, maxDistance, layerMask, triggers)));
    return hits;
}
int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction triggers) {
    return Current().OverlapSphereNonAlloc(center, radius, results, layerMask, triggers);
}
std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld& w = Current();
    // A collider has one broad-phase entry and is reported at most once, so colliderCount() slots
    // hold any result. With no colliders the span is empty and the query returns 0.
    std::vector<Collider*> found(w.colliderCount());
    found.resize(static_cast<size_t>(w.OverlapSphereNonAlloc(center, radius, found, layerMask, triggers)));
    return found;
}

} // namespace engine
