/*
 * Switches between main menu and HUD by passing each request on to the panels it holds, skipping
 * empty handles. Awake registers the static instance and hides the panels, so they stay out of
 * sight until a later call shows one.
 */
#include "game/ui/MenuDirector.h"

#include "engine/ui/CanvasScaler.h"
#include "game/core/GameDirector.h"
#include "game/core/GameManager.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/PanelTutorial.h"

namespace Pobbin::Game::UI {

void MenuDirector::Awake() {
    if (!instance) instance = this;
    if (panelMenu) panelMenu->Setup();
    if (panelMenu) panelMenu->Hide();
    if (panelGame) panelGame->Hide();
    if (panelTutorial) panelTutorial->Hide();
    if (engine::CanvasScaler* scaler = canvasScaler.Get()) {
        const bool normalRatio = GameManager::instance && GameManager::instance->isNormalRatio;
        // 1 follows the height, 0 the width; without a GameManager the width is used.
        scaler->SetMatchWidthOrHeight(normalRatio ? 1.0f : 0.0f);
    }
}

void MenuDirector::OnDestroy() {
    // Destroying a later director leaves the first one registered.
    if (instance == this) instance = nullptr;
}

void MenuDirector::StartGame() {
    if (panelMenu) panelMenu->Hide();
    if (panelGame) panelGame->Show(0);
}

void MenuDirector::CountDown() {
    if (panelMenu) panelMenu->Hide();
    // A tutorial whose time ran out before the first throw still shows its overlay: a normal
    // game has none.
    if (panelTutorial && panelTutorial->isShowing) panelTutorial->Hide();
    // No Show is needed here: IntroCountDown calls it before it starts counting.
    if (panelGame) panelGame->IntroCountDown();
}

void MenuDirector::ReturnHome() {
    if (GameDirector::instance) GameDirector::instance->SetGameState(Structs::GameState::Menu);
    if (panelMenu) panelMenu->Show(0);
    if (panelGame) panelGame->Hide();
}

void MenuDirector::GameOver() {
    if (panelGame) panelGame->HideContainers();
}

} // namespace Pobbin::Game::UI
