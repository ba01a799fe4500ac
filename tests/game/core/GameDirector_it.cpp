// Whole games through the real director, hub, panels and profile on the simulated clock;
// arrivals are driven through the hub as the characters raise them.
#include "MatchScene.h"

#include "engine/core/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/EventsManager.h"
#include "game/core/LevelStage.h"
#include "game/opponents/KwimboAIController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace kwimbo_test;
using State = Structs::GameState;

class GameDirectorGame : public ::testing::Test {
protected:
    void SetUp() override { EventsManager::OnGoldUpdated.Subscribe(&GameDirectorGame::RecordGold); }
    void TearDown() override { EventsManager::OnGoldUpdated.Unsubscribe(&GameDirectorGame::RecordGold); }
    static void RecordGold(int delta) { goldDeltas.push_back(delta); }
    static inline std::vector<int> goldDeltas;

    const LevelProgression::LevelData& Level(const GameDirector& d) {
        return GameInfoManager::instance->levelProgression.levels[d.CurrentLevel()];
    }
    /// Steps until the HUD's intro countdown hands over to play; returns the seconds it took.
    float PlayUntilGame(const GameDirector& d) {
        const double start = h.clock().RealSeconds();
        EXPECT_TRUE(h.StepUntil([&] { return d.GameState() == State::Game; }, 10.0f));
        return static_cast<float>(h.clock().RealSeconds() - start);
    }
    /// One character reaches the goal; returns the timer it saw.
    float Arrive(const GameDirector& d, int id) {
        const float timer = d.LevelTimer();
        EventsManager::CastPlayerReachGoal(id);
        return timer;
    }

    engine::Harness h;
};

