/*
 * Runs a real GameManager in an engine harness and checks what it loads from the preference store,
 * what it writes back, how it measures the screen and how it passes the frame beat on to the event
 * hub. The fixture gives each test its own harness, but the screen profile, the registered
 * manager, the hub and the time scale are static state reached from everywhere. A test therefore
 * prepares the store or screen first, creates the manager, then steps or raises events, and undoes
 * its own subscriptions.
 */
#include "game/core/GameManager.h"

#include "engine/app/Harness.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/EventsManager.h"
#include "game/core/PlayerPrefsX.h"

#include <gtest/gtest.h>

namespace {

using Pobbin::Game::GameManager;

class GameManagerTest : public ::testing::Test {
protected:
    // The chosen screen profile outlives the harness, so a test that ends on the tablet would
    // otherwise pass that screen to the next one.
    void TearDown() override { (void)engine::Screen::UseProfile("desktop"); }
    // Adding the component is enough to load the settings: the tests read the flags right after
    // this call, without a step.
    GameManager& Create() { return h.world().CreateObject("GameManager").AddComponent<GameManager>(); }
    engine::Harness h;
};

TEST_F(GameManagerTest, SettingsReadFromAnEmptyStoreAreOnAndOnlyExactlyOneIsOn) {
    GameManager& m = Create();
    EXPECT_TRUE(m.isSoundOn);
    EXPECT_TRUE(m.isMusicOn);
    EXPECT_TRUE(m.isNotificationsOn);
    EXPECT_EQ(m.ftueStep, 0);
    EXPECT_EQ(m.currentLanguage, "en-US");
    EXPECT_EQ(GameManager::Instance(), &m);
    EXPECT_TRUE(h.log().Contains("Tween: initialised (recycling off, safe mode off, logging verbose"));

    // 0.5 is non-zero yet must read as off, which pins the load to a comparison with 1 rather than
    // a test for non-zero.
    engine::PlayerPrefs::SetFloat("SOUND_ACTIVE", 0.5f);
    engine::PlayerPrefs::SetFloat("MUSIC_ACTIVE", 1.0f);
    engine::PlayerPrefs::SetFloat("NOTIFICATION_ACTIVE", 0.0f);
    engine::PlayerPrefs::SetInt("FTUE_STEP", 3);
    GameManager& second = Create();
    EXPECT_EQ(GameManager::instance, &m) << "the first manager stays registered";
    EXPECT_FALSE(second.isSoundOn);
    EXPECT_TRUE(second.isMusicOn);
    EXPECT_FALSE(second.isNotificationsOn);
    EXPECT_EQ(second.ftueStep, 3);

    EXPECT_FALSE(PlayerPrefsX::GetBool("ABSENT"));
    // The fallback counts only for a missing key. Further down FLAG holds a stored 0, and the same
    // fallback of true no longer changes the answer.
    EXPECT_TRUE(PlayerPrefsX::GetBool("ABSENT", true));
    PlayerPrefsX::SetBool("FLAG", true);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("FLAG"), 1.0f);
    PlayerPrefsX::SetBool("FLAG", false);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("FLAG"), 0.0f);
    EXPECT_FALSE(PlayerPrefsX::GetBool("FLAG", true));
}

TEST_F(GameManagerTest, ChangeSoundStoresTheFlagsAndStepInfoTheFirstRunStep) {
    GameManager& m = Create();
    m.isSoundOn = false;
    EventsManager::CastChangeSound();
    // The fallback of -1 tells a missing key from a stored 0. Music was not changed, yet it is
    // stored too, so one event writes both flags.
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("SOUND_ACTIVE", -1), 0.0f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("MUSIC_ACTIVE", -1), 1.0f);
    m.ftueStep = 2;
    m.UpdateGameStepInfo();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FTUE_STEP"), 2);

    // A destroyed manager no longer listens.
    h.world().Destroy(m.gameObject());
    h.Step();
    engine::PlayerPrefs::DeleteKey("SOUND_ACTIVE");
    EventsManager::CastChangeSound();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("SOUND_ACTIVE"));
}

