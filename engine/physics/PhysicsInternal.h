#pragma once
/// Inside the physics module only: the Bullet objects behind colliders and the world.
/// Never include this from a public header.
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::physics_detail {

// Bullet is coordinate-agnostic and uses the same quaternion convention (x, y, z, w with the
// Hamilton product), so values carry over unchanged in our left-handed frame.
inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

enum class Motion : uint8_t { Static, Kinematic, Dynamic };

/// The simulated side of one collider; owned by the collider, alive as long as it is.
struct Body {
    Collider* collider = nullptr;
    PhysicsWorld* world = nullptr; ///< set while in the world
    uint32_t serial = 0;           ///< order of first entry into the world; orders contact pairs
    Motion motion = Motion::Static;
    bool inWorld = false;
    bool trigger = false;
    int layer = 0;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> meshVertices; ///< scaled copy the mesh shape points into
    std::vector<int> meshIndices;
    std::unique_ptr<btRigidBody> body;

    Vector3 scale = Vector3::one();  ///< world scale the shape was built with
    btVector3 centerOffset{0, 0, 0}; ///< scaled collider centre in the object's frame

    Vector3 syncedPosition; ///< transform world pose as last written or taken over
    Quaternion syncedRotation;
    Vector3 syncedLocalPosition; ///< and its local pose then, to tell own moves from a parent's
    Quaternion syncedLocalRotation;
    const Transform* syncedParent = nullptr;
    uint32_t syncedChanges = 0;   ///< the transform's change count then
    bool atSimulatedPose = false; ///< the transform holds the body's pose, not a blend of it
    btTransform previousPose = btTransform::getIdentity(); ///< body pose before the last step
    btTransform target = btTransform::getIdentity();
    bool hasTarget = false;   ///< a MovePosition/MoveRotation waits for the next step
    bool writeTarget = false; ///< the step consumed a target: write it to the transform
    btVector3 velocityBeforeStep{0, 0, 0};
    Rigidbody* attached = nullptr; ///< the body's Rigidbody while in the world, else nullptr

    static Body* Of(const btCollisionObject* o) {
        return o ? static_cast<Body*>(o->getUserPointer()) : nullptr;
    }
    Rigidbody* rigidbody() const { return inWorld ? attached : nullptr; }
    bool interpolates() const;
};

/// Notes the transform's pose as the one the simulation last agreed with.
inline void Remember(Body& b, const Transform& t) {
    b.syncedPosition = t.position();
    b.syncedRotation = t.rotation();
    b.syncedLocalPosition = t.localPosition();
    b.syncedLocalRotation = t.localRotation();
    b.syncedParent = t.parent();
    b.syncedChanges = t.changeCount();
    b.atSimulatedPose = false;
}

/// Whether nothing moved the transform, nor an ancestor, since Remember: its world pose is
/// still the synced one, with no need to compute it.
inline bool UntouchedSinceSync(const Body& b, const Transform& t) {
    return t.changeCount() == b.syncedChanges && t.parent() == b.syncedParent;
}

/// The body pose for an object at (position, rotation): the shape's centre is the body origin.
inline btTransform PoseOf(const Body& b, Vector3 position, Quaternion rotation) {
    btTransform t(ToBt(rotation), ToBt(position));
    t.setOrigin(t(b.centerOffset));
    return t;
}

/// The object's world pose for body pose `t`.
inline void ObjectPose(const Body& b, const btTransform& t, Vector3& position, Quaternion& rotation) {
    position = FromBt(t.getOrigin() - t.getBasis() * b.centerOffset);
    rotation = FromBt(t.getRotation());
}

enum class EventKind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

/// A touching pair, lower serial first.
struct Pair {
    uint64_t key = 0;
    Body* a = nullptr;
    Body* b = nullptr;
    const btPersistentManifold* manifold = nullptr; ///< valid during the scan only
    bool trigger = false;
};

/// One callback waiting to be delivered, with everything it reports copied in.
struct ContactEvent {
    EventKind kind;
    uint64_t key = 0;
    Ref<Collider> a, b;
    Vector3 relativeVelocity; ///< b's velocity minus a's
    Vector3 impulseOnA;
    int contactCount = 0;
    ContactPoint contacts[Collision::MaxContacts]; ///< seen from a
    bool cancelled = false;
};

inline uint64_t PairKey(const Body& a, const Body& b) {
    return (uint64_t(a.serial) << 32) | b.serial;
}

/// User index of the objects of a scratch world (PhysicsScratch): their user pointer is their
/// PhysicsMaterial, not a Body.
constexpr int kScratchObject = 0x5C7A;

/// The bodies of `world`, in order of entry.
const std::vector<Body*>& BodiesOf(const PhysicsWorld& world);

/// Per-step velocity factor max(0, 1 − drag·dt) expressed as Bullet's damping (1 − d)^dt.
btScalar DampingFor(float drag, float dt);

/// Zeroes the linear and angular factors of the axes `constraints` freezes, so the live world
/// and the planners' scratch copies lock a body the same way.
inline void ApplyConstraints(btRigidBody& body, RigidbodyConstraints constraints) {
    auto axis = [constraints](RigidbodyConstraints flag) { return HasFlag(constraints, flag) ? 0.0 : 1.0; };
    body.setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX),
                                   axis(RigidbodyConstraints::FreezePositionY),
                                   axis(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                    axis(RigidbodyConstraints::FreezeRotationY),
                                    axis(RigidbodyConstraints::FreezeRotationZ)));
}

/// Signed distance from local point p to the shape (negative inside) and the outward normal
/// at the nearest surface point, both in the shape's frame. False for shapes without a cheap
/// exact answer (meshes).
bool SignedDistance(const btCollisionShape* shape, const btVector3& p, btScalar& distance, btVector3& normal);

enum class StartState { Clear, Overlapping, Inside, Unknown };

/// Where a query sphere at world `center` stands relative to the object at the query's start:
/// Inside when the centre is inside the collider (as in the caster's own), Overlapping when
/// only the sphere reaches into it (with the outward normal and nearest surface point, world).
StartState StartOf(const btCollisionObject& o, const btVector3& center, btScalar radius, btVector3& normal,
                   btVector3& point);

/// What a sphere sweep from `origin` along unit `direction` does with object `o` before any
/// narrow-phase work: Skip a collider it starts inside (the caster's own) or already touches
/// while moving along or away from it; Touch one it reaches into and moves into (a hit at
/// distance 0, with `facing` = normal · direction, most head-on lowest); Sweep the rest.
enum class SweepStart { Sweep, Skip, Touch };
SweepStart SweepStartOf(const btCollisionObject& o, const btVector3& origin, btScalar radius,
                        const btVector3& direction, btVector3& normal, btVector3& point, btScalar& facing);

} // namespace engine::physics_detail
