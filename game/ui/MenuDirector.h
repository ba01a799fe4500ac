#pragma once
/// Holds the menu scene's panels and makes the small panel switches the match director asks
/// for. This is the part the match director uses; the main menu and notifications complete it.
/// Assign the panels before the object wakes (build it under an inactive parent).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Pobbin::Game::UI {

class PanelGame;
class PanelTutorial;
class PanelFade;

class MenuDirector : public engine::Component {
public:
    engine::Ref<PanelGame> panelGame;
    engine::Ref<PanelTutorial> panelTutorial;
    engine::Ref<PanelFade> panelFade;

    /// The first director created (a later one neither replaces it nor is removed).
    static inline MenuDirector* instance = nullptr;

    /// Shows the HUD at once (tutorial, repeated level).
    void StartGame();
    /// Shows the HUD and starts its intro countdown (a level of a normal game).
    void CountDown();
    /// Game state Menu; the HUD hides.
    void ReturnHome();
    void GameOver();

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Pobbin::Game::UI
