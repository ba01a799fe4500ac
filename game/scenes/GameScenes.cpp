#include "game/scenes/GameScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MarkerPictures.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiObject.h"
#include "game/analytics/game/AnalyticsManager.h"
#include "game/audio/SoundManager.h"
#include "game/characters/PlayerController.h"
#include "game/common/MobileNotificationsManager.h"
#include "game/common/Notifications.h"
#include "game/core/GameComponentTypes.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerManager.h"
#include "game/core/SplashDirector.h"
#include "game/opponents/AIManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/CameraRig.h"
#include "game/presentation/GoalCelebration.h"
#include "game/presentation/RankingScene.h"
#include "game/scenes/KeepAcrossScenes.h"
#include "game/scenes/RankingSet.h"
#include "game/ui/MenuCanvas.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/PanelRanking.h"
#include "game/ui/PanelTutorial.h"
#include "game/ui/PanelSplash.h"
#include "game/ui/SplashCanvas.h"
#include "engine/ui/CanvasScaler.h"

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

/// The aim indicator's pieces a template left out: the indicator with the arrow, its tip, the
/// arrow marks, and the dotted path line.
void CompleteAimIndicator(engine::World& world, Kwimbo::PlayerController& player) {
    // The arrow runs from just outside the creature's body at the height of the path line, so
    // arrow and dots read as one track; at full pull its tip is the arrow head's place.
    constexpr float kArrowTail = 0.6f, kArrowLength = 2.6f, kArrowLift = 0.15f;
    engine::GameObject& body = player.gameObject();
    if (!player.playerAim) {
        engine::GameObject& aim = Child(world, "PlayerAim", body);
        aim.SetActive(false);
        player.playerAim = &aim;
    }
    if (!player.arrowHead) {
        engine::GameObject& head = Child(world, "ArrowHead", *player.playerAim);
        head.transform().SetLocalPosition({0, kArrowLift, kArrowTail + kArrowLength});
        player.arrowHead = &head;
    }
    if (!player.arrowSprite) {
        engine::GameObject& arrow = Child(world, "Arrow", *player.playerAim);
        arrow.transform().SetLocalPosition({0, kArrowLift, kArrowTail});
        // The picture points up its texture: laid down, up becomes forward.
        arrow.transform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
        auto& renderer = arrow.AddComponent<engine::SpriteRenderer>();
        const std::shared_ptr<engine::Texture2D>& picture = engine::MarkerPictures::Arrow();
        // Pivot on the tail, so the arrow grows away from the creature.
        renderer.sprite = engine::Sprite::Create(picture, {}, {0.5f, 0.0f},
                                                 static_cast<float>(picture->height()) / kArrowLength, "AimArrow");
        renderer.billboardAboutUp = true;
        player.arrowSprite = &renderer;
    }
    if (!player.playerArrows) {
        engine::GameObject& marks = Child(world, "PlayerArrows", *player.playerAim);
        marks.transform().SetLocalPosition({0, 0.1f, 1.0f});
        player.playerArrows = &marks;
    }
    if (!player.playerArrows->GetComponentInChildren<engine::Renderer>()) {
        // Small arrows in a row along the marks' forward axis, which tilts down to the ground:
        // they show the slope the throw starts on under the big arrow.
        for (float z : {-0.55f, -0.15f, 0.25f}) {
            engine::GameObject& mark = Child(world, "Mark", *player.playerArrows);
            mark.transform().SetLocalPosition({0, 0, z});
            mark.transform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
            auto& renderer = mark.AddComponent<engine::SpriteRenderer>();
            const std::shared_ptr<engine::Texture2D>& picture = engine::MarkerPictures::Arrow();
            renderer.sprite = engine::Sprite::Create(picture, {}, {0.5f, 0.5f},
                                                     static_cast<float>(picture->height()) / 0.35f, "AimMark");
            renderer.color = engine::Color(1, 1, 1, 0.75f);
        }
    }
    if (!player.arrowLine) {
        engine::GameObject& line = Child(world, "ArrowLine", body);
        auto& renderer = line.AddComponent<engine::LineRenderer>();
        auto dots = std::make_shared<engine::Material>(engine::ShaderKind::Sprite, "AimDots");
        dots->mainTexture = engine::MarkerPictures::Dot();
        renderer.sharedMaterial = std::move(dots);
        renderer.startWidth = 0.36f;
        renderer.endWidth = 0.26f;
        renderer.dotSpacing = 0.55f;
        renderer.SetEnabled(false);
        player.arrowLine = &renderer;
    }
    if (player.arrowColor.colorKeys.empty())
        // Yellow at a light pull through orange to red at full force.
        player.arrowColor.colorKeys = {
            {0.0f, 1, 0.92f, 0.25f, 1}, {0.5f, 1, 0.58f, 0.1f, 1}, {1.0f, 0.95f, 0.16f, 0.1f, 1}};
}

