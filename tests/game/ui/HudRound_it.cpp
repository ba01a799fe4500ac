// A round as a player sees it: the scripted finger presses play on the main menu, the curtain
// falls and lifts, the HUD counts 3, 2, 1, "Roll!" into play, and the level timer reaching its
// forced limit starts the HUD's time countdown.
#include "HudScene.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace hudtest;
using State = Structs::GameState;

class HudRound : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::Screen::UseProfile("notched-phone")); }
    void TearDown() override { (void)engine::Screen::UseProfile("desktop"); }
    engine::Harness h;
};

TEST_F(HudRound, PlayButtonCurtainCountdownGameAndTheFinalCountdown) {
    StoreProfile(true);
    HudScene scene(h.world());
    scene.ai->SetEnabled(false);
    GameDirector& d = *scene.director;
    UI::PanelGame& hud = scene.hud();
    scene.ui.director->ReturnHome();
    h.StepSeconds(0.6f); // the play button has popped in

    // The finger presses the play button where the layout put it.
    const engine::Rect play =
        scene.ui.panelMenu->playButton->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    char script[128];
    std::snprintf(script, sizeof script, "0.0 press %.1f %.1f\n0.1 release %.1f %.1f\n", play.center().x,
                  play.center().y, play.center().x, play.center().y);
    engine::PointerScriptResult parsed = engine::PointerScript::Parse(script);
    ASSERT_TRUE(parsed) << parsed.error;
    h.world().GetOrAddSystem<engine::UiSystem>().PlayScript(std::move(parsed.script));
    const double pressed = h.clock().RealSeconds();

    // Covered after 1 s: the game starts behind the curtain, the menu goes, the HUD shows.
    ASSERT_TRUE(h.StepUntil([&] { return d.GameState() == State::CountDown; }, 2.0f));
    EXPECT_NEAR(h.clock().RealSeconds() - pressed, 1.1, 0.05);
    EXPECT_FLOAT_EQ(scene.ui.panelFade->backImage->color().a, 1.0f);
    EXPECT_TRUE(hud.gameObject().activeSelf());
    EXPECT_EQ(hud.levelText.text->text(), "Round 1/4");
    EXPECT_EQ(hud.scoreText.text->text(), "Score: 0");
    EXPECT_EQ(hud.rankItems.front()->gameObject().activeSelf(), true);
    h.StepSeconds(0.5f);
    EXPECT_FALSE(scene.ui.panelMenu->gameObject().activeSelf());

    const double counting = h.clock().RealSeconds();
    ASSERT_TRUE(h.StepUntil([&] { return d.GameState() == State::Game; }, 6.0f));
    EXPECT_NEAR(h.clock().RealSeconds() - counting, 4.2 - 0.5, 0.05);
    EXPECT_FLOAT_EQ(scene.ui.panelFade->backImage->color().a, 0.0f);
    EXPECT_TRUE(scene.CursorShown());
    EXPECT_FALSE(hud.timeTextActive);

    // An opponent's arrival cuts the timer to the forced limit: the time countdown begins.
    const auto& level = scene.info->levelProgression.levels[d.CurrentLevel()];
    h.StepSeconds(2.0f);
    EventsManager::CastPlayerReachGoal(1);
    ASSERT_FLOAT_EQ(d.LevelTimer(), static_cast<float>(level.forcedTimeLimit));
    h.Step();
    engine::Text& time = *hud.timeText.text.Get();
    EXPECT_TRUE(time.gameObject().activeInHierarchy());
    EXPECT_EQ(time.text(), std::to_string(level.forcedTimeLimit));
    const engine::Color first = scene.info->gameplayParams.countDownGradient.Evaluate(0);
    EXPECT_NEAR(time.color().g, first.g, 1e-5f);
    h.StepSeconds(0.8f);
    EXPECT_EQ(time.text(), std::to_string(level.forcedTimeLimit - 1));
}

} // namespace
