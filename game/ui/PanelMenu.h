#pragma once
/// The main menu: the player's coin total and the play button, which covers the screen with
/// the curtain and starts a game behind it. The button pops in when the menu shows and takes
/// presses only once it has (0.4 s).
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "game/ui/Label.h"
#include "game/ui/PanelTransitions.h"

namespace UITools {
class FlexibleUIButton;
}

namespace Pobbin::Game::UI {

class PanelMenu : public PanelTransitions {
public:
    /// The player's coin total.
    Label goldText;
    /// Starts a game; may be empty.
    engine::Ref<UITools::FlexibleUIButton> playButton;

    /// Called once by the menu director at creation: the coin label.
    void Setup();
    /// Shows the menu and pops the play button in (not interactable until it has).
    void Show(float delay = 0) override;
    using PanelTransitions::Hide;
    /// The coin label shows the profile's total; the argument (a change) is not used.
    void UpdateCoinsLabel(int gold = 0);
    /// The play button's action: the curtain falls for 1 s, the game starts behind it.
    void PlayButton();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween _playTween;
    bool _subscribed = false;
};

} // namespace Pobbin::Game::UI