TEST_F(GameDirectorGame, AWholeGameScoresByRankAndTimeAndPaysTheLastLevelsCoins) {
    goldDeltas.clear();
    StoreFinishedTutorialProfile(100);
    MatchScene scene(h.world());
    // Arrivals come from this test alone: the opponents are placed but their policies never
    // asked to shoot, so none reaches the goal on its own.
    scene.ai->SetEnabled(false);
    GameDirector& d = *scene.director;
    const GameplayParams& params = scene.info->gameplayParams;
    ASSERT_EQ(params.aiConfigurations.size(), 3u);
    ASSERT_EQ(params.endRoundPoints, (std::vector<int>{10, 7, 5, 3}));
    EXPECT_EQ(d.GameState(), State::Menu);

    d.StartGame();
    // Four different playable levels, opponents with ids 1..3, different names and looks.
    ASSERT_EQ(d.gameLevels().size(), 4u);
    EXPECT_EQ(std::set<int>(d.gameLevels().begin(), d.gameLevels().end()).size(), 4u);
    for (int level : d.gameLevels()) {
        EXPECT_GE(level, 1);
        EXPECT_LT(level, static_cast<int>(scene.info->levelProgression.levels.size()));
    }
    ASSERT_EQ(d.roundScore().size(), 4u);
    std::set<std::string> names, icons;
    for (int id = 0; id < 4; ++id) {
        EXPECT_EQ(d.roundScore()[id].playerData.KwimboId, id);
        names.insert(d.roundScore()[id].playerData.kwimboName);
        icons.insert(d.roundScore()[id].playerData.kwimboIcon);
    }
    EXPECT_EQ(d.roundScore()[0].playerData.kwimboName, "You");
    EXPECT_EQ(d.roundScore()[0].playerData.kwimboIcon, params.playersIcons[0]);
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(icons.size(), 4u);
    EXPECT_EQ(scene.hud->ranking().size(), 4u);
    EXPECT_EQ(d.GameState(), State::CountDown);
    ASSERT_NE(d.CurrentLevelStage(), nullptr);
    EXPECT_EQ(d.CurrentLevelStage()->transform().parent(), &scene.gameScene->transform());
    EXPECT_EQ(scene.camera->cameraState(), CameraManager::CameraState::Aiming);

    // --- round 1: the first arrival cuts the timer; two never arrive --------------------------
    const float intro = PlayUntilGame(d);
    EXPECT_NEAR(intro, 4.2f, 0.05f);
    EXPECT_EQ(scene.hud->levelText, "Round 1/4");
    h.StepSeconds(5.0f);
    {
        const LevelProgression::LevelData& level = Level(d);
        const float t2 = Arrive(d, 2);
        EXPECT_EQ(d.roundScore()[2].points, 10);
        EXPECT_FLOAT_EQ(d.roundScore()[2].time, level.timeLimit - t2);
        EXPECT_FLOAT_EQ(d.LevelTimer(), static_cast<float>(level.forcedTimeLimit));
        h.Step();
        EXPECT_TRUE(d.countDownActive());
        EXPECT_TRUE(scene.hud->timeTextActive);
        h.StepSeconds(1.0f);
        const float t0 = Arrive(d, 0);
        EXPECT_EQ(d.roundScore()[0].points, 7);
        EXPECT_FLOAT_EQ(d.roundScore()[0].time, level.timeLimit - t0);
        EXPECT_EQ(d.PlayerScore(), 7);
        EXPECT_EQ(scene.hud->scoreText, "Score: 7");
        EXPECT_EQ(scene.hud->ranking().front().playerData.KwimboId, 2);

        ASSERT_TRUE(
            h.StepUntil([&] { return d.GameState() == State::Loading; }, level.forcedTimeLimit + 1.0f));
        ASSERT_EQ(d.scoreBoard().size(), 1u);
        const auto& r = d.scoreBoard()[0];
        EXPECT_EQ(r[1].points, 0);
        EXPECT_FLOAT_EQ(r[1].time, static_cast<float>(level.timeLimit));
        EXPECT_FALSE(r[3].reachedGoal);
        EXPECT_FLOAT_EQ(r[3].time, static_cast<float>(level.timeLimit));
        EXPECT_EQ(r[2].points, 10);
        for (const auto& entry : d.roundScore()) {
            EXPECT_FALSE(entry.reachedGoal);
            EXPECT_EQ(entry.points, 0);
        }
        EXPECT_EQ(d.PlayerScore(), 7) << "the finished round still counts";
    }

    // --- round 2: a first arrival below the forced limit leaves the timer; all arrive ----------
    // The next level is set up behind the curtain, after 1 s of fading, which then clears.
    const double ended = h.clock().RealSeconds();
    ASSERT_TRUE(h.StepUntil([&] { return d.GameState() == State::CountDown; }, 2.0f));
    EXPECT_NEAR(h.clock().RealSeconds() - ended, 1.0, 0.05);
    EXPECT_FLOAT_EQ(scene.fade->alpha, 1.0f);
    h.StepSeconds(1.05f);
    EXPECT_FLOAT_EQ(scene.fade->alpha, 0.0f);
    PlayUntilGame(d);
    EXPECT_EQ(d.CurrentRound(), 2);
    EXPECT_EQ(scene.hud->levelText, "Round 2/4");
    {
        const LevelProgression::LevelData& level = Level(d);
        ASSERT_TRUE(h.StepUntil([&] { return d.LevelTimer() < level.forcedTimeLimit - 1.0f; }, 200.0f));
        const float before = Arrive(d, 1);
        EXPECT_FLOAT_EQ(d.LevelTimer(), before) << "a timer already below the limit is not changed";
        h.StepSeconds(0.5f);
        Arrive(d, 3);
        h.StepSeconds(0.5f);
        Arrive(d, 0);
        h.StepSeconds(0.5f);
        const float last = Arrive(d, 2);
        EXPECT_EQ(d.GameState(), State::Loading) << "the last arrival ends the round at once";
        const auto& r = d.scoreBoard()[1];
        EXPECT_EQ(r[1].points, 10);
        EXPECT_EQ(r[3].points, 7);
        EXPECT_EQ(r[0].points, 5);
        EXPECT_EQ(r[2].points, 3);
        EXPECT_FLOAT_EQ(r[2].time, level.timeLimit - last);
    }

    // --- round 3: nobody arrives; the final countdown starts at the forced limit ---------------
    PlayUntilGame(d);
    {
        const LevelProgression::LevelData& level = Level(d);
        ASSERT_TRUE(h.StepUntil([&] { return d.countDownActive(); }, 200.0f));
        EXPECT_LE(d.LevelTimer(), static_cast<float>(level.forcedTimeLimit));
        EXPECT_GT(d.LevelTimer(), level.forcedTimeLimit - 0.1f);
        ASSERT_TRUE(
            h.StepUntil([&] { return d.GameState() == State::Loading; }, level.forcedTimeLimit + 1.0f));
        for (const auto& entry : d.scoreBoard()[2]) {
            EXPECT_EQ(entry.points, 0);
            EXPECT_FLOAT_EQ(entry.time, static_cast<float>(level.timeLimit));
        }
    }

    // --- round 4, the last: everyone arrives, the game ends and pays ---------------------------
    PlayUntilGame(d);
    const int lastLevel = d.CurrentLevel();
    const int reward = Level(d).coupsEarned;
    ASSERT_GT(reward, 0);
    goldDeltas.clear();
    Arrive(d, 3);
    h.StepSeconds(1.0f);
    Arrive(d, 1);
    h.StepSeconds(1.0f);
    Arrive(d, 0);
    h.StepSeconds(1.0f);
    Arrive(d, 2);
    EXPECT_EQ(d.GameState(), State::GameOver);
    EXPECT_EQ(d.CurrentLevel(), lastLevel);
    EXPECT_EQ(scene.profile->Coins(), 100 + reward);
    EXPECT_EQ(goldDeltas, (std::vector<int>{reward}));
    EXPECT_FALSE(scene.hud->containersVisible);
    ASSERT_EQ(d.scoreBoard().size(), 4u);

    // Totals: 17, 17, 17 and 16 points; the ties are ordered by less total time. Opponent 3
    // arrived first in the last round, before the cut; the player gained on opponent 1 in the
    // first round (opponent 1 was given the full time limit).
    std::vector<GameScore> expected(4);
    for (int id = 0; id < 4; ++id) {
        expected[id] = GameScore(d.scoreBoard()[0][id].playerData);
        for (const auto& round : d.scoreBoard())
            expected[id] = expected[id] + round[id];
    }
    EXPECT_EQ(expected[0].points, 17);
    EXPECT_EQ(expected[1].points, 17);
    EXPECT_EQ(expected[2].points, 16);
    EXPECT_EQ(expected[3].points, 17);
    EXPECT_LT(expected[3].time, expected[0].time);
    EXPECT_LT(expected[0].time, expected[1].time);

    h.StepSeconds(0.6f); // the curtain covers the screen, then the podium scene takes the ranking
    const std::vector<GameScore>& standings = scene.ranking->standings();
    ASSERT_EQ(standings.size(), 4u);
    const int order[] = {3, 0, 1, 2};
    for (int rank = 0; rank < 4; ++rank) {
        const GameScore& want = expected[order[rank]];
        EXPECT_EQ(standings[rank].playerData.KwimboId, order[rank]) << "rank " << rank + 1;
        EXPECT_EQ(standings[rank].points, want.points);
        EXPECT_FLOAT_EQ(standings[rank].time, want.time);
    }
    EXPECT_TRUE(scene.ranking->gameObject().activeSelf());
    EXPECT_EQ(scene.camera->cameraState(), CameraManager::CameraState::Ranking);

    // The reward reaches the store and survives a restart.
    h.StepSeconds(1.0f);
    EXPECT_FALSE(scene.profile->hasToSave);
    h.ReopenStore();
    const std::string stored = engine::PlayerPrefs::GetString("PLAYER_DATA");
    EXPECT_EQ(stored, "{\"_level\":1,\"_coins\":" + std::to_string(100 + reward) +
                          ",\"_gems\":100,\"_lifes\":100,\"tutorialCompleted\":true}");
}

