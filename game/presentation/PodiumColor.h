#pragma once
/// Gives a podium mesh its colour variant without a material of its own: when enabled it writes
/// `value` as "_ColVariantValue" into the renderer's property block, which the toon shading
/// reads as the blend from the material's "_Color" (0) to its "_Color2" (1).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class MeshRenderer;
}

namespace Pobbin::Game {

class PodiumColor : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> mr;
    /// The colour variant, 0..1.
    float value = 0;

    /// Writes `value` into the renderer's property block, keeping its other values.
    void SetValue();

    void OnEnable() override;

private:
    engine::MaterialPropertyBlock _block;
};

} // namespace Pobbin::Game
