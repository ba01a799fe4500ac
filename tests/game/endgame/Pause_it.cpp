// The pause of a level as the player meets it: the HUD's pause button opens the pause panel and
// stops the game clock; its three buttons resume, retry and go home; the window losing focus
// in the middle of a throw pauses the same way, and nothing moves until the player resumes.
#include "GameSession.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/characters/PlayerController.h"
#include "game/core/LevelStage.h"
#include "game/ui/PauseControl.h"

namespace {

using namespace endgametest;

// Clicks the real HUD and panel buttons, or sends the window's focus notice, on a fully built
// game, then reads the result from the pause panel, the engine's time scale and the director. Most
// tests first call Play() to reach a running round; Throw() adds a creature in flight. Stepping
// the harness keeps real time running while a time scale of 0 holds game time, so the tests can
// step through a pause and see what stays still.
class Pause : public ::testing::Test {
protected:
    engine::Harness h;
    // Built from h, so h must stay declared above it: members are constructed in declaration order
    // and destroyed in reverse.
    GameSession game{h};

    UI::PanelPause& Panel() const { return *game.Hud().panelPause; }
    const UITools::FlexibleUIButton& PauseButton() const {
        return *game.Hud().topContainer->transform().Find("PauseButton")->gameObject().GetComponent<
            UITools::FlexibleUIButton>();
    }
    // The path is relative to the panel: "RetryButton" is looked up as "Card/RetryButton".
    const UITools::FlexibleUIButton& PanelButton(const char* name) const {
        return *Panel().transform().Find(std::string("Card/") + name)->gameObject().GetComponent<
            UITools::FlexibleUIButton>();
    }
    /// A round in play, a few seconds in.
    void Play() {
        game.Director().StartGame();
        // The limit leaves room for the countdown before the round. A failed ASSERT returns from
        // Play() alone, which is why callers check HasFatalFailure() before going on.
        ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::Game; }, 6.0f));
        h.StepSeconds(1.0f);
    }
    /// The player's creature launched forward at half force.
    Kwimbo::PlayerController& Throw() {
        Kwimbo::PlayerController& player = *game.Director().player;
        // EXPECT and not ASSERT, because ASSERT needs a function returning void and this one
        // returns the player.
        EXPECT_TRUE(h.StepUntil([&] { return player.CanShot(); }, 3.0f));
        // The aim comes first, half force along +z; ThrowKwimbo() takes no arguments and launches
        // with it.
        player.SetInput({0.5f, {0, 0, 1}});
        player.ThrowKwimbo();
        h.StepSeconds(0.15f); // in flight
        return player;
    }
};

TEST_F(Pause, ThePauseButtonStopsTheGameClockUnderThePausePanel) {
    Play();
    ASSERT_FALSE(HasFatalFailure());
    const float timer = game.Director().LevelTimer();
    game.Click(PauseButton());
    EXPECT_TRUE(Panel().isShowing);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Read after the click, so the frame spent on the click is already counted and the later
    // comparison can be exact.
    const double gameTime = h.world().time().time;
    h.StepSeconds(3.0f);
    EXPECT_EQ(h.world().time().time, gameTime) << "no frame runs game time";
    // The first reading predates the click, and one 60 Hz frame still counts down before the clock
    // stops: a timer at 50 s stays at about 49.983 s through the 3 s pause.
    EXPECT_FLOAT_EQ(game.Director().LevelTimer(), timer - 1.0f / 60.0f) << "the round timer waits";
    EXPECT_NEAR(Panel().panel->alpha(), 1.0f, 1e-4f) << "the panel itself fades in on real time";
}

TEST_F(Pause, ThePauseButtonSavesWhatTheProfileHoldsUnsaved) {
    Play();
    ASSERT_FALSE(HasFatalFailure());
    PlayerManager& profile = *PlayerManager::instance;
    profile.SetCoins(profile.Coins() + 37); // marks the profile for saving
    ASSERT_TRUE(profile.hasToSave);
    game.Click(PauseButton());
    EXPECT_FALSE(profile.hasToSave);
    h.ReopenStore(); // what a restart would read
    // Looks for the raw JSON text, so 137 coins must be stored as "_coins":137 with no space after
    // the colon.
    EXPECT_NE(engine::PlayerPrefs::GetString("PLAYER_DATA").find("\"_coins\":" + std::to_string(profile.Coins())),
              std::string::npos);
}

