// The frames of play allocate nothing after warm-up: the opponent manager consulting every
// policy, the basic and the planning policies themselves, and the player's aim while a finger
// drags on the HUD.
#include "RaceScene.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/core/LevelStage.h"
#include "game/opponents/KwimboAIController.h"
#include "game/opponents/KwimboBasicAI.h"
#include "game/opponents/KwimboPlannerAI.h"
#include "game/scenes/HudPointerSurface.h"
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// The test compares two readings of AllocationCount() and never looks at the absolute figure, so
// whatever booting, scene loading and setup allocate does not matter.
KWIMBO_TEST_COUNT_ALLOCATIONS();

namespace {

using namespace race_test;
using State = Structs::GameState;

/// Always keeps aiming, so every frame consults it and nothing launches.
class Aiming : public AI::IKwimboAI {
public:
    const std::string& AIName() const override { return _name; }
    engine::Color KwimboColor() const override { return {}; }
    AI::KwimboAIOutputData ProcessAI(const AI::KwimboAIInputData&) override {
        ++calls;
        return AI::KwimboAIOutputData::None();
    }
    int calls = 0;

private:
    std::string _name;
};

TEST(FramePath, PlayAllocatesNothingAfterWarmUp) {
    engine::Harness h;
    GameDirector& director = Boot(h);
    director.StartGameAtLevel(1);
    ASSERT_TRUE(h.StepUntil([&] { return director.GameState() == State::Game; }, 10.0f));
    Kwimbo::PlayerController& player = *director.player;
    ASSERT_TRUE(h.StepUntil([&] { return player.CanShot(); }, 3.0f));
    // Filled in opponent order. The controllers own the policies once reset has taken them; these
    // raw pointers only read the call counters and hold as long as no controller replaces its
    // policy.
    std::vector<Aiming*> policies;
    for (Kwimbo::KwimboAIController* opponent : director.aiManager->AiControllers()) {
        policies.push_back(new Aiming());
        opponent->ai.reset(policies.back());
    }

    // A finger on the creature, pulling back and forth without letting go.
    HudPointerSurface finger;
    const engine::Camera* camera = Kwimbo::PlayerController::AimCamera();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 s = camera->WorldToScreenPoint(player.transform().position());
    const engine::Vector2 press(s.x, s.y);
    finger.PointerDown(0, press);
    // Pulls cycle through 60, 100, 140, 180 and 220 px below the press point. The second call
    // starts at 30, where the first stopped, so the cycle runs on without a repeated position.
    auto frames = [&](int n, int from) {
        for (int i = from; i < from + n; ++i) {
            finger.PointerMove(0, press + engine::Vector2(0, -60.0f - 40.0f * static_cast<float>(i % 5)));
            h.Step();
        }
    };
    // Warm-up: buffers that grow on first use reach their size here, before the first reading.
    frames(30, 0);
    ASSERT_TRUE(player.isAiming());
    const int callsBefore = policies[0]->calls;
    const long before = testsupport::AllocationCount();
    frames(60, 30);
    // The difference is stored before the expectations run, so nothing they allocate can enter the
    // count.
    const long allocations = testsupport::AllocationCount() - before;
    EXPECT_EQ(allocations, 0) << "heap allocations in 60 frames of play";
    EXPECT_EQ(policies[0]->calls - callsBefore, 60) << "each opponent consulted once a frame";
    EXPECT_TRUE(player.isAiming());
    EXPECT_GT(player.input.shotForce, 0);

    // The basic policy on its own.
    AI::KwimboBasicAI basic;
    const auto& objectives = director.CurrentLevelStage()->objectives;
    // Built before the reading, so that the loop measures ProcessAI and not the making of its
    // input.
    const AI::KwimboAIInputData input(AI::KwimboAIData(1, {0, 0.5f, 0}, engine::Quaternion::identity()),
                                      &objectives);
    const long policyBefore = testsupport::AllocationCount();
    // Summing the forces keeps every result in use; no force is below zero, so neither is the sum.
    float total = 0;
    for (int i = 0; i < 1000; ++i)
        total += basic.ProcessAI(input).shotForce;
    EXPECT_EQ(testsupport::AllocationCount() - policyBefore, 0);
    EXPECT_GE(total, 0);
    finger.PointerUp(0, press);
}

} // namespace

namespace {

TEST(FramePath, PlanningAllocatesNothingAfterItsFirstPlans) {
    engine::Harness h;
    GameDirector& director = Boot(h);
    GameInfoManager::instance->gameplayParams.aiConfigurations.assign(1, KwimboAIConfiguration("None"));
    director.StartGameAtLevel(2);
    Kwimbo::KwimboAIController& opponent = *director.aiManager->AiControllers().at(0);
    ASSERT_TRUE(h.StepUntil([&] { return opponent.CanShot(); }, 10.0f));
    // Frames run, the game's clock stands still: no thinking delay, the plan is all there is.
    engine::Time::SetTimeScale(0.0f);
    KwimboAIDifficulty hard;
    hard.name = "hard";
    hard.candidates = 12;
    hard.thinkingDelay = 0;
    AI::KwimboPlannerAI planner(hard);
    const AI::KwimboAIInputData input = director.aiManager->GetInputData(opponent);
    // Plans until `plans` throws have been answered; returns the frames it took.
    auto plan = [&](int plans) {
        int frames = 0;
        while (plans > 0 && frames < 5000) {
            if (planner.ProcessAI(input).shotForce > 0) --plans;
            h.Step();
            ++frames;
        }
        return frames;
    };
    ASSERT_LT(plan(2), 5000);
    const long before = testsupport::AllocationCount();
    const int frames = plan(3);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0) << "heap allocations in " << frames << " frames of planning";
    EXPECT_GT(planner.stepsPredicted(), 5 * hard.candidates);
    engine::Time::SetTimeScale(1.0f);
}

} // namespace
