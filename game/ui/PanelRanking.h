#pragma once
/// The end-of-game panel over the podiums: play again (behind the 0.5 s curtain) or go home
/// (the podiums sink and the menu podium rises in view). Its buttons pop in after 0.2 s and
/// 0.3 s and take presses only once they have. Its rows list the final standings, each player
/// with its icon in its skin colour, as on the podiums behind.
#include "engine/core/Handle.h"
#include "game/core/GameScore.h"
#include "game/ui/PanelTransitions.h"

#include <memory>
#include <vector>

namespace engine {
class SpriteAtlas;
}

namespace UITools {
class FlexibleUIButton;
}

namespace Pobbin::Game::UI {

class RankItem;

class PanelRanking : public PanelTransitions {
public:
    engine::Ref<UITools::FlexibleUIButton> homeButton;
    engine::Ref<UITools::FlexibleUIButton> playButton;
    /// The final standings' rows, top row first; may be empty.
    std::vector<engine::Ref<RankItem>> rankItems;
    /// Where the players' icons are looked up by name; may be null.
    std::shared_ptr<engine::SpriteAtlas> iconAtlas;

    /// Fills the rows from the director's standings, pops the buttons in (dead until they
    /// have), then shows the panel.
    void Show(float delay = 0) override;
    /// Fills the rows from standings ordered best first; rows beyond them go off.
    void UpdateRanking(const std::vector<GameScore>& finalScore);
    using PanelTransitions::Hide;
    /// Curtain of 0.5 s; behind it a new game starts and this panel hides.
    void PlayAgain();
    /// The podiums' way back to the menu, then hides; no curtain.
    void ReturnHome();
};

} // namespace Pobbin::Game::UI
