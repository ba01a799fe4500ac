/*
 * Applies mass, velocity, drag, pose and force requests to the Bullet body that simulates the
 * object's collider. Methods that need this body look it up again on each call through
 * SimulatedBody. Without one, setters store their value here or move the transform, and forces are
 * dropped. A change of kind goes through PhysicsWorld::Rebuild, while drag and constraints go
 * through ApplySettings. Kinematic moves are only recorded as a target on the body, which the pose
 * getters report while it is pending.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>

namespace engine {

using namespace physics_detail;

// The collider keeps ownership of the result.
Body* Rigidbody::SimulatedBody(Collider* c) {
    if (!c || !c->isSimulated()) return nullptr;
    return c->_body.get();
}

Collider* Rigidbody::collider() const {
    return _collider;
}

void Rigidbody::OnEnable() {
    // A collider already simulated as static geometry becomes this body's shape.
    if (_collider) return;
    if (Collider* c = GetComponent<Collider>(); c && c->isSimulated()) PhysicsWorld::Of(world()).Rebuild(*c);
}

// _collider is cleared before Rebuild, which puts the collider back using the state it finds then.
void Rigidbody::OnDestroy() {
    _destroying = true;
    if (Collider* c = _collider) {
        _collider = nullptr;
        if (c->isSimulated()) PhysicsWorld::Of(world()).Rebuild(*c); // back to static geometry
    }
}

void Rigidbody::SetMass(float kilograms) {
    // The lower bound keeps the inverse mass finite; Bullet treats a mass of 0 as static.
    _mass = std::max(kilograms, 1e-6f);
    Body* b = SimulatedBody(_collider);
    if (!b || b->motion != Motion::Dynamic) return;
    btVector3 inertia(0, 0, 0);
    b->shape->calculateLocalInertia(_mass, inertia);
    b->body->setMassProps(_mass, inertia);
    // setMassProps changes only the local inertia, so the world-space tensor must be refreshed
    // from it.
    b->body->updateInertiaTensor();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    _velocity = _angularVelocity = Vector3::zero();
    if (Body* b = SimulatedBody(_collider)) b->world->Rebuild(*_collider);
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    Body* b = SimulatedBody(_collider);
    if (!b || b->motion != Motion::Dynamic) return;
    // Bullet's setGravity takes an acceleration, so mass plays no part here.
    b->body->setGravity(use ? ToBt(b->world->gravity()) : btVector3(0, 0, 0));
}

Vector3 Rigidbody::velocity() const {
    if (Body* b = SimulatedBody(_collider)) return FromBt(b->body->getLinearVelocity());
    return _velocity;
}

void Rigidbody::SetVelocity(Vector3 v) {
    Body* b = SimulatedBody(_collider);
    if (!b) {
        _velocity = v;
        return;
    }
    // A simulated kinematic body ignores the call, since its velocity comes from its moves.
    if (b->motion != Motion::Dynamic) return;
    // The factor blocks locked axes: with factor (1, 0, 1), a velocity of (3, 5, 2) becomes (3, 0,
    // 2).
    b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
}

Vector3 Rigidbody::angularVelocity() const {
    if (Body* b = SimulatedBody(_collider)) return FromBt(b->body->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
    Body* b = SimulatedBody(_collider);
    if (!b) {
        _angularVelocity = v;
        return;
    }
    if (b->motion != Motion::Dynamic) return;
    b->body->setAngularVelocity(ToBt(v) * b->body->getAngularFactor());
}

void Rigidbody::SetDrag(float drag) {
    // Negative drag would speed the body up: at a step of 0.02, drag 2 gives a factor of 0.96, but
    // -2 would give 1.04.
    _drag = std::max(0.0f, drag);
    if (Body* b = SimulatedBody(_collider)) b->world->ApplySettings(*_collider);
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(0.0f, drag);
    if (Body* b = SimulatedBody(_collider)) b->world->ApplySettings(*_collider);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    if (Body* b = SimulatedBody(_collider)) b->world->ApplySettings(*_collider);
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation interpolation) {
    _interpolation = interpolation;
}

Vector3 Rigidbody::position() const {
    if (Body* b = SimulatedBody(_collider)) {
        Vector3 p;
        Quaternion q;
        ObjectPose(*b, b->hasTarget ? b->target : b->body->getWorldTransform(), p, q);
        return p;
    }
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (Body* b = SimulatedBody(_collider))
        return FromBt((b->hasTarget ? b->target : b->body->getWorldTransform()).getRotation());
    return transform().rotation();
}

void Rigidbody::SetPosition(Vector3 position) {
    // The transform must move first, because Teleport reads the pose from it.
    transform().SetPosition(position);
    if (Body* b = SimulatedBody(_collider)) b->world->Teleport(*_collider);
}

void Rigidbody::SetRotation(Quaternion rotation) {
    transform().SetRotation(rotation);
    if (Body* b = SimulatedBody(_collider)) b->world->Teleport(*_collider);
}

void Rigidbody::MovePosition(Vector3 position) {
    Body* b = SimulatedBody(_collider);
    if (!b || b->motion != Motion::Kinematic) return SetPosition(position);
    // rotation() returns a pending target's rotation, so MoveRotation followed by MovePosition in
    // one step keeps both. A second MovePosition replaces the first.
    b->target = PoseOf(*b, position, rotation());
    b->hasTarget = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    Body* b = SimulatedBody(_collider);
    if (!b || b->motion != Motion::Kinematic) return SetRotation(rotation);
    b->target = PoseOf(*b, position(), rotation.normalized());
    b->hasTarget = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    Body* b = SimulatedBody(_collider);
    if (!b || b->motion != Motion::Dynamic) return;
    btRigidBody& body = *b->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        body.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Dividing by the inverse mass multiplies by the mass: at 2 kg, an acceleration of 3
        // becomes a force of 6.
        body.applyCentralForce(f * (btScalar(1) / body.getInvMass()));
        break;
    case ForceMode::Impulse:
        body.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // Bullet's force and impulse calls apply the linear factor themselves, but
        // setLinearVelocity does not, so it is applied here.
        body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
        break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    Body* b = SimulatedBody(_collider);
    if (!b || b->motion != Motion::Dynamic) return;
    btRigidBody& body = *b->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        body.applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse tensor gives the world inertia, which turns an angular
        // acceleration into a torque.
        body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::Impulse:
        body.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
        break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    Body* b = SimulatedBody(_collider);
    if (!b || b->motion != Motion::Dynamic) return;
    btRigidBody& body = *b->body;
    // Bullet expects the offset from the centre of mass in world axes. An offset of (1, 0, 0) with
    // force (0, 2, 0) adds torque (0, 0, 2).
    const btVector3 rel = ToBt(position) - body.getCenterOfMassPosition();
    const btScalar mass = btScalar(1) / body.getInvMass();
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        body.applyForce(f, rel);
        break;
    case ForceMode::Acceleration:
        body.applyForce(f * mass, rel);
        break;
    case ForceMode::Impulse:
        body.applyImpulse(f, rel);
        break;
    case ForceMode::VelocityChange:
        // Only mass is cancelled out: the linear velocity changes by exactly the given amount,
        // while the spin gained still depends on the inertia.
        body.applyImpulse(f * mass, rel);
        break;
    }
}

} // namespace engine
