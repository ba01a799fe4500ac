// A creature landing on a moving platform is re-parented to it inside a physics step, and back
// to the scene when it leaves: after the first ride that allocates nothing, and the subtree
// keeps following its new root's scene.
#include "engine/core/Core.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

KWIMBO_TEST_COUNT_ALLOCATIONS();

using namespace engine;

namespace {

TEST(Reparent, RidingAPlatformAndLeavingItAllocatesNothingAfterTheFirstRide) {
    SimulatedClock clock;
    World world{clock};
    GameObject& course = world.CreateObject("Course");
    GameObject& platform = world.CreateObject("Platform");
    platform.transform().SetParent(&course.transform());
    GameObject& creature = world.CreateObject("Creature");
    creature.transform().SetParent(&course.transform());
    GameObject& body = world.CreateObject("Body"); // the creature's visual and its own children
    body.transform().SetParent(&creature.transform());
    world.CreateObject("Eye").transform().SetParent(&body.transform());
    world.CreateObject("Eye").transform().SetParent(&body.transform());

    auto ride = [&] {
        creature.transform().SetParent(&platform.transform(), true);
        creature.transform().SetParent(&course.transform(), true);
    };
    ride();
    const auto before = testsupport::AllocationCount();
    for (int i = 0; i < 20; ++i)
        ride();
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    EXPECT_EQ(creature.transform().parent(), &course.transform());
    ASSERT_EQ(body.transform().children().size(), 2u);

    // A subtree moved under another scene's object goes to that scene, grandchildren too.
    world.RegisterScene("Other", SceneBuilder([](World& w) { w.CreateObject("Holder"); }));
    ASSERT_TRUE(world.LoadScene("Other", LoadSceneMode::Additive));
    GameObject* holder = world.Find("Holder");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->scene().handle, course.scene().handle);
    creature.transform().SetParent(&holder->transform(), true);
    for (GameObject* g : {&creature, &body, &body.transform().children()[1]->gameObject()})
        EXPECT_EQ(g->scene().handle, holder->scene().handle) << g->name;
    EXPECT_EQ(platform.scene().handle, course.scene().handle);
}

} // namespace