TEST_F(GameDirectorGame, TheFirstGameIsTheTutorialAndLeadsIntoANormalGame) {
    MatchScene scene(h.world());
    GameDirector& d = *scene.director;
    h.StepSeconds(1.0f); // the new profile is saved
    ASSERT_FALSE(scene.profile->tutorialCompleted);

    d.StartGame();
    EXPECT_EQ(d.gameLevels(), (std::vector<int>{0}));
    EXPECT_EQ(d.roundScore().size(), 1u) << "no opponents in the tutorial";
    EXPECT_EQ(d.GameState(), State::Tutorial);
    EXPECT_EQ(scene.hud->levelText, "Tutorial");
    EXPECT_TRUE(scene.hud->gameObject().activeSelf());
    EXPECT_TRUE(scene.tutorial->gameObject().activeSelf());

    // The timer does not run before the tutorial hands over; dragging the camera does that.
    const float timer = d.LevelTimer();
    h.StepSeconds(8.0f);
    EXPECT_EQ(d.GameState(), State::Tutorial);
    EXPECT_FLOAT_EQ(d.LevelTimer(), timer);
    engine::PointerEventData drag;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            EventsManager::CastOnDrag(drag);
            return d.GameState() == State::Game;
        },
        3.0f));

    EventsManager::CastPlayerThrow(0);
    EXPECT_FALSE(scene.tutorial->gameObject().activeSelf()) << "the first throw closes the overlay";
    EXPECT_EQ(scene.camera->cameraState(), CameraManager::CameraState::Shoting);
    EventsManager::CastPlayerStop(0);
    EXPECT_EQ(scene.camera->cameraState(), CameraManager::CameraState::Aiming);

    EventsManager::CastPlayerReachGoal(0);
    EXPECT_EQ(d.GameState(), State::GameOver);
    EXPECT_TRUE(scene.profile->tutorialCompleted);
    EXPECT_TRUE(scene.profile->hasToSave);
    EXPECT_EQ(scene.profile->Coins(), 100) << "the tutorial pays nothing";

    // Behind the 1-second curtain a normal game starts.
    ASSERT_TRUE(h.StepUntil([&] { return d.GameState() == State::CountDown; }, 1.5f));
    EXPECT_EQ(d.gameLevels().size(), 4u);
    EXPECT_EQ(d.roundScore().size(), 4u);
    EXPECT_EQ(scene.ai->AiControllers().size(), 3u);
    h.StepSeconds(1.0f);
    h.ReopenStore();
    EXPECT_NE(engine::PlayerPrefs::GetString("PLAYER_DATA").find("\"tutorialCompleted\":true"),
              std::string::npos);
}

