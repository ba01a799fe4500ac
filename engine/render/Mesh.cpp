#include "engine/render/Mesh.h"

#include <atomic>

#include "engine/render/detail/GpuRelease.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace engine {

Mesh::~Mesh() {
    detail::ReleaseMesh(_gpu);
}

uint32_t Mesh::NextSortId() {
    // Relaxed order is enough because the counter guards no other data: callers need distinct
    // numbers and nothing more.
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Sort id, GPU slot and version are left to their initialisers, so the copy gets its own id and
// does not release the original's GPU copy.
Mesh::Mesh(const Mesh& other)
    : name(other.name), vertices(other.vertices), indices(other.indices), _bounds(other._bounds),
      _flatFaces(other._flatFaces) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    vertices = other.vertices;
    indices = other.indices;
    _bounds = other._bounds;
    _flatFaces = other._flatFaces;
    lods.clear();
    outlineHull.reset();
    ++_version;
    return *this;
}

void Mesh::MarkChanged() {
    MarkVerticesChanged();
    RecalculateOutlineNormals();
}

void Mesh::MarkVerticesChanged() {
    lods.clear();
    outlineHull.reset();
    if (vertices.empty()) {
        _bounds = {};
    } else {
        Vector3 lo = vertices[0].position, hi = lo;
        for (const Vertex& v : vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
        }
        _bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    // Starts true for any mesh with indices and falls at the first mismatch or out-of-range index.
    // The inner `break` leaves one triangle; the outer loop then stops on its `_flatFaces` test.
    _flatFaces = !indices.empty();
    for (size_t i = 0; _flatFaces && i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size()) {
            _flatFaces = false;
            break;
        }
        const Vertex& a = vertices[indices[i]];
        for (uint32_t k : {indices[i + 1], indices[i + 2]}) {
            if (k >= vertices.size() || !(a.normal == vertices[k].normal) ||
                !(a.color == vertices[k].color)) {
                _flatFaces = false;
                break;
            }
        }
    }
    ++_version;
}

void Mesh::RecalculateNormals() {
    for (Vertex& v : vertices)
        v.normal = {};
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex& a = vertices[indices[i]];
        Vertex& b = vertices[indices[i + 1]];
        Vertex& c = vertices[indices[i + 2]];
        // The cross product is twice the triangle's area long, so at a shared vertex large
        // triangles weigh more. A vertex that no triangle uses ends with a zero normal.
        const Vector3 n = Vector3::Cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : vertices)
        v.normal = v.normal.normalized();
}

void Mesh::SetColor(Color color) {
    for (Vertex& v : vertices)
        v.color = color;
}

void Mesh::Append(const Mesh& other, Vector3 offset) {
    // Taken before anything is pushed: with 4 vertices already here, the other mesh's index 2
    // becomes 6.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (Vertex v : other.vertices) {
        v.position += offset;
        vertices.push_back(v);
    }
    for (uint32_t i : other.indices)
        indices.push_back(base + i);
}

void Mesh::AppendTransformed(const Mesh& other, const Matrix4x4& transform, Color tint) {
    // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns the
    // direction (1, 1, 0) into (0.5, 1, 0), still square to the stretched surface.
    const Matrix4x4 normals = transform.inverse().transpose();
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (Vertex v : other.vertices) {
        v.position = transform.MultiplyPoint3x4(v.position);
        v.normal = normals.MultiplyVector(v.normal).normalized();
        // The hull's shader takes the direction from the normal matrix and the length from the
        // mesh: carry both over.
        const float miter = v.outlineNormal.magnitude();
        if (miter > 0) v.outlineNormal = normals.MultiplyVector(v.outlineNormal).normalized() * miter;
        v.color = v.color * tint;
        vertices.push_back(v);
    }
    for (uint32_t i : other.indices)
        indices.push_back(base + i);
}

std::shared_ptr<Mesh> Mesh::CopyOutside(const Bounds& box) const {
    auto out = std::make_shared<Mesh>(*this);
    // A box is convex, so a triangle with all three corners inside lies wholly inside; the border
    // counts as inside. One corner outside keeps the whole triangle.
    const auto inside = [&](uint32_t i) {
        const Vector3 d = vertices[i].position - box.center;
        return std::fabs(d.x) <= box.extents.x && std::fabs(d.y) <= box.extents.y && std::fabs(d.z) <= box.extents.z;
    };
    out->indices.clear();
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        if (!inside(indices[i]) || !inside(indices[i + 1]) || !inside(indices[i + 2]))
            out->indices.insert(out->indices.end(), {indices[i], indices[i + 1], indices[i + 2]});
    out->MarkChanged();
    return out;
}

// Vertices at the same place (hard edges split them) share one outline direction, so the
// outline hull grows without gaps at the corners of boxes and ramps. Its length is the miter
// factor that moves every face meeting there out by the full outline width (capped at 3, so
// the thin tip of a wedge does not spike).
void Mesh::RecalculateOutlineNormals() {
    struct Key {
        int32_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return (static_cast<size_t>(k.x) * 73856093u) ^ (static_cast<size_t>(k.y) * 19349663u) ^
                   (static_cast<size_t>(k.z) * 83492791u);
        }
    };
    auto keyOf = [](Vector3 p) {
        // Rounds to a ten-thousandth of a unit, so 0.00008 and 0.00012 share a key. Coordinates
        // must stay within about 214,000 units to fit 32 bits.
        constexpr float q = 1e4f;
        return Key{static_cast<int32_t>(std::lround(p.x * q)), static_cast<int32_t>(std::lround(p.y * q)),
                   static_cast<int32_t>(std::lround(p.z * q))};
    };
    struct Group {
        Vector3 sum;
        float minDot = 1.0f;
    };
    std::unordered_map<Key, Group, KeyHash> groups;
    groups.reserve(vertices.size());
    for (const Vertex& v : vertices)
        groups[keyOf(v.position)].sum += v.normal;
    // Needs a pass of its own: the mean direction is known once every normal at the place has been
    // summed. `minDot` ends as the cosine to the face normal furthest from it.
    for (const Vertex& v : vertices) {
        Group& g = groups[keyOf(v.position)];
        g.minDot = std::min(g.minDot, Vector3::Dot(g.sum.normalized(), v.normal));
    }
    for (Vertex& v : vertices) {
        const Group& g = groups[keyOf(v.position)];
        const Vector3 n = g.sum.normalized();
        // Opposite normals cancel, as on the two sheets of a flag cloth; such a vertex grows along
        // its own normal.
        if (n.sqrMagnitude() == 0) {
            v.outlineNormal = v.normal;
            continue;
        }
        // At a box corner the mean direction has a dot of 0.577 with each face normal, so the
        // length is 1.73 and each face moves out by 1.73 * 0.577 = 1 outline width.
        v.outlineNormal = n * (1.0f / std::max(g.minDot, 1.0f / 3.0f));
    }
}

} // namespace engine
