// The first run as a new player meets it, on the game booted as it ships: every step of the
// tutorial driven by a finger on the screen (through the UI's event system), the drag time
// that unlocks the throw, the end of the tutorial level and the normal game after it.
#include "engine/app/Harness.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/characters/PlayerController.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/PlayerManager.h"
#include "game/opponents/AIManager.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/HandTutorial.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelNotifications.h"
#include "game/ui/PanelTutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Pobbin::Game;
using State = Structs::GameState;
using UI::PanelTutorial;

int g_throws = 0;
void CountThrow(int) {
    ++g_throws;
}

class FirstRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Screen::UseProfile("phone"));
        g_throws = 0;
        EventsManager::OnPlayerThrow.Subscribe(&CountThrow);
        RegisterGameScenes(h.world());
        ASSERT_TRUE(h.world().LoadScene(BootSceneName));
        ASSERT_TRUE(h.StepUntil([&] { return MenuReady(h.world()); }, 20.0f));
        ASSERT_FALSE(PlayerManager::instance->tutorialCompleted) << "a fresh data folder";
        ASSERT_TRUE(StartGameBehindCurtain());
        ASSERT_TRUE(h.StepUntil([] { return GameDirector::instance->GameState() == State::Tutorial; }, 3.0f));
        shown = h.clock().RealSeconds();
        tutorial = MenuDirector()->panelTutorial.Get();
        ASSERT_NE(tutorial, nullptr);
        hand = tutorial->handTutorial.Get();
        ASSERT_NE(hand, nullptr);
        box = MenuDirector()->panelNotifications.Get();
        ASSERT_NE(box, nullptr);
    }
    void TearDown() override {
        EventsManager::OnPlayerThrow.Unsubscribe(&CountThrow);
        (void)engine::Screen::UseProfile("desktop");
    }

    static UI::MenuDirector* MenuDirector() { return UI::MenuDirector::instance; }
    static GameDirector& Director() { return *GameDirector::instance; }
    engine::EventSystem& Finger() { return h.world().GetOrAddSystem<engine::UiSystem>().eventSystem(); }

    /// Steps to `seconds` after the tutorial showed, noting every new message the box shows.
    void Until(double seconds) {
        while (h.clock().RealSeconds() < shown + seconds - 1e-6) {
            h.Step();
            const std::string& text = box->notificationText.value();
            if (!text.empty() && (messages.empty() || messages.back() != text)) messages.push_back(text);
        }
    }
    /// A drag of `seconds` from `from` to `to` with a move every `interval` seconds of frames
    /// of 1/60 s (several moves in one frame when the interval is shorter), finger kept down.
    void Drag(engine::Vector2 from, engine::Vector2 to, float seconds, float interval) {
        Finger().PointerDown(0, from);
        h.Step();
        double next = interval;
        double elapsed = 0;
        while (elapsed < seconds - 1e-6) {
            h.Step();
            elapsed += 1.0 / 60.0;
            while (next <= elapsed + 1e-9 && next <= seconds + 1e-9) {
                const float t = static_cast<float>(next / seconds);
                Finger().PointerMove(0, from + (to - from) * t);
                next += interval;
            }
        }
    }
    void Lift(engine::Vector2 at) {
        Finger().PointerUp(0, at);
        h.Step();
    }
    engine::Vector2 Creature() const {
        const engine::Camera* camera = Kwimbo::PlayerController::AimCamera();
        const engine::Vector3 p = camera->WorldToScreenPoint(Director().player->transform().position());
        return {p.x, p.y};
    }
    /// Presses on the creature, pulls 250 px towards the bottom of the screen over 0.3 s and
    /// lets go.
    void Throw() {
        const engine::Vector2 at = Creature();
        Drag(at, at + engine::Vector2(0, -250), 0.3f, 1.0f / 60.0f);
        Lift(at + engine::Vector2(0, -250));
    }

    engine::Harness h;
    double shown = 0;
    PanelTutorial* tutorial = nullptr;
    UI::HandTutorial* hand = nullptr;
    UI::PanelNotifications* box = nullptr;
    std::vector<std::string> messages;
};

