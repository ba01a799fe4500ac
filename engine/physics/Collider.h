#pragma once
/// Base of every collider: the shape a scene object presents to the physics world.
///
/// A collider on an object with a Rigidbody is that body's shape (dynamic or kinematic);
/// without one it is static level geometry, which may still be moved through its transform
/// (each move is a teleport). A body has one collider: further colliders on its object, and
/// colliders on child objects, are static geometry that follows the object (a warning is
/// logged for the former). The collider takes part while it is enabled and
/// its object active; disabling or destroying it ends its contacts (exit callbacks go out at
/// once). Triggers report OnTriggerEnter/Exit instead of pushing back.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsMaterial.h"

#include <memory>

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct Body;
}

enum class ColliderShape { Sphere, Box, Capsule, Mesh };

class Collider : public Component {
public:
    ~Collider() override;

    ColliderShape shape() const { return _shapeKind; }

    /// A trigger reports overlaps and never pushes back.
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    const PhysicsMaterial& material() const { return _material; }
    void SetMaterial(const PhysicsMaterial& material);

    /// Centre of the shape in the object's local space (scaled with the object), metres.
    Vector3 center() const { return _center; }
    void SetCenter(Vector3 center);

    /// The body this collider is the shape of (a Rigidbody on the same object), or nullptr.
    Rigidbody* attachedRigidbody() const;

    /// True while the collider is in the physics world.
    bool isSimulated() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(ColliderShape kind);
    /// A shape parameter changed: rebuild the shape if the collider is in the world.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend struct physics_detail::Body;
    friend class PhysicsScratch;

    ColliderShape _shapeKind;
    bool _isTrigger = false;
    PhysicsMaterial _material;
    Vector3 _center;
    std::unique_ptr<physics_detail::Body> _body; ///< created on first enable
};

} // namespace engine
