/*
 * Checks how a CameraBrain chooses among VirtualCameras and moves the real camera to match. The
 * curve test evaluates blend definitions on their own; the others build a world in a Harness,
 * change activation, priority or targets, step frames and then read the result. Switches are made
 * between frames, and the brain acts on them when the next frame runs. BrainFixture has already
 * stepped one frame when a test begins, so camera A is live and the view has settled. The last two
 * tests build their own worlds to check follow damping and aiming, including the loss of a target.
 */
#include "engine/app/Harness.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// StepFrames uses the harness's own frame time instead; the frame counts below rely on that being
// 1/60 s too.
constexpr float kFrame = 1.0f / 60.0f;

// The tolerance holds for each axis separately, not for the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Every curve starts at 0, ends at 1 and never goes backwards; the named shapes hold in between.
TEST(CameraBlendCurve, EndpointsMonotonicAndShape) {
    // Expected shape of one curve: its middle value and the slopes at both ends, which together
    // tell the styles apart.
    struct Case {
        BlendStyle style;
        float atHalf;
        float slopeAtStart; // approximate, from a small step
        float slopeAtEnd;
    };
    // The figures fit simple cubics. HardIn matches t^3, with 0.125 at half and an end slope of 3;
    // EaseIn matches 2t^2 - t^3, with 0.5 - 0.125 = 0.375 at half and an end slope of 1. The Out
    // styles mirror the In styles, so their middle values add up to 1 and their slopes swap.
    const Case cases[] = {
        {BlendStyle::Linear, 0.5f, 1.0f, 1.0f},   {BlendStyle::EaseInOut, 0.5f, 0.0f, 0.0f},
        {BlendStyle::EaseIn, 0.375f, 0.0f, 1.0f}, {BlendStyle::EaseOut, 0.625f, 1.0f, 0.0f},
        {BlendStyle::HardIn, 0.125f, 0.0f, 3.0f}, {BlendStyle::HardOut, 0.875f, 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        // The 2-second length does not enter the results: Evaluate takes the finished fraction of
        // the blend, from 0 to 1, not seconds.
        const CameraBlendDefinition d{c.style, 2.0f};
        EXPECT_FLOAT_EQ(d.Evaluate(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(d.Evaluate(1.0f), 1.0f);
        EXPECT_NEAR(d.Evaluate(0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(d.Evaluate(1e-3f) / 1e-3f, c.slopeAtStart, 0.01f);
        // Measured backwards from the end, so a curve that arrives at rest gives a value near 0.
        EXPECT_NEAR((1.0f - d.Evaluate(1.0f - 1e-3f)) / 1e-3f, c.slopeAtEnd, 0.01f);
        float prev = 0;
        for (int i = 1; i <= 100; ++i) {
            const float v = d.Evaluate(i / 100.0f);
            EXPECT_GE(v, prev);
            prev = v;
        }
        // Fractions outside 0 to 1 are held at the ends, so a blend that overruns its time does
        // not overshoot.
        EXPECT_FLOAT_EQ(d.Evaluate(-1.0f), 0.0f);
        EXPECT_FLOAT_EQ(d.Evaluate(2.0f), 1.0f);
    }
    // A cut ignores its time, and any style with zero time behaves like a cut: both are complete
    // at fraction 0.
    EXPECT_FLOAT_EQ((CameraBlendDefinition{BlendStyle::Cut, 2.0f}.Evaluate(0.0f)), 1.0f);
    EXPECT_FLOAT_EQ((CameraBlendDefinition{BlendStyle::Linear, 0.0f}.Evaluate(0.0f)), 1.0f);
}

/// A main camera with a brain and two fixed virtual cameras A (on) and B (off).
struct BrainFixture : ::testing::Test {
    Harness h;
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;

    // Activity is set before the component is added, so a camera made inactive does not count as
    // activated until a test switches it on. The world owns the object; the returned pointer is
    // good only while that object lives.
    VirtualCamera* Make(const char* name, Vector3 pos, float fov, bool active) {
        GameObject& go = h.world().CreateObject(name);
        go.transform().SetPosition(pos);
        go.SetActive(active);
        auto& vc = go.AddComponent<VirtualCamera>();
        vc.fieldOfView = fov;
        return &vc;
    }

    void SetUp() override {
        GameObject& main = h.world().CreateObject("Main Camera");
        main.tag = "MainCamera";
        cam = &main.AddComponent<Camera>();
        brain = &main.AddComponent<CameraBrain>();
        // One linear second makes positions in mid-blend easy to work out: the share covered is
        // frames / 60.
        brain->defaultBlend = {BlendStyle::Linear, 1.0f};
        a = Make("A", {0, 0, 0}, 40, true);
        b = Make("B", {10, 0, 0}, 80, false);
        // Lets the brain take up A, so that later switches have a camera to blend from.
        h.Step(kFrame);
    }
};

TEST_F(BrainFixture, FirstLiveCameraCutsThenActivationBlendsOverTheBlendTime) {
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    // The default blend lasts a second, yet there was no earlier camera to blend from, so A is
    // shown at once.
    EXPECT_FALSE(brain->isBlending());
    ExpectNear(cam->transform().position(), {0, 0, 0});
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    EXPECT_TRUE(a->isLive());

    // As the camera manager switches: the new one on, the old one off.
    b->gameObject().SetActive(true);
    a->gameObject().SetActive(false);
    h.StepFrames(30); // half of the 1-second linear blend
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    EXPECT_TRUE(brain->isBlending());
    // Halfway between x = 0 and x = 10, and between 40 and 80 degrees. One frame moves x by 0.167,
    // so the tolerance of 0.05 also catches a blend that starts a frame early or late.
    EXPECT_NEAR(cam->transform().position().x, 5.0f, 0.05f);
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 0.5f);
    // 61 frames in all, one more than the blend needs, so rounding in the summed frame times
    // cannot leave it unfinished.
    h.StepFrames(31);
    EXPECT_FALSE(brain->isBlending());
    ExpectNear(cam->transform().position(), {10, 0, 0});
    EXPECT_FLOAT_EQ(cam->fieldOfView, 80);
}

TEST_F(BrainFixture, InterruptedBlendContinuesFromWhatIsShownWithoutAJump) {
    VirtualCamera* c = Make("C", {0, 10, 0}, 40, false);
    b->gameObject().SetActive(true);
    a->gameObject().SetActive(false);
    h.StepFrames(30);
    // About (5, 0, 0), halfway from A to B.
    const Vector3 before = cam->transform().position();
    c->gameObject().SetActive(true);
    b->gameObject().SetActive(false);
    h.Step(kFrame);
    // One frame into the new blend the camera has moved by a frame's worth, not jumped.
    EXPECT_LT((cam->transform().position() - before).magnitude(), 0.5f);
    EXPECT_EQ(brain->activeVirtualCamera(), c);
    h.StepFrames(60);
    ExpectNear(cam->transform().position(), {0, 10, 0});
}

TEST_F(BrainFixture, PriorityWinsAndEqualPrioritiesGoToTheLatestActivated) {
    // With a cut the chosen camera shows in the very next frame.
    brain->defaultBlend = {BlendStyle::Cut, 0};
    b->priority = 5; // lower than A's 10
    b->gameObject().SetActive(true);
    h.Step(kFrame);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    b->priority = 10;
    h.Step(kFrame);
    EXPECT_EQ(brain->activeVirtualCamera(), b); // equal priority: B was activated later
    // Off and on again with no frame between still counts as a new activation, which puts A ahead
    // of B at equal priority.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    h.Step(kFrame);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    ExpectNear(cam->transform().position(), {0, 0, 0}); // a cut: no blend
}

TEST_F(BrainFixture, CustomBlendForANamedPairOverridesTheDefault) {
    brain->customBlends.push_back({"A", "B", {BlendStyle::Cut, 0}});
    brain->customBlends.push_back({"", "B", {BlendStyle::Linear, 5}});
    EXPECT_EQ(brain->BlendFor(a, b).style, BlendStyle::Cut);
    EXPECT_EQ(brain->BlendFor(nullptr, b).time, 5.0f);
    // Pairs have a direction: the entry from A to B does not serve B to A, which gets the
    // one-second default.
    EXPECT_EQ(brain->BlendFor(b, a).time, 1.0f);
    b->gameObject().SetActive(true);
    a->gameObject().SetActive(false);
    h.Step(kFrame);
    EXPECT_FALSE(brain->isBlending());
    ExpectNear(cam->transform().position(), {10, 0, 0});
}

TEST_F(BrainFixture, NoActiveCameraLeavesTheViewWhereItWas) {
    // B was never switched on, so no camera is left to choose.
    a->gameObject().SetActive(false);
    h.StepFrames(3);
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    ExpectNear(cam->transform().position(), {0, 0, 0});
}

// Damping leaves 1% of a gap after the damping time, whatever the frame rate.
TEST(VirtualCameraTest, FollowDampingIsFrameRateIndependent) {
    for (float frame : {1.0f / 30.0f, 1.0f / 120.0f}) {
        SCOPED_TRACE(frame);
        HarnessOptions opt;
        // StepFrames below has to run at the same rate as the single Step.
        opt.frameTime = frame;
        Harness h(opt);
        GameObject& target = h.world().CreateObject("Target");
        GameObject& main = h.world().CreateObject("Main");
        main.AddComponent<CameraBrain>();
        auto& vc = h.world().CreateObject("VC").AddComponent<VirtualCamera>();
        vc.SetFollow(&target.transform());
        vc.followOffset = {0, 2, -4};
        vc.followDamping = 1.0f;
        h.Step(frame);
        ExpectNear(vc.state().position, {0, 2, -4}); // the first update snaps
        target.transform().SetPosition({10, 0, 0});
        // Rounded, because 1.0f / frame may fall just below a whole number and a plain cast would
        // lose a frame. Both rates cover one second: 30 or 120 frames.
        const int frames = static_cast<int>(std::lround(1.0f / frame));
        h.StepFrames(frames);
        // Targets move in Update and the brain follows in LateUpdate of the same frame.
        EXPECT_NEAR(vc.state().position.x, 9.9f, 0.02f);
        // The target did not move in y, so damping has no gap to close there.
        EXPECT_FLOAT_EQ(vc.state().position.y, 2.0f);
        ExpectNear(main.transform().position(), vc.state().position);
    }
}

TEST(VirtualCameraTest, LooksAtItsTargetAndSurvivesTheTargetsDestruction) {
    Harness h;
    GameObject& main = h.world().CreateObject("Main");
    main.AddComponent<CameraBrain>();
    GameObject& creature = h.world().CreateObject("Creature");
    creature.transform().SetPosition({3, 1, 8});
    GameObject& vcGo = h.world().CreateObject("VC");
    vcGo.transform().SetPosition({0, 5, -5});
    auto& vc = vcGo.AddComponent<VirtualCamera>();
    vc.SetLookAt(&creature.transform());
    h.Step();
    const Vector3 want = (Vector3(3, 1, 8) - Vector3(0, 5, -5)).normalized();
    // The dot product of two unit vectors; above 0.9999 they are less than one degree apart.
    EXPECT_GT(Vector3::Dot(main.transform().forward(), want), 0.9999f);

    const Quaternion before = vc.state().rotation;
    h.world().Destroy(creature);
    // Destruction takes effect at the end of a frame, so the second frame is the first to run
    // wholly without the target.
    h.StepFrames(2);
    EXPECT_EQ(vc.lookAt(), nullptr);
    // The absolute value is needed because q and -q are the same rotation.
    EXPECT_GT(std::fabs(Quaternion::Dot(vc.state().rotation, before)), 0.9999f);
}

} // namespace
