// The render system: gathers cameras and renderers, resolves their properties, builds dynamic
// geometry (sprites, lines, text, shadows), sorts the draws and runs them on the backend.
#include "engine/render/RenderSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Window.h"
#include "engine/render/detail/Frame.h"
#include "engine/render/detail/HighlightReach.h"
#include "engine/render/detail/PngFile.h"
#include "engine/render/detail/ShaderFeatures.h"
#include "engine/render/detail/SunReach.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

namespace engine {

using detail::DrawPass;
using detail::Program;

namespace {

/// Everything a mesh renderer's draws take from its material and property block, resolved.
struct MeshLook {
    Program program = Program::Toon;
    const Texture2D* texture = nullptr;
    int queue = 2000;
    bool transparent = false;
    detail::DrawUniforms uniforms;
    float outlineScale = 1;     ///< "_Outline": how much of the frame's outline width its hull takes
    bool secondOutline = false; ///< "_SecondOutline": the wide outer hull too
    Color outlineColor;         ///< of the inner hull
    bool operator==(const MeshLook&) const = default;
};

/// The triangles of a batch of flat faces that share one normal (world), laid out together in
/// its indices, and the box they lie in; `anyNormal`: the rest, beyond the groups kept apart.
struct FaceGroup {
    Vector3 normal;
    Vector3 lo, hi;
    uint32_t firstIndex = 0, indexCount = 0;
    bool anyNormal = false;
    float area = 0; ///< square metres
};
/// Enough for boxes, bevels and ramps in a few turns; more normals share one group.
constexpr size_t kMaxFaceGroups = 24;
/// Floors of at least this area (square metres) are drawn on their own, without the rim: enough
/// pixels to outweigh the extra draw.
constexpr float kFloorDrawArea = 4.0f;

/// Lays out the triangles of `mesh` (flat faces) by normal, floors first, into `groups`. Runs
/// when the batches are rebuilt, not every frame.
void GroupFacesByNormal(Mesh& mesh, std::vector<FaceGroup>& groups) {
    groups.clear();
    const size_t triangles = mesh.indices.size() / 3;
    const auto same = [](Vector3 a, Vector3 b) {
        return std::abs(a.x - b.x) <= 1e-4f && std::abs(a.y - b.y) <= 1e-4f && std::abs(a.z - b.z) <= 1e-4f;
    };
    std::vector<uint32_t> groupOf(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const Vector3 n = mesh.vertices[mesh.indices[t * 3]].normal;
        size_t g = 0;
        while (g < groups.size() && (groups[g].anyNormal || !same(groups[g].normal, n.normalized())))
            ++g;
        if (g == groups.size() && groups.size() >= kMaxFaceGroups) {
            g = 0;
            while (g < groups.size() && !groups[g].anyNormal)
                ++g;
        }
        if (g == groups.size())
            groups.push_back({n.normalized(), {}, {}, 0, 0, groups.size() >= kMaxFaceGroups, 0});
        groupOf[t] = static_cast<uint32_t>(g);
        groups[g].indexCount += 3;
        const Vector3 a = mesh.vertices[mesh.indices[t * 3]].position;
        groups[g].area += 0.5f * Vector3::Cross(mesh.vertices[mesh.indices[t * 3 + 1]].position - a,
                                                mesh.vertices[mesh.indices[t * 3 + 2]].position - a)
                                     .magnitude();
    }
    // Draw order: floors first, then by the height of the normal; the rest last.
    std::vector<uint32_t> order(groups.size());
    for (uint32_t g = 0; g < order.size(); ++g)
        order[g] = g;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        if (groups[a].anyNormal != groups[b].anyNormal) return groups[b].anyNormal;
        return groups[a].normal.y > groups[b].normal.y;
    });
    std::vector<FaceGroup> sorted;
    std::vector<uint32_t> rank(groups.size());
    uint32_t next = 0;
    for (uint32_t g : order) {
        rank[g] = static_cast<uint32_t>(sorted.size());
        sorted.push_back(groups[g]);
        sorted.back().firstIndex = next;
        sorted.back().indexCount = 0;
        next += groups[g].indexCount;
    }
    std::vector<uint32_t> indices(mesh.indices.size());
    for (size_t t = 0; t < triangles; ++t) {
        FaceGroup& fg = sorted[rank[groupOf[t]]];
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t index = mesh.indices[t * 3 + k];
            const Vector3 pos = mesh.vertices[index].position;
            if (fg.indexCount == 0) fg.lo = fg.hi = pos;
            fg.lo = {std::min(fg.lo.x, pos.x), std::min(fg.lo.y, pos.y), std::min(fg.lo.z, pos.z)};
            fg.hi = {std::max(fg.hi.x, pos.x), std::max(fg.hi.y, pos.y), std::max(fg.hi.z, pos.z)};
            indices[fg.firstIndex + fg.indexCount++] = index;
        }
    }
    mesh.indices.swap(indices);
    groups.swap(sorted);
}

} // namespace

struct RenderSystem::Impl {
    std::unique_ptr<detail::Backend> backend = std::make_unique<detail::NullBackend>();
    Window* window = nullptr;
    detail::FrameData frame;
    std::vector<Camera*> cameraOrder;
    detail::StateTracker tracker;
    OverlayList overlay;
    /// The last frame went into the offscreen framebuffer, so it can be read back.
    bool offscreenFrame = false;
    /// What PrepareShaders works through, listed on its first call; `prepared` of them are done.
    std::vector<detail::PipelineState> toPrepare;
    size_t prepared = 0;
    bool listedPreparations = false;
    bool preparedScaledCompose = false;

    struct Ids {
        int color = PropertyToID("_Color"), color2 = PropertyToID("_Color2"),
            variant = PropertyToID("_ColVariantValue"), strength = PropertyToID("_Strength"),
            glowColor = PropertyToID("_GlowColor"), outlineColor = PropertyToID("_OutlineColor"),
            outline = PropertyToID("_Outline"), secondOutline = PropertyToID("_SecondOutline"),
            deepColor = PropertyToID("_DeepColor"), shade = PropertyToID("_ShadeCol"),
            dark = PropertyToID("_DarkColor"), top = PropertyToID("_TopColor"),
            outline2 = PropertyToID("_OutlineCol2"), bright = PropertyToID("_BrightColor"),
            width1 = PropertyToID("_GeneralWidth"), width2 = PropertyToID("_GeneralWidth2"),
            brightness = PropertyToID("_Brightness"), pattern = PropertyToID("_Pattern"),
            wave = PropertyToID("_Wave"), outlinePixels = PropertyToID("_OutlinePixels"),
            gloss = PropertyToID("_Gloss");
    } ids;

    /// Static renderers that look alike (all but colour) and lie in the same cell, merged.
    struct StaticBatch {
        MeshLook look; ///< colour white: each piece's own colour is in its vertices
        int cellX = 0, cellZ = 0;
        /// Only pieces of flat faces, or only others: a batch of flat faces is lit once per face.
        bool flatFaces = false;
        std::unique_ptr<Mesh> mesh = std::make_unique<Mesh>("Static batch");
        std::vector<Renderer*> members;
        /// Of a batch of flat faces: its triangles by normal, so faces that cannot catch the
        /// highlight from the camera draw without it.
        std::vector<FaceGroup> faceGroups;
    };
    /// What a batched renderer was merged as; any difference later takes it out of the merge.
    struct StaticMember {
        MeshLook look;
        uint32_t meshId = 0, meshVersion = 0, moves = 0;
    };
    /// Side of the square cells (metres, on the ground plane) static batches are grouped by, so
    /// a course longer than a camera takes in still culls what is far behind it. A course's
    /// length: the camera sees most of one, and every cell more is another draw and hull.
    static constexpr float kBatchCell = 100.0f;
    std::vector<StaticBatch> batches; ///< the first `batchCount` are in use; the rest keep storage
    size_t batchCount = 0;
    std::vector<StaticMember> staticMembers;
    bool batchesDirty = false;

    /// The frame's own indices of one camera in draw order (reused each frame).
    std::vector<uint32_t> packedIndices;

