#pragma once
/// Holds the menu scene's panels and makes the small panel switches the match director and
/// the podium scene ask for. At creation it hides the main menu, the HUD and the tutorial and
/// sets the canvas scaler to follow the screen's height on a normal-ratio screen, else its
/// width. Assign the panels before the object wakes (build it under an inactive parent, as
/// BuildMenuCanvas does).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class CanvasScaler;
}

namespace Pobbin::Game::UI {

class PanelFade;
class PanelGame;
class PanelMenu;
class PanelNotifications;
class PanelTutorial;

class MenuDirector : public engine::Component {
public:
    /// The menu scene's canvas scaler; may be empty.
    engine::Ref<engine::CanvasScaler> canvasScaler;
    engine::Ref<PanelMenu> panelMenu;
    engine::Ref<PanelGame> panelGame;
    engine::Ref<PanelTutorial> panelTutorial;
    /// The message box (toasts and notifications).
    engine::Ref<PanelNotifications> panelNotifications;
    engine::Ref<PanelFade> panelFade;

    /// The first director created (a later one neither replaces it nor is removed).
    static inline MenuDirector* instance = nullptr;

    /// The main menu hides, the HUD shows at once (tutorial, repeated level).
    void StartGame();
    /// The main menu (and a tutorial overlay still up) hides, the HUD shows and starts its intro
    /// countdown (a level of a game).
    void CountDown();
    /// Game state Menu; the main menu shows, the HUD hides.
    void ReturnHome();
    /// The HUD's containers hide.
    void GameOver();

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Pobbin::Game::UI
