// The HUD on its real UI: the input surface through the UI event system, the countdowns, the
// live ranking, the cursor and the goal on the hub, and the layout after a resize.
#include "HudScene.h"
#include "game/characters/KwimboSkin.h"
#include "game/ui/TextContrast.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace hudtest;
using State = Structs::GameState;

// Builds on the phone fixture: tests feed pointer touches into the UI event system or cast game
// events, step the harness clock, then read the widgets, the recorded hub log and the director's
// state back. Rounds begin through StartRound, so a test that needs the intro over must first step
// until the state is Game.
class HudTest : public PhoneHudTest {
protected:
    void SetUp() override {
        PhoneHudTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the next line would use a scene that may not have been built.
        if (HasFatalFailure()) return;
        // With the AI disabled, the tests stand in for the opponents by casting events under other
        // creatures' ids.
        scene->ai->SetEnabled(false);
    }
    UI::PanelGame& hud() { return scene->hud(); }
    engine::EventSystem& events() { return h.world().GetOrAddSystem<engine::UiSystem>().eventSystem(); }
    /// A normal game's first level, its intro countdown running.
    void StartRound() {
        scene->director->StartGame();
        // This one frame counts towards the intro; tests that probe exact moments subtract it.
        h.Step();
    }
    engine::Text& TextOf(UI::Label& label) { return *label.text.Get(); }
};

// --- the input surface -------------------------------------------------------------------------

struct TouchCase {
    const char* name;
    // Spent in two equal steps, one before the finger's move and one after it.
    float hold;         ///< seconds between press and release
    engine::Vector2 by; ///< the finger's move, pixels
    bool tap;
};

// The cases are scaled from the gameplay parameters, so they keep their meaning when the limits
// are tuned. A move of half the limit on both axes is about 0.71 of it in length and still a tap,
// while a move of exactly the limit is not: the distance must be strictly below it.
TEST_F(HudTest, ATouchIsATapOnlyWhenShortAndSmallAndTheTapComesFirst) {
    StartRound();
    const float d = scene->info->gameplayParams.tapMaxDistance;
    const float t = scene->info->gameplayParams.tapMaxTime;
    ASSERT_GT(d, 0);
    ASSERT_GT(t, 0);
    const TouchCase cases[] = {
        {"short, on the spot", t * 0.5f, {0, 0}, true},
        {"short, a small move", t * 0.5f, {d * 0.5f, d * 0.5f}, true},
        {"long, on the spot", t * 2.0f, {0, 0}, false},
        {"short, moved exactly the limit", t * 0.5f, {d, 0}, false},
        {"short, dragged far", t * 0.5f, {0, d * 4}, false},
    };
    const engine::Vector2 start{540, 700};
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        HubRecorder hub;
        events().PointerDown(0, start);
        h.Step(c.hold * 0.5f);
        events().PointerMove(0, start + c.by);
        h.Step(c.hold * 0.5f);
        events().PointerUp(0, start + c.by);
        ASSERT_FALSE(hub.log.empty());
        EXPECT_EQ(hub.log.front(), "press");
        EXPECT_EQ(hub.log.back(), "release");
        const auto tap = std::find(hub.log.begin(), hub.log.end(), "tap");
        EXPECT_EQ(tap != hub.log.end(), c.tap);
        // The release is the last entry, so the tap has to be the last but one. The guard on c.tap
        // matters, since without a tap the iterator is end() and must not be advanced.
        if (c.tap) { EXPECT_EQ(tap + 1, hub.log.end() - 1) << "the tap just before the release"; }
        // Only the far drag, at four times the limit, is long enough to demand a drag event;
        // whether the move of exactly the limit reports one is left open.
        if (c.by.magnitude() > d * 2) {
            EXPECT_NE(std::find(hub.log.begin(), hub.log.end(), "drag"), hub.log.end());
        }
        h.StepSeconds(0.3f);
    }
}

TEST_F(HudTest, APressOnALabelOrUnderTheCurtainReachesTheSurface) {
    StartRound();
    h.Step();
    engine::Text& level = TextOf(hud().levelText);
    ASSERT_TRUE(level.gameObject().activeInHierarchy());
    scene->ui.panelFade->DoFade(1.0f); // the curtain over everything
    h.StepSeconds(0.5f);
    // One point lies on the label's centre, the other in a corner of the screen away from it, both
    // under the curtain.
    for (engine::Vector2 at : {level.rectTransform()->screenRect().center(), engine::Vector2{5, 5}}) {
        SCOPED_TRACE(at.x);
        // The hit must be the HUD's own object, which means that neither the label nor the curtain
        // takes the ray.
        EXPECT_EQ(events().Raycast(at), &hud().gameObject());
        HubRecorder hub;
        events().PointerDown(0, at);
        h.Step(0.05f);
        events().PointerUp(0, at);
        // Comparing the whole log also proves that a still finger sends no drag between press and
        // release.
        EXPECT_EQ(hub.log, (std::vector<std::string>{"press", "tap", "release"}));
    }
}