TEST_F(GameDirectorGame, RepeatLevelKeepsArrivalsAndAOneLevelGameEndsAfterItsRound) {
    StoreFinishedTutorialProfile(50);
    MatchScene scene(h.world());
    GameDirector& d = *scene.director;
    // A second director removes itself and never listens to the hub.
    const size_t listeners = EventsManager::OnPlayerReachGoal.Count();
    h.world().CreateObject("Duplicate").AddComponent<GameDirector>();
    h.Step();
    EXPECT_EQ(GameDirector::instance, &d);
    EXPECT_EQ(EventsManager::OnPlayerReachGoal.Count(), listeners);
    EXPECT_EQ(h.world().FindObjectOfType<GameDirector>(), &d);

    d.StartGameAtLevel(3);
    EXPECT_EQ(d.gameLevels(), (std::vector<int>{3}));
    ASSERT_EQ(d.roundScore().size(), 4u);
    PlayUntilGame(d);
    EventsManager::CastPlayerReachGoal(1);
    LevelStage* before = d.CurrentLevelStage();
    d.RepeatLevel();
    EXPECT_FLOAT_EQ(d.LevelTimer(), static_cast<float>(Level(d).timeLimit)) << "a new timer";
    h.Step();
    EXPECT_NE(d.CurrentLevelStage(), before) << "the level is loaded again";
    EXPECT_TRUE(d.roundScore()[1].reachedGoal);
    EXPECT_EQ(d.roundScore()[1].points, 10);
    EXPECT_EQ(d.playerRankIndex(), 1);
    // Placed again on the reloaded level, the one that had arrived reaches the goal once more:
    // its arrival stands as it was and takes no second rank.
    EventsManager::CastPlayerReachGoal(1);
    EXPECT_EQ(d.roundScore()[1].points, 10);
    EXPECT_EQ(d.playerRankIndex(), 1);
    for (int id : {0, 2, 3})
        EventsManager::CastPlayerReachGoal(id);
    EXPECT_EQ(d.GameState(), State::GameOver);
    ASSERT_EQ(d.scoreBoard().size(), 1u);
    std::vector<int> points;
    for (const auto& s : d.scoreBoard()[0])
        points.push_back(s.points);
    EXPECT_EQ(points, (std::vector<int>{7, 10, 5, 3}));
    EXPECT_EQ(scene.profile->Coins(), 50 + scene.info->levelProgression.levels[3].coupsEarned);
}

