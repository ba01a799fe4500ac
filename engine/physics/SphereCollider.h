#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere. The radius is scaled by the largest component of the object's world scale.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    explicit SphereCollider(float radius) : Collider(ColliderShape::Sphere), _radius(radius) {}

    float radius() const { return _radius; } ///< metres, before scaling
    void SetRadius(float radius);

private:
    float _radius = 0.5f;
};

} // namespace engine
