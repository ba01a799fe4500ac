#pragma once
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

/// A triangle mesh (level geometry) or, when convex, the convex hull of its vertices.
/// A non-convex mesh is for static and kinematic objects only; on a dynamic body or a trigger
/// its convex hull is used instead (with a logged warning).
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}

    /// Copies the mesh: vertices in the object's local space (metres, scaled with the object)
    /// and three vertex indices per triangle.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<int>& triangles() const { return _triangles; }

    bool convex() const { return _convex; }
    void SetConvex(bool convex);

private:
    std::vector<Vector3> _vertices;
    std::vector<int> _triangles;
    bool _convex = false;
};

} // namespace engine