TEST_F(GameManagerTest, ScreenMeasurementFollowsTheDeviceProfile) {
    struct Case {
        int width, height;
        bool ipad, normal;
        float resX, resY;
    };
    // The tablet row shows the scaling: its height is brought to 1920 and its width follows, 1536
    // * 1920 / 2048 = 1440. The other two keep their size. Height over width is about 2.17, 1.33
    // and 1.78, and only the first is too tall to count as normal.
    const Case cases[] = {
        {1080, 2340, false, false, 1080, 2340},
        {1536, 2048, true, true, 1440, 1920},
        {1080, 1920, false, true, 1080, 1920},
    };
    ASSERT_TRUE(engine::Screen::UseProfile("phone"));
    GameManager& m = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        m.CalculateResolution();
        EXPECT_EQ(m.isIpad, c.ipad);
        EXPECT_EQ(m.isNormalRatio, c.normal);
        EXPECT_FLOAT_EQ(m.currentResolution.x, c.resX);
        EXPECT_FLOAT_EQ(m.currentResolution.y, c.resY);
    }

    // The notched phone's unsafe strips; measured again 0.2 s after creation.
    ASSERT_TRUE(engine::Screen::UseProfile("notched-phone"));
    GameManager& notched = Create();
    EXPECT_EQ(notched.notchTop, 141);
    EXPECT_EQ(notched.notchBottom, 102);
    EXPECT_TRUE(h.log().Contains("RATIO: "));
    EXPECT_TRUE(h.log().Contains("Is Ipad: False Screen Height: 2532 Screen width: 1170"));
    // Switching the profile alone changes nothing in the manager, because its flags are results
    // kept from the last measurement.
    ASSERT_TRUE(engine::Screen::UseProfile("tablet"));
    EXPECT_FALSE(notched.isIpad);
    h.StepSeconds(0.25f);
    EXPECT_TRUE(notched.isIpad) << "the second measurement sees the new screen";
    EXPECT_EQ(notched.notchTop, 0);
}

TEST_F(GameManagerTest, TheFrameBeatRaisesTheHubsThreeEvents) {
    // The handlers are plain functions without captures, so their counters must be static, and
    // they are reset by hand because statics keep their values if the test is repeated.
    static int updates, fixedSteps, lateUpdates;
    updates = fixedSteps = lateUpdates = 0;
    struct Counter {
        static void U() { ++updates; }
        static void F() { ++fixedSteps; }
        static void L() { ++lateUpdates; }
    };
    EventsManager::OnUpdate.Subscribe(&Counter::U);
    EventsManager::OnFixedUpdate.Subscribe(&Counter::F);
    EventsManager::OnLateUpdate.Subscribe(&Counter::L);
    Create();
    h.Step(0.1f); // five physics steps of 0.02 s in one frame
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(lateUpdates, 1);
    EXPECT_EQ(fixedSteps, 5);
    h.StepFrames(3);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(lateUpdates, 4);
    // The hub outlives this test and would go on calling the counters in later ones.
    EventsManager::OnUpdate.Unsubscribe(&Counter::U);
    EventsManager::OnFixedUpdate.Unsubscribe(&Counter::F);
    EventsManager::OnLateUpdate.Unsubscribe(&Counter::L);
}

TEST_F(GameManagerTest, PauseLotteryAndDigest) {
    GameManager& m = Create();
    m.DoPause();
    EXPECT_TRUE(m.isPaused);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    m.DoPause();
    EXPECT_FALSE(m.isPaused);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    // A chance of 25 in 100 gives about 50 wins in 200 draws. The limits of 20 and 80 lie nearly
    // five standard deviations away, so a fair draw practically never fails here.
    int wins = 0;
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(m.Lotery(100));
        EXPECT_FALSE(m.Lotery(-1));
        wins += m.Lotery(25) ? 1 : 0;
    }
    EXPECT_GT(wins, 20);
    EXPECT_LT(wins, 80);

    EXPECT_EQ(m.GetMd5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(m.GetMd5Hash("").size(), 32u);
}

} // namespace
