// Panel transitions, the curtain and the menu director on the simulated clock, on real UI
// objects (canvas group alpha, curtain image colour).
#include "HudScene.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"
#include "game/ui/PanelTransitions.h"
#include "game/ui/PanelTutorial.h"

#include <gtest/gtest.h>

namespace {

using namespace hudtest;
using UI::PanelTransitions;
using UI::TypeTransitions;

// Fixture for one panel in a world of its own. MakePanel builds the objects and leaves the alpha
// to watch in `group`; a test then calls the panel and steps `h` to move the clock, so every
// expected time is a sum of steps since the call.
class PanelTest : public ::testing::Test {
protected:
    // Put into the world before a test makes its panel, so the tween system is already there when
    // the first fade starts.
    void SetUp() override { h.world().GetOrAddSystem<engine::TweenSystem>(); }

    /// A panel on its own canvas with a canvas group, as the factory builds them.
    PanelTransitions& MakePanel(TypeTransitions open, TypeTransitions close, float fadeTime) {
        engine::RectTransform& canvas = engine::CreateCanvas(h.world(), "Canvas");
        engine::RectTransform& rt = engine::CreateUiObject(h.world(), "Panel", &canvas);
        rt.gameObject().AddComponent<engine::Canvas>();
        // Overwritten by each call, so after several panels `group` reads only the newest one.
        group = &rt.gameObject().AddComponent<engine::CanvasGroup>();
        auto& p = rt.gameObject().AddComponent<PanelTransitions>();
        p.typeOpen = open;
        p.typeClose = close;
        p.FadeTime = fadeTime;
        return p;
    }
    // The panel's own flag, which says nothing about whether its canvas is active.
    bool Active(const PanelTransitions& p) const { return p.gameObject().activeSelf(); }

