#pragma once
/// One row of a ranking (the HUD's live ranking, the final ranking panel): position, name,
/// points and icon of a player. A player without an icon picture of its own shows a round face
/// in its skin colour, the colour its creature wears on the level and on the podium.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Text;
class Image;
class RectTransform;
class SpriteAtlas;
struct Sprite;
} // namespace engine

namespace Pobbin::Game {
struct GameScore;
}

namespace Pobbin::Game::UI {

struct UiBuilder;

class RankItem : public engine::Component {
public:
    engine::Ref<engine::Text> rankPosition;
    engine::Ref<engine::Text> playerName;
    /// Shows the player's points (the name is historical).
    engine::Ref<engine::Text> totalShots;
    engine::Ref<engine::Image> playerIcon;
    /// The eyes drawn over a face icon; hidden over an icon picture.
    engine::Ref<engine::RectTransform> iconFace;

    /// Writes `position` and `score` as decimal numbers, the name as it is, and the icon (null
    /// keeps the current sprite). Allocates nothing once the row has shown its longest texts.
    void Setup(int position, std::string_view name, std::shared_ptr<engine::Sprite> icon, int score);
    /// Setup from a standings entry: the icon is the atlas's picture named by the player's
    /// icon, untinted, or else the "Circle" face tinted with the player's skin colour.
    void Show(int position, const GameScore& entry, const engine::SpriteAtlas* atlas);
};

/// Fills `rows` (top row first) from standings ordered best first: row i shows entry i and is
/// active exactly when there is one.
void ShowStandings(const std::vector<engine::Ref<RankItem>>& rows, const std::vector<GameScore>& standings,
                   const engine::SpriteAtlas* atlas);

/// Builds a ranking row into `row` (its size set by the caller): a dark bar with the position,
/// the icon face, the name and the points, scaled to the row's height.
RankItem& BuildRankItem(UiBuilder& b, engine::RectTransform& row, float height);

} // namespace Pobbin::Game::UI
