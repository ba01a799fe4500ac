/*
 * Drives scene loading and unloading in a World that runs on a simulated clock, so a frame passes
 * only when a test advances the clock and ticks. The fixture registers a one-step scene "Menu" and
 * a three-step scene "Big", and their objects carry a component that counts Awake calls in a
 * static. Tests load or unload by name, then look at the async operation, the scene's state and
 * what Find returns. The last test builds its own World to cover objects created from inside Awake
 * during a load.
 */
#include "engine/core/Core.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The count is static because the scene builders create the components, and the tests hold no
// pointer to them.
struct Sleeper : Component {
    static inline int awakened = 0;
    void Awake() override { ++awakened; }
};

struct SceneFixture : ::testing::Test {
    SimulatedClock clock;
    World world{clock};
    void SetUp() override {
        // Statics outlive the fixture, so the count from an earlier test has to be cleared here.
        Sleeper::awakened = 0;
        world.RegisterScene(
            "Menu", SceneBuilder([](World& w) { w.CreateObject("MenuRoot").AddComponent<Sleeper>(); }));
        // A builder given a list of functions is spread over frames, one function each. With three
        // steps, every step is worth a third of the way to 0.9.
        world.RegisterScene("Big", SceneBuilder(std::vector<std::function<void(World&)>>{
                                       [](World& w) { w.CreateObject("Part1").AddComponent<Sleeper>(); },
                                       [](World& w) { w.CreateObject("Part2").AddComponent<Sleeper>(); },
                                       [](World& w) { w.CreateObject("Part3").AddComponent<Sleeper>(); },
                                   }));
    }
    void Frame() {
        clock.Advance(1.0f / 60);
        world.Tick();
    }
};

TEST_F(SceneFixture, AsyncLoadReportsProgressHoldsActivationAndWakesObjectsOnlyThen) {
    auto op = world.LoadSceneAsync("Big", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Set before the first frame, so the load cannot activate by itself once its last step has
    // run.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        Frame();
        progress.push_back(op->progress);
    }
    // One of three steps gives 0.9 * 1/3 = 0.3, and two give 0.6. The third reaches 0.9, where
    // frames four and five leave it.
    EXPECT_NEAR(progress[0], 0.3f, 1e-5);
    EXPECT_NEAR(progress[1], 0.6f, 1e-5);
    EXPECT_NEAR(progress[4], 0.9f, 1e-5) << "a held scene waits at 0.9";
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(Sleeper::awakened, 0) << "objects of a held scene stay asleep";
    ASSERT_NE(world.GetSceneByName("Big").handle, 0);
    EXPECT_EQ(world.Find("Part1"), nullptr) << "not active in the hierarchy yet";

    bool completed = false;
    // Attached while the operation is still held, so the next frame both activates the scene and
    // calls it.
    op->completed = [&](AsyncOperation&) { completed = true; };
    op->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(Sleeper::awakened, 3);
    EXPECT_NE(world.Find("Part3"), nullptr);
}

TEST_F(SceneFixture, SingleLoadReplacesScenesButPersistentObjectsSurvive) {
    ASSERT_TRUE(world.LoadScene("Menu"));
    auto& keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    // The reference tests false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> menuRoot(world.Find("MenuRoot"));
    ASSERT_TRUE(menuRoot);
    ASSERT_TRUE(world.LoadScene("Big"));
    Frame();
    EXPECT_FALSE(menuRoot);
    EXPECT_NE(world.Find("Keeper"), nullptr);
    EXPECT_NE(world.Find("Part2"), nullptr);
    EXPECT_EQ(world.GetActiveScene().name, "Big");
}

TEST_F(SceneFixture, UnloadDestroysTheScenesObjectsOnly) {
    ASSERT_TRUE(world.LoadScene("Menu", LoadSceneMode::Additive));
    ASSERT_TRUE(world.LoadScene("Big", LoadSceneMode::Additive));
    auto op = world.UnloadSceneAsync("Menu");
    ASSERT_TRUE(op);
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.Find("MenuRoot"), nullptr);
    EXPECT_NE(world.Find("Part1"), nullptr);
    EXPECT_FALSE(world.GetSceneByName("Menu").isLoaded);
}

TEST_F(SceneFixture, UnknownScenesAreReportedNotCrashed) {
    LogCapture log;
    Log::SetConsoleEnabled(false);
    EXPECT_FALSE(world.LoadScene("Nope"));
    EXPECT_EQ(world.LoadSceneAsync("Nope"), nullptr);
    // "Menu" is registered by the fixture but not loaded in this test, so there is nothing to
    // unload and no operation comes back.
    EXPECT_EQ(world.UnloadSceneAsync("Menu"), nullptr);
    Log::SetConsoleEnabled(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
}

} // namespace

namespace {

/// Creates another object when it wakes, as a manager that builds its own helper object does.
struct Spawner : Component {
    static inline GameObject* spawned = nullptr;
    void Awake() override { spawned = &world().CreateObject("Spawned"); }
};

TEST(SceneLoad, ObjectsCreatedWhileASingleLoadWakesAreActiveInTheNewScene) {
    SimulatedClock clock;
    World world(clock);
    world.RegisterScene("Boot",
                        SceneBuilder([](World& w) { w.CreateObject("Root").AddComponent<Spawner>(); }));
    Spawner::spawned = nullptr;
    ASSERT_TRUE(world.LoadScene("Boot"));
    // No Tick has run: LoadScene itself wakes the objects before it returns.
    ASSERT_NE(Spawner::spawned, nullptr);
    EXPECT_TRUE(Spawner::spawned->activeInHierarchy());
    EXPECT_EQ(Spawner::spawned->scene().name, "Boot");
}

} // namespace
