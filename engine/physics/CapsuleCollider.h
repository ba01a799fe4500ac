#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule: a cylinder with hemispherical ends along one local axis.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    CapsuleCollider(float radius, float height, int direction = 1)
        : Collider(ColliderShape::Capsule), _radius(radius), _height(height), _direction(direction) {}

    float radius() const { return _radius; } ///< metres, before scaling
    /// Total length including both caps, metres, before scaling (at least 2 × radius).
    float height() const { return _height; }
    /// Axis of the capsule: 0 = X, 1 = Y, 2 = Z.
    int direction() const { return _direction; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int axis);

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

} // namespace engine