TEST_F(HudTest, TheFingerHidesTheCursorAndTheReleaseBringsItBackAsEnabled) {
    StartRound();
    ASSERT_TRUE(h.StepUntil([&] { return scene->director->GameState() == State::Game; }, 6.0f));
    ASSERT_TRUE(scene->CursorShown());
    events().PointerDown(0, {540, 700});
    EXPECT_FALSE(scene->CursorShown());
    // Shown and enabled are separate states: the press hides the cursor but leaves it enabled, and
    // the release uses that to decide whether to show it again.
    EXPECT_TRUE(hud().cursorEnabled());
    h.Step();
    events().PointerUp(0, {540, 700});
    EXPECT_TRUE(scene->CursorShown());
}

// --- countdowns ----------------------------------------------------------------------------------

TEST_F(HudTest, IntroCountsThreeTwoOneRollTiltedThenPlayStartsWithTheCursor) {
    StartRound();
    EXPECT_EQ(scene->director->GameState(), State::CountDown);
    EXPECT_FALSE(scene->CursorShown());
    engine::Text& label = TextOf(hud().roundCountDown);
    EXPECT_FLOAT_EQ(label.transform().localScale().x, 0.0f);
    struct Probe {
        float at;
        const char* text;
        float tilt;
    };
    // Times count from the start of the round and lie 0.8 s apart, one probe per text. The tilt
    // drops by 10 degrees per number, and 999 marks a text whose tilt is not checked.
    const Probe probes[] = {{1.3f, "3", 5}, {2.1f, "2", -5}, {2.9f, "1", -15}, {3.7f, "Roll!", 999}};
    float elapsed = 1.0f / 60; // StartRound's frame
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.text);
        // Steps only the remainder: 1.3 s less one frame for the first probe, then 0.8 s for each
        // later one.
        h.StepSeconds(p.at - elapsed);
        elapsed = p.at;
        EXPECT_EQ(label.text(), p.text);
        EXPECT_GT(label.transform().localScale().x, 0.5f) << "popped in";
        if (p.tilt != 999) {
            const float z = label.transform().localEulerAngles().z;
            // Euler angles may come back as 0 to 360, so a tilt of -5 read as 355 is folded back
            // to -5 before comparing.
            EXPECT_NEAR(z > 180 ? z - 360 : z, p.tilt, 0.01f);
        }
        EXPECT_EQ(scene->director->GameState(), State::CountDown);
    }
    ASSERT_TRUE(h.StepUntil([&] { return scene->director->GameState() == State::Game; }, 1.0f));
    // This is the harness clock's absolute time, not a difference, so any time the setup takes has
    // to fit into the 0.05 s tolerance too.
    EXPECT_NEAR(h.clock().RealSeconds(), 4.2, 0.05);
    EXPECT_TRUE(scene->CursorShown());
    EXPECT_TRUE(hud().cursorEnabled());
    EXPECT_NEAR(label.transform().localScale().x, 0.0f, 1e-4f);
    EXPECT_FALSE(label.enabled()) << "a label shrunk to nothing is not drawn";
}

TEST_F(HudTest, HidingTheContainersStopsTheIntro) {
    StartRound();
    h.StepSeconds(1.5f);
    hud().HideContainers();
    EXPECT_FALSE(hud().countdownTween().IsActive());
    // Together with the 1.5 s before, this runs well past the 4.2 s at which the intro would have
    // started play, so the state staying at CountDown shows that the start of play depends on the
    // tween.
    h.StepSeconds(5.0f);
    EXPECT_EQ(scene->director->GameState(), State::CountDown);
    EXPECT_FALSE(scene->CursorShown());
    EXPECT_FALSE(hud().topContainer->gameObject().activeSelf());
    EXPECT_FALSE(hud().centerContainer->gameObject().activeSelf());
}

