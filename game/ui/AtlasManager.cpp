#include "game/ui/AtlasManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UiSprites.h"

namespace Pobbin::Game::UI {

std::shared_ptr<engine::Sprite> AtlasManager::GetSprite(Structs::AtlasType atlas, std::string_view name) const {
    if (atlas != Structs::AtlasType::UI || !uiAtlas) return nullptr;
    return uiAtlas->GetSprite(name);
}

void AtlasManager::Awake() {
    instance = this;
}

void AtlasManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

AtlasManager& AtlasManager::Ensure(engine::World& world) {
    if (instance) return *instance;
    // Drawing the sprites costs a few milliseconds; one atlas serves every scene of the run.
    static std::weak_ptr<engine::SpriteAtlas> shared;
    std::shared_ptr<engine::SpriteAtlas> atlas = shared.lock();
    if (!atlas) {
        atlas = engine::UiSprites::CreateAtlas();
        shared = atlas;
    }
    engine::GameObject& go = world.CreateObject("AtlasManager");
    world.DontDestroyOnLoad(go);
    AtlasManager& manager = go.AddComponent<AtlasManager>();
    manager.uiAtlas = std::move(atlas);
    // Awake runs at once on an active root; set it here too in case it has not.
    instance = &manager;
    return manager;
}

} // namespace Pobbin::Game::UI
