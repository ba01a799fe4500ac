// The animator's state machine: procedural clips at known times, transitions on parameters,
// triggers consumed by the transition that fires, and poses applied on top of the rest pose.
#include "engine/anim/Animator.h"
#include "engine/anim/CreatureClips.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(ProceduralClip, PosesAtKnownTimes) {
    const ProceduralClip hop{ClipShape::Hop, 1.0f, true, 0.5f};
    EXPECT_NEAR(hop.Evaluate(0.0f).position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hop.Evaluate(0.6f).position.y, 0.5f, 1e-5f); // top of the air phase
    EXPECT_LT(hop.Evaluate(0.1f).scale.y, 1.0f);             // squashed on take-off
    EXPECT_GT(hop.Evaluate(0.1f).scale.x, 1.0f);
    EXPECT_NEAR(hop.Evaluate(1.6f).position.y, 0.5f, 1e-4f); // loops

    const ProceduralClip spin{ClipShape::Spin, 2.0f, false, 0.0f};
    EXPECT_NEAR(spin.Evaluate(0.5f).eulerAngles.y, 90.0f, 1e-3f);
    EXPECT_NEAR(spin.Evaluate(5.0f).eulerAngles.y, 360.0f, 1e-3f); // one-shot holds the end

    // The cheer hops and turns once in the air, facing the same way as it lands.
    const ProceduralClip cheer{ClipShape::SpinHop, 1.0f, false, 0.9f};
    EXPECT_NEAR(cheer.Evaluate(0.6f).position.y, 0.9f, 1e-5f);
    EXPECT_NEAR(cheer.Evaluate(0.6f).eulerAngles.y, 180.0f, 1e-3f);
    EXPECT_NEAR(cheer.Evaluate(0.1f).eulerAngles.y, 0.0f, 1e-3f);
    EXPECT_NEAR(cheer.Evaluate(1.0f).eulerAngles.y, 360.0f, 1e-3f);

    const ProceduralClip squash{ClipShape::Squash, 0.4f, false, 0.3f};
    EXPECT_LT(squash.Evaluate(0.1f).scale.y, 0.9f);
    EXPECT_NEAR(squash.Evaluate(0.4f).scale.y, 1.0f, 1e-5f); // back at rest at the end

    const ProceduralClip bob{ClipShape::IdleBob, 2.0f, true, 0.1f};
    EXPECT_NEAR(bob.Evaluate(1.0f).position.y, 0.1f, 1e-5f);
}

struct AnimatorMachine : ::testing::Test {
    SimulatedClock clock;
    World world{clock};
    GameObject& model = world.CreateObject("Model");
    Animator& a = model.AddComponent<Animator>();

    void SetUp() override {
        model.transform().SetLocalPosition({0, 1, 0});
        model.transform().SetLocalScale({2, 2, 2});
    }
    void Frames(int n, double dt = 0.05) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(dt);
            world.Tick();
        }
    }
};

TEST_F(AnimatorMachine, CreatureFollowsItsBoolsWithFlyingFirst) {
    a.SetController(CreatureClips::Creature());
    EXPECT_EQ(a.currentStateName(), "Idle");
    a.SetBool("doMove", true);
    Frames(1);
    EXPECT_EQ(a.currentStateName(), "Move");
    a.SetBool("doAim", true);
    Frames(1);
    EXPECT_EQ(a.currentStateName(), "Aim");
    a.SetBool("doFly", true);
    Frames(1);
    EXPECT_EQ(a.currentStateName(), "Fly");
    a.SetBool("doAim", false);
    Frames(1);
    EXPECT_EQ(a.currentStateName(), "Fly");
    a.SetBool("doFly", false);
    Frames(1);
    EXPECT_EQ(a.currentStateName(), "Move");
    a.SetBool("doMove", false);
    Frames(1);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorMachine, PoseIsRelativeToTheRestPoseAndSpeedPacesTheClip) {
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"Hop", {ClipShape::Hop, 1.0f, true, 0.5f}, "Speed", 0.5f, 2.0f, {}}};
    a.SetController(c);
    a.SetFloat("Speed", 2.0f);
    a.Step(0.3f); // 0.6 s of clip time: the top of the hop
    EXPECT_NEAR(a.stateTime(), 0.6f, 1e-5f);
    EXPECT_NEAR(model.transform().localPosition().y, 1.0f + 0.5f, 1e-4f);
    a.SetFloat("Speed", 100.0f); // clamped to the state's range
    a.Step(0.1f);
    EXPECT_NEAR(a.stateTime(), 0.8f, 1e-5f);
    EXPECT_GT(model.transform().localScale().x, 0.0f);
    // Other code turning or placing the node moves the rest pose; the clip stays on top.
    model.transform().SetLocalEulerAngles({0, 90, 0});
    model.transform().SetLocalPosition({0, 3, 0});
    a.SetFloat("Speed", 1.0f);
    a.Step(0.8f); // clip time 1.6: the top again
    EXPECT_NEAR(model.transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(model.transform().localPosition().y, 3.0f + 0.5f, 1e-4f);
    a.SetController(nullptr); // the rest pose comes back
    EXPECT_NEAR(model.transform().localPosition().y, 3.0f, 1e-6f);
    EXPECT_NEAR(model.transform().localScale().y, 2.0f, 1e-6f);
    EXPECT_NEAR(model.transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(a.currentState(), -1);
}

TEST_F(AnimatorMachine, TrampolineSquashConsumesItsTriggerAndSpringsBack) {
    a.SetController(CreatureClips::Trampoline());
    EXPECT_EQ(a.currentStateName(), "Idle");
    a.SetTrigger("doJump");
    Frames(1);
    EXPECT_EQ(a.currentStateName(), "Squash");
    EXPECT_FALSE(a.GetTrigger("doJump")); // consumed by the transition
    Frames(2);
    EXPECT_LT(model.transform().localScale().y, 2.0f * 0.9f);
    EXPECT_GT(model.transform().localScale().x, 2.0f);
    a.SetTrigger("doJump"); // a second hit restarts the squash
    Frames(1);
    EXPECT_LT(a.stateTime(), 0.06f);
    EXPECT_FALSE(a.GetTrigger("doJump"));
    Frames(10); // past the clip: back to rest
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_NEAR(model.transform().localScale().y, 2.0f, 1e-5f);
    a.SetBool("inWater", true);
    Frames(1);
    EXPECT_EQ(a.currentStateName(), "Float");
}

TEST_F(AnimatorMachine, AnUnsetTriggerNeverFiresAndBadTargetsAreIgnored) {
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"A", {}, "", 0.5f, 2.0f, {{5, {{"go", ConditionMode::Trigger, 0}}, false}, {1, {}, false}}},
                 {"B", {}, "", 0.5f, 2.0f, {}}};
    a.SetController(c);
    a.SetTrigger("go"); // its only transition points nowhere: the trigger stays for later
    Frames(3);
    EXPECT_EQ(a.currentStateName(), "A");
    EXPECT_TRUE(a.GetTrigger("go"));
}

} // namespace
