/*
 * Passes the colour variant to the renderer on enable; a later change of value shows only after
 * another SetValue call.
 */
#include "game/presentation/PodiumColor.h"

#include "engine/render/Renderer.h"

namespace Pobbin::Game {

void PodiumColor::OnEnable() {
    _block = engine::MaterialPropertyBlock();
    SetValue();
}

void PodiumColor::SetValue() {
    engine::MeshRenderer* renderer = mr.Get();
    if (!renderer) return;
    renderer->GetPropertyBlock(_block);
    _block.SetFloat("_ColVariantValue", value);
    renderer->SetPropertyBlock(_block);
}

} // namespace Pobbin::Game
