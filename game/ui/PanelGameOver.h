#pragma once
/// The result card of a single level: stars (popping in one every 0.5 s) or the lose icon,
/// "Score: " and the player's points, and the retry (after a loss only), next-level and home
/// buttons, which pop in after 1.9 s and 2 s and take presses only once they have; confetti
/// after a win. On the tutorial level a message replaces the stars.
///
/// The match director opens it when a level started alone (from the level selector) ends.
#include "engine/core/Handle.h"
#include "game/ui/Label.h"
#include "game/ui/PanelTransitions.h"

#include <vector>

namespace engine {
class GameObject;
class Image;
class ParticleSystem;
} // namespace engine

namespace UITools {
class FlexibleUIButton;
}

namespace Pobbin::Game::UI {

class PanelGameOver : public PanelTransitions {
public:
    /// Shown instead of the stars on the tutorial level.
    Label tutorialText;
    /// "Score: " and the player's points.
    Label finalScore;
    engine::Ref<engine::Image> winIcon;
    engine::Ref<engine::Image> loseIcon;
    engine::Ref<UITools::FlexibleUIButton> homeButton;
    /// Active only after a loss.
    engine::Ref<UITools::FlexibleUIButton> retryButton;
    engine::Ref<UITools::FlexibleUIButton> nextLevelButton;
    engine::Ref<engine::GameObject> starsContainer;
    /// The stars, in order.
    std::vector<engine::Ref<engine::Image>> starsList;
    /// Played after a win.
    engine::Ref<engine::ParticleSystem> confetiVFX;

    /// Fills the card for `stars` earned (0: a loss) and shows it.
    void Setup(int stars);
    /// Curtain of 0.5 s; behind it the level is set up again and the card hides.
    void RetryLevel();
    /// Curtain of 0.5 s; behind it a new game starts and the card hides.
    void PlayAgain();
    /// Curtain of 0.5 s; behind it the next level is played alone (a new game after the last
    /// level) and the card hides.
    void NextLevel();
    /// The main menu at once, then hides; no curtain.
    void ReturnHome();
};

} // namespace Pobbin::Game::UI
