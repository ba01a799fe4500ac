// Reaching the goal in the game as the binary builds it: each arrival throws confetti from the
// goal, makes the arriving creature cheer and pops its row in the live ranking; all of it ends
// and is reset when the next round starts, and nothing of it is left over the podiums.
#include "GameSession.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "game/characters/PlayerController.h"
#include "game/core/LevelStage.h"
#include "game/opponents/AIManager.h"
#include "game/opponents/KwimboAIController.h"
#include "game/presentation/GoalCelebration.h"
#include "game/ui/RankItem.h"

namespace {

using namespace endgametest;

class GoalCelebrationTest : public ::testing::Test {
protected:
    engine::Harness h;
    GameSession game{h};

    GoalCelebration& Celebration() { return *game.Director().goalCelebration.Get(); }
    const Kwimbo::KwimboController& Creature(int id) {
        if (id == 0) return *game.Director().player.Get();
        return *game.Director().aiManager->AiControllers()[static_cast<size_t>(id - 1)];
    }
    engine::Animator& AnimatorOf(int id) { return *Creature(id).animator.Get(); }
    int Confetti() {
        return Celebration().confetti(0)->particleCount() + Celebration().confetti(1)->particleCount();
    }
    /// The live-ranking row of player `id`.
    size_t RowOf(int id) {
        const auto& ranking = game.Hud().ranking();
        for (size_t i = 0; i < ranking.size(); ++i)
            if (ranking[i].playerData.KwimboId == id) return i;
        ADD_FAILURE() << "no row for " << id;
        return 0;
    }
    float RowScale(int id) { return game.Hud().rankItems[RowOf(id)]->transform().localScale().x; }
    /// Every sign of a celebration is gone: no confetti, calm creatures, rows at rest.
    void ExpectCalm(int players) {
        EXPECT_EQ(Confetti(), 0);
        EXPECT_FALSE(Celebration().confetti(0)->isPlaying());
        for (int id = 0; id < players; ++id) {
            SCOPED_TRACE("creature " + std::to_string(id));
            EXPECT_FALSE(AnimatorOf(id).GetBool(GoalCelebration::kHappyBool));
            EXPECT_FALSE(AnimatorOf(id).GetTrigger(GoalCelebration::kCheerTrigger));
            EXPECT_NE(AnimatorOf(id).currentStateName(), "Cheer");
            EXPECT_NE(AnimatorOf(id).currentStateName(), "Joy");
        }
        for (const auto& row : game.Hud().rankItems) EXPECT_FLOAT_EQ(row->transform().localScale().x, 1.0f);
    }
};

TEST_F(GoalCelebrationTest, AnArrivalThrowsConfettiCheersAndPopsItsRowUntilTheNextRound) {
    game.Director().StartGame();
    ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::Game; }, 6.0f));
    const int players = static_cast<int>(game.Director().GetCurrentScore().size());
    ASSERT_GE(players, 3);
    const engine::Vector3 start = Creature(0).transform().position();

    // An opponent first: a small shower from the goal, far from where the race started.
    EventsManager::CastPlayerReachGoal(2);
    h.Step();
    EXPECT_EQ(Confetti(), 2 * GoalCelebration::kOpponent.confettiPerPost);
    EXPECT_EQ(AnimatorOf(2).currentStateName(), "Cheer");
    EXPECT_NE(AnimatorOf(1).currentStateName(), "Cheer") << "only the one that arrived";
    const engine::Vector3 from = Celebration().confetti(0)->transform().position();
    EXPECT_GT(engine::Vector3::Distance(from, start), 20.0f) << "the confetti leaves from the goal";

    // Then the player: the big shower on top, its cheer and its row popping in.
    EventsManager::CastPlayerReachGoal(0);
    h.Step();
    EXPECT_EQ(Confetti(), 2 * (GoalCelebration::kOpponent.confettiPerPost + GoalCelebration::kPlayer.confettiPerPost));
    EXPECT_EQ(AnimatorOf(0).currentStateName(), "Cheer");
    EXPECT_TRUE(game.Hud().rowPop(RowOf(0)).IsActive());
    EXPECT_LT(RowScale(0), 0.9f);
    h.StepSeconds(0.2f);
    EXPECT_GT(Creature(0).animator->transform().localPosition().y, 0.05f) << "a hop off the ground";

    // The cheer lands in joyful hops; the row settles at its size; the confetti falls.
    h.StepSeconds(1.0f);
    EXPECT_EQ(AnimatorOf(0).currentStateName(), "Joy");
    EXPECT_FALSE(game.Hud().rowPop(RowOf(0)).IsActive());
    EXPECT_FLOAT_EQ(RowScale(0), 1.0f);
    EXPECT_GT(Confetti(), 0);
    EXPECT_EQ(Celebration().celebrations(), 2);

    // The rest arrive; the next round starts calm.
    for (int id = 1; id < players; ++id)
        if (id != 2) EventsManager::CastPlayerReachGoal(id);
    ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::CountDown; }, 5.0f));
    h.StepFrames(2); // the animators' next steps
    ExpectCalm(players);
}

TEST_F(GoalCelebrationTest, TheTutorialsArrivalIsCelebratedWithoutWaitingForOthers) {
    PlayerManager::instance->tutorialCompleted = false;
    game.Director().StartGame();
    ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::Tutorial; }, 6.0f));
    // The arrival ends the tutorial game (and marks the tutorial done) before the HUD hears of it.
    EventsManager::CastPlayerReachGoal(0);
    EXPECT_TRUE(PlayerManager::instance->tutorialCompleted);
    EXPECT_FALSE(game.Hud().waitingText.activeSelf()) << "there are no others";
    h.Step();
    EXPECT_EQ(Confetti(), 2 * GoalCelebration::kPlayer.confettiPerPost);
    EXPECT_EQ(AnimatorOf(0).currentStateName(), "Cheer");
    // The first real game starts calm.
    ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::CountDown; }, 5.0f));
    h.StepFrames(2);
    ExpectCalm(static_cast<int>(game.Director().GetCurrentScore().size()));
}

TEST_F(GoalCelebrationTest, TheLastArrivalsConfettiIsGoneFromThePodiums) {
    game.PlayToRanking({1, 2, 3, 0});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Confetti(), 0);
    EXPECT_FALSE(Celebration().confetti(0)->isPlaying());
    EXPECT_FALSE(Celebration().confetti(1)->isPlaying());
}

} // namespace