    void CoalesceDynamicPasses(size_t firstPass, size_t firstIndex);
    MeshLook ResolveLook(const Renderer& r) const;
    void SyncStaticBatches(RenderSystem& rs);
    void RebuildStaticBatches(RenderSystem& rs);
    void Build(RenderSystem& rs);
    void BuildCamera(RenderSystem& rs, Camera& cam);
    void BuildOverlay(RenderSystem& rs);
    void Execute(RenderStats& stats);
};

namespace {

// Block first, then the material, then the fallback.
const ShaderValue* Lookup(int id, const MaterialPropertyBlock& block, const Material& m) {
    if (const ShaderValue* v = block.Find(id)) return v;
    return m.Find(id);
}
Color ColorOf(int id, const MaterialPropertyBlock& b, const Material& m, Color fallback) {
    const ShaderValue* v = Lookup(id, b, m);
    return v ? v->value : fallback;
}
// Scalars share the value type of colours and are read from the red component.
float FloatOf(int id, const MaterialPropertyBlock& b, const Material& m, float fallback) {
    const ShaderValue* v = Lookup(id, b, m);
    return v ? v->value.r : fallback;
}
Color GlobalColor(int id) {
    return Shader::GetGlobal(id).value;
}
float GlobalFloat(int id) {
    return Shader::GetGlobal(id).value.r;
}

// A mesh that wears a sky material is drawn as plain unlit geometry; Program::Sky is chosen only
// by the sky draw in Execute. The return after the switch covers values outside the enum.
Program ProgramOf(ShaderKind k) {
    switch (k) {
    case ShaderKind::Toon:
        return Program::Toon;
    case ShaderKind::Unlit:
        return Program::Unlit;
    case ShaderKind::Water:
        return Program::Water;
    case ShaderKind::Sprite:
        return Program::Sprite;
    case ShaderKind::BlobShadow:
        return Program::BlobShadow;
    case ShaderKind::Sky:
        return Program::Unlit;
    }
    return Program::Unlit;
}

// The lengths of the first three columns are the scales along the local axes, whatever the
// rotation. Taking the largest keeps a bounding sphere large enough under uneven scale: with scale
// (1, 3, 1) a radius of 0.5 becomes 1.5.
float MaxScale(const Matrix4x4& m) {
    const float sx = Vector3(m.at(0, 0), m.at(1, 0), m.at(2, 0)).magnitude();
    const float sy = Vector3(m.at(0, 1), m.at(1, 1), m.at(2, 1)).magnitude();
    const float sz = Vector3(m.at(0, 2), m.at(1, 2), m.at(2, 2)).magnitude();
    return std::max({sx, sy, sz});
}

// View space here has +Z pointing forward. tanY and tanX are the tangents of the half angles, so
// at depth z the view reaches z * tanY up and z * tanX sideways.
struct Frustum {
    float tanY, tanX, nearZ, farZ;
    // Sphere in view space against the five planes (the far plane is generous).
    bool Visible(Vector3 c, float r) const {
        if (c.z + r < nearZ || c.z - r > farZ) return false;
        // These cosines turn an offset measured along an axis into the perpendicular distance to
        // the slanted plane. With tanY = 1 and c = (0, 3, 1) the offset is 2 and the distance 2 *
        // 0.707 = 1.41, so a sphere of radius 1 is rejected and one of radius 2 passes this test.
        const float cy = 1.0f / std::sqrt(1 + tanY * tanY), cx = 1.0f / std::sqrt(1 + tanX * tanX);
        if ((std::fabs(c.y) - c.z * tanY) * cy > r) return false;
        if ((std::fabs(c.x) - c.z * tanX) * cx > r) return false;
        return true;
    }
};

/// A quad a-b-c-d; `normal` goes in both normal slots unless `outlineNormal` is given (text
/// carries its outline there).
void PushQuad(detail::FrameData& f, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 uv0, Vector2 uv1,
              Color col, Vector3 normal, std::optional<Vector3> outlineNormal = std::nullopt) {
    const uint32_t base = static_cast<uint32_t>(f.dynamicVertices.size());
    const Vector3 ps[4] = {a, b, c, d};
    const Vector2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.position = ps[i];
        v.normal = normal;
        v.uv = uvs[i];
        v.color = col;
        v.outlineNormal = outlineNormal.value_or(normal);
        f.dynamicVertices.push_back(v);
    }
    f.dynamicIndices.insert(f.dynamicIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

/// Camera-facing dots every `dotSpacing` metres along the line from `dotStart`, each as wide
/// as the line there and coloured along it; adds their positions to `centre`, returns how many.
int PushDots(detail::FrameData& f, const LineRenderer& lr, const Matrix4x4& m, Vector3 camRight,
             Vector3 camUp, Vector3 normal, Color tint, Vector3& centre) {
    const auto pts = lr.positions();
    float total = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        total += (m.MultiplyPoint3x4(pts[i]) - m.MultiplyPoint3x4(pts[i - 1])).magnitude();
    if (total <= 0) return 0;
    int dots = 0;
    float segmentStart = 0; // distance along the line where segment i-1..i begins
    size_t i = 1;
    for (float s = std::max(lr.dotStart, 0.0f); s <= total; s += lr.dotSpacing) {
        Vector3 a = m.MultiplyPoint3x4(pts[i - 1]), b = m.MultiplyPoint3x4(pts[i]);
        float length = (b - a).magnitude();
        while (s > segmentStart + length && i + 1 < pts.size()) {
            segmentStart += length;
            ++i;
            a = b;
            b = m.MultiplyPoint3x4(pts[i]);
            length = (b - a).magnitude();
        }
        const Vector3 at = length > 0 ? Vector3::Lerp(a, b, (s - segmentStart) / length) : a;
        const float t = s / total;
        const float half = Mathf::Lerp(lr.startWidth, lr.endWidth, t) * 0.5f;
        const Vector3 ax = camRight * half, ay = camUp * half;
        PushQuad(f, at - ax - ay, at + ax - ay, at + ax + ay, at - ax + ay, {0, 0}, {1, 1},
                 Color::Lerp(lr.startColor, lr.endColor, t) * tint, normal);
        centre += at;
        ++dots;
    }
    return dots;
}

} // namespace

// --- static batches -------------------------------------------------------------------------

MeshLook RenderSystem::Impl::ResolveLook(const Renderer& r) const {
    const Material& mat = *r.sharedMaterial;
    const MaterialPropertyBlock& block = r._block;
    MeshLook l;
    l.program = ProgramOf(mat.shader().kind());
    l.texture = mat.mainTexture.get();
    l.queue = mat.renderQueue;
    l.transparent = mat.shader().transparent();
    Color base = ColorOf(ids.color, block, mat, Color::white());
    if (const ShaderValue* c2 = Lookup(ids.color2, block, mat))
        base = Color::Lerp(base, c2->value, FloatOf(ids.variant, block, mat, 0.0f));
    l.uniforms.color = base;
    // Water of full alpha covers what lies behind it exactly as an opaque surface: drawn as one
    // (after the other opaque surfaces, its program sorting last), it needs no blend and spares
    // the sky under it, which is drawn after the opaque surfaces and only where they left room.
    if (l.program == Program::Water && base.a >= 1.0f) l.transparent = false;
    l.uniforms.strength = FloatOf(ids.strength, block, mat, 0.0f);
    l.uniforms.glowColor = ColorOf(ids.glowColor, block, mat, l.uniforms.glowColor);
    l.uniforms.deepColor = ColorOf(ids.deepColor, block, mat, l.uniforms.deepColor);
    l.uniforms.pattern = FloatOf(ids.pattern, block, mat, 0.0f);
    l.uniforms.wave = FloatOf(ids.wave, block, mat, 0.0f);
    l.uniforms.gloss = FloatOf(ids.gloss, block, mat, 1.0f);
    l.outlineScale = FloatOf(ids.outline, block, mat, 1.0f);
    l.secondOutline = FloatOf(ids.secondOutline, block, mat, 0.0f) > 0.0f;
    l.outlineColor = ColorOf(ids.outlineColor, block, mat, l.uniforms.outlineColor);
    return l;
}

namespace {

// Opaque surfaces of the toon and unlit shaders merge: they read their colour per vertex as well
// as per draw, and draw in any order. A waving flag sways in its own space, so it stays apart.
bool Mergeable(const MeshRenderer& mr, const MeshLook& look) {
    return mr.mesh && !mr.mesh->indices.empty() && !look.transparent &&
           (look.program == Program::Toon || look.program == Program::Unlit) && look.uniforms.wave == 0.0f;
}

} // namespace

// Each frame, cheaply: a batched renderer that moved, changed mesh or look, or stopped being
// static leaves its batch for good; a static one not yet batched joins. Either rebuilds.
void RenderSystem::Impl::SyncStaticBatches(RenderSystem& rs) {
    for (Renderer* r : rs._renderers) {
        if (r->_kind != Renderer::Kind::Mesh) continue;
        const auto& mr = static_cast<const MeshRenderer&>(*r);
        if (r->_batchSlot >= 0) {
            const StaticMember& m = staticMembers[static_cast<size_t>(r->_batchSlot)];
            if (!mr.isStatic || !r->sharedMaterial || !mr.mesh || mr.mesh->sortId() != m.meshId ||
                mr.mesh->version() != m.meshVersion || r->transform().changeCount() != m.moves ||
                !(ResolveLook(*r) == m.look)) {
                r->_leftBatch = true;
                batchesDirty = true;
            }
        } else if (mr.isStatic && !r->_leftBatch && r->sharedMaterial && Mergeable(mr, ResolveLook(*r))) {
            batchesDirty = true;
        }
    }
    if (batchesDirty) RebuildStaticBatches(rs);
}

// Reuses the batches' storage, so a rebuild after the first allocates only to grow.
void RenderSystem::Impl::RebuildStaticBatches(RenderSystem& rs) {
    batchesDirty = false;
    for (size_t i = 0; i < batchCount; ++i) {
        batches[i].mesh->vertices.clear();
        batches[i].mesh->indices.clear();
        batches[i].members.clear();
    }
    batchCount = 0;
    staticMembers.clear();
    for (Renderer* r : rs._renderers) {
        r->_batchSlot = -1;
        if (r->_kind != Renderer::Kind::Mesh || !r->sharedMaterial || r->_leftBatch) continue;
        const auto& mr = static_cast<const MeshRenderer&>(*r);
        if (!mr.isStatic) continue;
        const MeshLook look = ResolveLook(*r);
        if (!Mergeable(mr, look)) continue;
        const Matrix4x4 model = r->transform().localToWorldMatrix();
        const Vector3 centre = model.MultiplyPoint3x4(mr.mesh->bounds().center);
        // Cells centred on the origin, where courses start.
        const int cellX = static_cast<int>(std::floor(centre.x / kBatchCell + 0.5f));
        const int cellZ = static_cast<int>(std::floor(centre.z / kBatchCell + 0.5f));
        MeshLook shared = look;
        shared.uniforms.color = Color::white();
        const bool flat = mr.mesh->flatFaces();
        size_t i = 0;
        while (i < batchCount && !(batches[i].look == shared && batches[i].cellX == cellX &&
                                   batches[i].cellZ == cellZ && batches[i].flatFaces == flat))
            ++i;
        if (i == batchCount) {
            if (batchCount == batches.size()) batches.emplace_back();
            StaticBatch& fresh = batches[batchCount++];
            fresh.look = shared;
            fresh.cellX = cellX;
            fresh.cellZ = cellZ;
            fresh.flatFaces = flat;
        }
        StaticBatch& batch = batches[i];
        batch.mesh->AppendTransformed(*mr.mesh, model, look.uniforms.color);
        batch.members.push_back(r);
        r->_batchSlot = static_cast<int>(staticMembers.size());
        staticMembers.push_back({look, mr.mesh->sortId(), mr.mesh->version(), r->transform().changeCount()});
    }
    for (size_t i = 0; i < batchCount; ++i) {
        StaticBatch& batch = batches[i];
        batch.faceGroups.clear();
        if (batch.flatFaces) GroupFacesByNormal(*batch.mesh, batch.faceGroups);
        batch.mesh->MarkVerticesChanged();
    }
}

// --- coalescing -----------------------------------------------------------------------------

namespace {

// Sprites, text, lines, particles and shadows: vertices already in world space, so the draw's
// model matrix is not read and draws of one state can share a call.
bool WorldSpaceVertices(Program p) {
    return p == Program::Sprite || p == Program::BlobShadow;
}

bool Joinable(const DrawPass& a, const DrawPass& b) {
    return !a.mesh && !b.mesh && WorldSpaceVertices(a.program) && a.program == b.program &&
           a.features == b.features && a.texture == b.texture && a.blend == b.blend && a.cull == b.cull &&
           a.cullFront == b.cullFront && a.depthWrite == b.depthWrite && a.depthTest == b.depthTest &&
           a.uniforms == b.uniforms &&
           a.firstIndex + a.indexCount == b.firstIndex;
}

} // namespace

// Draws of the frame's own geometry that follow each other in the sorted order with the same
// state become one: their indices are laid out in draw order first, and a draw paints its
// triangles in index order, so the one call paints exactly what the separate ones did.
void RenderSystem::Impl::CoalesceDynamicPasses(size_t firstPass, size_t firstIndex) {
    detail::FrameData& f = frame;
    packedIndices.clear();
    for (size_t i = firstPass; i < f.passes.size(); ++i) {
        DrawPass& p = f.passes[i];
        if (p.mesh) continue;
        const auto from = f.dynamicIndices.begin() + static_cast<std::ptrdiff_t>(p.firstIndex);
        p.firstIndex = static_cast<uint32_t>(firstIndex + packedIndices.size());
        packedIndices.insert(packedIndices.end(), from, from + static_cast<std::ptrdiff_t>(p.indexCount));
    }
    std::copy(packedIndices.begin(), packedIndices.end(),
              f.dynamicIndices.begin() + static_cast<std::ptrdiff_t>(firstIndex));
    size_t kept = firstPass;
    for (size_t i = firstPass; i < f.passes.size(); ++i) {
        if (kept > firstPass && Joinable(f.passes[kept - 1], f.passes[i])) {
            f.passes[kept - 1].indexCount += f.passes[i].indexCount;
            continue;
        }
        f.passes[kept++] = f.passes[i];
    }
    f.passes.resize(kept);
}

// --- frame building -------------------------------------------------------------------------

void RenderSystem::Impl::Build(RenderSystem& rs) {
    detail::FrameData& f = frame;
    f.width = std::max(Screen::width(), 1);
    f.height = std::max(Screen::height(), 1);
    f.samples = rs._samples;
    f.worldWidth = f.width;
    f.worldHeight = f.height;
    if (rs._renderScale < 1.0f) {
        f.worldWidth = std::max(static_cast<int>(std::lround(static_cast<float>(f.width) * rs._renderScale)), 1);
        f.worldHeight = std::max(static_cast<int>(std::lround(static_cast<float>(f.height) * rs._renderScale)), 1);
    }
    f.cameras.clear();
    f.passes.clear();
    f.dynamicVertices.clear();
    f.dynamicIndices.clear();
    auto& g = f.globals;
    g.shade = GlobalColor(ids.shade);
    g.dark = GlobalColor(ids.dark);
    g.top = GlobalColor(ids.top);
    g.outline2 = GlobalColor(ids.outline2);
    g.bright = GlobalColor(ids.bright);
    g.width1 = GlobalFloat(ids.width1);
    g.width2 = GlobalFloat(ids.width2);
    g.brightness = GlobalFloat(ids.brightness);
    g.time = Time::time();
    g.sunDirection = RenderSettings::sunDirection.normalized();
    g.ambient = RenderSettings::ambient;
    const Color pixels = GlobalColor(ids.outlinePixels);
    g.outlinePixelMin = pixels.r;
    g.outlinePixelMax = pixels.g;

    for (Renderer* r : rs._renderers)
        r->_visible = false;
    SyncStaticBatches(rs);
    cameraOrder.assign(rs._cameras.begin(), rs._cameras.end());
    // Insertion sort: stable, allocation-free, and there are only a few cameras.
    for (size_t i = 1; i < cameraOrder.size(); ++i)
        for (size_t j = i; j > 0 && cameraOrder[j]->depth < cameraOrder[j - 1]->depth; --j)
            std::swap(cameraOrder[j], cameraOrder[j - 1]);
    for (Camera* c : cameraOrder)
        BuildCamera(rs, *c);
    if (!rs._overlaySources.empty()) BuildOverlay(rs);
}

void RenderSystem::Impl::BuildOverlay(RenderSystem& rs) {
    detail::FrameData& f = frame;
    overlay.Clear();
    for (OverlaySource* s : rs._overlaySources)
        s->BuildOverlay(overlay, f.width, f.height);
    if (overlay.batches().empty()) return;
    detail::CameraPass cp;
    cp.overlay = true;
    cp.projection =
        Matrix4x4::Orthographic(0, static_cast<float>(f.width), 0, static_cast<float>(f.height), -1, 1);
    cp.firstPass = f.passes.size();
    const uint32_t vbase = static_cast<uint32_t>(f.dynamicVertices.size());
    const uint32_t ibase = static_cast<uint32_t>(f.dynamicIndices.size());
    f.dynamicVertices.insert(f.dynamicVertices.end(), overlay.vertices().begin(), overlay.vertices().end());
    for (uint32_t i : overlay.indices())
        f.dynamicIndices.push_back(vbase + i);
    // In the order the sources drew them: no sorting.
    for (const OverlayList::Batch& b : overlay.batches()) {
        DrawPass p;
        p.program = Program::Sprite;
        p.texture = b.texture;
        p.blend = true;
        p.cull = false;
        p.depthWrite = false;
        p.firstIndex = ibase + b.firstIndex;
        p.indexCount = b.indexCount;
        p.uniforms.textOutline = b.outlinedText ? 1.0f : 0.0f;
        p.features = detail::FeaturesOf(p.program, p.uniforms, p.texture != nullptr, false);
        f.passes.push_back(p);
    }
    cp.passCount = f.passes.size() - cp.firstPass;
    f.cameras.push_back(cp);
}

void RenderSystem::Impl::BuildCamera(RenderSystem& rs, Camera& cam) {
    detail::FrameData& f = frame;
    detail::CameraPass cp;
    cp.view = cam.worldToCameraMatrix();
    cp.projection = cam.projectionMatrix();
    cp.position = cam.transform().position();
    cp.clearColor = cam.backgroundColor;
    cp.sky = cam.clearFlags == CameraClearFlags::Skybox ? RenderSettings::skybox.get() : nullptr;
    if (cp.sky) {
        static const int cloudsId = PropertyToID("_Clouds");
        const Matrix4x4 viewProjection = cp.projection * cp.view;
        cp.skyRegions =
            detail::SplitSkyAtHorizon(viewProjection, cp.position, cp.sky->GetFloat(cloudsId) > 0);
        cp.skySun = detail::SunGlowInView(viewProjection, cp.position, f.globals.sunDirection);
    }
    const bool waterGlint =
        detail::SunGlintInView(cp.projection * cp.view, cp.position, f.globals.sunDirection);
    cp.firstPass = f.passes.size();
    const size_t firstIndex = f.dynamicIndices.size();
    const Quaternion camRot = cam.transform().rotation();
    const Vector3 camRight = camRot * Vector3::right(), camUp = camRot * Vector3::up();
    const float tanY = std::tan(cam.fieldOfView * Mathf::Deg2Rad * 0.5f);
    const Frustum frustum{tanY, tanY * cam.aspect(), cam.nearClipPlane, cam.farClipPlane};
    const auto& g = f.globals;

    // `centre` places the draw for the depth order; `queue` orders opaque draws, `sortingOrder`
    // transparent ones.
    // `floors`: every face of the draw is upright (`kFloorNormalY`).
    auto placePass = [&](DrawPass p, int queue, int sortingOrder, bool transparent, Vector3 centre,
                         bool floors = false) {
        p.features = detail::FeaturesOf(p.program, p.uniforms, p.texture != nullptr,
                                        p.mesh && p.mesh->flatFaces(), floors);
        if (p.program == Program::Water && waterGlint) p.features |= detail::kFeatureGlint;
        p.distance = (centre - cp.position).magnitude();
        // Opaque: by queue, program, texture, then front to back, so the depth test spares the
        // shading of what nearer surfaces hide (not by variant: a switch of variant costs less
        // than the shading a broken front-to-back order lets through); transparent: back to front.
        const uint64_t tex = p.texture ? p.texture->sortId() & 0xFFFF : 0;
        if (!transparent) {
            queue = std::clamp(queue, 0, 4095);
            const uint64_t nearFirst = static_cast<uint64_t>(std::clamp(p.distance, 0.0f, 4095.0f) * 4096.0f);
            p.sortKey = (static_cast<uint64_t>(queue) << 48) | (static_cast<uint64_t>(p.program) << 44) |
                        (tex << 28) | (nearFirst & 0xFFFFFFF);
        } else {
            const uint32_t order = static_cast<uint32_t>(std::clamp(sortingOrder + 32768, 0, 65535));
            const float d = std::clamp(p.distance, 0.0f, 60000.0f);
            p.sortKey =
                (1ull << 63) | (static_cast<uint64_t>(order) << 32) | static_cast<uint64_t>(65535.0f - d);
        }
        f.passes.push_back(p);
    };
    auto addPass = [&](const DrawPass& p, const Renderer& r, bool transparent) {
        placePass(p, r.sharedMaterial ? r.sharedMaterial->renderQueue : 2000, r.sortingOrder, transparent,
                  p.model.MultiplyPoint3x4({}));
    };
    // A mesh's surface and, for toon surfaces, its outline hulls (the wide outer one first).
    // `faceGroups`: a static batch's faces by normal (world space).
    auto addMesh = [&](const Mesh& mesh, const Matrix4x4& model, const Matrix4x4& normalMatrix,
                       const MeshLook& look, int sortingOrder, Vector3 centre,
                       const std::vector<FaceGroup>* faceGroups) {
        DrawPass p;
        p.mesh = &mesh;
        p.texture = look.texture;
        p.model = model;
        p.normalMatrix = normalMatrix;
        p.program = look.program;
        p.uniforms = look.uniforms;
        if (look.transparent) {
            p.blend = true;
            p.depthWrite = false;
        }
        p.indexCount = static_cast<uint32_t>(mesh.indices.size());
        if (p.program == Program::Toon) {
            DrawPass hull = p;
            hull.program = Program::Outline;
            hull.cullFront = true;
            hull.texture = nullptr;
            if (mesh.outlineHull) {
                hull.mesh = mesh.outlineHull.get();
                hull.indexCount = static_cast<uint32_t>(hull.mesh->indices.size());
            }
            if (look.secondOutline && g.width2 > 0) {
                hull.uniforms.outlineWidth = g.width2 * look.outlineScale;
                hull.uniforms.outlineColor = g.outline2;
                placePass(hull, look.queue, sortingOrder, false, centre);
            }
            if (g.width1 > 0 && look.outlineScale > 0) {
                hull.uniforms.outlineWidth = g.width1 * look.outlineScale;
                hull.uniforms.outlinePixels = 1;
                hull.uniforms.outlineColor = look.outlineColor;
                placePass(hull, look.queue, sortingOrder, false, centre);
            }
        }
        if (!faceGroups || faceGroups->empty() || p.program != Program::Toon || p.uniforms.wave > 0) {
            placePass(p, look.queue, sortingOrder, look.transparent, centre);
            return;
        }
        // Floors, which take no rim, and the other faces; each drawn without the highlight when
        // none of its faces can catch it from here (the same pixels: its smoothstep is 0 all
        // over them). Two parts at most, so the merge keeps its few draws; small floors stay
        // with the other faces unless the highlight parts them.
        const auto catches = [&](const FaceGroup& fg) {
            if (fg.anyNormal) return true;
            const Vector3 mid = (fg.lo + fg.hi) * 0.5f;
            return detail::HighlightInReach(fg.normal, mid, (fg.hi - mid).magnitude(), cp.position,
                                            g.sunDirection);
        };
        const std::vector<FaceGroup>& groups = *faceGroups;
        size_t floors = 0;
        while (floors < groups.size() && !groups[floors].anyNormal &&
               groups[floors].normal.y >= detail::kFloorNormalY)
            ++floors;
        bool floorGloss = false, otherGloss = false;
        float floorArea = 0;
        for (size_t i = 0; i < floors; ++i)
            floorArea += groups[i].area;
        if (p.uniforms.gloss != 0)
            for (size_t i = 0; i < groups.size(); ++i)
                (i < floors ? floorGloss : otherGloss) |= catches(groups[i]);
        uint32_t split = floors < groups.size() ? groups[floors].firstIndex : p.indexCount;
        if (split > 0 && split < p.indexCount && floorArea < kFloorDrawArea && floorGloss == otherGloss) {
            split = 0; // small floors: one draw, with the rim
            otherGloss = floorGloss;
        }
        DrawPass part = p;
        if (split > 0) {
            part.indexCount = split;
            if (!floorGloss) part.uniforms.gloss = 0;
            placePass(part, look.queue, sortingOrder, look.transparent, centre, true);
        }
        if (split < p.indexCount) {
            part = p;
            part.firstIndex = split;
            part.indexCount = p.indexCount - split;
            if (!otherGloss) part.uniforms.gloss = 0;
            placePass(part, look.queue, sortingOrder, look.transparent, centre);
        }
    };

    for (size_t i = 0; i < batchCount; ++i) {
        const StaticBatch& batch = batches[i];
        const Bounds& b = batch.mesh->bounds();
        const float width = std::max(g.width1, g.width2) * batch.look.outlineScale;
        if (!frustum.Visible(cp.view.MultiplyPoint3x4(b.center), b.radius() + width)) {
            rs._stats.culledRenderers += static_cast<int>(batch.members.size());
            continue;
        }
        for (Renderer* r : batch.members)
            r->_visible = true;
        addMesh(*batch.mesh, Matrix4x4::identity(), Matrix4x4::identity(), batch.look, 0, b.center,
                &batch.faceGroups);
    }

    for (Renderer* r : rs._renderers) {
        if (!r->sharedMaterial) continue;
        const Material& mat = *r->sharedMaterial;
        const MaterialPropertyBlock& block = r->_block;
        const Transform& tr = r->transform();
        switch (r->_kind) {
        case Renderer::Kind::Mesh: {
            if (r->_batchSlot >= 0) continue; // drawn with its static batch
            const auto& mr = static_cast<const MeshRenderer&>(*r);
            if (!mr.mesh || mr.mesh->indices.empty()) continue;
            const Matrix4x4 model = tr.localToWorldMatrix();
            const Bounds& b = mr.mesh->bounds();
            const MeshLook look = ResolveLook(*r);
            const float width = std::max(g.width1, g.width2) * look.outlineScale;
            const Vector3 c = cp.view.MultiplyPoint3x4(model.MultiplyPoint3x4(b.center));
            const float radius = b.radius() * MaxScale(model);
            if (!frustum.Visible(c, radius + width)) {
                ++rs._stats.culledRenderers;
                continue;
            }
            r->_visible = true;
            const Mesh* mesh = mr.mesh.get();
            // Static pieces always draw in full: merged with their like they do, and a piece must
            // look the same either way.
            if (!mesh->lods.empty() && !mr.isStatic && c.z > radius) {
                // The coarsest stand-in that holds the shape at the size it is drawn.
                const float pixels = radius * static_cast<float>(f.height) / (c.z * tanY);
                for (const Mesh::Lod& lod : mr.mesh->lods)
                    if (lod.mesh && !lod.mesh->indices.empty() && pixels <= lod.maxPixels)
                        mesh = lod.mesh.get();
            }
            addMesh(*mesh, model, model.inverse().transpose(), look, r->sortingOrder,
                    model.MultiplyPoint3x4({}), nullptr);
            break;
        }
        case Renderer::Kind::Sprite: {
            const auto& sr = static_cast<const SpriteRenderer&>(*r);
            if (!sr.sprite || !sr.sprite->texture) continue;
            const Sprite& s = *sr.sprite;
            const Vector2 size = s.worldSize();
            const float x0 = -s.pivot.x * size.x, x1 = x0 + size.x, y0 = -s.pivot.y * size.y,
                        y1 = y0 + size.y;
            const float tw = static_cast<float>(s.texture->width()),
                        th = static_cast<float>(s.texture->height());
            Vector2 uv0{s.rect.x / tw, s.rect.y / th}, uv1{s.rect.xMax() / tw, s.rect.yMax() / th};
            if (sr.flipX) std::swap(uv0.x, uv1.x);
            if (sr.flipY) std::swap(uv0.y, uv1.y);
            const Vector3 origin = tr.position();
            Vector3 ax, ay;
            Vector3 normal;
            if (sr.billboard) {
                const Vector3 sc = tr.lossyScale();
                ax = camRight * sc.x;
                ay = camUp * sc.y;
                normal = -(camRot * Vector3::forward());
            } else {
                const Matrix4x4 m = tr.localToWorldMatrix();
                ax = m.MultiplyVector(Vector3::right());
                ay = m.MultiplyVector(Vector3::up());
                normal = -m.MultiplyVector(Vector3::forward()).normalized();
                if (sr.billboardAboutUp) {
                    // Across the up axis and the line of sight, so the face turns to the camera.
                    const Vector3 across = Vector3::Cross(ay, cp.position - origin);
                    if (across.sqrMagnitude() > 1e-12f) {
                        ax = across.normalized() * ax.magnitude();
                        normal = Vector3::Cross(ax, ay).normalized();
                    }
                }
            }
            const Vector3 c = cp.view.MultiplyPoint3x4(origin);
            if (!frustum.Visible(c, std::max(size.x * ax.magnitude(), size.y * ay.magnitude()) * 1.5f)) {
                ++rs._stats.culledRenderers;
                continue;
            }
            r->_visible = true;
            DrawPass p;
            p.program = Program::Sprite;
            p.texture = s.texture.get();
            p.blend = true;
            p.depthWrite = false;
            p.cull = false;
            p.firstIndex = static_cast<uint32_t>(f.dynamicIndices.size());
            const Color col = sr.color * ColorOf(ids.color, block, mat, Color::white());
            PushQuad(f, origin + ax * x0 + ay * y0, origin + ax * x1 + ay * y0, origin + ax * x1 + ay * y1,
                     origin + ax * x0 + ay * y1, uv0, uv1, col, normal);
            p.indexCount = 6;
            p.model = Matrix4x4::TRS(origin, Quaternion::identity(), Vector3::one());
            addPass(p, *r, true);
            break;
        }
        case Renderer::Kind::Line: {
            const auto& lr = static_cast<const LineRenderer&>(*r);
            const auto pts = lr.positions();
            if (pts.size() < 2) continue;
            r->_visible = true;
            const Matrix4x4 m = lr.useWorldSpace ? Matrix4x4::identity() : tr.localToWorldMatrix();
            DrawPass p;
            p.program = Program::Sprite;
            p.texture = mat.mainTexture.get();
            p.blend = true;
            p.depthWrite = false;
            p.cull = false;
            p.firstIndex = static_cast<uint32_t>(f.dynamicIndices.size());
            const uint32_t base = static_cast<uint32_t>(f.dynamicVertices.size());
            const size_t n = pts.size();
            const Color tint = ColorOf(ids.color, block, mat, Color::white());
            Vector3 centre;
            if (lr.dotSpacing > 0) {
                const int dots =
                    PushDots(f, lr, m, camRight, camUp, -(camRot * Vector3::forward()), tint, centre);
                if (dots == 0) continue;
                p.indexCount = static_cast<uint32_t>(f.dynamicIndices.size()) - p.firstIndex;
                p.model =
                    Matrix4x4::TRS(centre / static_cast<float>(dots), Quaternion::identity(), Vector3::one());
                addPass(p, *r, true);
                break;
            }
            for (size_t i = 0; i < n; ++i) {
                const Vector3 pw = m.MultiplyPoint3x4(pts[i]);
                centre += pw;
                const Vector3 prev = m.MultiplyPoint3x4(pts[i == 0 ? 0 : i - 1]);
                const Vector3 next = m.MultiplyPoint3x4(pts[std::min(i + 1, n - 1)]);
                const float t = static_cast<float>(i) / static_cast<float>(n - 1);
                Vector3 side = Vector3::Cross(next - prev, cp.position - pw).normalized();
                side *= Mathf::Lerp(lr.startWidth, lr.endWidth, t) * 0.5f;
                const Color col = Color::Lerp(lr.startColor, lr.endColor, t) * tint;
                for (int k = 0; k < 2; ++k) {
                    Vertex v;
                    v.position = k == 0 ? pw - side : pw + side;
                    v.uv = {t, static_cast<float>(k)};
                    v.color = col;
                    v.normal = v.outlineNormal = Vector3::up();
                    f.dynamicVertices.push_back(v);
                }
                if (i + 1 < n) {
                    const uint32_t a = base + static_cast<uint32_t>(i) * 2;
                    f.dynamicIndices.insert(f.dynamicIndices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
                }
            }
            p.indexCount = static_cast<uint32_t>(f.dynamicIndices.size()) - p.firstIndex;
            p.model = Matrix4x4::TRS(centre / static_cast<float>(n), Quaternion::identity(), Vector3::one());
            addPass(p, *r, true);
            break;
        }
        case Renderer::Kind::Billboards: {
            const auto quads = static_cast<const BillboardRenderer&>(*r).billboards();
            if (quads.empty()) continue;
            r->_visible = true;
            DrawPass p;
            p.program = Program::Sprite;
            p.texture = mat.mainTexture.get();
            p.blend = true;
            p.depthWrite = false;
            p.cull = false;
            p.firstIndex = static_cast<uint32_t>(f.dynamicIndices.size());
            const Color tint = ColorOf(ids.color, block, mat, Color::white());
            const Vector3 normal = -(camRot * Vector3::forward());
            Vector3 centre;
            for (const Billboard& q : quads) {
                const Vector3 ax = camRight * (q.size * 0.5f), ay = camUp * (q.size * 0.5f);
                PushQuad(f, q.position - ax - ay, q.position + ax - ay, q.position + ax + ay,
                         q.position - ax + ay, {0, 0}, {1, 1}, q.color * tint, normal);
                centre += q.position;
            }
            p.indexCount = static_cast<uint32_t>(f.dynamicIndices.size()) - p.firstIndex;
            p.model = Matrix4x4::TRS(centre / static_cast<float>(quads.size()), Quaternion::identity(),
                                     Vector3::one());
            addPass(p, *r, true);
            break;
        }
        case Renderer::Kind::Text: {
            const auto& tl = static_cast<const TextLabel&>(*r);
            if (tl.text.empty()) continue;
            const std::shared_ptr<Font> fontRef = tl.font ? tl.font : Font::Default();
            if (!fontRef) continue;
            const Font& font = *fontRef;
            const Vector3 origin = tr.position();
            const Vector3 c = cp.view.MultiplyPoint3x4(origin);
            const Vector2 extent = font.MeasureText(tl.text);
            const float scale = tl.size / std::max(font.lineHeight(), 1.0f);
            if (!frustum.Visible(c, extent.x * scale)) {
                ++rs._stats.culledRenderers;
                continue;
            }
            r->_visible = true;
            Vector3 ax = camRight, ay = camUp, normal = -(camRot * Vector3::forward());
            if (!tl.faceCamera) {
                ax = tr.right();
                ay = tr.up();
                normal = -tr.forward();
            }
            DrawPass p;
            p.program = Program::Sprite;
            p.texture = font.texture().get();
            p.blend = true;
            p.depthWrite = false;
            p.cull = false;
            p.firstIndex = static_cast<uint32_t>(f.dynamicIndices.size());
            // The outline ring is baked into the font atlas: every glyph's ring first, then every
            // glyph, so no letter's ring covers its neighbour; one draw either way.
            const float o = std::min(tl.outlineWidth * font.lineHeight(), Font::kMaxOutline);
            const bool outlined = o > 0;
            p.uniforms.textOutline = outlined ? 1.0f : 0.0f;
            for (int pass = outlined ? 0 : 1; pass < 2; ++pass) {
                const bool ring = pass == 0;
                // The ring's colour and width ride in the normal slots (see the sprite program).
                const Color col =
                    ring ? Color(tl.outlineColor.r, tl.outlineColor.g, tl.outlineColor.b, 0) : tl.color;
                const Vector3 ringColor =
                    ring ? Vector3(tl.outlineColor.r, tl.outlineColor.g, tl.outlineColor.b) : normal;
                const Vector3 ringWidth{ring ? tl.outlineColor.a : 0.0f, ring ? o : 0.0f, 0};
                float penX = -extent.x * 0.5f;
                float penY = extent.y * 0.5f - font.ascent();
                const float lineStartX = penX;
                for (size_t i = 0; i < tl.text.size();) {
                    const char32_t cp32 = Font::NextCodePoint(tl.text, i);
                    if (cp32 == U'\n') {
                        penX = lineStartX;
                        penY -= font.lineHeight();
                        continue;
                    }
                    const Font::Glyph& glyph = font.GetGlyph(cp32);
                    if (glyph.x1 > glyph.x0) {
                        const Font::Glyph gl = ring ? font.WithOutline(glyph, o) : glyph;
                        auto at = [&](float x, float y) {
                            return origin + ax * (x * scale) + ay * (y * scale);
                        };
                        PushQuad(f, at(penX + gl.x0, penY + gl.y0), at(penX + gl.x1, penY + gl.y0),
                                 at(penX + gl.x1, penY + gl.y1), at(penX + gl.x0, penY + gl.y1),
                                 {gl.u0, gl.v0}, {gl.u1, gl.v1}, col, ringColor, ringWidth);
                    }
                    penX += glyph.advance;
                }
            }
            p.indexCount = static_cast<uint32_t>(f.dynamicIndices.size()) - p.firstIndex;
            p.model = Matrix4x4::TRS(origin, Quaternion::identity(), Vector3::one());
            if (!p.indexCount) break;
            if (tl.onTop) {
                p.depthTest = false;
                // The highest order: after every other transparent draw of the view.
                placePass(p, 0, 32767, true, origin);
            } else {
                addPass(p, *r, true);
            }
            break;
        }
        case Renderer::Kind::BlobShadow: {
            const auto& bs = static_cast<const BlobShadow&>(*r);
            const BlobShadow::Footprint foot = bs.FootprintAt(tr.position(), tr.right());
            if (foot.strength <= 0.0f) continue;
            const Vector3 centre = foot.centre, l = foot.halfLength, w = foot.halfWidth;
            if (!frustum.Visible(cp.view.MultiplyPoint3x4(centre), std::max(l.magnitude(), foot.radius))) {
                ++rs._stats.culledRenderers;
                continue;
            }
            r->_visible = true;
            Color col = g.shade;
            col.a *= bs.opacity * foot.strength;
            DrawPass p;
            p.program = Program::BlobShadow;
            p.blend = true;
            p.depthWrite = false;
            p.cull = false;
            p.firstIndex = static_cast<uint32_t>(f.dynamicIndices.size());
            PushQuad(f, centre - l - w, centre + l - w, centre + l + w, centre - l + w, {0, 0}, {1, 1}, col,
                     Vector3::up());
            p.indexCount = 6;
            p.model = Matrix4x4::TRS(centre, Quaternion::identity(), Vector3::one());
            // Shadows lie on the ground: draw them before other transparent things.
            p.sortKey = (1ull << 63) |
                        (static_cast<uint64_t>(std::clamp(r->sortingOrder + 32768 - 1000, 0, 65535)) << 32);
            p.distance = (centre - cp.position).magnitude();
            f.passes.push_back(p);
            break;
        }
        }
    }
    cp.passCount = f.passes.size() - cp.firstPass;
    for (size_t i = cp.firstPass; i < f.passes.size(); ++i)
        f.passes[i].sequence = static_cast<uint32_t>(i);
    // std::sort with the submission order as tie-break: stable results without stable_sort's buffer.
    std::sort(f.passes.begin() + static_cast<std::ptrdiff_t>(cp.firstPass), f.passes.end(),
              [](const DrawPass& a, const DrawPass& b) {
                  return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.sequence < b.sequence;
              });
    CoalesceDynamicPasses(cp.firstPass, firstIndex);
    cp.passCount = f.passes.size() - cp.firstPass;
    f.cameras.push_back(cp);
}

// --- execution ------------------------------------------------------------------------------

void RenderSystem::Impl::Execute(RenderStats& stats) {
    detail::Backend& be = *backend;
    static const int skyGeometry = 0; // stands for the sky's own (empty) vertex array
    tracker.Reset();
    be.BeginFrame(frame);
    for (const detail::CameraPass& cam : frame.cameras) {
        be.BeginCamera(frame, cam);
        tracker.depthWrite = 1; // clearing leaves depth writes on
        tracker.depthTest = cam.overlay ? 0 : 1;
        bool skyDone = cam.sky == nullptr;
        auto drawSky = [&] {
            for (const detail::SkyRegion& region : cam.skyRegions) {
                if (region.count < 3) continue;
                const uint32_t features = (region.clouds ? uint32_t{detail::kFeatureClouds} : 0u) |
                                          (region.below ? uint32_t{detail::kFeatureBelowHorizon} : 0u) |
                                          (cam.skySun ? uint32_t{detail::kFeatureSun} : 0u);
                if (tracker.Change(tracker.program,
                                   static_cast<int>(Program::Sky) | static_cast<int>(features << 8)))
                    be.UseProgram(Program::Sky, features);
                if (tracker.Change(tracker.cull, 0)) be.SetCull(0);
                if (tracker.Change(tracker.blend, 0)) be.SetBlend(false);
                if (tracker.Change(tracker.depthWrite, 0)) be.SetDepthWrite(false);
                tracker.Change(tracker.geometry, static_cast<const void*>(&skyGeometry));
                be.DrawSky(frame, cam, region);
                ++stats.drawCalls;
                stats.triangles += region.count - 2;
            }
            skyDone = true;
        };
        for (size_t i = cam.firstPass; i < cam.firstPass + cam.passCount; ++i) {
            const DrawPass& p = frame.passes[i];
            // The sky after the opaque surfaces: it only fills what they left uncovered.
            if (!skyDone && p.blend) drawSky();
            // A variant is a program of its own to the driver.
            if (tracker.Change(tracker.program,
                               static_cast<int>(p.program) | static_cast<int>(p.features << 8)))
                be.UseProgram(p.program, p.features);
            const int cull = !p.cull ? 0 : (p.cullFront ? 2 : 1);
            if (tracker.Change(tracker.cull, cull)) be.SetCull(cull);
            if (tracker.Change(tracker.blend, p.blend ? 1 : 0)) be.SetBlend(p.blend);
            if (tracker.Change(tracker.depthWrite, p.depthWrite ? 1 : 0)) be.SetDepthWrite(p.depthWrite);
            const bool depthTest = p.depthTest && !cam.overlay;
            if (tracker.Change(tracker.depthTest, depthTest ? 1 : 0)) be.SetDepthTest(depthTest);
            const void* geometry =
                p.mesh ? static_cast<const void*>(p.mesh) : static_cast<const void*>(&frame);
            if (tracker.Change(tracker.geometry, geometry)) be.BindGeometry(p.mesh);
            const void* tex = p.texture ? static_cast<const void*>(p.texture) : nullptr;
            if (tracker.Change(tracker.texture, tex)) be.BindTexture(p.texture);
            be.Draw(cam, p);
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(p.indexCount / 3);
            if (p.program == Program::Outline) stats.outlineTriangles += static_cast<int>(p.indexCount / 3);
        }
        if (!skyDone) drawSky();
    }
    be.EndFrame();
    stats.stateChanges = tracker.changes;
}

// --- the system -----------------------------------------------------------------------------

RenderSystem::RenderSystem() : _impl(std::make_unique<Impl>()) {
    _renderers.reserve(256);
    _cameras.reserve(8);
}

RenderSystem::~RenderSystem() {
    for (Renderer* r : _renderers) {
        r->_system = nullptr;
        r->_batchSlot = -1;
    }
    for (Camera* c : _cameras)
        c->_system = nullptr;
    _impl->backend.reset();
}

RenderResult RenderSystem::AttachWindow(Window& window) {
    std::string error;
    window.MakeCurrent();
    auto be = detail::CreateGlBackend(window, error);
    if (!be) {
        Log::Error("Renderer: " + error);
        return {false, error};
    }
    _impl->backend = std::move(be);
    _impl->window = &window;
    _impl->prepared = 0; // a new context builds its own pipelines
    _impl->listedPreparations = false;
    _impl->offscreenFrame = false;
    window.RefreshSize();
    return {true, {}};
}

void RenderSystem::DetachWindow() {
    _impl->backend = std::make_unique<detail::NullBackend>();
    _impl->window = nullptr;
    _impl->offscreenFrame = false;
}

bool RenderSystem::hasGpu() const {
    return _impl->backend->hasGpu();
}

void RenderSystem::Register(Renderer& r) {
    // Registering twice is harmless, and a renderer belongs to one system at a time: it is removed
    // from its old system before it joins this one.
    if (r._system == this) return;
    if (r._system) r._system->Unregister(r);
    r._system = this;
    _renderers.push_back(&r);
}

void RenderSystem::Unregister(Renderer& r) {
    auto it = std::find(_renderers.begin(), _renderers.end(), &r);
    if (it != _renderers.end()) _renderers.erase(it);
    r._system = nullptr;
    if (r._batchSlot >= 0) { // its batch is merged again before the next frame is drawn
        r._batchSlot = -1;
        _impl->batchesDirty = true;
    }
}

void RenderSystem::AddOverlaySource(OverlaySource& source) {
    // A source already in the list is not added again, as it would draw its overlay twice.
    if (std::find(_overlaySources.begin(), _overlaySources.end(), &source) == _overlaySources.end())
        _overlaySources.push_back(&source);
}

void RenderSystem::RemoveOverlaySource(OverlaySource& source) {
    _overlaySources.erase(std::remove(_overlaySources.begin(), _overlaySources.end(), &source),
                          _overlaySources.end());
}

void RenderSystem::Register(Camera& c) {
    if (c._system == this) return;
    if (c._system) c._system->Unregister(c);
    c._system = this;
    _cameras.push_back(&c);
}

void RenderSystem::Unregister(Camera& c) {
    auto it = std::find(_cameras.begin(), _cameras.end(), &c);
    if (it != _cameras.end()) _cameras.erase(it);
    c._system = nullptr;
}

void RenderSystem::PostLateUpdate() {
    // With _drawEachFrame off, frames are drawn only when RenderFrame is called directly or
    // through ReadFrame.
    if (_drawEachFrame) RenderFrame(_present);
}

void RenderSystem::RenderFrame(bool present) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double startSeconds = std::chrono::duration<double>(start.time_since_epoch()).count();
    RenderStats stats;
    _stats = stats;
    if (_impl->window) _impl->window->RefreshSize();
    _impl->Build(*this);
    // A frame that is only shown goes straight to the window; one that may be read back (or is
    // multisampled, or of another size than the window) goes through the offscreen framebuffer.
    detail::FrameData& frame = _impl->frame;
    frame.toWindow = present && _impl->window && frame.samples == 0 &&
                     frame.width == _impl->window->drawableWidth() &&
                     frame.height == _impl->window->drawableHeight();
    // The last frame's rasterising ran alongside this frame's updates and building; it is
    // shown before this frame draws into the same buffer. A world drawn at a lower scale goes
    // into a target of its own first: the last frame is shown only when the stretched world is
    // copied into the window, so this frame's world is handed to the driver while the last
    // one still rasterises (the wait is then part of the drawing time).
    frame.showWaitingBeforeCompose = _presentPending && frame.toWindow && frame.scaled();
    const auto built = Clock::now();
    if (frame.showWaitingBeforeCompose)
        _presentPending = false;
    else
        PresentWaitingFrame();
    const double waitedMs = std::chrono::duration<double, std::milli>(Clock::now() - built).count();
    stats.culledRenderers = _stats.culledRenderers;
    stats.cameras = static_cast<int>(_impl->cameraOrder.size());
    for (Renderer* r : _renderers)
        if (r->_visible) ++stats.visibleRenderers;
    _impl->Execute(stats);
    const auto drawn = Clock::now();
    if (present && _impl->backend->hasGpu()) {
        if (_latePresent && frame.toWindow) {
            _impl->backend->Flush();
            _presentPending = true;
        } else {
            _impl->backend->Present();
        }
    }
    const auto end = Clock::now();
    stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    stats.presentMilliseconds = std::chrono::duration<double, std::milli>(end - drawn).count() + waitedMs;
    _stats = stats;
    _impl->offscreenFrame = !frame.toWindow;
    ++_frames;
    if (_frameLog) {
        _cpuAccum += stats.cpuMilliseconds;
        LogFrameTimes(startSeconds);
        _previousRender = {stats.cpuMilliseconds - stats.presentMilliseconds, stats.presentMilliseconds};
    }
}

namespace {

/// Every program variant in the states the frame builder draws it with; textured surfaces are
/// left to their first draw (their pipelines follow each texture's size and filtering).
std::vector<detail::PipelineState> PipelinesToPrepare(const Texture2D* font) {
    using detail::PipelineState;
    std::vector<PipelineState> list;
    const auto variants = [&](Program p, uint32_t leaveOut, auto&& add) {
        const uint32_t mask = detail::FeatureMask(p) & ~leaveOut;
        for (uint32_t f = mask;; f = (f - 1) & mask) {
            if (detail::IsVariant(p, f)) add(f); // only programs the backend builds
            if (f == 0) break;
        }
    };
    const auto opaque = [&](Program p) {
        variants(p, detail::kFeatureTexture, [&](uint32_t f) { list.push_back({p, f, false, true, true, nullptr}); });
    };
    opaque(Program::Toon);
    opaque(Program::Outline);
    opaque(Program::Unlit);
    // Water of full alpha draws as an opaque surface, other water blended; the glint's variant
    // too, or the first frame with the sun in reach of the view would wait for it.
    variants(Program::Water, 0, [&](uint32_t f) {
        list.push_back({Program::Water, f, false, true, true, nullptr});
        list.push_back({Program::Water, f, true, false, true, nullptr});
    });
    list.push_back({Program::BlobShadow, 0, true, false, true, nullptr});
    variants(Program::Sky, 0, [&](uint32_t f) { list.push_back({Program::Sky, f, false, false, true, nullptr}); });
    // Sprites, lines and labels in the scene (depth tested) and on the overlay (not).
    for (const bool scene : {true, false}) {
        list.push_back({Program::Sprite, 0, true, false, scene, nullptr});
        if (!font) continue;
        list.push_back({Program::Sprite, 0, true, false, scene, font});
        list.push_back({Program::Sprite, detail::kFeatureTextOutline, true, false, scene, font});
    }
    // The world's pipelines (the depth-tested ones) once more for the target of a world drawn
    // below full resolution, after the window's: the first frame at a lower scale would
    // otherwise wait a tenth of a second for them.
    const size_t inWindow = list.size();
    for (size_t i = 0; i < inWindow; ++i)
        if (list[i].depthTest) {
            PipelineState scaled = list[i];
            scaled.scaledWorld = true;
            list.push_back(scaled);
        }
    return list;
}

} // namespace

bool RenderSystem::PrepareShaders(int count) {
    Impl& impl = *_impl;
    if (!impl.backend->hasGpu()) return true;
    if (!impl.listedPreparations) {
        const std::shared_ptr<Font> font = Font::Default();
        impl.toPrepare = PipelinesToPrepare(font ? font->texture().get() : nullptr);
        impl.listedPreparations = true;
    }
    if (!impl.preparedScaledCompose && impl.prepared < impl.toPrepare.size()) {
        // First, while the game's first picture stands still anyway: it takes the driver a
        // tenth of a second. It writes a few pixels of the back buffer, so the frame waiting
        // there is shown before.
        PresentWaitingFrame();
        impl.backend->PrepareScaledCompose();
        impl.preparedScaledCompose = true;
    }
    for (int i = 0; i < count && impl.prepared < impl.toPrepare.size(); ++i)
        impl.backend->Prepare(impl.toPrepare[impl.prepared++]);
    return impl.prepared >= impl.toPrepare.size();
}

void RenderSystem::SetFrameTimeLog(bool enabled, float intervalSeconds) {
    _frameLog = enabled;
    _frameLogInterval = std::max(intervalSeconds, 0.1f);
    _frameLogStart = _lastFrameStart = -1;
    _frameSampleCount = 0;
    _cpuAccum = 0;
    _previousRender = {};
}

// Frame times are measured start to start of the render system's frames, on the real clock.
void RenderSystem::LogFrameTimes(double now) {
    if (_lastFrameStart >= 0) {
        const float ms = static_cast<float>((now - _lastFrameStart) * 1000.0);
        if (_frameSampleCount < kFrameSamples) _frameTimes[_frameSampleCount++] = ms;
        // A frame a player would see as a hitch, named on its own so it can be found.
        // The interval holds the last frame's drawing and presenting, then this frame's updates:
        // the split says whether a hitch is the renderer's or the game's.
        if (ms > kLongFrameMs) {
            char line[160];
            const double rest = std::max(0.0, ms - _previousRender.drawMs - _previousRender.presentMs);
            std::snprintf(
                line, sizeof line,
                "Long frame: %.1f ms (frame %d: drawing %.1f ms, presenting %.1f ms, updates and the "
                "rest %.1f ms)",
                ms, _frames, _previousRender.drawMs, _previousRender.presentMs, rest);
            Log::Info(line);
        }
    }
    _lastFrameStart = now;
    if (_frameLogStart < 0) _frameLogStart = now;
    if (now - _frameLogStart < _frameLogInterval || _frameSampleCount == 0) return;
    const int n = _frameSampleCount;
    std::copy(_frameTimes.begin(), _frameTimes.begin() + n, _sortScratch.begin());
    std::sort(_sortScratch.begin(), _sortScratch.begin() + n);
    auto pct = [&](double q) { return _sortScratch[std::min(n - 1, static_cast<int>(q * (n - 1) + 0.5))]; };
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += _frameTimes[i];
    char line[256];
    std::snprintf(
        line, sizeof line,
        "Frame time: %.1f fps, p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms, render CPU %.2f ms "
        "(%d frames, %d draws, %d state changes, %d triangles, %d of them outline hulls)",
        n * 1000.0 / sum, pct(0.5), pct(0.9), pct(0.99), _sortScratch[n - 1], _cpuAccum / n, n,
        _stats.drawCalls, _stats.stateChanges, _stats.triangles, _stats.outlineTriangles);
    Log::Info(line);
    _frameSampleCount = 0;
    _cpuAccum = 0;
    _frameLogStart = now;
}

void RenderSystem::SetRenderScale(float scale) {
    // NaN reads as full resolution rather than as a 1-pixel world.
    _renderScale = std::isfinite(scale) ? std::clamp(scale, 0.05f, 1.0f) : 1.0f;
}

void RenderSystem::SetLatePresent(bool late) {
    _latePresent = late;
    if (!late) PresentWaitingFrame();
}

void RenderSystem::PresentWaitingFrame() {
    if (!_presentPending) return;
    _presentPending = false;
    _impl->backend->Present();
}

bool RenderSystem::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!_impl->backend->hasGpu()) return false;
    // A frame shown straight in the window cannot be read back: draw the same state offscreen.
    if (!_impl->offscreenFrame) RenderFrame(false);
    return _impl->backend->ReadPixels(rgba, width, height);
}

RenderResult RenderSystem::CaptureFrame(const std::string& path) {
    if (!_impl->backend->hasGpu())
        return {false, "cannot capture \"" + path + "\": no GL context (the renderer is headless)"};
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadFrame(rgba, w, h) || w <= 0 || h <= 0)
        return {false, "cannot capture \"" + path + "\": the frame could not be read back"};
    // Screenshots are opaque whatever alpha the blending left behind.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    if (const std::string why = detail::WritePngFile(path, w, h, rgba.data()); !why.empty())
        return {false, "cannot write \"" + path + "\": " + why};
    Log::Info("Screenshot written to " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return {true, {}};
}

} // namespace engine
