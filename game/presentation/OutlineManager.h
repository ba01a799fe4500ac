#pragma once
/// Switches a second outline on the renderer of the same object from the keyboard: space turns
/// it on (and writes "aaa" to the log), A turns it off. The value goes to the renderer's
/// property block as "_SecondOutline" every frame; without a keyboard it stays 0.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class Renderer;
}

namespace Pobbin::Game {

class OutlineManager : public engine::Component {
public:
    /// The block read from and written back to the renderer each frame (reused, never reallocated).
    engine::MaterialPropertyBlock propBlock;
    /// 1: second outline on; 0: off.
    float value = 0.0f;

    /// The renderer this drives, or null when the object has none.
    engine::Renderer* renderer() const;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Renderer> _renderer;
};

} // namespace Pobbin::Game
