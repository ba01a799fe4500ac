#pragma once
/// Hands out the user interface's sprites by name from the game's sprite atlas. The latest
/// manager created is the one in `instance`.
#include "engine/core/Component.h"
#include "game/core/Structs.h"

#include <memory>
#include <string_view>

namespace engine {
class Sprite;
class SpriteAtlas;
} // namespace engine

namespace Pobbin::Game::UI {

class AtlasManager : public engine::Component {
public:
    /// The UI atlas (shared with the panels that draw from it).
    std::shared_ptr<engine::SpriteAtlas> uiAtlas;

    static inline AtlasManager* instance = nullptr;

    /// The sprite called `name` of the UI atlas; null for another atlas type or a name the
    /// atlas lacks.
    std::shared_ptr<engine::Sprite> GetSprite(Structs::AtlasType atlas, std::string_view name) const;

    void Awake() override;
    void OnDestroy() override;

    /// The registered manager, or a new one on a root object of its own holding the game's UI
    /// atlas (drawn once per run) when none is registered.
    static AtlasManager& Ensure(engine::World& world);
};

} // namespace Pobbin::Game::UI
