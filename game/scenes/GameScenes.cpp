#include "game/scenes/GameScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiObject.h"
#include "game/analytics/game/AnalyticsManager.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameComponentTypes.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerManager.h"
#include "game/opponents/AIManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/CameraRig.h"
#include "game/presentation/RankingScene.h"
#include "game/scenes/KeepAcrossScenes.h"
#include "game/scenes/RankingSet.h"
#include "game/scenes/SplashBoot.h"
#include "game/ui/MenuCanvas.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/PanelRanking.h"
#include "game/ui/PanelTutorial.h"

namespace Pobbin::Game {

namespace {

engine::GameObject& Child(engine::World& world, const char* name, engine::GameObject& parent) {
    return world.CreateObject(name, &parent.transform());
}

/// The player's creature from its template, or a bare controller when the template is absent.
Kwimbo::PlayerController& MakePlayer(engine::World& world, engine::GameObject& parent) {
    if (engine::Resources::LoadText(PlayerPrefabPath)) {
        if (auto made = engine::Template::Instantiate(PlayerPrefabPath, &parent.transform())) {
            if (auto* player = made.object->GetComponent<Kwimbo::PlayerController>()) return *player;
            engine::Log::Error(std::string("Scenes: template \"") + PlayerPrefabPath +
                               "\" has no PlayerController");
            world.Destroy(*made.object);
        }
    } else {
        engine::Log::Warning(std::string("Scenes: no template \"") + PlayerPrefabPath +
                             "\"; the player's creature has no body");
    }
    engine::GameObject& go = Child(world, "Player", parent);
    go.layer = Kwimbo::PlayerController::kPlayerLayer;
    return go.AddComponent<Kwimbo::PlayerController>();
}

/// The aim indicator's pieces a template left out: the indicator with the arrow head and its
/// sprite, the arrow marks, and the path line.
void CompleteAimIndicator(engine::World& world, Kwimbo::PlayerController& player) {
    engine::GameObject& body = player.gameObject();
    if (!player.playerAim) {
        engine::GameObject& aim = Child(world, "PlayerAim", body);
        aim.SetActive(false);
        player.playerAim = &aim;
    }
    if (!player.arrowHead) {
        engine::GameObject& head = Child(world, "ArrowHead", *player.playerAim);
        head.transform().SetLocalPosition({0, 0, 2.0f});
        player.arrowHead = &head;
    }
    if (!player.arrowSprite) player.arrowSprite = &player.arrowHead->AddComponent<engine::SpriteRenderer>();
    if (!player.playerArrows) {
        engine::GameObject& marks = Child(world, "PlayerArrows", *player.playerAim);
        marks.transform().SetLocalPosition({0, 0.1f, 1.0f});
        player.playerArrows = &marks;
    }
    if (!player.arrowLine) {
        engine::GameObject& line = Child(world, "ArrowLine", body);
        auto& renderer = line.AddComponent<engine::LineRenderer>();
        renderer.SetEnabled(false);
        player.arrowLine = &renderer;
    }
    if (player.arrowColor.colorKeys.empty())
        player.arrowColor.colorKeys = {
            {0.0f, 1, 1, 1, 1}, {0.5f, 1, 0.85f, 0.1f, 1}, {1.0f, 1, 0.2f, 0.1f, 1}};
}

void BuildSplash(engine::World& world) {
    world.CreateObject("GameManager").AddComponent<GameManager>();
    world.CreateObject("SplashDirector").AddComponent<SplashBoot>();
    // The analytics entry starts the module at its creation, as early as the application
    // manager, and stays for the whole run.
    engine::GameObject& analytics = world.CreateObject("AnalyticsManager");
    analytics.AddComponent<KeepAcrossScenes>();
    analytics.AddComponent<Orvix::Analytics::AnalyticsManager>();
}

void BuildMenu(engine::World& world) {
    RegisterGameComponentTypes();
    // Built asleep so that every reference is set before anything wakes.
    engine::GameObject& root = world.CreateObject("Menu");
    root.SetActive(false);

    Child(world, "GameInfoManager", root).AddComponent<GameInfoManager>();
    Child(world, "PlayerManager", root).AddComponent<PlayerManager>();

    // The panels: main menu, the HUD (the screen's input surface), tutorial, the curtain.
    const UI::MenuPanels ui = UI::BuildMenuCanvas(world, &root.transform());

    engine::GameObject& gameScene = Child(world, "GameScene", root);
    // The camera rig: the main camera with its brain, the aiming, shot and ranking cameras.
    const CameraRig rig = BuildCameraRig(world, &root.transform());

    Kwimbo::PlayerController& player = MakePlayer(world, gameScene);
    CompleteAimIndicator(world, player);

    auto* ai = &Child(world, "AIManager", root).AddComponent<AIManager>();
    auto* ranking = &BuildRankingSet(world, &root.transform());
    auto* director = &Child(world, "GameDirector", root).AddComponent<GameDirector>();
    director->gameScene = &gameScene;
    director->cameraManager = rig.manager;
    director->player = &player;
    director->aiManager = ai;
    director->rankingScene = ranking;
    // The end of the ranking flight opens the ranking panel.
    rig.manager->showRankingPanel = [panel = engine::Ref<UI::PanelRanking>(ui.results.panelRanking)] {
        if (UI::PanelRanking* p = panel.Get()) p->Show(0);
    };
    // The result card's confetti bursts in front of the camera.
    if (UI::PanelGameOver* card = ui.results.panelGameOver) {
        engine::GameObject& confetti = world.CreateObject("CardConfetti", &rig.mainCamera->transform());
        confetti.transform().SetLocalPosition({0, -1.2f, 4.0f});
        auto& effect = confetti.AddComponent<engine::ParticleSystem>();
        effect.duration = 0.5f;
        effect.burstCount = 60;
        effect.rateOverTime = 0;
        effect.maxParticles = 80;
        effect.startLifetime = 2.0f;
        effect.startSpeed = 4.0f;
        effect.spreadAngle = 50.0f;
        effect.gravityModifier = 0.4f;
        effect.startSize = 0.12f;
        effect.endSize = 0.08f;
        effect.randomHue = true;
        card->confetiVFX = &effect;
    }
    root.SetActive(true);
}

} // namespace

bool MenuReady(const engine::World& world) {
    return GameDirector::instance && UI::MenuDirector::instance && PlayerManager::instance &&
           GameInfoManager::instance && !world.GetSceneByName(BootSceneName).isLoaded;
}

bool StartGameBehindCurtain(std::function<void()> started) {
    UI::MenuDirector* menu = UI::MenuDirector::instance;
    if (!GameDirector::instance || !menu) return false;
    auto begin = [started = std::move(started)] {
        if (GameDirector::instance) GameDirector::instance->StartGame();
        if (started) started();
    };
    if (UI::PanelFade* fade = menu->panelFade.Get())
        fade->DoFade(1.0f, std::move(begin));
    else
        begin();
    return true;
}

void RegisterGameScenes(engine::World& world) {
    world.RegisterScene(BootSceneName, engine::SceneBuilder(BuildSplash));
    world.RegisterScene(MenuSceneName, engine::SceneBuilder(BuildMenu));
}

} // namespace Pobbin::Game
