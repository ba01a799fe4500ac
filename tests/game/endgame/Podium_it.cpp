// The podium set's own timings and choices, on the set the game builds: the rise by rank, the
// instant and the animated sink, a podium raised again while sinking, and the idle switching.
#include "GameSession.h"

#include "engine/anim/Animator.h"

namespace {

using namespace endgametest;

class PodiumSet : public ::testing::Test {
protected:
    engine::Harness h;
    GameSession game{h};
    RankingScene& set = game.Ranking();

    float Height(const Podium& p) const { return p.models->transform().localPosition().y; }
    /// Standings of every character, best first, as the director hands them over: the
    /// player third.
    std::vector<GameScore> Standings() const {
        std::vector<GameScore> out;
        const int players = static_cast<int>(set.podiums.size());
        for (int rank = 0; rank < players; ++rank) {
            const int id = rank == 2 ? 0 : rank < 2 ? rank + 1 : rank;
            out.emplace_back(KwimboData(id, "P" + std::to_string(id), "", ""));
        }
        return out;
    }
    int Players() const { return static_cast<int>(set.podiums.size()); }
};

TEST_F(PodiumSet, PodiumsRiseLastPlaceFirstAndTheWinnerLast) {
    ASSERT_EQ(Players(), 1 + static_cast<int>(GameInfoManager::instance->gameplayParams.aiConfigurations.size()))
        << "one podium per player";
    set.Setup(Standings());
    // The last place moves at once, each better rank 0.3 s later, the winner last.
    std::vector<float> starts;
    for (int rank = 1; rank <= Players(); ++rank) {
        starts.push_back(0.3f * static_cast<float>(Players() - rank));
        const Podium& p = *set.podiums[rank - 1];
        EXPECT_EQ(p.kwimboRank(), rank);
        EXPECT_FLOAT_EQ(Height(p), -50.0f);
    }
    double t = 0;
    for (int step = 0; step < 60 * Players() * 0.3 + 10; ++step) {
        h.Step();
        t += 1.0 / 60.0;
        for (int i = 0; i < Players(); ++i) {
            const Podium& p = *set.podiums[i];
            if (t < starts[i] - 0.02) { EXPECT_FLOAT_EQ(Height(p), -50.0f) << "rank " << i + 1 << " at " << t; }
            if (t > starts[i] + 0.05) { EXPECT_GT(Height(p), -50.0f) << "rank " << i + 1 << " at " << t; }
        }
    }
    EXPECT_EQ(set.podiums[0]->playerNameSize(), Podium::kOpponentNameSize);
    EXPECT_EQ(set.podiums[2]->playerNameSize(), Podium::kPlayerNameSize) << "the player's name is larger";
}

TEST_F(PodiumSet, HidePodiumsAtZeroSinksAndDeactivatesAtTheNextUpdate) {
    set.Setup(Standings());
    h.StepSeconds(5.0f);
    set.HidePodiums(0, 0);
    h.Step();
    for (const auto& p : set.podiums) {
        EXPECT_FALSE(p->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(Height(*p), -50.0f);
        EXPECT_FALSE(p->canBehave());
    }
}

TEST_F(PodiumSet, TheWayBackSinksTheWinnerFirstThenRaisesTheMenuPodium) {
    set.Setup(Standings());
    h.StepSeconds(5.0f);
    set.ReturnMenuFromRanking();
    // Sinks start at rank x 0.15 s: the winner at 0.15 s, the last place last.
    const Podium& last = *set.podiums.back();
    h.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(Height(*set.podiums[0]), 0.0f);
    h.StepSeconds(0.1f);
    EXPECT_NE(Height(*set.podiums[0]), 0.0f);
    h.StepSeconds(0.15f * static_cast<float>(Players()) - 0.25f);
    EXPECT_FLOAT_EQ(Height(last), 0.0f);
    h.StepSeconds(0.1f);
    EXPECT_NE(Height(last), 0.0f);
    EXPECT_FLOAT_EQ(Height(*set.menuPodium), -10.0f) << "the menu podium waits 1.5 s";
    h.StepSeconds(1.6f - 0.15f * static_cast<float>(Players()) - 0.05f);
    EXPECT_GT(Height(*set.menuPodium), -10.0f);
}

TEST_F(PodiumSet, APodiumRaisedAgainWhileSinkingRisesFromTheSunkPosition) {
    set.Setup(Standings());
    h.StepSeconds(5.0f);
    Podium& p = *set.podiums.back();
    p.HidePodium(50, 1.5f, 0);
    h.StepSeconds(1.2f); // well down, not yet gone
    ASSERT_LT(Height(p), -1.0f);
    p.ShowPodium(50, 3, 0);
    EXPECT_FLOAT_EQ(Height(p), -50.0f) << "jumps to the sunk position";
    h.StepSeconds(2.0f);
    EXPECT_TRUE(p.gameObject().activeSelf()) << "the sink's end never came";
    h.StepSeconds(1.2f);
    EXPECT_FLOAT_EQ(Height(p), 0.0f);
}

TEST_F(PodiumSet, IdleSwitchesCoverEveryAnimationAndNeverRepeatOne) {
    set.Setup(Standings());
    h.StepSeconds(1.0f);
    Podium& p = *set.podiums[0];
    engine::Animator& animator = *p.animator;
    int counts[4] = {};
    int previous = p.lastAnimation(), switches = 0;
    float interval = p.timeToChange();
    for (int frame = 0; frame < 60 * 200; ++frame) { // 200 s: some fifty switches
        h.Step();
        // Every switch draws a new interval: that tells a switch even to the same animation.
        if (p.timeToChange() == interval) continue;
        interval = p.timeToChange();
        const int now = p.lastAnimation();
        EXPECT_NE(now, previous) << "switch " << switches;
        ASSERT_GE(now, 0);
        ASSERT_LT(now, 4);
        ++counts[now];
        ++switches;
        EXPECT_EQ(animator.GetInteger("random"), now);
        EXPECT_TRUE(animator.GetBool("doNeutral"));
        EXPECT_GE(p.timeToChange(), 3.0f);
        EXPECT_LE(p.timeToChange(), 5.0f);
        previous = now;
    }
    EXPECT_GT(switches, 35);
    for (int k = 0; k < 4; ++k) EXPECT_GT(counts[k], 0) << k;
}

} // namespace
