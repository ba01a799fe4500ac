/*
 * Fills the result card of a finished level and carries out the button pressed on it. Setup
 * derives win or loss from one star count, picks the star row or the tutorial message by level
 * number, schedules the pops and then shows the card. Retry, play again and next level pass a
 * callback to Curtain that drives GameDirector first and hides the card after; going home skips
 * the curtain. Without a GameDirector the card shows score 0 and the tutorial layout.
 */
#include "game/ui/PanelGameOver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/presentation/RankingScene.h"
#include "game/ui/ButtonPopIn.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/widgets/FlexibleUIButton.h"

namespace Pobbin::Game::UI {

namespace {

void SetActive(engine::Component* c, bool active) {
    if (c) c->gameObject().SetActive(active);
}

} // namespace

void PanelGameOver::Setup(int stars) {
    const bool win = stars > 0;
    SetActive(winIcon.Get(), win);
    SetActive(loseIcon.Get(), !win);
    SetActive(retryButton.Get(), !win);

    const int score = GameDirector::instance ? GameDirector::instance->PlayerScore() : 0;
    finalScore.Set("Score: " + std::to_string(score));

    const int level = GameDirector::instance ? GameDirector::instance->CurrentLevel() : 0;
    // Level 0 is the tutorial. Both branches set the star row and the message explicitly, because
    // the card is reused and an earlier Setup may have left them the other way round.
    if (level != 0) {
        if (engine::GameObject* stars_ = starsContainer.Get()) stars_->SetActive(true);
        tutorialText.SetActive(false);
        for (size_t i = 0; i < starsList.size(); ++i) {
            engine::Image* star = starsList[i].Get();
            if (!star) continue;
            // Each star is reset to zero scale and only earned ones grow, so the rest stay
            // invisible. With 2 stars, index 0 pops at 0.5 s, index 1 at 1.0 s and index 2 stays
            // at zero. A third would start at 1.5 s and end at 1.7 s, before the buttons at 1.9 s.
            star->transform().SetLocalScale(engine::Vector3::zero());
            if (static_cast<int>(i) < stars)
                engine::Tween::Scale(star->transform(), engine::Vector3::one(), 0.2f)
                    .SetDelay(static_cast<float>(i + 1) * 0.5f)
                    .SetEase(engine::Ease::OutBack);
        }
    } else {
        tutorialText.SetActive(true);
        tutorialText.Set(win ? "Tutorial Completed!" : "Try Again!");
        if (engine::GameObject* stars_ = starsContainer.Get()) stars_->SetActive(false);
    }

    PopInButton(retryButton.Get(), 1.9f);
    PopInButton(nextLevelButton.Get(), 1.9f);
    PopInButton(homeButton.Get(), 2.0f);
    Show(0);
    if (win)
        if (engine::ParticleSystem* confetti = confetiVFX.Get()) confetti->Play();
}

void PanelGameOver::RetryLevel() {
    // The Ref lets the callback test whether the panel still exists by the time it runs; the
    // director's part goes ahead either way.
    Curtain(0.5f, [self = engine::Ref<PanelGameOver>(this)] {
        if (GameDirector* director = GameDirector::instance) {
            // The level has ended (state GameOver, its round on the board): setting it up
            // again would leave every creature still and the old points counted. A level
            // played alone is played alone again, from its countdown.
            if (director->singleLevel())
                director->StartGameAtLevel(director->CurrentLevel());
            else
                director->RepeatLevel();
        }
        if (self) self->Hide();
    });
}

void PanelGameOver::PlayAgain() {
    Curtain(0.5f, [self = engine::Ref<PanelGameOver>(this)] {
        if (GameDirector::instance) GameDirector::instance->StartGame();
        if (self) self->Hide();
    });
}

void PanelGameOver::NextLevel() {
    Curtain(0.5f, [self = engine::Ref<PanelGameOver>(this)] {
        if (GameDirector* director = GameDirector::instance) {
            const int next = director->CurrentLevel() + 1;
            const GameInfoManager* info = GameInfoManager::instance;
            // With 5 levels the last index is 4: from level 3, next is 4 and is played alone; from
            // level 4, next is 5 and a new game starts. Missing level data also leads to a new
            // game.
            if (info && next >= 1 && next < static_cast<int>(info->levelProgression.levels.size()))
                director->StartGameAtLevel(next);
            else
                director->StartGame();
        }
        if (self) self->Hide();
    });
}

void PanelGameOver::ReturnHome() {
    // The set comes back under the menu at once: the played level goes, the menu podium stands.
    if (GameDirector::instance && GameDirector::instance->rankingScene)
        GameDirector::instance->rankingScene->MenuSetInPlace();
    if (MenuDirector::instance) MenuDirector::instance->ReturnHome();
    Hide();
}

} // namespace Pobbin::Game::UI
