#pragma once
/// One row of the HUD's live ranking: position, name, points and icon of a player.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <memory>
#include <string_view>

namespace engine {
class Text;
class Image;
struct Sprite;
} // namespace engine

namespace Pobbin::Game::UI {

class RankItem : public engine::Component {
public:
    engine::Ref<engine::Text> rankPosition;
    engine::Ref<engine::Text> playerName;
    /// Shows the player's points (the name is historical).
    engine::Ref<engine::Text> totalShots;
    engine::Ref<engine::Image> playerIcon;

    /// Writes `position` and `score` as decimal numbers, the name as it is, and the icon (null
    /// keeps the current sprite). Allocates nothing once the row has shown its longest texts.
    void Setup(int position, std::string_view name, std::shared_ptr<engine::Sprite> icon, int score);
};

} // namespace Pobbin::Game::UI
