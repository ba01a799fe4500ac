#pragma once
// The whole game booted in a harness (boot scene, then the menu scene as the binary builds
// it: podium set, panels, camera rig), with helpers that press on-screen buttons through the
// UI's event system and play rounds to their end by sending arrivals in a chosen order.
#include "engine/app/Harness.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/PlayerManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/Podium.h"
#include "game/presentation/RankingScene.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/PanelPause.h"
#include "game/ui/PanelRanking.h"
#include "game/ui/widgets/FlexibleUIButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace endgametest {

using namespace Pobbin::Game;
using State = Structs::GameState;

struct GameSession {
    engine::Harness& h;

    /// Boots until the main menu shows; the profile's tutorial is done.
    explicit GameSession(engine::Harness& harness) : h(harness) {
        RegisterGameScenes(h.world());
        EXPECT_TRUE(h.world().LoadScene(BootSceneName));
        EXPECT_TRUE(h.StepUntil([&] { return MenuReady(h.world()) && Menu().panelMenu->isShowing; }, 20.0f));
        PlayerManager::instance->tutorialCompleted = true;
    }

    GameDirector& Director() const { return *GameDirector::instance; }
    UI::MenuDirector& Menu() const { return *UI::MenuDirector::instance; }
    UI::PanelGame& Hud() const { return *Menu().panelGame; }
    RankingScene& Ranking() const { return *Director().rankingScene; }
    engine::EventSystem& Events() const { return h.world().GetOrAddSystem<engine::UiSystem>().eventSystem(); }

    /// A press and release in the middle of `button`, as a finger would.
    void Click(const engine::Component& button) {
        const engine::Vector2 at =
            button.gameObject().GetComponent<engine::RectTransform>()->screenRect().center();
        Events().PointerDown(0, at);
        h.Step();
        Events().PointerUp(0, at);
        h.Step();
    }

    /// Waits for a round to be under way (countdown or play), then every character arrives,
    /// in `arrivals` order (ids).
    void FinishRound(const std::vector<int>& arrivals) {
        ASSERT_TRUE(h.StepUntil(
            [&] { return Director().GameState() == State::CountDown || Director().GameState() == State::Game; },
            5.0f));
        ASSERT_EQ(arrivals.size(), Director().GetCurrentScore().size()) << "every character arrives";
        for (int id : arrivals) EventsManager::CastPlayerReachGoal(id);
        EXPECT_NE(Director().GameState(), State::Game) << "the round has ended";
    }

    /// Plays a normal game from the menu to the open ranking panel, every round in the same
    /// arrival order.
    void PlayToRanking(const std::vector<int>& arrivals) {
        Director().StartGame();
        for (;;) {
            FinishRound(arrivals);
            if (::testing::Test::HasFatalFailure()) return;
            if (Director().GameState() == State::GameOver) break;
        }
        ASSERT_TRUE(h.StepUntil([&] { return Hud().panelRanking->isShowing; }, 15.0f));
    }
};

} // namespace endgametest
