// The planning opponents in the booted game on shipped levels: created by name through the
// factory, planning without ever moving the live world, and racing to the goal.
#include "RaceScene.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/LevelProgression.h"
#include "game/opponents/KwimboAIController.h"
#include "game/opponents/KwimboPlannerAI.h"

#include <vector>

namespace {

using namespace race_test;
using State = Structs::GameState;
using AI::KwimboPlannerAI;

constexpr const char* kPlanner = "Pobbin.Game.AI.KwimboPlannerAI";

/// Every opponent of the next game plays as the planner of preset `difficulty`.
void AllPlanners(const std::string& difficulty, int opponents = 3) {
    std::vector<KwimboAIConfiguration>& configs = GameInfoManager::instance->gameplayParams.aiConfigurations;
    configs.assign(static_cast<size_t>(opponents), KwimboAIConfiguration{});
    for (KwimboAIConfiguration& c : configs) {
        c.aiName = kPlanner;
        c.difficulty = difficulty;
    }
}

KwimboPlannerAI* PlannerOf(Kwimbo::KwimboAIController& opponent) {
    return dynamic_cast<KwimboPlannerAI*>(opponent.ai.get());
}

/// Everything the live world simulates, as it stands.
struct BodyState {
    engine::Vector3 position, velocity, angularVelocity, transformPosition;
    engine::Quaternion rotation;
    bool kinematic = false;
    bool operator==(const BodyState&) const = default;
};
std::vector<BodyState> Snapshot(engine::World& world) {
    std::vector<engine::Rigidbody*> bodies;
    world.FindObjectsOfType(bodies);
    std::vector<BodyState> out;
    for (const engine::Rigidbody* b : bodies)
        out.push_back({b->position(), b->velocity(), b->angularVelocity(), b->transform().position(), b->rotation(),
                       b->isKinematic()});
    return out;
}

TEST(PlannerPolicy, IsMadeByNameWithItsPresetFromTheConfiguration) {
    engine::Harness h;
    Boot(h);
    const std::vector<KwimboAIDifficulty>& presets = GameInfoManager::instance->gameplayParams.aiDifficulties;
    ASSERT_EQ(presets.size(), 3u);
    for (const char* name : {"easy", "normal", "hard"}) {
        KwimboAIConfiguration config;
        config.aiName = kPlanner;
        config.difficulty = name;
        const auto ai = config.InitializeAI();
        const auto* planner = dynamic_cast<const KwimboPlannerAI*>(ai.get());
        ASSERT_NE(planner, nullptr) << name;
        EXPECT_EQ(planner->difficulty().name, name);
        EXPECT_EQ(ai->AIName(), std::string("Planner ") + name);
    }
    // Harder presets try more throws and miss by less.
    EXPECT_LT(presets[0].candidates, presets[2].candidates);
    EXPECT_GT(presets[0].aimError, presets[2].aimError);
    // No preset of that name: the configuration's own values.
    KwimboAIConfiguration own;
    own.aiName = kPlanner;
    own.candidates = 5;
    const auto ai = own.InitializeAI();
    ASSERT_NE(dynamic_cast<const KwimboPlannerAI*>(ai.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const KwimboPlannerAI*>(ai.get())->difficulty().candidates, 5);
}

TEST(PlannerPolicy, APlanningPassLeavesTheLiveWorldAsItWas) {
    engine::HarnessOptions options;
    options.seed = 31;
    engine::Harness h(options);
    GameDirector& director = Boot(h);
    AllPlanners("hard");
    director.StartGameAtLevel(3);
    const auto opponents = director.aiManager->AiControllers();
    ASSERT_EQ(opponents.size(), 3u);
    ASSERT_TRUE(h.StepUntil(
        [&] {
            for (Kwimbo::KwimboAIController* o : opponents)
                if (!o->CanShot()) return false;
            return true;
        },
        10.0f));
    // Game time stands still: frames run (and the opponents plan), physics does not step and
    // nobody's thinking delay runs out, so nothing may move unless the planning moves it.
    engine::Time::SetTimeScale(0.0f);
    const std::vector<BodyState> before = Snapshot(h.world());
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(h.StepUntil(
        [&] {
            for (Kwimbo::KwimboAIController* o : opponents)
                if (!PlannerOf(*o) || PlannerOf(*o)->chosen() < 0) return false;
            return true;
        },
        30.0f));
    for (Kwimbo::KwimboAIController* o : opponents) {
        const KwimboPlannerAI& p = *PlannerOf(*o);
        EXPECT_EQ(p.lastPlan().size(), static_cast<size_t>(p.difficulty().candidates));
        EXPECT_GT(p.stepsPredicted(), p.difficulty().candidates) << "every candidate is simulated";
    }
    EXPECT_EQ(Snapshot(h.world()), before);
    engine::Time::SetTimeScale(1.0f);
}

TEST(PlannerPolicy, AHardPlannerReachesTheGoalOnAShippedLevel) {
    engine::HarnessOptions options;
    options.seed = 5;
    engine::Harness h(options);
    GameDirector& director = Boot(h);
    AllPlanners("hard", 1);
    director.StartGameAtLevel(1);
    const LevelProgression::LevelData& data = *director.CurrentLevelData();
    ASSERT_TRUE(h.StepUntil([&] { return !director.scoreBoard().empty(); }, data.timeLimit + 10.0f));
    const std::vector<GameScore>& round = director.scoreBoard()[0];
    ASSERT_EQ(round.size(), 2u);
    EXPECT_TRUE(round[1].reachedGoal) << data.levelName;
}

} // namespace
