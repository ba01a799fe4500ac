/*
 * Handles the pause panel's choices. Retry and home do their work in a Curtain callback and hide
 * the panel last, checking through a Ref that it still exists.
 */
#include "game/ui/PanelPause.h"

#include "game/core/GameDirector.h"
#include "game/presentation/RankingScene.h"
#include "game/ui/ButtonPopIn.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelGame.h"

namespace Pobbin::Game::UI {

void PanelPause::Resume() {
    Hide();
}

void PanelPause::RetryLevel() {
    Curtain(0.5f, [self = engine::Ref<PanelPause>(this)] {
        // Repeats the level however it was started, whereas the game-over card starts a level
        // played alone afresh with StartGameAtLevel.
        if (GameDirector::instance) GameDirector::instance->RepeatLevel();
        if (self) self->Hide();
    });
}

void PanelPause::ReturnHome() {
    Curtain(0.5f, [self = engine::Ref<PanelPause>(this)] {
        if (MenuDirector::instance && MenuDirector::instance->panelGame)
            MenuDirector::instance->panelGame->HideContainers();
        if (GameDirector::instance && GameDirector::instance->rankingScene)
            GameDirector::instance->rankingScene->InstantMenu();
        if (self) self->Hide();
    });
}

} // namespace Pobbin::Game::UI
