/*
 * Builds a wired object tree in its constructor and keeps plain pointers to the pieces, so that a
 * test can reach each one directly. The objects belong to the world passed in, and a pointer is
 * good only while its object lives. The helper at the end writes a profile record to the
 * preference store; call it before building the scene, because the profile component loads its
 * record when it wakes.
 */
#pragma once
// The menu scene's match pieces assembled as the game wires them: the application manager,
// the configuration, the profile, the panels, the camera, the player, the opponents, the
// podium scene and the director, all real.
#include "engine/app/Harness.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerManager.h"
#include "game/opponents/AIManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/RankingScene.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelTutorial.h"

#include <string>

namespace kwimbo_test {

using namespace Pobbin::Game;

struct MatchScene {
    GameManager* gameManager = nullptr;
    GameInfoManager* info = nullptr;
    PlayerManager* profile = nullptr;
    UI::MenuDirector* menu = nullptr;
    UI::PanelGame* hud = nullptr;
    UI::PanelTutorial* tutorial = nullptr;
    UI::PanelFade* fade = nullptr;
    engine::GameObject* gameScene = nullptr;
    CameraManager* camera = nullptr;
    Kwimbo::PlayerController* player = nullptr;
    AIManager* ai = nullptr;
    RankingScene* ranking = nullptr;
    GameDirector* director = nullptr;

    explicit MatchScene(engine::World& world) {
        // Stands outside the sleeping root, so it is awake and registered before any of the other
        // pieces wakes.
        gameManager = &world.CreateObject("GameManager").AddComponent<GameManager>();

        // Built asleep so that every reference is set before anything wakes.
        engine::GameObject& root = world.CreateObject("Menu");
        root.SetActive(false);
        // Creating the object under its parent makes it inherit the inactive state, so a component
        // added to it does not wake yet.
        auto child = [&](const char* name, engine::GameObject& parent) -> engine::GameObject& {
            return world.CreateObject(name, &parent.transform());
        };
        info = &child("GameInfoManager", root).AddComponent<GameInfoManager>();
        profile = &child("PlayerManager", root).AddComponent<PlayerManager>();
        engine::GameObject& canvas = child("Canvas", root);
        hud = &child("PanelGame", canvas).AddComponent<UI::PanelGame>();
        tutorial = &child("PanelTutorial", canvas).AddComponent<UI::PanelTutorial>();
        fade = &child("PanelFade", canvas).AddComponent<UI::PanelFade>();
        menu = &canvas.AddComponent<UI::MenuDirector>();
        menu->panelGame = hud;
        menu->panelTutorial = tutorial;
        menu->panelFade = fade;
        // A bare object with the player below it. The AI manager hangs from the root instead, so
        // switching this object off does not switch the AI manager off.
        gameScene = &child("GameScene", root);
        camera = &child("CameraManager", root).AddComponent<CameraManager>();
        player = &child("Player", *gameScene).AddComponent<Kwimbo::PlayerController>();
        ai = &child("AIManager", root).AddComponent<AIManager>();
        ranking = &child("RankingScene", root).AddComponent<RankingScene>();
        director = &child("GameDirector", root).AddComponent<GameDirector>();
        director->gameScene = gameScene;
        director->cameraManager = camera;
        director->player = player;
        director->aiManager = ai;
        director->rankingScene = ranking;
        // Wakes the whole tree at once. A link set after this line would still be null while the
        // components wake.
        root.SetActive(true);
    }
};

/// A stored profile whose tutorial is done, so StartGame plays a normal game.
inline void StoreFinishedTutorialProfile(int coins = 100) {
    // The coin count goes in without quotes because a quoted value has the wrong type and makes
    // the record count as damaged. The level, gems and lives are written too, since a field
    // missing from a valid record gets no default.
    engine::PlayerPrefs::SetString("PLAYER_DATA",
                                   "{\"_level\":1,\"_coins\":" + std::to_string(coins) +
                                       ",\"_gems\":100,\"_lifes\":100,\"tutorialCompleted\":true}");
}

} // namespace kwimbo_test