TEST_F(FirstRun, EveryStepOfTheTutorialByTheFingerThenANormalGame) {
    EXPECT_TRUE(tutorial->gameObject().activeSelf());
    EXPECT_TRUE(tutorial->tutorialBlock->gameObject().activeSelf());
    EXPECT_EQ(MenuDirector()->panelGame->levelText.value(), "Tutorial");

    // The greeting: two messages 3 s apart, each fully visible after its fade-in. Showing the
    // panel again does not start the greeting again.
    Until(0.5);
    tutorial->Show(0);
    Until(1.6);
    EXPECT_EQ(box->notificationText.value(), PanelTutorial::kGreeting);
    EXPECT_NEAR(box->alpha(), 1.0f, 0.02f) << "a second routine would have restarted the fade";
    Until(4.6);
    EXPECT_EQ(box->notificationText.value(), PanelTutorial::kGoal);
    EXPECT_NEAR(box->alpha(), 1.0f, 0.02f);
    Until(6.9);
    EXPECT_FLOAT_EQ(hand->handAlpha(), 0.0f) << "no hand during the greeting";
    EXPECT_TRUE(tutorial->tutorialBlock->gameObject().activeSelf());

    // The camera gesture: the hand from anchor 0 to anchor 1 with its caption, the block gone.
    Until(7.5);
    EXPECT_GT(hand->handAlpha(), 0.95f);
    EXPECT_EQ(hand->tutorialText.value(), PanelTutorial::kCameraHint);
    EXPECT_FALSE(tutorial->tutorialBlock->gameObject().activeSelf());
    EXPECT_EQ(hand->gestureStart(), tutorial->AnchorPosition(0));
    EXPECT_EQ(hand->gestureEnd(), tutorial->AnchorPosition(1));
    EXPECT_EQ(hand->fingerPosition(), tutorial->AnchorPosition(0));
    Until(8.1);
    EXPECT_LT(hand->fingerPosition().x, tutorial->AnchorPosition(0).x) << "the finger slides";

    // A throw now is refused: still the tutorial, nothing launched. The press hides the hand
    // and empties the caption; the release brings both back.
    const engine::Vector2 at = Creature();
    Drag(at, at + engine::Vector2(0, -250), 0.3f, 1.0f / 60.0f);
    EXPECT_LT(hand->handAlpha(), 0.05f);
    EXPECT_EQ(hand->tutorialText.value(), "");
    Lift(at + engine::Vector2(0, -250));
    EXPECT_EQ(g_throws, 0);
    EXPECT_EQ(Director().GameState(), State::Tutorial);
    EXPECT_FALSE(Director().player->CanShot());
    EXPECT_EQ(hand->tutorialText.value(), PanelTutorial::kCameraHint);
    h.StepSeconds(0.4f);
    EXPECT_GT(hand->handAlpha(), 0.9f);
    EXPECT_FALSE(tutorial->cameraRotated());

    // A camera drag (events at 25 Hz) that brings the drags' total past 1.5 s ends the camera
    // step: the throw hint from the creature, and the game state Game.
    const float before = tutorial->dragTimer();
    ASSERT_LT(before, 0.5f);
    Drag({860, 1150}, {260, 1150}, 1.55f - before, 0.04f);
    h.Step();
    EXPECT_TRUE(tutorial->cameraRotated());
    EXPECT_EQ(Director().GameState(), State::Game);
    Lift({260, 1150});
    EXPECT_EQ(tutorial->posIndex(), 2);
    EXPECT_EQ(hand->tutorialText.value(), PanelTutorial::kThrowHint);
    // Anchors 2 and 3: the creature as the camera shows it, and a pull straight down from it.
    const engine::Vector2 creature = Creature();
    EXPECT_NEAR(hand->gestureStart().x, creature.x, 12.0f) << "the throw hint starts on the creature";
    EXPECT_NEAR(hand->gestureStart().y, creature.y, 12.0f);
    EXPECT_NEAR(hand->gestureEnd().x, hand->gestureStart().x, 1.0f);
    EXPECT_LT(hand->gestureEnd().y, hand->gestureStart().y - 100);

    // The first throw ends the overlay, with the cheer.
    h.StepSeconds(0.5f);
    Throw();
    EXPECT_EQ(g_throws, 1);
    EXPECT_EQ(box->notificationText.value(), PanelTutorial::kThrown);
    EXPECT_FALSE(tutorial->isShowing);
    h.StepSeconds(0.5f);
    EXPECT_FALSE(tutorial->gameObject().activeSelf());
    EXPECT_EQ(hand->tutorialText.value(), "") << "the release of the throw brings no hint back";
    const std::vector<std::string> expected{PanelTutorial::kGreeting, PanelTutorial::kGoal};
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + std::min<size_t>(2, messages.size())),
              expected);

    // The goal ends the tutorial level: the flag is stored, and after the curtain a normal
    // game begins, with opponents and a countdown, and no tutorial.
    EventsManager::CastPlayerReachGoal(0);
    ASSERT_TRUE(h.StepUntil([] { return !PlayerManager::instance->hasToSave; }, 2.0f));
    EXPECT_NE(engine::PlayerPrefs::GetString("PLAYER_DATA", "").find("\"tutorialCompleted\":true"),
              std::string::npos)
        << engine::PlayerPrefs::GetString("PLAYER_DATA", "");
    ASSERT_TRUE(h.StepUntil([] { return GameDirector::instance->GameState() == State::CountDown; }, 3.0f));
    EXPECT_NE(Director().CurrentLevel(), 0);
    EXPECT_FALSE(Director().aiManager->AiControllers().empty());
    EXPECT_EQ(MenuDirector()->panelGame->levelText.value().rfind("Round 1/", 0), 0u);
    ASSERT_TRUE(h.StepUntil([] { return GameDirector::instance->GameState() == State::Game; }, 6.0f));
    EXPECT_FALSE(tutorial->gameObject().activeSelf());
}