    engine::Harness h;
    engine::CanvasGroup* group = nullptr;
};

// One row is one Hide call on a shown panel whose FadeTime is 1 s; the times in the table build on
// that second.
struct HideCase {
    const char* name;
    TypeTransitions close;
    bool obligue;
    float delay;
    bool desactiveWhenHide;
    float deactivatesAt; ///< seconds after the call; 0 in the call itself; < 0 never
    // Whether the alpha is already 0 when Hide returns, before any frame has run.
    bool alphaZeroAtOnce;
};

TEST_F(PanelTest, HideDeactivatesWhenEachKindSays) {
    // A fading close adds up delay, fade and 0.1 s: 0.5 + 1.0 + 0.1 = 1.6. With `obligue` the fade
    // is skipped and only the delay counts, hence 0.5. Punch goes in the call itself, despite its
    // 2 s delay and its cleared flag.
    const HideCase cases[] = {
        {"none at once", TypeTransitions::None, false, 0, true, 0, false},
        {"none delayed", TypeTransitions::None, false, 0.5f, true, 0.5f, false},
        {"none ignores the flag", TypeTransitions::None, false, 0, false, 0, false},
        {"fade: after the fade and 0.1 s", TypeTransitions::Fade, false, 0, true, 1.1f, false},
        {"fade delayed", TypeTransitions::Fade, false, 0.5f, true, 1.6f, false},
        {"fade kept active", TypeTransitions::Fade, false, 0, false, -1, false},
        {"obligue at once", TypeTransitions::Fade, true, 0, true, 0, true},
        {"obligue delayed", TypeTransitions::Fade, true, 0.5f, true, 0.5f, true},
        {"obligue kept active", TypeTransitions::Fade, true, 0, false, -1, true},
        {"punch ignores the delay", TypeTransitions::Punch, false, 2.0f, false, 0, true},
    };
    for (const HideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each row, so no alpha or pending deactivation carries over. It opens
        // with None, so Show starts no fade that could mix with the one Hide starts.
        PanelTransitions& p = MakePanel(TypeTransitions::None, c.close, 1.0f);
        p.DesactiveWhenHide = c.desactiveWhenHide;
        p.Show();
        ASSERT_TRUE(p.isShowing);
        p.Hide(c.obligue, c.delay);
        EXPECT_FALSE(p.isShowing);
        // Only a time of exactly 0 means inactive on return; the later times and the negative
        // "never" both expect the panel still active here.
        EXPECT_EQ(Active(p), c.deactivatesAt != 0);
        if (c.alphaZeroAtOnce) { EXPECT_FLOAT_EQ(group->alpha(), 0.0f); }
        if (c.deactivatesAt > 0) {
            // Brackets the moment by 0.05 s on each side: for 1.1 the panel must be active at 1.05
            // and gone at 1.15.
            h.StepSeconds(c.deactivatesAt - 0.05f);
            EXPECT_TRUE(Active(p));
            h.StepSeconds(0.1f);
            EXPECT_FALSE(Active(p));
        } else if (c.deactivatesAt < 0) {
            // Longer than the latest deactivation in the table, 1.6 s.
            h.StepSeconds(3.0f);
            EXPECT_TRUE(Active(p));
        }
        // Checked after the waiting, so it also covers the panels that stay active: they end
        // transparent but present.
        if (c.close == TypeTransitions::Fade) { EXPECT_FLOAT_EQ(group->alpha(), 0.0f); }
    }
}

TEST_F(PanelTest, FadeOutRunsOverFadeTime) {
    PanelTransitions& p = MakePanel(TypeTransitions::None, TypeTransitions::Fade, 1.0f);
    p.Show();
    p.Hide();
    // Halfway through the fade. The wide bounds ask only that it is under way and leave the easing
    // curve open.
    h.StepSeconds(0.5f);
    EXPECT_GT(group->alpha(), 0.05f);
    EXPECT_LT(group->alpha(), 0.95f);
    // 1.05 s in total, between the fade's end at 1.0 and the deactivation at 1.1.
    h.StepSeconds(0.55f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_TRUE(Active(p)) << "deactivated only 0.1 s after the fade";
}

TEST_F(PanelTest, ShowWithNoneKeepsTheAlphaAFadeLeft) {
    PanelTransitions& p = MakePanel(TypeTransitions::None, TypeTransitions::Fade, 0.2f);
    p.Show();
    p.Hide(true);
    ASSERT_FALSE(Active(p));
    p.Show();
    EXPECT_TRUE(Active(p));
    // Longer than the 0.2 s FadeTime, so a fade-in started by mistake would have shown by now.
    h.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(PanelTest, FadeInStartsAfterTheDelay) {
    PanelTransitions& p = MakePanel(TypeTransitions::Fade, TypeTransitions::None, 1.0f);
    p.gameObject().SetActive(false);
    p.Show(0.5f);
    // Show activates the panel in the call even with a delay; alpha 0 keeps it invisible until the
    // fade starts.
    EXPECT_TRUE(Active(p));
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    h.StepSeconds(0.45f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    // 1.55 s in total, just past the delay of 0.5 and the fade of 1.0.
    h.StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(PanelTest, PunchFadesInAtHalfTimeAndSwingsTheScaleBack) {
    PanelTransitions& p = MakePanel(TypeTransitions::Punch, TypeTransitions::None, 1.0f);
    p.Show();
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    float maxScale = 1;
    // 25 frames of 0.02 s make 0.5 s, half of FadeTime. The scale is sampled every frame because
    // its peak lies somewhere inside the swing.
    for (int i = 0; i < 25; ++i) {
        h.Step(0.02f);
        maxScale = std::max(maxScale, p.transform().localScale().x);
    }
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_GT(maxScale, 1.05f);
    EXPECT_LE(maxScale, 1.1001f);
    h.StepSeconds(0.6f);
    EXPECT_NEAR(p.transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(PanelTest, ShowWithHideCountsTheHideFromTheCall) {
    PanelTransitions& p = MakePanel(TypeTransitions::Fade, TypeTransitions::None, 0.2f);
    p.gameObject().SetActive(false);
    // The hide is due at 2.0 and the fade-in runs from 1.0 to 1.2, both from the call. The checks
    // fall at 0.95, 1.25 and 2.05; a hide counted from the delayed show would come only at 3.0.
    p.ShowWithHide(2.0f, 1.0f);
    h.StepSeconds(0.95f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    h.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(Active(p));
    h.StepSeconds(0.8f);
    EXPECT_FALSE(Active(p));
    EXPECT_FALSE(p.isShowing);
}

TEST_F(PanelTest, AShowBeforeAPendingDeactivationKeepsThePanel) {
    PanelTransitions& p = MakePanel(TypeTransitions::Fade, TypeTransitions::Fade, 0.3f);
    p.Show();
    h.StepSeconds(0.5f);
    p.Hide();
    h.StepSeconds(0.35f); // faded out, deactivation still pending
    p.Show();
    h.StepSeconds(1.0f);
    EXPECT_TRUE(Active(p));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(PanelTest, ASecondFadeOutIsNotCutShortByTheFirstOnesDeactivation) {
    // Show, hide, show, hide inside one fade: the first hide's deactivation must not land in
    // the middle of the second fade.
    PanelTransitions& p = MakePanel(TypeTransitions::Fade, TypeTransitions::Fade, 0.3f);
    p.Show();
    h.StepSeconds(0.5f);
    p.Hide(); // would deactivate at 0.4 s
    h.StepSeconds(0.1f);
    p.Show();
    h.StepSeconds(0.1f);
    p.Hide(); // deactivates 0.4 s from here
    h.StepSeconds(0.25f); // past the first hide's 0.4 s, the second fade still running
    EXPECT_TRUE(Active(p));
    EXPECT_GT(group->alpha(), 0.0f);
    // 0.45 s after the second hide, past its own 0.4 s.
    h.StepSeconds(0.2f);
    EXPECT_FALSE(Active(p));
}

TEST_F(PanelTest, AnUnscaledPanelShowsAndHidesWhileTheGameClockIsStopped) {
    PanelTransitions& p = MakePanel(TypeTransitions::Fade, TypeTransitions::Fade, 0.3f);
    p.unscaledTime = true;
    // Stops scaled time before Show, so only a panel running on unscaled time can finish its fades
    // below.
    engine::Time::SetTimeScale(0);
    p.Show();
    h.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    p.Hide();
    h.StepSeconds(0.5f);
    EXPECT_FALSE(Active(p));
    // The scale is set through a static call, not on this test's harness, so it is put back here.
    engine::Time::SetTimeScale(1);
}

// --- the curtain ---------------------------------------------------------------------------------

class CurtainTest : public PanelTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as it adds the tween system to the world.
        PanelTest::SetUp();
        engine::RectTransform& canvas = engine::CreateCanvas(h.world(), "CanvasFade");
        engine::RectTransform& rt = engine::CreateUiObject(h.world(), "PanelFade", &canvas);
        image = &rt.gameObject().AddComponent<engine::Image>();
        // Three different colour values, so a fade that wrote more than the alpha would be
        // noticed; alpha 0 is the uncovered state.
        image->SetColor({0.1f, 0.2f, 0.3f, 0});
        fade = &rt.gameObject().AddComponent<UI::PanelFade>();
        fade->backImage = image;
    }
    engine::Image* image = nullptr;
    UI::PanelFade* fade = nullptr;
};

TEST_F(CurtainTest, CoversCallsBackWhileCoveredAndUncovers) {
    float alphaAtCall = -1;
    int calls = 0;
    // The duration is that of one half: covering until 0.5 s, the callback there, uncovering until
    // 1.0 s. The checks fall at 0.25, 0.55 and 1.05.
    fade->DoFade(0.5f, [&] {
        // Read inside the callback, since the curtain may already be opening by the next check.
        alphaAtCall = image->color().a;
        ++calls;
    });
    h.StepSeconds(0.25f);
    EXPECT_GT(image->color().a, 0.0f);
    EXPECT_LT(image->color().a, 1.0f);
    EXPECT_EQ(calls, 0);
    h.StepSeconds(0.3f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(alphaAtCall, 1.0f);
    h.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    EXPECT_FLOAT_EQ(fade->alpha, 0.0f);
    EXPECT_FLOAT_EQ(image->color().r, 0.1f) << "only the alpha is animated";
    EXPECT_EQ(calls, 1);
}

TEST_F(CurtainTest, WithoutCallbackLastsTwiceTheDuration) {
    fade->DoFade(0.5f);
    float peak = 0, peakAt = 0, t = 0;
    while (t < 0.95f) {
        h.Step(0.01f);
        t += 0.01f;
        // The strict comparison keeps the first frame that reached the peak, so staying at 1 would
        // not move `peakAt`.
        if (image->color().a > peak) peak = image->color().a, peakAt = t;
    }
    EXPECT_FLOAT_EQ(peak, 1.0f);
    EXPECT_NEAR(peakAt, 0.5f, 0.015f);
    EXPECT_GT(image->color().a, 0.0f);
    // Carries the time just past 1.0 s, twice the duration.
    h.StepSeconds(0.07f);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
}

TEST_F(CurtainTest, ADestroyedCurtainNeverCallsBack) {
    bool called = false;
    fade->DoFade(0.2f, [&] { called = true; });
    // Destroyed 0.05 s into a cover of 0.2 s, while the callback is still pending.
    h.Step(0.05f);
    h.world().Destroy(fade->gameObject());
    h.StepSeconds(1.0f);
    EXPECT_FALSE(called);
}

// --- the menu director -----------------------------------------------------------------------

class DirectorTest : public ::testing::Test {
protected:
    // The screen profile is set statically and would outlive the test that changed it.
    void TearDown() override { (void)engine::Screen::UseProfile("desktop"); }
    engine::Harness h;
};

TEST_F(DirectorTest, AtCreationHidesThePanelsAndFitsTheScalerToTheScreen) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        // A world for each device, so the second director is created afresh and not beside the
        // first.
        engine::Harness local;
        ASSERT_TRUE(engine::Screen::UseProfile(device));
        // The profile must be stored before the scene is built, because the panels take their
        // coins from it at creation.
        StoreProfile(true, 321);
        HudScene scene(local.world());
        UI::MenuDirector& d = *scene.ui.director;
        EXPECT_EQ(UI::MenuDirector::instance, &d);
        local.StepSeconds(0.5f); // the menu closes with a fade
        EXPECT_FALSE(d.panelMenu->gameObject().activeSelf());
        EXPECT_FALSE(d.panelGame->gameObject().activeSelf());
        EXPECT_FALSE(d.panelTutorial->gameObject().activeSelf());
        EXPECT_EQ(scene.ui.panelMenu->goldText, "321") << "set up with the coins";
        // The expected match follows the game's own ratio flag, not the device name: the test asks
        // that scaler and flag agree.
        const bool normal = GameManager::instance->isNormalRatio;
        EXPECT_FLOAT_EQ(d.canvasScaler->matchWidthOrHeight(), normal ? 1.0f : 0.0f);
    }
}

TEST_F(DirectorTest, ASecondDirectorLeavesTheFirst) {
    StoreProfile(true);
    HudScene scene(h.world());
    UI::MenuDirector* first = UI::MenuDirector::instance;
    ASSERT_EQ(first, scene.ui.director);
    engine::GameObject& other = h.world().CreateObject("Other");
    other.AddComponent<UI::MenuDirector>();
    EXPECT_EQ(UI::MenuDirector::instance, first);
    // Removing the second director must not clear the shared `instance`, which still belongs to
    // the first.
    h.world().Destroy(other);
    h.Step();
    EXPECT_EQ(UI::MenuDirector::instance, first);
}

TEST_F(DirectorTest, SwitchesBetweenMenuAndHud) {
    StoreProfile(true);
    HudScene scene(h.world());
    UI::MenuDirector& d = *scene.ui.director;
    // No frame runs before the checks: state and panels have to change within the call.
    d.ReturnHome();
    EXPECT_EQ(scene.director->GameState(), Structs::GameState::Menu);
    EXPECT_TRUE(d.panelMenu->gameObject().activeSelf());
    EXPECT_FALSE(d.panelGame->gameObject().activeSelf());
    d.StartGame();
    h.StepSeconds(0.5f);
    EXPECT_FALSE(d.panelMenu->gameObject().activeSelf()) << "the menu fades out, then goes";
    EXPECT_TRUE(d.panelGame->gameObject().activeSelf());
    // Both HUD containers are hidden in the call, again without a step.
    d.GameOver();
    EXPECT_FALSE(scene.hud().topContainer->gameObject().activeSelf());
    EXPECT_FALSE(scene.hud().centerContainer->gameObject().activeSelf());
}

} // namespace