void BuildSplash(engine::World& world) {
    world.CreateObject("GameManager").AddComponent<GameManager>();
    const UI::SplashPanels splash = UI::BuildSplashCanvas(world);
    auto& director = world.CreateObject("SplashDirector").AddComponent<SplashDirector>();
    director.panelSplash = splash.panelSplash;
    director.canvasScaler = splash.canvasScaler;
    // The analytics entry starts the module at its creation, as early as the application
    // manager, and stays for the whole run.
    engine::GameObject& analytics = world.CreateObject("AnalyticsManager");
    analytics.AddComponent<KeepAcrossScenes>();
    analytics.AddComponent<Orvix::Analytics::AnalyticsManager>();
    // Local notifications: the manager registers its channel as it is created, and the
    // definitions replace every automatic reminder before the first frame, so a reminder
    // fires only when the game has not been started again within its delay.
    // They stay for the whole run, to follow the settings panel's toggle.
    engine::GameObject& notifications = world.CreateObject("LocalNotifications");
    notifications.AddComponent<KeepAcrossScenes>();
    notifications.AddComponent<MobileNotificationsManager>();
    auto& definitions = notifications.AddComponent<Notifications>();
    if (std::string error; !definitions.LoadDefinitions(Notifications::DefinitionsPath, error))
        engine::Log::Warning("Scenes: " + error + "; no reminders are scheduled");
}

/// The result card's confetti: a burst in front of the camera.
engine::ParticleSystem& MakeCardConfetti(engine::World& world, engine::Transform& camera) {
    engine::GameObject& confetti = world.CreateObject("CardConfetti", &camera);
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
    return effect;
}

/// What the menu scene's build steps hand on to each other.
struct MenuBuild {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::GameObject> gameScene;
    CameraRig rig;
    Kwimbo::PlayerController* player = nullptr;
    UI::MenuPanels ui;
};

/// The menu scene is built over several frames, one step each, so the splash's bar follows
/// real work; everything stays asleep under the inactive root until the last step.
engine::SceneBuilder MenuSceneBuilder() {
    auto build = std::make_shared<MenuBuild>();
    std::vector<std::function<void(engine::World&)>> steps;
    // The game's sounds are ready behind the splash's bar (the splash started them on a worker;
    // a menu built without it synthesises them here); the manager then starts with the settings
    // the application manager has read, and stays for the run.
    steps.push_back([](engine::World&) { (void)GameSoundLibrary::Get(); });
    steps.push_back([](engine::World& world) { world.CreateObject("SoundManager").AddComponent<SoundManager>(); });
    steps.push_back([build](engine::World& world) {
        RegisterGameComponentTypes();
        engine::GameObject& root = world.CreateObject("Menu");
        root.SetActive(false);
        build->root = &root;
        Child(world, "GameInfoManager", root).AddComponent<GameInfoManager>();
        Child(world, "PlayerManager", root).AddComponent<PlayerManager>();
    });
    // The panels: main menu, the HUD (the screen's input surface), tutorial, the curtain.
    steps.push_back([build](engine::World& world) {
        if (engine::GameObject* root = build->root.Get()) build->ui = UI::BuildMenuCanvas(world, &root->transform());
    });
    // The camera rig: the main camera with its brain, the aiming, shot and ranking cameras.
    steps.push_back([build](engine::World& world) {
        engine::GameObject* root = build->root.Get();
        if (!root) return;
        build->gameScene = &Child(world, "GameScene", *root);
        build->rig = BuildCameraRig(world, &root->transform());
        // The scene's own sky is the menu's: the camera only swaps skies between states, so
        // without it the first menu would show none.
        engine::RenderSettings::skybox = build->rig.manager->skyboxMenu;
    });
    steps.push_back([build](engine::World& world) {
        engine::GameObject* gameScene = build->gameScene.Get();
        if (!gameScene) return;
        build->player = &MakePlayer(world, *gameScene);
        CompleteAimIndicator(world, *build->player);
    });
    steps.push_back([build](engine::World& world) {
        engine::GameObject* root = build->root.Get();
        if (!root || !build->player) return;
        auto* ai = &Child(world, "AIManager", *root).AddComponent<AIManager>();
        auto* ranking = &BuildRankingSet(world, &root->transform());
        auto* director = &Child(world, "GameDirector", *root).AddComponent<GameDirector>();
        director->gameScene = build->gameScene.Get();
        director->cameraManager = build->rig.manager;
        director->player = build->player;
        director->aiManager = ai;
        director->rankingScene = ranking;
        director->goalCelebration = &Child(world, "GoalCelebration", *root).AddComponent<GoalCelebration>();
        // The end of the ranking flight opens the ranking panel.
        build->rig.manager->showRankingPanel =
            [panel = engine::Ref<UI::PanelRanking>(build->ui.results.panelRanking)] {
                if (UI::PanelRanking* p = panel.Get()) p->Show(0);
            };
        if (UI::PanelGameOver* card = build->ui.results.panelGameOver)
            card->confetiVFX = &MakeCardConfetti(world, build->rig.mainCamera->transform());
        root->SetActive(true);
        *build = MenuBuild{}; // a later load of the scene starts afresh
    });
    return engine::SceneBuilder(std::move(steps));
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
    world.RegisterScene(MenuSceneName, MenuSceneBuilder());
}

} // namespace Pobbin::Game
