// A creature reaching the goal is frame work: scoring it, ranking everyone live, cheering and
// throwing the first confetti of the game allocate nothing once the round is under way.
#include "GameSession.h"

#include "engine/fx/ParticleSystem.h"
#include "game/presentation/GoalCelebration.h"
#include "tests/support/AllocationCounter.h"

KWIMBO_TEST_COUNT_ALLOCATIONS();

namespace {

using namespace endgametest;

TEST(ArrivalAllocation, AnArrivalAndItsConfettiAllocateNothing) {
    engine::Harness h;
    GameSession game{h};
    game.Director().StartGame();
    ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::Game; }, 6.0f));
    const int players = static_cast<int>(game.Director().GetCurrentScore().size());
    ASSERT_GE(players, 3);
    GoalCelebration& celebration = *game.Director().goalCelebration.Get();
    const auto confetti = [&] {
        return celebration.confetti(0)->particleCount() + celebration.confetti(1)->particleCount();
    };
    ASSERT_EQ(confetti(), 0);

    // A frame of the round with nobody arriving allocates nothing, so what an arrival's frame
    // allocates is the arrival's own.
    h.StepFrames(3);
    auto before = testsupport::AllocationCount();
    h.Step();
    ASSERT_EQ(testsupport::AllocationCount() - before, 0u) << "a frame of the round";

    // The game's first arrival: the director scores it, the HUD ranks everyone and pops its
    // row, the creature cheers, the first shower of the game bursts.
    before = testsupport::AllocationCount();
    EventsManager::CastPlayerReachGoal(2);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u) << "the first arrival of the game";
    EXPECT_EQ(confetti(), 2 * GoalCelebration::kOpponent.confettiPerPost);
    EXPECT_EQ(celebration.celebrations(), 1);
    // Its frames show the rows' new points (longer texts than the HUD had shown) and draw
    // more particles than the scene had drawn: the frame's buffers grow to that once. The
    // shower falls.
    ASSERT_TRUE(h.StepUntil([&] { return confetti() == 0; }, 5.0f));
    ASSERT_EQ(game.Director().GameState(), State::Game);

    // A later arrival and the frame that draws its shower.
    before = testsupport::AllocationCount();
    EventsManager::CastPlayerReachGoal(1);
    h.Step();
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u) << "a later arrival";
    EXPECT_EQ(celebration.celebrations(), 2);
    EXPECT_EQ(confetti(), 2 * GoalCelebration::kOpponent.confettiPerPost);
    const auto& standings = game.Director().GetCurrentScore();
    ASSERT_EQ(standings.size(), static_cast<size_t>(players));
    EXPECT_EQ(standings[0].playerData.KwimboId, 2) << "the first arrival ranks first";
    EXPECT_EQ(standings[1].playerData.KwimboId, 1);
    EXPECT_GT(standings[0].points, standings[1].points);
}

} // namespace
