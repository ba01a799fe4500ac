#include "game/presentation/Scenery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace Pobbin::Game {

namespace {

void CollectPieces(engine::Transform& t, std::vector<engine::MeshRenderer*>& out) {
    for (engine::Transform* child : t.children()) {
        engine::GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        if (auto* r = go.GetComponent<engine::MeshRenderer>();
            r && r->enabled() && r->mesh && r->sharedMaterial &&
            r->sharedMaterial->shader().kind() == engine::ShaderKind::Toon)
            out.push_back(r);
        CollectPieces(*child, out);
    }
}

} // namespace

void Scenery::Bake() {
    if (_baked) return;
    _baked = true;
    std::vector<engine::MeshRenderer*> pieces;
    CollectPieces(transform(), pieces);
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
    // Matte: a highlight on a hill tens of metres wide would be a pale disc, not a glint.
    auto material = engine::Material::Toon(engine::Color::white(), "Scenery");
    material->SetFloat("_Gloss", 0.0f);
    _renderer = &gameObject().AddComponent<engine::MeshRenderer>(baked, material);
}

} // namespace Pobbin::Game