// --- bad content ------------------------------------------------------------------------------

class GameDirectorBadContent : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        _savedRoot = engine::Resources::Root();
        _root = fs::path(h.dataDir()) / "content";
        fs::create_directories(_root);
        fs::copy(_savedRoot, _root, fs::copy_options::recursive);
        engine::Resources::SetRoot(_root.string());
    }
    void TearDown() override { engine::Resources::SetRoot(_savedRoot); }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(_root / rel) << text; }

    engine::Harness h;
    std::string _savedRoot;
    std::filesystem::path _root;
};

TEST_F(GameDirectorBadContent, AMissingLevelTemplateIsReportedAndTheGameGoesOn) {
    Write("LevelProgression.json", R"({"levels": [
        {"levelName": "Tutorial", "timeLimit": 30, "forcedTimeLimit": 5, "coupsEarned": 0},
        {"levelName": "Missing", "timeLimit": 20, "forcedTimeLimit": 5, "coupsEarned": 15}]})");
    StoreFinishedTutorialProfile(100);
    MatchScene scene(h.world());
    GameDirector& d = *scene.director;
    d.StartGame();
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "\"Levels/Missing\" not found"));
    EXPECT_EQ(d.CurrentLevelStage(), nullptr);
    ASSERT_TRUE(h.StepUntil([&] { return d.GameState() == State::Game; }, 10.0f));
    ASSERT_TRUE(h.StepUntil([&] { return d.GameState() == State::GameOver; }, 25.0f));
    EXPECT_EQ(scene.profile->Coins(), 115);
}

TEST_F(GameDirectorBadContent, AMalformedAssetIsReportedWithItsFileAndKeepsTheDefaults) {
    Write("GameplayParams.json", "{ \"maxRoundsPerGame\": 4,, }");
    Write("Levels/MeadowBend.json", R"({"name": "MeadowBend", "components": [{"type": "LevelStage",
        "fields": {"kwimboSpawns": ["Nowhere"]}}]})");
    StoreFinishedTutorialProfile(100);
    MatchScene scene(h.world());
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "GameplayParams.json"));
    EXPECT_FLOAT_EQ(scene.info->gameplayParams.dragDistance, 300.0f);
    EXPECT_TRUE(scene.info->gameplayParams.aiConfigurations.empty());

    // No rounds can be drawn with no configured rounds: the game does not start.
    scene.director->StartGame();
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no playable level"));
    EXPECT_EQ(scene.director->GameState(), State::Menu);

    // A broken level template is reported with its file and place; the round still runs.
    scene.director->StartGameAtLevel(1);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error,
                                 "MeadowBend.json: root.components[0] (LevelStage).kwimboSpawns[0]"));
    EXPECT_EQ(scene.director->CurrentLevelStage(), nullptr);
    EXPECT_EQ(scene.director->GameState(), State::CountDown);
    h.StepSeconds(1.0f);
}

} // namespace
