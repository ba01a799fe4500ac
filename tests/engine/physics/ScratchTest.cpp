// The scratch world: a copy of a live world's fixed geometry in which one probe sphere is
// launched to see where it goes, without the live world ever noticing.
#include "PhysicsTestSupport.h"

#include <memory>

using namespace physics_test;

namespace {

/// A small course: ground, a ramp, a bouncy wall, a goal trigger, a kinematic block.
struct Course {
    GameObject* block = nullptr;
    GameObject* goal = nullptr;

    static void Build(World& world, Course* out = nullptr) {
        auto box = [&](const std::string& name, Vector3 centre, Vector3 size) -> GameObject& {
            GameObject& go = world.CreateObject(name);
            go.transform().SetPosition(centre);
            go.AddComponent<BoxCollider>(size);
            return go;
        };
        box("Ground", {0, -0.5f, 0}, {60, 1, 60});
        GameObject& ramp = box("Ramp", {0, 0.5f, 8}, {6, 1, 6});
        ramp.transform().SetRotation(Quaternion::Euler(-15, 0, 0));
        GameObject& wall = box("Wall", {6, 1, 4}, {1, 2, 10});
        PhysicsMaterial bouncy;
        bouncy.bounciness = 0.8f;
        bouncy.bounceCombine = PhysicsMaterialCombine::Maximum;
        wall.GetComponent<BoxCollider>()->SetMaterial(bouncy);
        GameObject& goal = box("Goal", {-6, 1, 6}, {2, 2, 2});
        goal.tag = "Goal";
        goal.GetComponent<BoxCollider>()->SetIsTrigger(true);
        GameObject& block = box("Block", {-3, 0.5f, -4}, {1, 1, 1});
        block.AddComponent<Rigidbody>().SetIsKinematic(true);
        if (out) *out = {&block, &goal};
    }
};

struct ScratchFixture : PhysicsFixture {
    Course course;
    ScratchFixture() { Course::Build(world, &course); }
};

TEST_F(ScratchFixture, ProbePredictsTheLiveBodysPathOverRampsAndBouncyWalls) {
    // The same launch, live and in the copy, from the same resting point.
    struct Launch {
        Vector3 velocity;
    };
    const Launch launches[] = {{{0, 0, 9}}, {{7, 0, 2}}, {{-4, 3, -2}}};
    for (const Launch& l : launches) {
        GameObject& ball = Ball("Ball", {0, 0.5f, 0});
        Rigidbody& rb = Body(ball);
        Frames(1);
        auto scratch = PhysicsScratch::Create(physics);
        ScratchProbeDesc probe;
        ASSERT_TRUE(PhysicsScratch::ProbeOf(rb, probe));
        scratch->PlaceProbe(probe, ball.transform().position(), Quaternion::identity(), l.velocity);
        rb.SetVelocity(Vector3::zero());
        rb.AddForce(l.velocity, ForceMode::VelocityChange);
        float worst = 0;
        for (int i = 0; i < 100; ++i) {
            Frames(1);
            scratch->Step(0.02f);
            worst = std::max(worst, (scratch->probePosition() - ball.transform().position()).magnitude());
        }
        EXPECT_LT(worst, 0.05f) << "launch " << l.velocity.x << " " << l.velocity.y << " " << l.velocity.z;
        EXPECT_GT((ball.transform().position() - Vector3(0, 0.5f, 0)).magnitude(), 1.0f);
        world.Destroy(ball);
        Frames(1);
    }
}

TEST_F(ScratchFixture, CopiesFixedGeometryOnlyAndReportsTriggersByTag) {
    GameObject& other = Ball("Other", {3, 0.5f, 0});
    Frames(1);
    const Collider* leftOut[] = {course.block->GetComponent<BoxCollider>()};
    ScratchDesc desc;
    desc.exclude = leftOut;
    auto scratch = PhysicsScratch::Create(physics, desc);
    // Ground, ramp, wall, goal; not the dynamic ball, not the excluded block.
    ASSERT_EQ(scratch->colliderCount(), 4u);

    // Sweeps: no block (excluded), no trigger, no dynamic ball.
    ScratchHit hit;
    EXPECT_FALSE(scratch->SphereCast({-3, 3, -4}, 0.4f, Vector3::down(), hit, 2.4f));
    EXPECT_FALSE(scratch->SphereCast({-6, 4, 6}, 0.4f, Vector3::down(), hit, 2.5f));
    EXPECT_FALSE(scratch->SphereCast({3, 3, 0}, 0.4f, Vector3::down(), hit, 1.5f));
    ASSERT_TRUE(scratch->SphereCast({-6, 4, 6}, 0.4f, Vector3::down(), hit, 2.5f, LayerMask::AllLayers, true));
    EXPECT_EQ(scratch->TagOf(hit.collider), "Goal");
    EXPECT_TRUE(scratch->IsTrigger(hit.collider));

    // A probe rolled into the goal enters it, once, and passes through.
    ScratchProbeDesc probe;
    scratch->PlaceProbe(probe, {-6, 0.5f, 2}, Quaternion::identity(), {0, 0, 6});
    int entries = 0;
    for (int i = 0; i < 60; ++i) {
        scratch->Step(0.02f);
        for (int c : scratch->enteredColliders()) entries += scratch->TagOf(c) == "Goal";
    }
    EXPECT_EQ(entries, 1);
    EXPECT_GT(scratch->probePosition().z, 7.0f) << "through the goal, not stopped by it";
    (void)other;
}

TEST_F(ScratchFixture, RefreshTakesOverMovedGeometryAndOutlivesIt) {
    auto scratch = PhysicsScratch::Create(physics);
    ScratchHit hit;
    ASSERT_TRUE(scratch->SphereCast({-3, 3, -4}, 0.3f, Vector3::down(), hit, 3.0f));
    EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);

