#pragma once
/// The main menu over the menu podium: the logo (it pops in, then breathes), the play button
/// (it pops in and takes presses only once it has, 0.4 s), the player's coin total kept up to
/// date from the hub's gold event, the settings panel and the level selector. A tap on the
/// creature on the menu podium makes it jump.
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "game/ui/Label.h"
#include "game/ui/PanelTransitions.h"

namespace UITools {
class FlexibleUIButton;
}

namespace engine {
class Image;
} // namespace engine

namespace Pobbin::Game::UI {

class PanelLevelSelector;
class PanelSettings;

class PanelMenu : public PanelTransitions {
public:
    /// The player's coin total.
    Label goldText;
    /// The game's logo; may be empty.
    engine::Ref<engine::Image> logo;
    /// Starts a game; may be empty.
    engine::Ref<UITools::FlexibleUIButton> playButton;
    engine::Ref<PanelSettings> panelSettings;
    engine::Ref<PanelLevelSelector> panelLevelSelector;

    /// Called once by the menu director at creation: the level list and the coin label.
    void Setup();
    /// Hides the level selector, shows the menu and pops the logo and the play button in.
    void Show(float delay = 0) override;
    using PanelTransitions::Hide;
    /// The coin label shows the profile's total; the argument (a change) is not used.
    void UpdateCoinsLabel(int gold = 0);
    /// The play button's action: the curtain falls for 1 s, the game starts behind it.
    void PlayButton();
    /// The creature on the menu podium jumps.
    void MoveKwimbo();
    /// Opens the level selector.
    void PlayDevButton();
    /// Opens the settings panel.
    void SettingsButton();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The logo's running tween (pop-in, then the breathing loop), or none.
    const engine::Tween& logoTween() const { return _logoTween; }

private:
    engine::Tween _logoTween;
    engine::Tween _playTween;
    bool _subscribed = false;
};

} // namespace Pobbin::Game::UI
