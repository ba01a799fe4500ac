#include "game/ui/MenuDirector.h"

#include "game/core/GameDirector.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelTutorial.h"

namespace Pobbin::Game::UI {

void MenuDirector::Awake() {
    if (!instance) instance = this;
    if (panelGame) panelGame->Hide();
    if (panelTutorial) panelTutorial->Hide();
}

void MenuDirector::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MenuDirector::StartGame() {
    if (panelGame) panelGame->Show(0);
}

void MenuDirector::CountDown() {
    if (panelGame) panelGame->IntroCountDown();
}

void MenuDirector::ReturnHome() {
    if (GameDirector::instance) GameDirector::instance->SetGameState(Structs::GameState::Menu);
    if (panelGame) panelGame->Hide();
}

void MenuDirector::GameOver() {
    if (panelGame) panelGame->HideContainers();
}

} // namespace Pobbin::Game::UI
