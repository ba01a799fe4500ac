#pragma once
/// Makes the collider on the same object a simulated body: dynamic (moved by forces, gravity
/// and contacts) or kinematic (moved only by its transform or MovePosition/MoveRotation, and
/// pushing dynamic bodies, which it carries by friction when they rest on it).
///
/// The body needs a collider on its own object; without one it has nothing to simulate. The
/// settings may be changed at any time. Units: kilograms, metres, seconds, radians for angular
/// velocity.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
namespace physics_detail {
struct Body;
}

class Rigidbody : public Component {
public:
    float mass() const { return _mass; }
    void SetMass(float kilograms);
    bool isKinematic() const { return _isKinematic; }
    /// Switching between dynamic and kinematic keeps the pose; a body made dynamic starts at rest.
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);

    /// Linear velocity, m/s (of a kinematic body: the one derived from its last move).
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    /// Angular velocity, rad/s about the world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);

    /// Linear drag, 1/s: each step the speed is multiplied by max(0, 1 − drag × step).
    float drag() const { return _drag; }
    void SetDrag(float drag);
    /// Angular drag, 1/s, same rule as drag.
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);

    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    RigidbodyInterpolation interpolation() const { return _interpolation; }
    void SetInterpolation(RigidbodyInterpolation interpolation);

    /// The body's pose in the physics world (the object's world pose after the last step).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports body and transform: no velocity is derived, the velocity is kept.
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    /// Kinematic: moves there over the next step, so touching dynamic bodies are pushed and
    /// carried; call it from FixedUpdate (frame code moves the transform instead, which the
    /// world also follows). Dynamic: the same as SetPosition / SetRotation.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    /// No effect on a kinematic body or one not in the world.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point, adding the torque about the centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);

    /// The collider this body moves, or nullptr.
    Collider* collider() const;

    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    /// The simulated body of collider `c`, or nullptr when it is not in the world.
    static physics_detail::Body* SimulatedBody(Collider* c);
    Collider* _collider = nullptr; ///< set while a collider of this object is simulated with it
    bool _destroying = false;
    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    RigidbodyInterpolation _interpolation = RigidbodyInterpolation::None;
    Vector3 _velocity;        ///< held until a collider simulates the body
    Vector3 _angularVelocity; ///< held until a collider simulates the body
};

} // namespace engine
