/*
 * Switches the podium set between ranking and menu by giving each podium its move and the camera
 * its state. Setup shows the ranking; ReturnMenuFromRanking, InstantMenu and MenuSetInPlace lead
 * back to the menu, the first with timed moves. The first two go through RaiseMenuPodium, whose
 * end calls ReturnHome, while MenuSetInPlace leaves that to its caller. A missing podium, effect
 * or camera is skipped.
 */
#include "game/presentation/RankingScene.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameDirector.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/Podium.h"
#include "game/ui/MenuDirector.h"

namespace Pobbin::Game {

namespace {

CameraManager* Camera() {
    return GameDirector::instance ? GameDirector::instance->cameraManager.Get() : nullptr;
}

} // namespace

void RankingScene::ClearLevel() {
    if (GameDirector::instance) GameDirector::instance->ClearLevel();
}

void RankingScene::Setup(const std::vector<GameScore>& finalScore) {
    _standings = finalScore;
    ClearLevel();
    if (engine::GameObject* vfx = podiumVFX.Get()) {
        vfx->SetActive(true);
        if (auto* effect = vfx->GetComponent<engine::ParticleSystem>()) effect->Play();
    }
    if (Podium* menu = menuPodium.Get()) menu->HidePodium(50, 0, 0);
    // A set with more podiums than players leaves the extra ones sunk.
    for (size_t i = podiums.size(); i-- > 0;) {
        Podium* podium = podiums[i].Get();
        if (!podium) continue;
        // Entry i becomes rank i + 1: with 4 podiums and 3 scores, index 3 is deactivated and
        // indices 2 to 0 are set up as ranks 3 to 1.
        if (i < finalScore.size())
            podium->Setup(static_cast<int>(i) + 1, finalScore[i].playerData);
        else
            podium->gameObject().SetActive(false);
    }
    gameObject().SetActive(true);
    SoundManager::PodiumShown();
    if (CameraManager* camera = Camera()) camera->ChangeCamera(CameraManager::CameraState::Ranking);
}

void RankingScene::HidePodiums(float duration, float delay) {
    for (const engine::Ref<Podium>& ref : podiums)
        if (Podium* podium = ref.Get()) podium->HidePodium(50, duration, delay);
}

void RankingScene::InstantMenu() {
    ClearLevel();
    gameObject().SetActive(true);
    if (engine::GameObject* vfx = podiumVFX.Get()) vfx->SetActive(false);
    if (CameraManager* camera = Camera()) camera->ChangeCamera(CameraManager::CameraState::Menu);
    HidePodiums(0, 0);
    RaiseMenuPodium(0);
}

void RankingScene::RaiseMenuPodium(float delay) {
    if (Podium* menu = menuPodium.Get()) {
        menu->ShowMenuPodium(10, kMenuPodiumRiseSeconds, delay);
        return;
    }
    // A set without its menu podium still reaches the menu after the rise's time.
    CancelInvoke(_menuPodiumRise);
    // The id is kept so that OnDisable, or another call, can cancel the pending return.
    _menuPodiumRise = Invoke(
        [] {
            if (UI::MenuDirector::instance) UI::MenuDirector::instance->ReturnHome();
        },
        kMenuPodiumRiseSeconds + delay);
}

void RankingScene::OnDisable() {
    // Cancels only the wait used without a menu podium; a Podium stops its own tween in its own
    // OnDisable.
    CancelInvoke(_menuPodiumRise);
    _menuPodiumRise = 0;
}

void RankingScene::MenuSetInPlace() {
    ClearLevel();
    gameObject().SetActive(true);
    if (engine::GameObject* vfx = podiumVFX.Get()) vfx->SetActive(false);
    if (CameraManager* camera = Camera()) camera->ChangeCamera(CameraManager::CameraState::Menu);
    HidePodiums(0, 0);
    if (Podium* menu = menuPodium.Get()) menu->StandMenuPodium();
}

void RankingScene::ReturnMenuFromRanking() {
    if (CameraManager* camera = Camera()) camera->SetRankingCinematicOut();
    // Rank 1 starts at 0.15 s and is down at 1.65 s; the menu podium starts at 1.5 s and arrives
    // at 3 s.
    HidePodiums(1.5f, 0.15f);
    RaiseMenuPodium(1.5f);
}

} // namespace Pobbin::Game
