#pragma once
/// Builds the panels of the stops in play on the menu scene's canvas: the ranking panel over
/// the podiums, the pause panel (with the control that stops the game clock) and the result
/// card of a level played alone. Every button is one of the game's skinned buttons.
namespace engine {
class RectTransform;
}

namespace Pobbin::Game::UI {

struct UiBuilder;
class PanelGame;
class PanelGameOver;
class PanelPause;
class PanelRanking;
class PauseControl;

struct ResultPanels {
    PanelRanking* panelRanking = nullptr;
    PanelPause* panelPause = nullptr;
    PanelGameOver* panelGameOver = nullptr;
    PauseControl* pauseControl = nullptr;
};

/// Builds the three panels on `canvas` (above what is already there), hands them to `hud`,
/// and gives the HUD its pause button; the pause control goes on `canvas`.
ResultPanels BuildResultPanels(UiBuilder& b, engine::RectTransform& canvas, PanelGame& hud);

} // namespace Pobbin::Game::UI