    // Until Refresh the copy keeps the pose it was made with.
    course.block->transform().SetPosition({10, 0.5f, -4});
    Frames(1);
    ASSERT_TRUE(scratch->SphereCast({-3, 3, -4}, 0.3f, Vector3::down(), hit, 3.0f));
    EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);
    scratch->Refresh();
    ASSERT_TRUE(scratch->SphereCast({-3, 3, -4}, 0.3f, Vector3::down(), hit, 3.0f));
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f) << "the block has gone; the ground is next";
    ASSERT_TRUE(scratch->SphereCast({10, 3, -4}, 0.3f, Vector3::down(), hit, 3.0f));
    EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);

    // The live block destroyed: the copy keeps its last pose and still steps.
    world.Destroy(*course.block);
    Frames(1);
    scratch->Refresh();
    ScratchProbeDesc probe;
    scratch->PlaceProbe(probe, {10, 3, -4});
    for (int i = 0; i < 50; ++i) scratch->Step(0.02f);
    EXPECT_NEAR(scratch->probePosition().y, 1.5f, 0.05f);
}

// Two identical live worlds, one of them with scratch trials run between all its frames: the
// live bodies must move bit for bit alike, with the same contacts.
TEST(ScratchIsolation, TrialsBetweenFramesLeaveTheLiveWorldBitForBitAlone) {
    struct Live {
        SimulatedClock clock;
        World world{clock};
        GameObject* ball = nullptr;
        ContactLog* log = nullptr;
        Live() {
            Course::Build(world);
            ball = &world.CreateObject("Ball");
            ball->transform().SetPosition({0, 0.5f, -2});
            ball->AddComponent<SphereCollider>(0.5f);
            ball->AddComponent<Rigidbody>().AddForce({1.5f, 0, 9}, ForceMode::VelocityChange);
            log = &ball->AddComponent<ContactLog>();
        }
        void Frame() {
            clock.Advance(0.02f);
            world.Tick();
        }
    };
    Live plain, probed;
    auto scratch = PhysicsScratch::Create(PhysicsWorld::Of(probed.world));
    ScratchProbeDesc probe;
    ASSERT_TRUE(PhysicsScratch::ProbeOf(*probed.ball->GetComponent<Rigidbody>(), probe));
    for (int frame = 0; frame < 150; ++frame) {
        plain.Frame();
        probed.Frame();
        scratch->Refresh();
        scratch->PlaceProbe(probe, probed.ball->transform().position(), Quaternion::identity(),
                            {static_cast<float>(frame % 7) - 3.0f, 2, 8});
        for (int i = 0; i < 20; ++i) scratch->Step(0.02f);
        const Rigidbody& a = *plain.ball->GetComponent<Rigidbody>();
        const Rigidbody& b = *probed.ball->GetComponent<Rigidbody>();
        ASSERT_EQ(a.position(), b.position()) << "frame " << frame;
        ASSERT_EQ(a.velocity(), b.velocity()) << "frame " << frame;
        ASSERT_EQ(a.angularVelocity(), b.angularVelocity()) << "frame " << frame;
    }
    EXPECT_FALSE(plain.log->calls.empty());
    EXPECT_EQ(plain.log->calls, probed.log->calls);
}

} // namespace
