#include "game/ui/PanelGame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/PlayerManager.h"

namespace Pobbin::Game::UI {

void PanelGame::Show(float delay) {
    gameObject().SetActive(true);
    containersVisible = true;
    timeTextActive = false;
    const bool tutorialDone = PlayerManager::instance && PlayerManager::instance->tutorialCompleted;
    if (tutorialDone && GameDirector::instance && GameInfoManager::instance) {
        levelText = "Round " + std::to_string(GameDirector::instance->CurrentRound()) + "/" +
                    std::to_string(GameInfoManager::instance->gameplayParams.maxRoundsPerGame);
    } else {
        levelText = "Tutorial";
    }
    UpdateScore();
}

void PanelGame::OnPointerDown(const engine::PointerEventData& eventData) {
    _tapTime = engine::Time::time();
    _pressPos = eventData.position;
    EventsManager::CastOnPress(eventData);
}

void PanelGame::OnDrag(const engine::PointerEventData& eventData) {
    EventsManager::CastOnDrag(eventData);
}

void PanelGame::OnPointerUp(const engine::PointerEventData& eventData) {
    float tapMaxTime = 0, tapMaxDistance = 0;
    if (const GameInfoManager* info = GameInfoManager::instance) {
        tapMaxTime = info->gameplayParams.tapMaxTime;
        tapMaxDistance = info->gameplayParams.tapMaxDistance;
    }
    if (engine::Time::time() - _tapTime < tapMaxTime &&
        (eventData.position - _pressPos).sqrMagnitude() < tapMaxDistance * tapMaxDistance)
        EventsManager::CastOnTap(eventData);
    EventsManager::CastOnRelease(eventData);
}

void PanelGame::Hide() {
    gameObject().SetActive(false);
}

void PanelGame::HideContainers() {
    containersVisible = false;
}

void PanelGame::UpdateRanking(const std::vector<GameScore>& finalScore) {
    _ranking = finalScore;
}

void PanelGame::UpdateScore() {
    scoreText =
        "Score: " + std::to_string(GameDirector::instance ? GameDirector::instance->PlayerScore() : 0);
}

void PanelGame::IntroCountDown() {
    Show(0);
    StartCountdown(3, true, 1.0f);
}

void PanelGame::TimeCountDown(int countdown) {
    timeTextActive = true;
    StartCountdown(countdown, false, 0.0f);
}

void PanelGame::StartCountdown(int countdown, bool isIntro, float delay) {
    // One countdown at a time, as one label shows it.
    if (_countdown.valid()) StopCoroutine(_countdown);
    _countdown = StartCoroutine(Countdown(countdown, isIntro, delay));
}

engine::Routine PanelGame::Countdown(int countdown, bool isIntro, float delay) {
    if (delay > 0) co_await engine::WaitForSeconds{delay};
    for (; countdown >= 0; --countdown) {
        if (countdown != 0 || !isIntro) {
            countdownText = std::to_string(countdown);
            if (!isIntro && GameInfoManager::instance && GameDirector::instance) {
                const auto* level = GameDirector::instance->CurrentLevelData();
                const float f =
                    level && level->forcedTimeLimit > 0 ? static_cast<float>(level->forcedTimeLimit) : 1;
                countdownColor =
                    GameInfoManager::instance->gameplayParams.countDownGradient.Evaluate((f - countdown) / f);
            }
        } else {
            countdownText = "Roll!";
        }
        co_await engine::WaitForSeconds{0.8f}; // pop in 0.2 s, shrink 0.6 s
    }
    countdownText.clear();
    if (!isIntro) {
        timeTextActive = false;
    } else if (GameDirector::instance) {
        GameDirector::instance->SetGameState(Structs::GameState::Game);
    }
}

} // namespace Pobbin::Game::UI
