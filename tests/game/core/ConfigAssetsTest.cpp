/*
 * Checks the game's configuration readers, the component that holds their results, and two small
 * value types, the color gradient and the score. Parameters and levels are read both from the
 * shipped assets, whose values must fit together, and from broken text, which must fail with a
 * message that locates the error. The gradient and score tests need no world or assets, while the
 * component test runs inside a harness.
 */
#include "game/core/ConfigAssets.h"

#include "engine/app/Harness.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/core/GameInfoManager.h"
#include "game/core/GameScore.h"

#include <gtest/gtest.h>

namespace {

using namespace Pobbin::Game;

TEST(GameplayParamsTest, DefaultsDragDistance300AndNoOpponents) {
    const GameplayParams p;
    EXPECT_FLOAT_EQ(p.dragDistance, 300.0f);
    EXPECT_TRUE(p.aiConfigurations.empty());
    // With zero rounds no level can be drawn, so StartGame on bare defaults stays in the menu.
    EXPECT_EQ(p.maxRoundsPerGame, 0);
    EXPECT_TRUE(p.playersIcons.empty());
}

TEST(ConfigAssetsTest, TheShippedAssetsReadWithEveryField) {
    GameplayParams p;
    ASSERT_TRUE(LoadGameplayParams("GameplayParams", p));
    EXPECT_EQ(p.aiConfigurations.size(), 3u);
    EXPECT_EQ(p.aiConfigurations[0].aiName, "Pobbin.Game.AI.KwimboPlannerAI");
    EXPECT_EQ(p.aiConfigurations[2].difficulty, "hard");
    // Stops the test here on a wrong size, because elements 0 and 2 are read next.
    ASSERT_EQ(p.aiDifficulties.size(), 3u);
    EXPECT_EQ(p.aiDifficulties[2].name, "hard");
    EXPECT_GT(p.aiDifficulties[2].candidates, p.aiDifficulties[0].candidates);
    EXPECT_GE(p.maxRoundsPerGame, 4);
    EXPECT_EQ(p.endRoundPoints.size(), 4u);
    // The player takes one icon and each opponent a different one, so three opponents need at
    // least four. Names need only cover the opponents, since the player is "You".
    EXPECT_GT(p.playersIcons.size(), p.aiConfigurations.size());
    EXPECT_EQ(p.playersIcons.size(), p.playersSkins.size());
    EXPECT_GE(p.aiNames.size(), p.aiConfigurations.size());
    EXPECT_EQ(p.countDownGradient.colorKeys.size(), 3u);
    EXPECT_GT(p.maxShootForce, 0);
    EXPECT_GE(p.bigTrampolineThreshold, 10);

    LevelProgression l;
    ASSERT_TRUE(LoadLevelProgression("LevelProgression", l));
    ASSERT_GE(l.levels.size(), 7u);
    EXPECT_EQ(l.levels[0].levelName, "Tutorial");
    for (const auto& level : l.levels) {
        // The first arrival cuts the timer down to forcedTimeLimit, which shortens a round only if
        // the full limit is larger.
        EXPECT_GT(level.timeLimit, level.forcedTimeLimit) << level.levelName;
        EXPECT_GE(level.coupsEarned, 0);
    }
    EXPECT_TRUE(UnknownGameplayParamsKeys(*engine::Resources::TryLoadText("GameplayParams")).empty());
}

TEST(ConfigAssetsTest, BrokenTextNamesTheFileAndChangesNothing) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{\"maxRoundsPerGame\": 4,,}", "GameplayParams.json: "},
        {R"({"maxRoundsPerGame": 4, "endRoundPoints": [1, "two"]})", "endRoundPoints[1]"},
        {R"({"aiConfigurations": [{"aiName": 5}]})", "aiConfigurations[0].aiName"},
    };
    for (const Case& c : cases) {
        GameplayParams p;
        ConfigLoadResult r = ReadGameplayParams(c.text, "content/GameplayParams.json", p);
        EXPECT_FALSE(r) << c.text;
        EXPECT_NE(r.error.find("content/GameplayParams.json: "), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
        // In the second case the valid 4 stands before the bad element, so a 0 here shows that
        // values read before the error are dropped too.
        EXPECT_EQ(p.maxRoundsPerGame, 0) << "nothing applied from a broken asset";
    }
    LevelProgression l;
    EXPECT_FALSE(LoadLevelProgression("NoSuchAsset", l));

    const auto unknown = UnknownGameplayParamsKeys(
        R"({"maxRounds": 3, "countDownGradient": {"colorKeys": [{"time": 0, "red": 1}]}})");
    // The comparison is exact, so order counts: nested keys come before top-level ones. The known
    // key "time" is not listed.
    EXPECT_EQ(unknown, (std::vector<std::string>{"countDownGradient.colorKeys[0]: red", "(top): maxRounds"}));
}

