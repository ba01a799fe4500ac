#pragma once
/// The end-of-game panel over the podiums: play again (behind the 0.5 s curtain) or go home
/// (the podiums sink and the menu podium rises in view). Its buttons pop in after 0.2 s and
/// 0.3 s and take presses only once they have.
#include "engine/core/Handle.h"
#include "game/ui/PanelTransitions.h"

namespace UITools {
class FlexibleUIButton;
}

namespace Pobbin::Game::UI {

class PanelRanking : public PanelTransitions {
public:
    engine::Ref<UITools::FlexibleUIButton> homeButton;
    engine::Ref<UITools::FlexibleUIButton> playButton;

    /// Pops the buttons in (dead until they have), then shows the panel.
    void Show(float delay = 0) override;
    using PanelTransitions::Hide;
    /// Curtain of 0.5 s; behind it a new game starts and this panel hides.
    void PlayAgain();
    /// The podiums' way back to the menu, then hides; no curtain.
    void ReturnHome();
};

} // namespace Pobbin::Game::UI
