// Whole rounds on the shipped levels with the shipped opponents, their policies watched by a
// pass-through recorder: an opponent launches exactly when its policy answers with a force
// above zero, and every round ends with each opponent at the goal or out of time.
#include "RaceScene.h"

#include "game/core/EventsManager.h"
#include "game/core/LevelProgression.h"
#include "game/opponents/KwimboAIController.h"

#include <map>

namespace {

using namespace race_test;
using State = Structs::GameState;

/// Passes every consultation to the real policy and counts the answers that launch.
class Watched : public AI::IKwimboAI {
public:
    explicit Watched(std::unique_ptr<AI::IKwimboAI> inner) : _inner(std::move(inner)) {}
    const std::string& AIName() const override { return _inner->AIName(); }
    engine::Color KwimboColor() const override { return _inner->KwimboColor(); }
    AI::KwimboAIOutputData ProcessAI(const AI::KwimboAIInputData& input) override {
        const AI::KwimboAIOutputData out = _inner->ProcessAI(input);
        ++calls;
        if (out.shotForce > 0) ++launching;
        return out;
    }
    int calls = 0;
    int launching = 0;

private:
    std::unique_ptr<AI::IKwimboAI> _inner;
};

std::map<int, int> g_throws;
void RecordThrow(int id) {
    ++g_throws[id];
}

TEST(AIRace, EveryOpponentReachesTheGoalOrTheRoundTimesOut) {
    const int levels = [] {
        engine::Harness probe;
        Boot(probe);
        return static_cast<int>(GameInfoManager::instance->levelProgression.levels.size());
    }();
    ASSERT_GT(levels, 1);
    EventsManager::OnPlayerThrow.Subscribe(&RecordThrow);
    for (int level = 1; level < levels; ++level) {
        engine::HarnessOptions options;
        options.seed = 100 + level;
        engine::Harness h(options);
        GameDirector& director = Boot(h);
        g_throws.clear();
        director.StartGameAtLevel(level);
        const LevelProgression::LevelData& data = *director.CurrentLevelData();
        std::vector<Watched*> watched;
        for (Kwimbo::KwimboAIController* opponent : director.aiManager->AiControllers()) {
            ASSERT_NE(opponent->ai, nullptr);
            auto* w = new Watched(std::move(opponent->ai));
            opponent->ai.reset(w);
            watched.push_back(w);
        }
        ASSERT_TRUE(h.StepUntil([&] { return director.GameState() == State::Game; }, 10.0f));
        // The round ends by arrivals or by its timer, never later.
        ASSERT_TRUE(h.StepUntil([&] { return !director.scoreBoard().empty(); }, data.timeLimit + 1.0f))
            << data.levelName;
        const std::vector<GameScore>& round = director.scoreBoard()[0];
        ASSERT_EQ(round.size(), watched.size() + 1);
        for (size_t k = 0; k < watched.size(); ++k) {
            const GameScore& score = round[k + 1];
            const int id = static_cast<int>(k) + 1;
            EXPECT_EQ(score.playerData.KwimboId, id);
            if (!score.reachedGoal) {
                EXPECT_FLOAT_EQ(score.time, static_cast<float>(data.timeLimit))
                    << data.levelName << ": opponent " << id << " neither arrived nor timed out";
            }
            EXPECT_GT(watched[k]->calls, 0) << data.levelName << ": opponent " << id << " was never asked";
            EXPECT_GT(g_throws[id], 0) << data.levelName << ": opponent " << id << " never launched";
            EXPECT_EQ(g_throws[id], watched[k]->launching)
                << data.levelName << ": opponent " << id << " launches exactly on a force above zero";
        }
    }
    EventsManager::OnPlayerThrow.Unsubscribe(&RecordThrow);
}

} // namespace

namespace {

TEST(AIRace, AnArrivalAfterTheRoundHasEndedCountsInNoRound) {
    engine::Harness h;
    GameDirector& director = Boot(h);
    director.StartGame();
    ASSERT_TRUE(h.StepUntil([&] { return director.GameState() == State::Game; }, 10.0f));
    ASSERT_GT(director.gameLevels().size(), 1u);
    // Everyone arrives: the round ends and the curtain comes down for the next one.
    for (int id = 0; id < static_cast<int>(director.roundScore().size()); ++id)
        EventsManager::CastPlayerReachGoal(id);
    ASSERT_EQ(director.GameState(), State::Loading);
    ASSERT_EQ(director.scoreBoard().size(), 1u);
    // A creature still rolling meanwhile enters the goal again.
    EventsManager::CastPlayerReachGoal(2);
    ASSERT_TRUE(h.StepUntil([&] { return director.GameState() == State::CountDown; }, 5.0f));
    EXPECT_FALSE(director.roundScore()[2].reachedGoal) << "the next round starts with nobody arrived";
    EXPECT_EQ(director.roundScore()[2].points, 0);
    const auto& points = GameInfoManager::instance->gameplayParams.endRoundPoints;
    ASSERT_GT(points.size(), 2u);
    EXPECT_EQ(director.scoreBoard()[0][2].points, points[2]) << "its round keeps the third arrival's points";
}

} // namespace
