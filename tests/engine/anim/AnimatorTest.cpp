// Animator parameters: typed values created on first set, triggers that stay set until
// consumed or reset.
#include "engine/anim/Animator.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

namespace {

// Members are built in order and destroyed in reverse: the world refers to the clock, and `a`
// refers to a component the world owns, so this order must stay.
struct AnimatorTest : ::testing::Test {
    engine::SimulatedClock clock;
    engine::World world{clock};
    engine::Animator& a = world.CreateObject("Model").AddComponent<engine::Animator>();
};

TEST_F(AnimatorTest, ValuesReadBackAndUnsetOnesReadAsZero) {
    EXPECT_FALSE(a.GetBool("doMove"));
    EXPECT_EQ(a.GetInteger("n"), 0);
    EXPECT_EQ(a.GetFloat("Speed"), 0.0f);
    a.SetBool("doMove", true);
    a.SetInteger("n", 7);
    a.SetFloat("Speed", 2.5f);
    EXPECT_TRUE(a.GetBool("doMove"));
    EXPECT_EQ(a.GetInteger("n"), 7);
    EXPECT_EQ(a.GetFloat("Speed"), 2.5f);
    a.SetBool("doMove", false);
    EXPECT_FALSE(a.GetBool("doMove"));
    ASSERT_EQ(a.parameters().size(), 3u); // setting again reuses the parameter
    // Parameters keep the order in which they were first set: doMove, n, Speed. Index 2 is
    // therefore the float.
    EXPECT_EQ(a.parameters()[2].type, engine::AnimatorParameterType::Float);
}

TEST_F(AnimatorTest, TriggersStayUntilConsumedOrReset) {
    a.SetTrigger("doJump");
    a.SetTrigger("doJump");
    EXPECT_TRUE(a.GetTrigger("doJump"));
    // The count records calls to SetTrigger, while the trigger itself is just set or not. Two
    // calls still allow a single consumption.
    EXPECT_EQ(a.TriggerCount("doJump"), 2);
    EXPECT_TRUE(a.ConsumeTrigger("doJump"));
    EXPECT_FALSE(a.ConsumeTrigger("doJump")); // one firing per set state
    a.SetTrigger("doJump");
    a.SetTrigger("other");
    a.SetBool("inWater", true);
    a.ResetTriggers();
    EXPECT_FALSE(a.GetTrigger("doJump"));
    EXPECT_FALSE(a.GetTrigger("other"));
    EXPECT_TRUE(a.GetBool("inWater")); // only triggers are cleared
    a.SetTrigger("doJump");
    a.ResetTrigger("doJump");
    EXPECT_FALSE(a.GetTrigger("doJump"));
    // Four calls in total: two at the start, one before ResetTriggers and one before ResetTrigger.
    // Consuming or resetting never lowers the count.
    EXPECT_EQ(a.TriggerCount("doJump"), 4);
}

} // namespace
