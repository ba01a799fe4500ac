// The result card of a level played alone (the level selector's way in): it opens when the
// level ends, with stars or the lose icon, and its buttons wake only after their pop-in.
#include "GameSession.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/core/LevelStage.h"

namespace {

using namespace endgametest;

// Plays one level alone to a chosen arrival place and checks the card that follows: its icons,
// stars, buttons and the ways out of it. PlayAlone() starts the level, finishes the round in a
// given order and returns once the card shows, so the waits in the tests count from about that
// moment. The card's animations run over time, so a check made too early sees stars at scale 0 and
// buttons that ignore clicks.
class ResultCard : public ::testing::Test {
protected:
    engine::Harness h;
    GameSession game{h};
    UI::PanelGameOver& Card() const { return *game.Hud().panelGameOver; }
    float StarScale(int i) const { return Card().starsList[i]->transform().localScale().x; }

    /// Level 2 played alone, the player arriving at `place` (0 = first).
    void PlayAlone(int place) {
        game.Director().StartGameAtLevel(2);
        std::vector<int> order;
        // Lists the opponents by id, starting at 1 because 0 is the player. With four players and
        // place 2, {1, 2, 3} becomes {1, 2, 0, 3}; place can be at most the number of opponents.
        for (int id = 1; id < static_cast<int>(game.Director().GetCurrentScore().size()); ++id) order.push_back(id);
        order.insert(order.begin() + place, 0);
        game.FinishRound(order);
        // A fatal failure inside FinishRound() returns only from there, so it has to be checked
        // here.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(h.StepUntil([&] { return Card().isShowing; }, 2.0f));
    }
};

TEST_F(ResultCard, AWinShowsItsStarsOneByOneAndConfettiAndWakesItsButtonsLast) {
    PlayAlone(0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(game.Ranking().gameObject().activeSelf()) << "no podiums for a level alone";
    EXPECT_TRUE(Card().winIcon->gameObject().activeSelf());
    EXPECT_FALSE(Card().loseIcon->gameObject().activeSelf());
    EXPECT_FALSE(Card().retryButton->gameObject().activeSelf());
    EXPECT_EQ(Card().finalScore.value(), "Score: " + std::to_string(game.Director().PlayerScore()));
    EXPECT_TRUE(Card().confetiVFX->isPlaying());
    // Stars pop in at 0.5 s, 1 s and 1.5 s (0.2 s each); the buttons after 1.9 s and 2 s.
    const double opened = h.clock().RealSeconds();
    for (int i = 0; i < 3; ++i) {
        const double pop = 0.5 * (i + 1);
        // Waits are measured from the opening, so small overruns don't add up. For the second star
        // this stops at 0.95 s, where its scale must still be 0; 0.3 s later, at 1.25 s, its
        // pop-in from 1 s to 1.2 s is over.
        h.StepUntil([&] { return h.clock().RealSeconds() - opened >= pop - 0.05; }, 2.0f);
        EXPECT_FLOAT_EQ(StarScale(i), 0.0f) << i;
        h.StepSeconds(0.3f);
        EXPECT_FLOAT_EQ(StarScale(i), 1.0f) << i;
    }
    // The last star check ends at about 1.75 s, just before the first button wakes.
    EXPECT_FALSE(Card().homeButton->interactable);
    game.Click(*Card().homeButton); // before its pop-in: nothing
    EXPECT_TRUE(Card().isShowing);
    h.StepSeconds(0.8f);
    EXPECT_TRUE(Card().homeButton->interactable);
    EXPECT_TRUE(Card().nextLevelButton->interactable);
}

TEST_F(ResultCard, ALossShowsTheLoseIconAndTheRetryButtonWithoutStars) {
    PlayAlone(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Card().winIcon->gameObject().activeSelf());
    EXPECT_TRUE(Card().loseIcon->gameObject().activeSelf());
    EXPECT_TRUE(Card().retryButton->gameObject().activeSelf());
    // Well past 1.7 s, when a third star would be full size, so a scale of 0 means no star came
    // and not that it is still due.
    h.StepSeconds(2.5f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(StarScale(i), 0.0f);
    EXPECT_FALSE(Card().confetiVFX->isPlaying());
    EXPECT_TRUE(Card().retryButton->interactable);

    // Retry plays the same level alone again, from its countdown.
    const int level = game.Director().CurrentLevel();
    game.Click(*Card().retryButton);
    ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::CountDown; }, 1.0f));
    EXPECT_EQ(game.Director().CurrentLevel(), level);
    EXPECT_TRUE(game.Director().singleLevel());
    EXPECT_EQ(game.Director().PlayerScore(), 0);
    h.StepSeconds(0.6f);
    EXPECT_FALSE(Card().gameObject().activeSelf());
}

TEST_F(ResultCard, StarsCountTheArrivalPlace) {
    for (int place = 0; place < 4; ++place) {
        SCOPED_TRACE(place);
        PlayAlone(place);
        ASSERT_FALSE(HasFatalFailure());
        // Places 0, 1, 2 and 3 give 3, 2, 1 and 0 stars.
        EXPECT_EQ(game.Director().PlayerStars(), place < 3 ? 3 - place : 0);
        // Leaves the card and the level so that the next place starts from the menu.
        game.Hud().panelGameOver->ReturnHome();
        h.StepSeconds(0.5f);
    }
}

TEST_F(ResultCard, HomeShowsTheMainMenuAtOnceWithTheLevelGone) {
    PlayAlone(1);
    ASSERT_FALSE(HasFatalFailure());
    // Lets the home button wake first; a click before that does nothing.
    h.StepSeconds(2.5f);
    game.Click(*Card().homeButton);
    EXPECT_TRUE(game.Menu().panelMenu->isShowing);
    EXPECT_EQ(game.Director().GameState(), State::Menu);
    EXPECT_EQ(game.Director().CurrentLevelStage(), nullptr);
    // Checks the parents too: an active podium under an inactive ranking set would not show.
    EXPECT_TRUE(game.Ranking().menuPodium->gameObject().activeInHierarchy());
    h.StepSeconds(2.0f);
    EXPECT_TRUE(game.Menu().panelMenu->isShowing) << "the menu shows once, nothing hides it";
}

TEST_F(ResultCard, OnTheTutorialLevelAMessageReplacesTheStars) {
    // This makes StartGame() choose level 0.
    PlayerManager::instance->tutorialCompleted = false;
    game.Director().StartGame(); // the tutorial level
    ASSERT_EQ(game.Director().CurrentLevel(), 0);
    for (const auto& [stars, text] : {std::pair{1, "Tutorial Completed!"}, std::pair{0, "Try Again!"}}) {
        // Fills the card directly, with no round played: one star stands for a completed tutorial
        // and none for a failed one.
        Card().Setup(stars);
        EXPECT_EQ(Card().tutorialText.value(), text);
        EXPECT_TRUE(Card().tutorialText.activeSelf());
        EXPECT_FALSE(Card().starsContainer->activeSelf());
    }
}

} // namespace
