/*
 * Pins down when a World calls the hooks of its components and how it measures time. Recorder
 * components write their calls to one shared log; a test acts on the world, runs frames by hand
 * and compares the log since the last look. Creation, activation and pause hooks run at once
 * inside the call that causes them, Start and the update hooks wait for a frame, and destruction
 * waits for the end of one. Later tests also cover references to destroyed objects, time scaling
 * and the fixed step.
 */
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all recorders, so the order of calls between different components shows up too. It
// outlives a single test, which is why SetUp clears it.
std::vector<std::string> g_calls;

/// Records every lifecycle call as "name:Hook".
class Recorder : public Component {
public:
    explicit Recorder(std::string n) : _n(std::move(n)) {}
    void Awake() override { g_calls.push_back(_n + ":Awake"); }
    void OnEnable() override { g_calls.push_back(_n + ":OnEnable"); }
    void Start() override { g_calls.push_back(_n + ":Start"); }
    void FixedUpdate() override { g_calls.push_back(_n + ":FixedUpdate"); }
    void Update() override { g_calls.push_back(_n + ":Update"); }
    void LateUpdate() override { g_calls.push_back(_n + ":LateUpdate"); }
    void OnDisable() override { g_calls.push_back(_n + ":OnDisable"); }
    void OnDestroy() override { g_calls.push_back(_n + ":OnDestroy"); }
    void OnApplicationPause(bool p) override { g_calls.push_back(_n + (p ? ":Pause" : ":Resume")); }
    void OnApplicationQuit() override { g_calls.push_back(_n + ":Quit"); }

private:
    std::string _n;
};

struct CoreFixture : ::testing::Test {
    // Must stay above `world`, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    SimulatedClock clock;
    World world{clock};
    void SetUp() override { g_calls.clear(); }
    // The clock has to move before the tick, since the tick takes its frame time from it.
    void Frame(float dt = 0.02f) {
        clock.Advance(dt);
        world.Tick();
    }
    // Hands over the log and leaves an empty one, so the next check sees only newer calls.
    std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(CoreFixture, CallbacksRunInEngineOrderOverAnObjectsLife) {
    auto& go = world.CreateObject("A");
    go.AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (Calls{"a:Awake", "a:OnEnable"}));

