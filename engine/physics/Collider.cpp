/*
 * Ties collider components to the physics world. Enabling a collider hands it to the PhysicsWorld
 * of its World, and disabling or destroying it takes it out again. The shape setters store their
 * value first and then call ShapeChanged, which rebuilds the simulated body only while the
 * collider is in the world. A value set earlier is picked up later, when PhysicsWorld::Add builds
 * the shape from the stored fields.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

using namespace physics_detail;

bool physics_detail::Body::interpolates() const {
    return attached && attached->interpolation() == RigidbodyInterpolation::Interpolate;
}

Collider::Collider(ColliderShape kind) : _shapeKind(kind) {}

Collider::~Collider() {
    // Normally already out of the world (OnDisable); never deliver callbacks from here.
    if (_body && _body->inWorld && _body->world) _body->world->Forget(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(world()).Add(*this);
}

void Collider::OnDisable() {
    if (_body && _body->world) _body->world->Remove(*this);
}

// After OnDisable the body's world pointer is already null, so this second removal does nothing
// and no exit callback goes out twice.
void Collider::OnDestroy() {
    if (_body && _body->world) _body->world->Remove(*this);
}

bool Collider::isSimulated() const {
    return _body && _body->inWorld;
}

Rigidbody* Collider::attachedRigidbody() const {
    return _body ? _body->rigidbody() : nullptr;
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

// No rebuild is needed: the combine callbacks in PhysicsWorld.cpp read this stored copy for new
// contact points, combine modes included.
void Collider::SetMaterial(const PhysicsMaterial& material) {
    _material = material;
    if (isSimulated()) {
        _body->body->setFriction(material.friction);
        _body->body->setRestitution(material.bounciness);
    }
}

void Collider::SetCenter(Vector3 center) {
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (isSimulated()) _body->world->Rebuild(*this);
}

// --- shapes --------------------------------------------------------------------------------------

void SphereCollider::SetRadius(float radius) {
    _radius = std::max(0.0f, radius);
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
    _size = size;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = std::max(0.0f, radius);
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    _height = std::max(0.0f, height);
    ShapeChanged();
}
// The clamp keeps the axis usable as an index into the three scale components: 5 becomes 2 and -1
// becomes 0.
void CapsuleCollider::SetDirection(int axis) {
    _direction = std::clamp(axis, 0, 2);
    ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    _vertices = std::move(vertices);
    _triangles = std::move(triangles);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (_convex == convex) return;
    _convex = convex;
    ShapeChanged();
}

} // namespace engine