TEST_F(HudTest, TimeCountdownShowsEachNumberInTheGradientThenHides) {
    StartRound();
    hud().HideContainers(); // no intro; the time label stands alone
    // Hiding the containers switched this one off as well, and the time label needs it back on.
    hud().centerContainer->gameObject().SetActive(true);
    auto& level = scene->info->levelProgression.levels[scene->director->CurrentLevel()];
    // Written through a reference into the scene's level data, so that the limit equals the count
    // started below and the gradient runs from 0 at the number 3 to 1 at the number 0.
    level.forcedTimeLimit = 3;
    const ColorGradient& gradient = scene->info->gameplayParams.countDownGradient;
    engine::Text& label = TextOf(hud().timeText);
    const auto* player = scene->director->player.Get();
    ASSERT_TRUE(player && player->kwimboData);
    // A material without a known colour counts as white.
    const engine::Color skin =
        KwimboSkin::Color(player->kwimboData->kwimboMaterial).value_or(engine::Color::white());
    int replaced = 0;
    hud().TimeCountDown(3);
    EXPECT_TRUE(label.gameObject().activeSelf());
    EXPECT_TRUE(hud().timeTextActive);
    for (int n = 3; n >= 0; --n) {
        SCOPED_TRACE(n);
        // Samples fall at 0.3, 1.1, 1.9 and 2.7 s, each while its own number from 3 down to 0 is
        // up.
        h.StepSeconds(n == 3 ? 0.3f : 0.8f);
        EXPECT_EQ(label.text(), std::to_string(n));
        // The gradient's colour, unless it would melt into the player's creature under it.
        const engine::Color want = gradient.Evaluate((3.0f - n) / 3.0f);
        // The wanted colour is sampled at 0, 1/3, 2/3 and 1. Where it is too close to the
        // creature's, the label must differ from it, but the substitute itself is not prescribed.
        if (UI::ColourDistance(want, skin) >= UI::kSameColourDistance) {
            EXPECT_NEAR(label.color().r, want.r, 1e-5f);
            EXPECT_NEAR(label.color().g, want.g, 1e-5f);
            EXPECT_NEAR(label.color().b, want.b, 1e-5f);
        } else {
            ++replaced;
        }
        EXPECT_GE(UI::ColourDistance(label.color(), skin), UI::kSameColourDistance);
    }
    // The yellow creature shares the gradient's middle colours.
    EXPECT_GE(replaced, 1);
    h.StepSeconds(0.6f);
    EXPECT_FALSE(label.gameObject().activeSelf());
    EXPECT_FALSE(hud().timeTextActive);
}

// --- labels, ranking, cursor and goal ----------------------------------------------------------

TEST_F(HudTest, TheTutorialReadsTutorialWithoutTheTopBar) {
    StoreProfile(false);
    // The profile has to be stored first, because loading is what brings the unfinished tutorial
    // into the scene's profile.
    scene->profile->LoadUser();
    ASSERT_FALSE(scene->profile->tutorialCompleted);
    hud().Show(0);
    EXPECT_EQ(TextOf(hud().levelText).text(), "Tutorial");
    EXPECT_FALSE(hud().topContainer->gameObject().activeSelf());
    EXPECT_TRUE(hud().centerContainer->gameObject().activeSelf());
    // Reaching the goal there waits for nobody.
    EventsManager::CastPlayerReachGoal(scene->player->kwimboData->KwimboId);
    EXPECT_FALSE(hud().waitingText.activeSelf());
}

TEST_F(HudTest, RankingRowsFollowTheStandings) {
    // Makes n entries whose scores fall from 40. Only the first has an icon the atlas knows; the
    // others name a missing one to exercise the fallback.
    auto standings = [](int n) {
        std::vector<GameScore> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(KwimboData(i, "P" + std::to_string(i), i == 0 ? "Star" : "NoSuchIcon", ""),
                             40 - i);
        return out;
    };
    const auto& rows = hud().rankItems;
    ASSERT_EQ(rows.size(), static_cast<size_t>(UI::kHudRankingRows));
    // The same panel is updated three times, so rows must switch on as the list grows and off
    // again when it is empty.
    for (int n : {3, 11, 0}) {
        SCOPED_TRACE(n);
        hud().UpdateRanking(standings(n));
        for (size_t i = 0; i < rows.size(); ++i) {
            const UI::RankItem& row = *rows[i].Get();
            const bool shown = static_cast<int>(i) < n;
            EXPECT_EQ(row.gameObject().activeSelf(), shown) << i;
            if (!shown) continue;
            EXPECT_EQ(row.rankPosition->text(), std::to_string(i + 1));
            EXPECT_EQ(row.playerName->text(), "P" + std::to_string(i));
            EXPECT_EQ(row.totalShots->text(), std::to_string(40 - static_cast<int>(i)));
            // An unknown icon name falls back to the "Circle" sprite.
            EXPECT_EQ(row.playerIcon->sprite(), scene->ui.atlas->GetSprite(i == 0 ? "Star" : "Circle"));
        }
    }
}

