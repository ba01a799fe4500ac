/*
 * Feeds a keyboard-controlled value to the renderer that Awake caches; without one, Update returns
 * before reading any key.
 */
#include "game/presentation/OutlineManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "game/common/TorvikUtils.h"
#include "game/presentation/KeyboardInput.h"

namespace Pobbin::Game {

engine::Renderer* OutlineManager::renderer() const {
    return _renderer.Get();
}

void OutlineManager::Awake() {
    propBlock = engine::MaterialPropertyBlock{};
    _renderer = GetComponent<engine::Renderer>();
}

void OutlineManager::Update() {
    engine::Renderer* r = _renderer.Get();
    if (!r) return;
    static const int kSecondOutline = engine::PropertyToID("_SecondOutline");
    // The block is read first so that properties set on the renderer by others survive the write
    // below.
    r->GetPropertyBlock(propBlock);
    const KeyboardInput& keys = KeyboardInput::Of(world());
    if (keys.GetKeyDown(KeyCode::Space)) {
        value = 1.0f;
        TorvikUtils::Log("aaa");
    }
    // Tested after space, so A wins when both go down in one frame.
    if (keys.GetKeyDown(KeyCode::A)) value = 0.0f;
    propBlock.SetFloat(kSecondOutline, value);
    r->SetPropertyBlock(propBlock);
}

} // namespace Pobbin::Game
