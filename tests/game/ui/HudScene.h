/*
 * Builds a complete menu scene in a test's world and keeps pointers to the parts that tests drive.
 * The data flows one way: StoreProfile writes the player data, HudScene then assembles and
 * activates the object tree, and the test steps the harness to let it run. HubRecorder listens
 * beside the scene on the static event hub and turns pointer events into a list of words.
 * PhoneHudTest fixes the order the others rely on: screen profile first, stored data second, scene
 * last.
 */
#pragma once
// The menu scene as the game assembles it, with its real user interface: the application
// manager, configuration, profile, the canvases from BuildMenuCanvas, the player, the
// opponents, the podium scene and the director, on a chosen device profile.
#include "engine/app/Harness.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/characters/PlayerController.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerManager.h"
#include "game/opponents/AIManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/RankingScene.h"
#include "game/ui/MenuCanvas.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/RankItem.h"
#include "game/ui/widgets/FlexibleUIButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hudtest {

using namespace Pobbin::Game;

/// A stored profile whose tutorial is done (so a game has a countdown) with `coins`.
inline void StoreProfile(bool tutorialDone, int coins = 100) {
    // Replaces the whole stored value, so level, gems and lifes go back to 1, 100 and 100 on each
    // call. StoreProfile(true, 321) yields "_coins":321 and "tutorialCompleted":true.
    engine::PlayerPrefs::SetString("PLAYER_DATA", "{\"_level\":1,\"_coins\":" + std::to_string(coins) +
                                                      ",\"_gems\":100,\"_lifes\":100,\"tutorialCompleted\":" +
                                                      (tutorialDone ? "true" : "false") + "}");
}

// The pointers do not own anything: the objects belong to the world passed in, so a HudScene must
// not be used after that world is gone.
struct HudScene {
    GameInfoManager* info = nullptr;
    PlayerManager* profile = nullptr;
    UI::MenuPanels ui;
    Kwimbo::PlayerController* player = nullptr;
    AIManager* ai = nullptr;
    GameDirector* director = nullptr;

    explicit HudScene(engine::World& world) {
        world.CreateObject("GameManager").AddComponent<GameManager>();
        engine::GameObject& root = world.CreateObject("Menu");
        // Kept inactive while the tree grows, so that the activation at the end comes after the
        // director has all its references.
        root.SetActive(false);
        auto child = [&](const char* name, engine::GameObject& parent) -> engine::GameObject& {
            return world.CreateObject(name, &parent.transform());
        };
        info = &child("GameInfoManager", root).AddComponent<GameInfoManager>();
        profile = &child("PlayerManager", root).AddComponent<PlayerManager>();
        ui = UI::BuildMenuCanvas(world, &root.transform());
        engine::GameObject& gameScene = child("GameScene", root);
        auto* camera = &child("CameraManager", root).AddComponent<CameraManager>();
        player = &child("Player", gameScene).AddComponent<Kwimbo::PlayerController>();
        ai = &child("AIManager", root).AddComponent<AIManager>();
        auto* ranking = &child("RankingScene", root).AddComponent<RankingScene>();
        director = &child("GameDirector", root).AddComponent<GameDirector>();
        director->gameScene = &gameScene;
        director->cameraManager = camera;
        director->player = player;
        director->aiManager = ai;
        director->rankingScene = ranking;
        root.SetActive(true);
    }

    UI::PanelGame& hud() const { return *ui.panelGame; }
    // Accepts null as "not shown", and counts a component as hidden when one of its parents is
    // switched off, even if its own flag is on.
    bool Active(const engine::Component* c) const { return c && c->gameObject().activeInHierarchy(); }
    bool CursorShown() const { return Active(hud().cursorImage.Get()); }
};

/// Records the hub's pointer events in order as "tap", "press", "drag", "release".
struct HubRecorder {
    // Static because the handlers are static functions with no recorder to write to. Two recorders
    // alive at once would share this list, and the second would clear it.
    static inline std::vector<std::string> log;
    HubRecorder() {
        log.clear();
        EventsManager::OnTap.Subscribe(&Tap);
        EventsManager::OnPress.Subscribe(&Press);
        EventsManager::OnDrag.Subscribe(&Drag);
        EventsManager::OnRelease.Subscribe(&Release);
    }
    ~HubRecorder() {
        EventsManager::OnTap.Unsubscribe(&Tap);
        EventsManager::OnPress.Unsubscribe(&Press);
        EventsManager::OnDrag.Unsubscribe(&Drag);
        EventsManager::OnRelease.Unsubscribe(&Release);
    }
    // A copy would unsubscribe the handlers in its own destructor while the first recorder still
    // needs them.
    HubRecorder(const HubRecorder&) = delete;
    HubRecorder& operator=(const HubRecorder&) = delete;
    static void Tap(const engine::PointerEventData&) { log.push_back("tap"); }
    static void Press(const engine::PointerEventData&) { log.push_back("press"); }
    static void Drag(const engine::PointerEventData&) { log.push_back("drag"); }
    static void Release(const engine::PointerEventData&) { log.push_back("release"); }
};

/// The menu scene on the phone's screen, with a played tutorial; fixtures add what they test.
class PhoneHudTest : public ::testing::Test {
protected:
    // A failed profile switch returns before the scene is built and leaves it null, so a derived
    // SetUp has to check HasFatalFailure before using it.
    void SetUp() override {
        ASSERT_TRUE(engine::Screen::UseProfile("phone"));
        StoreProfile(true);
        scene = std::make_unique<HudScene>(h.world());
    }
    void TearDown() override {
        scene.reset();
        (void)engine::Screen::UseProfile("desktop");
    }
    /// Steps to `seconds` after `start` on the clock.
    void At(double start, double seconds) {
        // Moves in whole frames, so it can stop up to a frame late, and a moment already past
        // steps nothing. The small slack keeps rounding in the summed frame times from costing one
        // more frame.
        while (h.clock().RealSeconds() < start + seconds - 1e-6)
            h.Step();
    }
    engine::Harness h;
    std::unique_ptr<HudScene> scene;
};

} // namespace hudtest
