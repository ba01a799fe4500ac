#include "game/presentation/Scenery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <vector>

namespace Pobbin::Game {

namespace {

/// The enabled mesh renderers with a material below `t` (inactive branches left out) that
/// `wanted` picks.
template <typename Wanted>
void CollectRenderers(engine::Transform& t, std::vector<engine::MeshRenderer*>& out, const Wanted& wanted) {
    for (engine::Transform* child : t.children()) {
        engine::GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        if (auto* r = go.GetComponent<engine::MeshRenderer>();
            r && r->enabled() && r->mesh && r->sharedMaterial && wanted(*r->sharedMaterial))
            out.push_back(r);
        CollectRenderers(*child, out, wanted);
    }
}

bool IsToon(const engine::Material& m) {
    return m.shader().kind() == engine::ShaderKind::Toon;
}

/// Water at least this opaque shows what lies deep under it only as a faint tint.
constexpr float kMurkyWater = 0.8f;

bool IsMurkyWater(const engine::Material& m) {
    return m.shader().kind() == engine::ShaderKind::Water && m.color().a >= kMurkyWater;
}

/// Metres under a water surface below which the hull is left out: well past the surface's
/// waves (about 0.16 m) and the few pixels a hull grows, and past the islets' pads (0.7 m
/// deep), whose faint outline through the water stays whole.
constexpr float kHullUnderWater = 3.0f;

/// The box (in the space `toLocal` maps into) of what lies more than kHullUnderWater under the
/// water surface `water`: its horizontal extent, from far below up to that depth.
engine::Bounds DeepUnder(const engine::MeshRenderer& water, const engine::Matrix4x4& toLocal) {
    const engine::Bounds& b = water.mesh->bounds();
    const engine::Matrix4x4 m = toLocal * water.transform().localToWorldMatrix();
    engine::Vector3 lo, hi;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 p = m.MultiplyPoint3x4(b.center + engine::Vector3((corner & 1) ? b.extents.x : -b.extents.x,
                                                                                   (corner & 2) ? b.extents.y : -b.extents.y,
                                                                                   (corner & 4) ? b.extents.z : -b.extents.z));
        if (corner == 0) lo = hi = p;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The lowest point of the surface, so a tilted one is reckoned where it is deepest.
    const float top = lo.y - kHullUnderWater, bottom = top - 1e4f;
    return {{(lo.x + hi.x) * 0.5f, (top + bottom) * 0.5f, (lo.z + hi.z) * 0.5f},
            {(hi.x - lo.x) * 0.5f, (top - bottom) * 0.5f, (hi.z - lo.z) * 0.5f}};
}

} // namespace

void Scenery::Bake() {
    if (_baked) return;
    _baked = true;
    std::vector<engine::MeshRenderer*> pieces;
    CollectRenderers(transform(), pieces, IsToon);
    if (pieces.empty()) return;

    auto baked = std::make_shared<engine::Mesh>("Scenery");
    const engine::Matrix4x4 toLocal = transform().localToWorldMatrix().inverse();
    for (engine::MeshRenderer* r : pieces) {
        baked->AppendTransformed(*r->mesh, toLocal * r->transform().localToWorldMatrix(),
                                 r->sharedMaterial->color());
        // Off at once, so this frame does not draw the piece twice; gone at the frame's end.
        r->SetEnabled(false);
        world().Destroy(*r);
    }
    baked->MarkChanged();
    _pieces = static_cast<int>(pieces.size());
    // Deep under murky water an outline only draws a faint line through it: the hull leaves out
    // what lies there (the hills' lower parts), fewer triangles for the same picture. The
    // surface stays whole: it tints the water.
    std::vector<engine::MeshRenderer*> waters;
    CollectRenderers(transform(), waters, IsMurkyWater);
    std::shared_ptr<engine::Mesh> hull;
    for (const engine::MeshRenderer* water : waters)
        hull = (hull ? *hull : *baked).CopyOutside(DeepUnder(*water, toLocal));
    if (hull && hull->triangleCount() < baked->triangleCount()) {
        hull->name = "Scenery hull";
        baked->outlineHull = std::move(hull);
    }
    // Matte: a highlight on a hill tens of metres wide would be a pale disc, not a glint.
    auto material = engine::Material::Toon(engine::Color::white(), "Scenery");
    material->SetFloat("_Gloss", 0.0f);
    _renderer = &gameObject().AddComponent<engine::MeshRenderer>(baked, material);
}

} // namespace Pobbin::Game
