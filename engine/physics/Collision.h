#pragma once
/// What a component receives in OnCollisionEnter / OnCollisionExit.
#include "engine/math/Vector3.h"

#include <array>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of contact, seen from the receiving collider.
struct ContactPoint {
    Vector3 point;           ///< world position, midway between the two surfaces
    Vector3 normal;          ///< unit world normal pointing from the other collider towards this one
    float separation = 0.0f; ///< metres between the surfaces, negative when they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision with another collider, seen from the receiver. Valid during the callback only;
/// the pointers stay valid to the end of the frame (destroys are deferred).
struct Collision {
    static constexpr int MaxContacts = 4;

    Collider* collider = nullptr;     ///< the other collider
    Rigidbody* rigidbody = nullptr;   ///< the other collider's body, nullptr if static
    GameObject* gameObject = nullptr; ///< the other collider's object
    Transform* transform = nullptr;   ///< the other collider's transform
    /// Velocity of the other body minus the receiver's, m/s, taken before the step that made the
    /// contact (on exit: before the step that ended it; zero when a collider was disabled).
    Vector3 relativeVelocity;
    /// Normal impulse the solver applied to the receiver in this step, N·s (zero on exit).
    Vector3 impulse;
    int contactCount = 0; ///< 0 on exit
    std::array<ContactPoint, MaxContacts> contacts{};

    const ContactPoint& GetContact(int index) const { return contacts[index]; }
};

} // namespace engine
