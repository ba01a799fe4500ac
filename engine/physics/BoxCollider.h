#pragma once
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A box aligned with the object's axes. The size is scaled by the object's world scale.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    explicit BoxCollider(Vector3 size) : Collider(ColliderShape::Box), _size(size) {}

    Vector3 size() const { return _size; } ///< full edge lengths in metres, before scaling
    void SetSize(Vector3 size);

private:
    Vector3 _size = Vector3::one();
};

} // namespace engine