    Frame(0.02f); // exactly one physics step
    // Start comes before the object's first physics step, not just before its first Update.
    EXPECT_EQ(Take(), (Calls{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));

    go.SetActive(false);
    go.SetActive(true);
    // Awake is not repeated when an object is switched back on.
    EXPECT_EQ(Take(), (Calls{"a:OnDisable", "a:OnEnable"}));

    world.NotifyPause(true);
    world.NotifyPause(false);
    world.NotifyQuit();
    EXPECT_EQ(Take(), (Calls{"a:Pause", "a:Resume", "a:Quit"}));

    world.Destroy(go);
    EXPECT_TRUE(Take().empty()) << "destroy is deferred to the end of the frame";
    Frame(0.01f); // no physics step this frame; no more updates once destroy was asked for
    EXPECT_EQ(Take(), (Calls{"a:OnDisable", "a:OnDestroy"}));
    Frame(0.02f);
    EXPECT_TRUE(Take().empty()) << "a destroyed object is never called again";
}

TEST_F(CoreFixture, InactiveObjectsSleepUntilActivatedAndDisabledComponentsStillAwake) {
    auto& parent = world.CreateObject("P");
    parent.SetActive(false);
    auto& child = world.CreateObject("C", &parent.transform());
    child.AddComponent<Recorder>("c");
    auto& off = child.AddComponent<Recorder>("off");
    // Disabled while the parent is still inactive, so this component has had no hook called so
    // far.
    off.SetEnabled(false);
    Frame();
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    // Waking belongs to the object and enabling to the component: `off` gets its Awake now, but
    // its OnEnable only once it is enabled.
    EXPECT_EQ(Take(), (Calls{"c:Awake", "c:OnEnable", "off:Awake"}));
    off.SetEnabled(true);
    EXPECT_EQ(Take(), (Calls{"off:OnEnable"}));
    EXPECT_TRUE(child.activeInHierarchy());
    // The child's own flag was never cleared; the inactive parent alone kept it asleep.
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(CoreFixture, HandlesReadEmptyAfterDestroyAndChildrenGoWithTheirParent) {
    auto& parent = world.CreateObject("P");
    auto& child = world.CreateObject("C", &parent.transform());
    auto& rec = child.AddComponent<Recorder>("c");
    Ref<GameObject> p(parent), c(child);
    Ref<Recorder> r(rec);
    // Only the parent is named, yet the references to the child and to the child's component must
    // go empty as well.
    world.Destroy(parent);
    EXPECT_TRUE(p && c && r) << "still alive until the frame ends";
    Frame();
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Get(), nullptr);
    // A new object reusing the slot does not revive the old reference.
    auto& again = world.CreateObject("Again");
    EXPECT_FALSE(p);
    EXPECT_TRUE(Ref<GameObject>(again));
}

TEST_F(CoreFixture, ComponentDestroyRemovesOnlyThatComponent) {
    auto& go = world.CreateObject("A");
    auto& a = go.AddComponent<Recorder>("a");
    go.AddComponent<Recorder>("b");
    // Drops the Awake and OnEnable calls made during setup.
    Take();
    world.Destroy(a);
    Frame();
    Calls calls = Take();
    // Searched for rather than compared whole, because the log of this frame holds calls from "b"
    // too.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "a:OnDestroy"), calls.end());
    EXPECT_EQ(go.components().size(), 1u);
    Frame();
    for (auto& c : Take())
        EXPECT_EQ(c.rfind("b:", 0), 0u) << c;
}

TEST_F(CoreFixture, ObjectsCreatedDuringAFrameStartOnTheNextOne) {
    struct Spawner : Component {
        void Update() override {
            // Created in the middle of the update phase: Awake and OnEnable run inside
            // AddComponent, but the new object gets no Start or LateUpdate in this frame.
            if (!spawned) world().CreateObject("late").AddComponent<Recorder>("late");
            spawned = true;
        }
        bool spawned = false;
    };
    world.CreateObject("S").AddComponent<Spawner>();
    Frame(0.01f);
    EXPECT_EQ(Take(), (Calls{"late:Awake", "late:OnEnable"}));
    // The two frames of 0.01 s add up to one fixed step of 0.02 s, which is why FixedUpdate
    // appears here and not in the frame before.
    Frame(0.01f);
    EXPECT_EQ(Take(), (Calls{"late:Start", "late:FixedUpdate", "late:Update", "late:LateUpdate"}));
}

TEST_F(CoreFixture, TimeScalesCapsAndStepsAtTheFixedRate) {
    struct Counter : Component {
        int fixed = 0;
        float lastFixedDelta = 0;
        void FixedUpdate() override {
            ++fixed;
            // Inside FixedUpdate, deltaTime reads as the fixed step (0.02) and not the frame's
            // 0.1.
            lastFixedDelta = Time::deltaTime();
        }
    };
    auto& c = world.CreateObject("T").AddComponent<Counter>();
    Frame(0.1f);
    // 0.1 s holds five steps of 0.02 s.
    EXPECT_EQ(c.fixed, 5);
    EXPECT_FLOAT_EQ(c.lastFixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.1f);

    Frame(2.0f); // a long hitch is capped
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.3333f);
    // The cap applies to game time only; the unscaled delta keeps the full 2 s.
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 2.0f);

    Time::SetTimeScale(0);
    const int before = c.fixed;
    const double gameTime = world.time().time;
    Frame(0.5f);
    EXPECT_EQ(c.fixed, before) << "time scale 0 stops the physics steps";
    EXPECT_DOUBLE_EQ(world.time().time, gameTime);
    // 0.1 + 2.0 + 0.5 = 2.6 s: unscaled time ignores both the cap and the scale of 0.
    EXPECT_GT(world.time().unscaledTime, 2.5);
    Time::SetTimeScale(0.5f);
    Frame(0.04f);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.02f);
    // 0.04 s at half speed is 0.02 s of game time, enough for one more step.
    EXPECT_EQ(c.fixed, before + 1);
    // The frame at time scale 0 counts like the others.
    EXPECT_EQ(world.time().frameCount, 4);
}

} // namespace
