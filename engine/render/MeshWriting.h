#pragma once
/// Appending vertices and triangles to a Mesh while building it: the one place that knows the
/// winding convention (Cross(b - a, c - a) along the outward normal).
#include "engine/render/Mesh.h"

#include <utility>

namespace engine::MeshWriting {

/// Appends a vertex and returns its index. The outline grows along the normal.
inline uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv = {}, Color c = Color::white()) {
    Vertex v;
    v.position = p;
    v.normal = n;
    v.outlineNormal = n;
    v.uv = uv;
    v.color = c;
    m.vertices.push_back(v);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

/// Appends a triangle wound so that Cross(b - a, c - a) points along `outward`.
inline void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
    const Vector3 n = Vector3::Cross(m.vertices[b].position - m.vertices[a].position,
                                     m.vertices[c].position - m.vertices[a].position);
    if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

} // namespace engine::MeshWriting