TEST_F(FirstRun, ATutorialWhoseTimeRunsOutBeforeAThrowStillLeadsToANormalGameWithoutTheOverlay) {
    Until(7.2);
    Drag({860, 1150}, {260, 1150}, 1.6f, 1.0f / 60.0f);
    Lift({260, 1150});
    ASSERT_EQ(Director().GameState(), State::Game);
    const float limit = Director().LevelTimer();
    // No throw: the level's time runs out, the tutorial counts as done all the same.
    ASSERT_TRUE(h.StepUntil([] { return GameDirector::instance->GameState() == State::CountDown; }, limit + 4));
    EXPECT_TRUE(PlayerManager::instance->tutorialCompleted);
    h.StepSeconds(0.5f);
    EXPECT_FALSE(tutorial->gameObject().activeSelf());
    EXPECT_EQ(g_throws, 0);
}

struct DragCase {
    const char* name;
    float seconds;  ///< length of the one drag
    float interval; ///< seconds between its events
    bool unlocks;
};

class DragTime : public FirstRun, public ::testing::WithParamInterface<DragCase> {};

// One drag, its events at a rate of its own: the camera step counts the drag's time on the
// clock, so the rate changes nothing.
TEST_P(DragTime, TheCameraStepCountsClockTimeWhateverTheEventRate) {
    const DragCase& c = GetParam();
    Until(7.2);
    ASSERT_FALSE(tutorial->cameraRotated());
    Drag({860, 1150}, {260, 1150}, c.seconds, c.interval);
    h.Step();
    // Up to the drag's last event, which comes at most one interval before its end.
    EXPECT_NEAR(tutorial->dragTimer(), c.seconds, std::max(c.interval, 0.05f));
    EXPECT_EQ(tutorial->cameraRotated(), c.unlocks);
    EXPECT_EQ(Director().GameState(), c.unlocks ? State::Game : State::Tutorial);
    Lift({260, 1150});
}

INSTANTIATE_TEST_SUITE_P(Rates, DragTime,
                         ::testing::Values(DragCase{"60Hz_1_6s", 1.6f, 1.0f / 60.0f, true},
                                           DragCase{"25Hz_1_6s", 1.6f, 0.04f, true},
                                           DragCase{"10Hz_1_6s", 1.6f, 0.1f, true},
                                           DragCase{"120Hz_1_6s", 1.6f, 1.0f / 120.0f, true},
                                           DragCase{"25Hz_1_3s", 1.3f, 0.04f, false},
                                           DragCase{"120Hz_1_3s", 1.3f, 1.0f / 120.0f, false}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

} // namespace