TEST(ConfigAssetsTest, GameInfoManagerLoadsBothAssetsAndADuplicateRemovesItself) {
    engine::Harness h;
    auto& first = h.world().CreateObject("Info").AddComponent<GameInfoManager>();
    EXPECT_EQ(GameInfoManager::instance, &first);
    EXPECT_EQ(first.gameplayParams.aiConfigurations.size(), 3u);
    EXPECT_FALSE(first.levelProgression.levels.empty());
    auto& second = h.world().CreateObject("Info2").AddComponent<GameInfoManager>();
    // The duplicate is gone after this step, so its reference must not be used below.
    h.Step();
    EXPECT_EQ(GameInfoManager::instance, &first);
    EXPECT_EQ(h.world().FindObjectOfType<GameInfoManager>(), &first);
    (void)second;
}

TEST(ColorGradientTest, EvaluatesKeysAndBetween) {
    ColorGradient g;
    EXPECT_FLOAT_EQ(g.Evaluate(0.5f).r, 1.0f) << "no keys reads white";
    g.colorKeys = {{0.0f, 1, 1, 1, 1}, {0.5f, 1, 0, 0, 1}, {1.0f, 0, 0, 1, 1}};
    EXPECT_FLOAT_EQ(g.Evaluate(-1).g, 1.0f);
    // 0.25 lies halfway between the keys at 0 and 0.5, so green is halfway from 1 to 0. Times
    // outside the keys take the nearest end key.
    EXPECT_FLOAT_EQ(g.Evaluate(0.25f).g, 0.5f);
    EXPECT_FLOAT_EQ(g.Evaluate(0.5f).g, 0.0f);
    EXPECT_FLOAT_EQ(g.Evaluate(1.0f).b, 1.0f);
    EXPECT_FLOAT_EQ(g.Evaluate(2.0f).b, 1.0f);
}

TEST(GameScoreTest, RankingOrderMorePointsThenLessTime) {
    const KwimboData you(0, "You", "i", "m");
    const GameScore a(you, 10, 30), b(you, 10, 20), c(you, 12, 90);
    EXPECT_TRUE(b > a) << "equal points: less time ranks above";
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(c > b);
    // A score must not rank above or below itself, as sorting needs a strict order.
    EXPECT_FALSE(a > a);
    EXPECT_FALSE(a < a);
    // Points and times add up: 10 + 5 = 15 and 30 + 4 = 34.
    const GameScore sum = a + GameScore(KwimboData(3, "X", "", ""), 5, 4, true);
    EXPECT_EQ(sum.playerData.KwimboId, 0) << "the left side's identity";
    EXPECT_EQ(sum.points, 15);
    EXPECT_FLOAT_EQ(sum.time, 34);
    EXPECT_TRUE(sum.reachedGoal);
    EXPECT_EQ(a.Incremented().points, 11);
    GameScore r = sum;
    r.ResetScore();
    EXPECT_EQ(r.points, 0);
    EXPECT_FALSE(r.reachedGoal);
    EXPECT_EQ(r.playerData.kwimboName, "You");
}

} // namespace