struct ButtonCase {
    const char* button;
    // Whether the stage afterwards must be a different object from the one before the click.
    bool levelSetUpAgain;
    bool home;
};

TEST_F(Pause, EachPauseButtonDoesWhatItSaysMidRound) {
    const ButtonCase cases[] = {{"ResumeButton", false, false}, {"RetryButton", true, false}, {"HomeButton", false, true}};
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.button);
        Play();
        ASSERT_FALSE(HasFatalFailure());
        // Kept for its address only: Resume must leave the same stage in place, Retry must put
        // another there.
        const LevelStage* stage = game.Director().CurrentLevelStage();
        game.Click(PauseButton());
        ASSERT_TRUE(Panel().isShowing);
        game.Click(PanelButton(c.button));
        h.StepSeconds(c.home ? 2.5f : 1.2f); // past the curtain (and the menu podium's rise)

        EXPECT_FALSE(Panel().gameObject().activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the clock runs again";
        if (c.home) {
            EXPECT_EQ(game.Director().GameState(), State::Menu);
            EXPECT_TRUE(game.Menu().panelMenu->isShowing);
            EXPECT_FALSE(game.Hud().gameObject().activeSelf());
            EXPECT_EQ(game.Director().CurrentLevelStage(), nullptr) << "the level has gone";
        } else {
            EXPECT_EQ(game.Director().GameState(), State::Game);
            EXPECT_TRUE(game.Hud().isShowing);
            EXPECT_NE(game.Director().CurrentLevelStage(), nullptr);
            EXPECT_EQ(game.Director().CurrentLevelStage() != stage, c.levelSetUpAgain);
            // Retry sets the same round up again and does not advance to the next.
            EXPECT_EQ(game.Director().CurrentRound(), 1);
        }
        // Back to the menu for the next case.
        game.Director().ClearLevel();
        // The cases share one session, so each must end in the menu. After HomeButton the level is
        // already gone and the menu already open, so ClearLevel() and this call must also work
        // when repeated.
        game.Menu().ReturnHome();
        h.StepSeconds(0.5f);
    }
}

TEST_F(Pause, RetryDuringTheIntroCountdownStillStartsTheRound) {
    game.Director().StartGame();
    // Play() would wait until the countdown is over; 1.5 s lands inside it.
    h.StepSeconds(1.5f);
    ASSERT_EQ(game.Director().GameState(), State::CountDown);
    game.Click(PauseButton());
    game.Click(PanelButton("RetryButton"));
    h.StepSeconds(1.2f);
    EXPECT_EQ(game.Director().GameState(), State::Game) << "the HUD shows without a countdown to end";
}

TEST_F(Pause, AFocusLossMidThrowPausesAndNothingMovesUntilResume) {
    Play();
    ASSERT_FALSE(HasFatalFailure());
    Kwimbo::PlayerController& player = Throw();
    // Without this check, a creature already at rest would pass the stillness checks below for the
    // wrong reason.
    ASSERT_FALSE(player.CanShot()) << "still rolling";
    engine::Transform& body = player.transform();
    // A copy, while body stays a live reference to the moving transform.
    const engine::Vector3 before = body.position();

    h.world().NotifyPause(true); // the window loses focus
    EXPECT_TRUE(Panel().isShowing);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    h.StepSeconds(2.0f);
    EXPECT_EQ(body.position(), before);
    h.world().NotifyPause(false); // back: the level waits behind the panel
    h.StepSeconds(1.0f);
    EXPECT_EQ(body.position(), before);
    EXPECT_TRUE(Panel().isShowing);

    game.Click(PanelButton("ResumeButton"));
    h.StepSeconds(0.2f);
    EXPECT_GT((body.position() - before).magnitude(), 0.05f) << "the throw goes on";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(Pause, AFocusLossOutsideALevelOpensNoPanel) {
    // No Play() here: the session has started no level, so there is nothing to pause.
    h.world().NotifyPause(true);
    h.Step();
    EXPECT_FALSE(Panel().gameObject().activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    h.world().NotifyPause(false);
}

} // namespace