TEST_F(HudTest, OnlyThePlayersEventsMoveTheCursorAndTheGoal) {
    StartRound();
    ASSERT_TRUE(h.StepUntil([&] { return scene->director->GameState() == State::Game; }, 6.0f));
    const int me = scene->player->kwimboData->KwimboId;
    EventsManager::CastPlayerThrow(me + 1);
    EventsManager::CastPlayerReachGoal(me + 2);
    EXPECT_TRUE(scene->CursorShown());
    EXPECT_FALSE(hud().waitingText.activeSelf());
    EXPECT_FALSE(hud().rankingLayout->gameObject().activeSelf());

    EventsManager::CastPlayerThrow(me);
    EXPECT_FALSE(scene->CursorShown());
    EXPECT_FALSE(hud().cursorEnabled());
    EventsManager::CastPlayerStop(me);
    // A stop does not simply show the cursor; it follows whether the player can shoot at that
    // moment.
    EXPECT_EQ(scene->CursorShown(), scene->player->CanShot());

    EventsManager::CastPlayerReachGoal(me);
    EXPECT_FALSE(scene->CursorShown());
    EXPECT_TRUE(hud().waitingText.activeSelf());
    EXPECT_TRUE(hud().rankingLayout->gameObject().activeInHierarchy());
    // This call toggles: reaching the goal already opened the ranking, so the first call closes it
    // and the second opens it again.
    hud().ShowInGameRanking();
    EXPECT_FALSE(hud().rankingLayout->gameObject().activeSelf());
    hud().ShowInGameRanking();
    EXPECT_TRUE(hud().rankingLayout->gameObject().activeSelf());
}

TEST_F(HudTest, TheRankingButtonTogglesTheRankingAndKeepsItsPressFromTheSurface) {
    StartRound();
    h.Step();
    engine::GameObject* button = h.world().Find("RankingButton");
    ASSERT_NE(button, nullptr);
    const engine::Vector2 at = button->GetComponent<engine::RectTransform>()->screenRect().center();
    ASSERT_FALSE(hud().rankingLayout->gameObject().activeSelf());
    HubRecorder hub;
    events().PointerDown(0, at);
    h.Step();
    events().PointerUp(0, at);
    EXPECT_TRUE(hud().rankingLayout->gameObject().activeSelf());
    // The recorder was listening through both press and release, so an empty log shows that the
    // button kept the whole touch and no throw could start under it.
    EXPECT_TRUE(hub.log.empty());
}

// --- layout ----------------------------------------------------------------------------------

TEST_F(HudTest, AResizeRescalesTheLayoutAndThePointerStillLands) {
    StartRound();
    h.Step();
    engine::RectTransform& level = *TextOf(hud().levelText).rectTransform();
    const engine::Rect before = level.screenRect();
    const int w = engine::Screen::width(), hgt = engine::Screen::height();
    engine::Screen::SetSize(w / 2, hgt / 2);
    // The layout is measured again only after a frame has run at the new size.
    h.Step();
    const engine::Rect after = level.screenRect();
    EXPECT_NEAR(after.width, before.width * 0.5f, 1.0f);
    EXPECT_NEAR(after.height, before.height * 0.5f, 1.0f);
    const engine::Rect safe = engine::Screen::safeArea();
    EXPECT_GE(after.yMax(), 0);
    EXPECT_LE(after.yMax(), safe.yMax() + 0.5f);
    EXPECT_GE(after.xMin(), safe.xMin() - 0.5f);

    // The menu's play button, found where the new layout put it, takes the click.
    scene->ui.director->ReturnHome();
    // Gives the play button time to pop in before its rectangle is read.
    h.StepSeconds(0.6f);
    engine::RectTransform& play =
        *scene->ui.panelMenu->playButton->gameObject().GetComponent<engine::RectTransform>();
    const engine::Vector2 at = play.screenRect().center();
    // Makes sure the point lies within the halved width, so a position left over from the old
    // layout would not pass unnoticed.
    ASSERT_LT(at.x, w / 2.0f);
    events().PointerDown(0, at);
    h.Step();
    events().PointerUp(0, at);
    h.StepSeconds(0.3f);
    EXPECT_GT(scene->ui.panelFade->alpha, 0.0f) << "the play button dropped the curtain";
}

} // namespace
