/*
 * Takes the final standings from the game director when the panel opens, leaves the drawing of
 * rows to ShowStandings, and sends both ways out through Hide.
 */
#include "game/ui/PanelRanking.h"

#include "game/core/GameDirector.h"
#include "game/presentation/RankingScene.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelFade.h"
#include "game/ui/RankItem.h"
#include "game/ui/ButtonPopIn.h"
#include "game/ui/widgets/FlexibleUIButton.h"

namespace Pobbin::Game::UI {

void PanelRanking::Show(float delay) {
    // Shown once the game is over, so the director's standings are the final ones.
    if (GameDirector::instance) UpdateRanking(GameDirector::instance->GetCurrentScore());
    // `delay` reaches only the base Show; the two pop-ins keep their fixed waits however late the
    // panel appears.
    PopInButton(playButton.Get(), 0.2f);
    PopInButton(homeButton.Get(), 0.3f);
    PanelTransitions::Show(delay);
}

void PanelRanking::UpdateRanking(const std::vector<GameScore>& finalScore) {
    ShowStandings(rankItems, finalScore, iconAtlas.get());
}

void PanelRanking::PlayAgain() {
    // The callback runs later, so it tests a Ref before hiding; the game starts even when that Ref
    // is empty.
    Curtain(0.5f, [self = engine::Ref<PanelRanking>(this)] {
        if (GameDirector::instance) GameDirector::instance->StartGame();
        if (self) self->Hide();
    });
}

void PanelRanking::ReturnHome() {
    if (GameDirector::instance && GameDirector::instance->rankingScene)
        GameDirector::instance->rankingScene->ReturnMenuFromRanking();
    Hide();
}

} // namespace Pobbin::Game::UI
