// The end of a game as the player sees it, in the game as the binary builds it: the podiums
// in rank order with the ranking panel, whose buttons wake only after their pop-in; play again;
// the way home through the menu podium; and the menu cleared of the played level.
#include "GameSession.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "game/core/LevelStage.h"
#include "game/presentation/SkinMaterials.h"

namespace {

using namespace endgametest;

/// Arrivals every round: opponent 2, the player, opponent 3, opponent 1.
const std::vector<int> kOrder{2, 0, 3, 1};

class EndOfGame : public ::testing::Test {
protected:
    engine::Harness h;
    GameSession game{h};
};

TEST_F(EndOfGame, AFullGameEndsOnThePodiumsInRankOrderWithTheRankingPanelOpen) {
    game.PlayToRanking(kOrder);
    ASSERT_FALSE(HasFatalFailure());
    RankingScene& set = game.Ranking();
    ASSERT_TRUE(set.gameObject().activeInHierarchy());
    EXPECT_EQ(game.Director().CurrentRound(), GameInfoManager::instance->gameplayParams.maxRoundsPerGame);
    EXPECT_FALSE(set.menuPodium->gameObject().activeSelf()) << "the menu podium has sunk";
    EXPECT_EQ(game.Director().cameraManager->cameraState(), CameraManager::CameraState::Ranking);
    EXPECT_EQ(game.Director().CurrentLevelStage(), nullptr) << "the played level is gone";

    const std::vector<GameScore> standings = set.standings();
    ASSERT_EQ(standings.size(), set.podiums.size());
    for (size_t i = 0; i < set.podiums.size(); ++i) {
        SCOPED_TRACE(i);
        const Podium& podium = *set.podiums[i];
        EXPECT_EQ(podium.kwimboId(), kOrder[i]);
        EXPECT_EQ(podium.kwimboRank(), static_cast<int>(i) + 1);
        EXPECT_TRUE(podium.gameObject().activeInHierarchy());
        EXPECT_EQ(podium.models->transform().localPosition(), engine::Vector3::zero()) << "risen";
        EXPECT_EQ(podium.playerRank->text, std::to_string(i + 1) + "\xC2\xBA");
        EXPECT_EQ(podium.playerName->text, standings[i].playerData.kwimboName);
        EXPECT_EQ(podium.playerNameSize(), kOrder[i] == 0 ? Podium::kPlayerNameSize : Podium::kOpponentNameSize);
        EXPECT_FLOAT_EQ(podium.canvas->transform().localScale().x, 1.0f) << "labels scaled in";
        EXPECT_TRUE(podium.canBehave());
        // Each wears its own skin; the player wears the podium's version of theirs.
        const auto skin = SkinMaterials::Get(standings[i].playerData.kwimboMaterial);
        if (kOrder[i] == 0)
            EXPECT_EQ(podium.renderer->sharedMaterial, podium.playerPodiumMaterial);
        else
            EXPECT_EQ(podium.renderer->sharedMaterial, skin);
    }
    EXPECT_TRUE(set.podiumVFX->activeSelf());
}

TEST_F(EndOfGame, TheRankingButtonsTakeInputOnlyAfterTheirPopIn) {
    game.PlayToRanking(kOrder);
    ASSERT_FALSE(HasFatalFailure());
    UI::PanelRanking& panel = *game.Hud().panelRanking;
    EXPECT_FALSE(panel.playButton->interactable);
    EXPECT_FALSE(panel.homeButton->interactable);
    // Pressed the moment the panel opens: nothing happens, no curtain, no new game.
    game.Click(*panel.playButton);
    game.Click(*panel.homeButton);
    h.StepSeconds(0.6f);
    EXPECT_EQ(game.Director().GameState(), State::GameOver);
    EXPECT_TRUE(panel.isShowing);
    EXPECT_FLOAT_EQ(game.Menu().panelFade->alpha, 0.0f);
    EXPECT_TRUE(panel.playButton->interactable);
    EXPECT_TRUE(panel.homeButton->interactable);
    EXPECT_FLOAT_EQ(panel.playButton->transform().localScale().x, 1.0f);
}

TEST_F(EndOfGame, PlayAgainStartsANewGameBehindTheCurtain) {
    game.PlayToRanking(kOrder);
    ASSERT_FALSE(HasFatalFailure());
    h.StepSeconds(0.6f);
    UI::PanelRanking& panel = *game.Hud().panelRanking;
    game.Click(*panel.playButton);
    ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::CountDown; }, 1.0f));
    EXPECT_FLOAT_EQ(game.Menu().panelFade->alpha, 1.0f) << "set up behind the curtain";
    EXPECT_EQ(game.Director().CurrentRound(), 1);
    EXPECT_EQ(game.Director().PlayerScore(), 0);
    EXPECT_FALSE(game.Ranking().gameObject().activeSelf());
    EXPECT_NE(game.Director().CurrentLevelStage(), nullptr);
    h.StepSeconds(0.6f);
    EXPECT_FALSE(panel.gameObject().activeSelf());
    EXPECT_TRUE(game.Hud().isShowing);
}

