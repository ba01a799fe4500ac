#pragma once
/// Triangle meshes: vertices with normals, uvs and colours, and 32-bit indices.
///
/// A mesh is plain CPU data; the render backend uploads it on first use and again whenever
/// `MarkChanged` bumps its version. Meshes are shared between renderers through
/// `std::shared_ptr<Mesh>`; the GPU copy is released with the mesh.
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One vertex as the shaders read it.
struct Vertex {
    Vector3 position;             ///< metres, in the mesh's local space
    Vector3 normal;               ///< unit, pointing out of the surface
    Vector2 uv;                   ///< texture coordinates, 0..1
    Color color = Color::white(); ///< multiplied with the material colour
    Vector3 outlineNormal;        ///< smoothed normal the outline hull grows along (no cracks at hard edges)
};

/// Axis-aligned box: centre and half extents, metres.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    /// Radius of the sphere around the box, for culling.
    float radius() const { return extents.magnitude(); }
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name(std::move(name)) {}
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    /// Front faces wind so that Cross(b - a, c - a) points along the outward normal (the
    /// left-handed convention: clockwise as seen from outside).
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    /// A coarser stand-in, drawn in this mesh's place while the mesh is small on screen.
    struct Lod {
        std::shared_ptr<const Mesh> mesh;
        /// Drawn while the mesh's bounding sphere is at most this many pixels across.
        float maxPixels = 0;
    };
    /// Coarser stand-ins, finest first, each with a smaller `maxPixels`; the coarsest that fits
    /// is drawn. Copies leave them out and editing (MarkChanged, MarkVerticesChanged) drops
    /// them, so they never stand in for a shape the mesh no longer has.
    std::vector<Lod> lods;
    /// Drawn as this mesh's outline hull in its place (a part of it, e.g. `CopyOutside` of
    /// where the hull would not show); null: the mesh itself. Copies leave it out and editing
    /// drops it.
    std::shared_ptr<const Mesh> outlineHull;

    /// Recomputes `bounds()` and the outline normals and bumps the version: call after editing.
    void MarkChanged();
    /// Recomputes `bounds()` and bumps the version, leaving the outline normals as written: for
    /// meshes rewritten every few frames and drawn without an outline (allocates nothing).
    void MarkVerticesChanged();
    /// Per-vertex normals from the triangles (flat where vertices are not shared).
    void RecalculateNormals();
    /// Sets every vertex colour.
    void SetColor(Color color);
    /// Appends `other` moved by `offset` (its vertices copied, indices shifted).
    void Append(const Mesh& other, Vector3 offset = {});
    /// Appends `other` placed by `transform` (positions, normals and outline normals, which keep
    /// their length: the miter the outline hull grows by) with its colours multiplied by `tint`,
    /// so it draws as `other` drawn with that model matrix and colour would. Allocates only when
    /// the vectors must grow.
    void AppendTransformed(const Mesh& other, const Matrix4x4& transform, Color tint = Color::white());
    /// A copy without the triangles lying wholly inside `box` (mesh space). Every vertex is kept,
    /// so the copy has the same bounds and outline normals: as an `outlineHull` it grows exactly
    /// as this mesh's hull does where it is kept.
    std::shared_ptr<Mesh> CopyOutside(const Bounds& box) const;

    const Bounds& bounds() const { return _bounds; }
    /// Every triangle's three vertices share one normal and one colour, so a face's light is
    /// the same all over it (as of the last MarkChanged or MarkVerticesChanged).
    bool flatFaces() const { return _flatFaces; }
    size_t triangleCount() const { return indices.size() / 3; }
    /// Increases on every MarkChanged; the backend re-uploads when it differs from its copy.
    uint32_t version() const { return _version; }
    /// Creation order among meshes: the draw sort's key, so a run draws in the same order every
    /// time (heap addresses differ between runs, and ties in depth would show it).
    uint32_t sortId() const { return _sortId; }

    /// Backend bookkeeping (opaque slot of the GPU copy); not for game code.
    struct GpuSlot {
        uint32_t id = 0;
        uint32_t epoch = 0;
        uint32_t version = 0;
    };
    GpuSlot& gpuSlot() const { return _gpu; }

private:
    void RecalculateOutlineNormals();
    Bounds _bounds;
    bool _flatFaces = false;
    uint32_t _version = 1;
    uint32_t _sortId = NextSortId();
    mutable GpuSlot _gpu;
    static uint32_t NextSortId();
};

} // namespace engine