TEST_F(EndOfGame, HomeSinksThePodiumsAndTheMenuPodiumsArrivalShowsTheMainMenu) {
    game.PlayToRanking(kOrder);
    ASSERT_FALSE(HasFatalFailure());
    h.StepSeconds(0.6f);
    RankingScene& set = game.Ranking();
    UI::PanelRanking& panel = *game.Hud().panelRanking;
    game.Click(*panel.homeButton);
    const double pressed = h.clock().RealSeconds() - 1.0 / 60.0; // the release frame
    EXPECT_FALSE(panel.isShowing);
    EXPECT_FALSE(game.Menu().panelMenu->isShowing) << "no menu before the podium has risen";

    // The podiums sink, the winner first; then the menu podium rises and shows the menu.
    ASSERT_TRUE(h.StepUntil([&] { return !set.podiums[0]->gameObject().activeSelf(); }, 2.5f));
    EXPECT_TRUE(set.podiums.back()->gameObject().activeSelf()) << "the last place sinks last";
    ASSERT_TRUE(h.StepUntil([&] { return game.Menu().panelMenu->isShowing; }, 3.0f));
    EXPECT_NEAR(h.clock().RealSeconds() - pressed, 3.0, 0.05);
    EXPECT_EQ(game.Director().GameState(), State::Menu);
    for (const auto& podium : set.podiums) EXPECT_FALSE(podium->gameObject().activeSelf());
    EXPECT_TRUE(set.menuPodium->gameObject().activeInHierarchy());
    EXPECT_EQ(set.menuPodium->models->transform().localPosition(), engine::Vector3::zero());
    EXPECT_FALSE(game.Hud().gameObject().activeSelf());
    h.StepSeconds(0.5f);
    EXPECT_EQ(game.Director().cameraManager->cameraState(), CameraManager::CameraState::Menu);
}

TEST_F(EndOfGame, TheMenuShowsNoneOfThePlayedLevel) {
    game.Director().StartGame();
    ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::CountDown; }, 2.0f));
    EventsManager::CastPlayerReachGoal(1); // one opponent in, the others still on the course
    ASSERT_NE(game.Director().CurrentLevelStage(), nullptr);
    h.StepSeconds(0.5f);
    // Home from the pause panel: the course and every creature leave the view.
    game.Hud().panelPause->ReturnHome();
    ASSERT_TRUE(h.StepUntil([&] { return game.Menu().panelMenu->isShowing; }, 4.0f));
    EXPECT_EQ(game.Director().CurrentLevelStage(), nullptr);
    EXPECT_FALSE(game.Director().gameScene->activeInHierarchy()) << "player and opponents hidden";
    std::vector<LevelStage*> stages;
    h.world().FindObjectsOfType(stages, true);
    EXPECT_TRUE(stages.empty());
    // The next game brings them back.
    game.Director().StartGame();
    EXPECT_TRUE(game.Director().gameScene->activeInHierarchy());
    EXPECT_NE(game.Director().CurrentLevelStage(), nullptr);
}

} // namespace
