// Motion of bodies: ballistic flight, rest, force modes, constraints, the rotation convention,
// interpolation, kinematic platforms and determinism.
#include "PhysicsTestSupport.h"

#include <cmath>
#include <functional>

using namespace physics_test;

namespace {

// A 0.5 radius ball is thrown with a known velocity, and the result is checked twice: against the
// discrete step sum in mid-flight, and against the continuous parabola at landing. The first check
// needs tight tolerances, and the second must allow for steps of finite length.
TEST_F(PhysicsFixture, ThrownSphereFollowsTheStepFormulaAndLandsWhereTheAnalyticFlightSays) {
    // The top face is at y = 0 and reaches 20 m each way, so the ball, which lands about 5 m out,
    // cannot miss it.
    Box("Ground", {0, 0, 0}, {40, 1, 40});
    GameObject& ball = Ball("Ball", {0, 2, 0});
    auto& log = ball.AddComponent<ContactLog>();
    const Vector3 v0{4, 5, 0};
    const float g = -9.81f, dt = 0.02f;
    Body(ball).AddForce(v0, ForceMode::VelocityChange);

    // Mid-flight: semi-implicit Euler, v += g·dt then x += v·dt, each step.
    const int n = 10;
    Frames(n);
    // Gravity has acted once on the first step, twice on the second and so on, hence the sum 1 + 2
    // + ... + 10 = 55. With these numbers, y = 2 + 1 - 9.81 * 0.0004 * 55, about 2.784. The plain
    // g/2 t² would give about 2.804 and fail the 1e-4 tolerance.
    const float expectY = 2 + v0.y * n * dt + g * dt * dt * n * (n + 1) / 2.0f;
    EXPECT_NEAR(ball.transform().position().x, v0.x * n * dt, 1e-4f);
    EXPECT_NEAR(ball.transform().position().y, expectY, 1e-4f);
    EXPECT_NEAR(Body(ball).velocity().y, v0.y + g * n * dt, 1e-4f);

    // Landing: the centre comes down to the radius at T from 0.5 = 2 + 5T + g/2 T².
    Seconds(2.0f);
    // An assert, because the lines below read the contact. ContactLog keeps only the first
    // collision in lastEnter, so a later bounce cannot replace the landing.
    ASSERT_TRUE(log.hasEnter);
    // The larger root of the quadratic, with 1.5 being the drop from the start height 2 to the
    // radius 0.5. T = (5 + sqrt(54.43)) / 9.81, about 1.26 s, which puts the landing near x =
    // 5.05.
    const float T = (v0.y + std::sqrt(v0.y * v0.y + 2 * -g * 1.5f)) / -g;
    EXPECT_NEAR(log.lastEnter.GetContact(0).point.x, v0.x * T, 0.15f);
    EXPECT_NEAR(log.lastEnter.GetContact(0).point.y, 0.0f, 0.16f); // within a step of travel
    EXPECT_EQ(log.lastEnter.gameObject->name, "Ground");
}

TEST_F(PhysicsFixture, DroppedSphereComesToRestOnTheGround) {
    Box("Ground", {0, 0, 0});
    GameObject& ball = Ball("Ball", {0, 1.5f, 0});
    auto& log = ball.AddComponent<ContactLog>();
    Seconds(2.0f);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(Body(ball).velocity().magnitude(), 0.05f);
    // Comparing the whole list also proves that no exit came, so the ball did not hop off the
    // ground while settling.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"CollisionEnter:Ground"}));
    // Seen from the ball: pushed up by the ground, which approached it from below.
    EXPECT_NEAR(log.lastEnter.GetContact(0).normal.y, 1.0f, 1e-3f);
    // The 1 m fall ends at about sqrt(2 * 9.81) = 4.4 m/s. The sign is positive because the
    // ground's velocity is taken relative to the falling ball.
    EXPECT_GT(log.lastEnter.relativeVelocity.y, 3.0f);
    EXPECT_GT(log.lastEnter.impulse.y, 0.0f);
    // The ground has a collider but no Rigidbody, so the collision carries a null body.
    EXPECT_EQ(log.lastEnter.rigidbody, nullptr);
}

struct ForceCase {
    ForceMode mode;
    float expectedSpeed; // after one 0.02 s step, mass 2 kg, push 4 along z
};

TEST_F(PhysicsFixture, ForceModesScaleByMassAndStepAsDocumented) {
    const ForceCase cases[] = {{ForceMode::Force, 4.0f / 2 * 0.02f},
                               {ForceMode::Acceleration, 4.0f * 0.02f},
                               {ForceMode::Impulse, 4.0f / 2},
                               {ForceMode::VelocityChange, 4.0f}};
    for (const ForceCase& c : cases) {
        GameObject& ball = Ball("Ball", {0, 10, 0});
        Body(ball).SetMass(2.0f);
        // Without this, gravity would add about -0.2 m/s in y during the step and break the check
        // that y stays at zero.
        Body(ball).SetUseGravity(false);
        Body(ball).AddForce({0, 0, 4}, c.mode);
        Frames(1);
        EXPECT_NEAR(Body(ball).velocity().z, c.expectedSpeed, 1e-5f) << int(c.mode);
        EXPECT_NEAR(Body(ball).velocity().y, 0.0f, 1e-6f);
        // A force lasts one step only.
        Frames(1);
        // The speed must be unchanged after a second step. A force that was not cleared would
        // double it, for example from 0.04 to 0.08 in the Force case.
        EXPECT_NEAR(Body(ball).velocity().z, c.expectedSpeed, 1e-5f) << int(c.mode);
        world.Destroy(ball);
        // Runs a frame after the destroy, before the next case places its ball at the same spot.
        Frames(1);
    }
}

// The comparison is exact, since a kinematic body should not drift by even a rounding error. A
// dynamic ball given 100 m/s would be tens of metres up after half a second.
TEST_F(PhysicsFixture, KinematicBodiesIgnoreForcesAndGravity) {
    GameObject& ball = Ball("Ball", {0, 3, 0});
    Body(ball).SetIsKinematic(true);
    Body(ball).AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Seconds(0.5f);
    EXPECT_EQ(ball.transform().position(), (Vector3{0, 3, 0}));
}

TEST_F(PhysicsFixture, FrozenAxesNeitherMoveNorTurn) {
    GameObject& ball = Ball("Ball", {0, 3, 0});
    // The flags are combined with a bitwise or. Only x and z stay free to move, so both gravity
    // and the upward part of the push below are blocked.
    Body(ball).SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    Body(ball).AddForce({1, 1, 0}, ForceMode::VelocityChange);
    Body(ball).AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(ball.transform().position().y, 3.0f);
    // The free axis keeps its full 1 m/s: 50 steps of 0.02 m make 1 m. This shows that freezing y
    // does not disturb x.
    EXPECT_NEAR(ball.transform().position().x, 1.0f, 1e-3f);
    EXPECT_EQ(ball.transform().rotation(), Quaternion::identity());
}

TEST_F(PhysicsFixture, RotationsKeepTheEngineConvention) {
    // Spinning about +Y at 90°/s for one second gives the engine's AngleAxis(90, up): forward
    // turns to the right in our left-handed frame.
    GameObject& ball = Ball("Ball", {0, 3, 0});
    Body(ball).SetUseGravity(false);
    // Drag would slow the spin, and the ball would then stop short of 90 degrees after one second.
    Body(ball).SetAngularDrag(0.0f);
    Body(ball).SetAngularVelocity({0, 3.14159265f / 2, 0});
    Seconds(1.0f);
    EXPECT_LT(Quaternion::Angle(ball.transform().rotation(), Quaternion::AngleAxis(90, Vector3::up())), 0.5f);
    // This pins the sign of the turn. A spin in the other direction would leave forward.x at -1.
    EXPECT_NEAR(ball.transform().forward().x, 1.0f, 1e-3f);

    // A rotated static box collides where its rotated extents are.
    GameObject& wall = world.CreateObject("Wall");
    // The yaw of 90 degrees swings the 4 m side of the box from x onto z, so it spans z = 8 to 12.
    wall.transform().SetPositionAndRotation({0, 0, 10}, Quaternion::Euler(0, 90, 0));
    wall.AddComponent<BoxCollider>(Vector3{4, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vector3::forward(), hit));
    // The near face is at 10 - 2 = 8. If the collider ignored the rotation, the face would be at
    // 9.5. No frame runs between adding the box and casting, so the query must find it without a
    // step.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST_F(PhysicsFixture, InterpolatedBodiesMoveEveryFrameBetweenSteps) {
    // Runs one ball for a second at 144 frames per second and records the x that its transform
    // shows after each frame. The ball is removed at the end so that both modes start from the
    // same empty scene.
    auto run = [&](RigidbodyInterpolation mode, std::vector<float>& xs) {
        GameObject& ball = Ball("Ball", {0, 3, 0});
        Body(ball).SetUseGravity(false);
        Body(ball).SetInterpolation(mode);
        Body(ball).SetVelocity({1, 0, 0});
        for (int i = 0; i < 144; ++i) {
            Frames(1, 1.0f / 144);
            xs.push_back(ball.transform().position().x);
        }
        // The shown pose trails the simulated one by at most a step.
        EXPECT_LE(Body(ball).position().x - xs.back(), 0.02f + 1e-4f);
        // The difference is the simulated position minus the shown one. It must not go below zero
        // beyond rounding, as that would mean the transform had run ahead of the simulation.
        EXPECT_GE(Body(ball).position().x - xs.back(), -1e-5f);
        world.Destroy(ball);
        Frames(1);
    };
    std::vector<float> smooth, stepped;
    run(RigidbodyInterpolation::Interpolate, smooth);
    run(RigidbodyInterpolation::None, stepped);
    int stalls = 0, smoothStalls = 0;
    // The first frames are skipped because the ball has no earlier steps to blend between at the
    // start, so a stall there is expected.
    for (size_t i = 10; i < smooth.size(); ++i) {
        // The comparison yields 0 or 1, so the sum counts the frames in which x did not advance.
        // Both vectors hold 144 entries, so one index serves both.
        smoothStalls += smooth[i] <= smooth[i - 1];
        stalls += stepped[i] <= stepped[i - 1];
    }
    EXPECT_EQ(smoothStalls, 0);
    EXPECT_GT(stalls, 30); // 144 frames over 50 steps: most frames show no step
}

TEST_F(PhysicsFixture, GameCodeMovesOfABodyAreTeleportsThatKeepItsVelocity) {
    GameObject& ball = Ball("Ball", {0, 3, 0});
    Body(ball).SetUseGravity(false);
    Body(ball).SetVelocity({1, 0, 0});
    Frames(5);
    // By now the ball is near x = 0.1. Treating this jump as motion over one 0.02 s step would
    // give it a speed of almost 500 m/s.
    ball.transform().SetPosition({10, 3, 0});
    Frames(1);
    // The placement comes first, and the step then adds 1 m/s * 0.02 s to it, which gives 10.02.
    EXPECT_NEAR(ball.transform().position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(Body(ball).velocity().x, 1.0f, 1e-5f);
    Body(ball).SetPosition({-5, 3, 0});
    // The new position must be readable at once, before any step has run.
    EXPECT_EQ(Body(ball).position(), (Vector3{-5, 3, 0}));
    Frames(1);
    EXPECT_NEAR(ball.transform().position().x, -4.98f, 1e-4f);
}

TEST_F(PhysicsFixture, PlacingARestingBodyAndReleasingItInOneFrameStartsFromThePlacement) {
    // As a respawn does: move the kinematic body's transform, then make it dynamic.
    Box("Ground", {0, 0, 0});
    GameObject& ball = Ball("Ball", {0, 0.5f, 0});
    Body(ball).SetIsKinematic(true);
    Frames(3);
    // The order matters: the transform is moved while the body is still kinematic, and the release
    // follows with no frame between. If the body kept its old pose, it would start at the ground
    // contact it was resting in.
    ball.transform().SetPosition({4, 2, 1});
    Body(ball).SetIsKinematic(false);
    // Checked before any step, so the body has to pick up the pending transform move by itself.
    EXPECT_EQ(Body(ball).position(), (Vector3{4, 2, 1}));
    Frames(1);
    EXPECT_NEAR(ball.transform().position().x, 4.0f, 1e-4f);
    EXPECT_LT(ball.transform().position().y, 2.0f);
    // One step of gravity drops the ball by only 9.81 * 0.02 * 0.02, about 0.004 m. Together with
    // the line above, this shows that it has begun to fall, but from the new height.
    EXPECT_GT(ball.transform().position().y, 1.9f);

    // Scaling the object scales its shape.
    ball.transform().SetLocalScale({2, 2, 2});
    Seconds(2.0f);
    // Scale 2 turns the radius 0.5 into 1, so the centre rests at y = 1. An unscaled shape would
    // rest at 0.5.
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.03f);
}

// How the platform is moved. In the third way the transform is set as in the first, but the crate
// and the ball are also children of the platform.
enum class PlatformDrive { Transform, MovePosition, TransformWithParentedRiders };

/// Drives a kinematic body along x at 1 m/s from the physics step, as MovePosition is meant.
class FixedStepMover : public Component {
public:
    // Accumulates the absolute target along x. It starts at 0, so the platform must also start at
    // x = 0 or the first step would make it jump.
    float x = 0;
    void FixedUpdate() override {
        x += Time::fixedDeltaTime();
        GetComponent<Rigidbody>()->MovePosition({x, 0, 0});
    }
};

TEST_F(PhysicsFixture, KinematicPlatformMovedEachFrameCarriesWhatRestsOnIt) {
    for (PlatformDrive drive : {PlatformDrive::Transform, PlatformDrive::MovePosition,
                                PlatformDrive::TransformWithParentedRiders}) {
        SCOPED_TRACE(int(drive));
        GameObject& platform = world.CreateObject("Platform");
        platform.transform().SetPosition({0, 0, 0});
        platform.AddComponent<Rigidbody>().SetIsKinematic(true);
        // The box is 0.5 thick, so its top is at y = 0.25. The unit crate and the 0.5 radius ball,
        // both centred at 0.75, therefore begin just touching it.
        platform.AddComponent<BoxCollider>(Vector3{6, 0.5f, 6});
        GameObject& crate = world.CreateObject("Crate");
        crate.transform().SetPosition({-1.5f, 0.75f, 0});
        crate.AddComponent<BoxCollider>(Vector3{1, 1, 1});
        crate.AddComponent<Rigidbody>();
        GameObject& ball = Ball("Ball", {1.5f, 0.75f, 0});
        // Lets both riders settle on the still platform before their start positions are recorded.
        Seconds(0.5f, 1.0f / 60);
        if (drive == PlatformDrive::TransformWithParentedRiders) {
            // As characters parent themselves to a platform they land on: carried once, not twice.
            crate.transform().SetParent(&platform.transform());
            ball.transform().SetParent(&platform.transform());
        }
        // Taken after the parenting, in world space, so the distances below compare the same way
        // for all three drives.
        const Vector3 crateStart = crate.transform().position(), ballStart = ball.transform().position();

        // 1 m/s along x: a tween-like move of the transform every frame at 60 frames a second,
        // or MovePosition from the physics step.
        if (drive == PlatformDrive::MovePosition) platform.AddComponent<FixedStepMover>();
        float x = 0;
        for (int i = 0; i < 120; ++i) {
            x += 1.0f / 60;
            if (drive != PlatformDrive::MovePosition) platform.transform().SetPosition({x, 0, 0});
            Frames(1, 1.0f / 60);
        }
        // 120 frames at 1/60 s and 1 m/s make 2 m. The tolerance leaves room for one 0.02 m step,
        // as frames and physics steps do not line up.
        EXPECT_NEAR(platform.transform().position().x, 2.0f, 0.03f);
        // The crate rides along; the ball is dragged by friction and rolls, so it lags.
        EXPECT_NEAR(crate.transform().position().x - crateStart.x, 2.0f, 0.15f);
        // The height has to hold as well: a rider that sank in, or was thrown up by the moving
        // surface, would leave this 2 cm band.
        EXPECT_NEAR(crate.transform().position().y, crateStart.y, 0.02f);
        // Only a lower bound, as the ball is not held fast. A solid sphere rolling without
        // slipping would pick up 2/7 of the platform's speed, about 0.57 m in these 2 s.
        EXPECT_GT(ball.transform().position().x - ballStart.x, 0.3f);
        EXPECT_NEAR(ball.transform().position().y, ballStart.y, 0.02f);
        world.Destroy(platform);
        world.Destroy(crate);
        world.Destroy(ball);
        Frames(1);
    }
}

// Builds a fresh clock and world on each call and seeds Random before the first draw, so a later
// run does not depend on where an earlier one left them. Returns the final positions in the order
// the balls were created.
std::vector<Vector3> RunRace(uint32_t seed) {
    SimulatedClock clock;
    World world(clock);
    Random::InitState(seed);
    GameObject& ground = world.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    // One unit high and centred at -0.5, which puts the top at y = 0. The balls, placed at y =
    // 0.5, start on it.
    ground.AddComponent<BoxCollider>(Vector3{40, 1, 40});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 8; ++i) {
        GameObject& b = world.CreateObject("Ball");
        // The braces matter: a braced list evaluates its items from left to right, so the draws
        // come in a fixed order. Ordinary function arguments have no such guarantee, and the runs
        // could differ between builds.
        b.transform().SetPosition({Random::Range(-5.0f, 5.0f), 0.5f, Random::Range(-5.0f, 5.0f)});
        b.AddComponent<SphereCollider>(0.5f);
        auto& rb = b.AddComponent<Rigidbody>();
        rb.AddForce({Random::Range(-8.0f, 8.0f), Random::Range(0.0f, 6.0f), Random::Range(-8.0f, 8.0f)},
                    ForceMode::VelocityChange);
        balls.push_back(&b);
    }
    // 200 frames cover about 3.3 s. At 1/60 s a frame is shorter than a 0.02 s step, so some
    // frames run no step, and this uneven pattern must repeat as well.
    for (int i = 0; i < 200; ++i) {
        clock.Advance(1.0 / 60);
        world.Tick();
    }
    std::vector<Vector3> out;
    for (GameObject* b : balls)
        out.push_back(b->transform().position());
    return out;
}

TEST(PhysicsDeterminism, IdenticalRunsGiveIdenticalPositions) {
    const auto a = RunRace(7), b = RunRace(7), c = RunRace(8);
    ASSERT_EQ(a.size(), 8u);
    for (size_t i = 0; i < a.size(); ++i) {
        // Exact equality is intended. A tolerance would hide small differences in order or
        // rounding that grow with each collision.
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].z, b[i].z);
    }
    // The counter-check: if RunRace ignored its seed, or the balls were all placed alike, the
    // comparison above would pass without proving anything.
    EXPECT_NE(a[0].x, c[0].x);
}

} // namespace

namespace {

TEST_F(PhysicsFixture, EveryShapeComesToRestOnItsExtent) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        float restingHeight; // of the object's origin above the ground
    };
    const std::vector<Vector3> cube = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                       {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                       {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
    // Each height is the distance from the object's origin down to the lowest point of its shape.
    // The capsules show that 2.0 is the full length with caps: upright on axis 1 it rests at half
    // of that, lying on axis 0 at its radius.
    const Case cases[] = {
        {"sphere", [](GameObject& g) { g.AddComponent<SphereCollider>(0.4f); }, 0.4f},
        {"box",
         [](GameObject& g) {
             g.AddComponent<BoxCollider>(Vector3{1, 0.6f, 1});
         },
         0.3f},
        {"capsule upright", [](GameObject& g) { g.AddComponent<CapsuleCollider>(0.3f, 2.0f, 1); }, 1.0f},
        {"capsule lying", [](GameObject& g) { g.AddComponent<CapsuleCollider>(0.3f, 2.0f, 0); }, 0.3f},
        {"hull",
         [&cube](GameObject& g) {
             auto& m = g.AddComponent<MeshCollider>();
             m.SetConvex(true);
             // The index list is empty, so the hull has to be formed from the eight corner points
             // alone.
             m.SetMesh(cube, {});
         },
         0.5f},
        {"sphere off centre",
         [](GameObject& g) {
             // The centre sits 0.25 above the origin, so the lowest point is 0.25 - 0.5 = -0.25
             // and the origin comes to rest at 0.25.
             g.AddComponent<SphereCollider>(0.5f).SetCenter({0, 0.25f, 0});
         },
         0.25f},
    };
    GameObject& ground = Box("Ground", {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = world.CreateObject(c.name);
        go.transform().SetPosition({0, 2.5f, 0});
        // The collider goes on before the body, so the Rigidbody finds a shape on its object when
        // it is added.
        c.add(go);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.SetConstraints(RigidbodyConstraints::FreezeRotation); // the capsule stays as placed
        Seconds(2.0f);
        EXPECT_NEAR(go.transform().position().y, c.restingHeight, 0.03f);
        EXPECT_LT(rb.velocity().magnitude(), 0.05f);
        world.Destroy(go);
        Frames(1);
    }
    // Only the ground may be left. A higher count would mean that a destroyed shape had stayed
    // behind in the physics world.
    EXPECT_EQ(physics.colliderCount(), 1u);
    EXPECT_TRUE(ground.GetComponent<Collider>()->isSimulated());
}

TEST_F(PhysicsFixture, RemovingTheRigidbodyLeavesStaticGeometry) {
    Box("Ground", {0, 0, 0});
    GameObject& first = Ball("First", {0, 3, 0});
    Frames(10);
    // Only the component is destroyed, while the ball is still in the air near y = 2.78. Its
    // collider stays on the object.
    world.Destroy(*first.GetComponent<Rigidbody>());
    Frames(1);
    const float stoppedAt = first.transform().position().y;
    EXPECT_EQ(first.GetComponent<Collider>()->attachedRigidbody(), nullptr);
    GameObject& second = Ball("Second", {0, 6, 0});
    Seconds(2.0f);
    // Exact, because static geometry must not give way even when the second ball lands on it.
    EXPECT_EQ(first.transform().position().y, stoppedAt);
    // The centres are two radii apart, 0.5 + 0.5. Both balls share x = z = 0, so the second one
    // lands on the very top and has no reason to roll off.
    EXPECT_NEAR(second.transform().position().y, stoppedAt + 1.0f, 0.03f); // resting on the first
}

TEST_F(PhysicsFixture, ASecondColliderOnABodyIsStaticAndSaysSo) {
    // Created before the colliders, so that it is already listening when the warning is logged.
    LogCapture log;
    GameObject& go = world.CreateObject("Twin");
    go.transform().SetPosition({0, 3, 0});
    auto& first = go.AddComponent<SphereCollider>(0.5f);
    auto& rb = go.AddComponent<Rigidbody>();
    // The order decides the roles. The body is added while only the first sphere exists and takes
    // that one; this sphere comes later and gets no body.
    auto& second = go.AddComponent<SphereCollider>(0.25f);
    second.SetCenter({0.1f, 0, 0});
    auto& contacts = go.AddComponent<ContactLog>();
    EXPECT_EQ(first.attachedRigidbody(), &rb);
    EXPECT_EQ(second.attachedRigidbody(), nullptr);
    EXPECT_EQ(rb.collider(), &first);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "another collider on Twin"));
    // It rides along without touching its own body: the fall is a free fall.
    Frames(10);
    EXPECT_TRUE(contacts.calls.empty());
    // The same sum as for any free fall over ten steps, 1 + 2 + ... + 10 = 55, which gives about
    // 2.784. A push from the second sphere would show up here.
    EXPECT_NEAR(go.transform().position().y, 3.0f - 9.81f * 0.02f * 0.02f * 55, 1e-3f);
    // The second sphere is 0.1 off centre in x, so contact between the two would also push the
    // body sideways.
    EXPECT_NEAR(Body(go).velocity().x, 0.0f, 1e-6f);
}

// The ball falls 3.5 m and arrives at about 8.3 m/s, or 0.17 m per step, so it can be well inside
// the ground when contact is first reported. The push out must be quick, yet must not turn into
// upward speed.
TEST_F(PhysicsFixture, AHardLandingIsPushedOutWithinAFewStepsWithoutAHop) {
    Box("Ground", {0, 0, 0});
    GameObject& ball = Ball("Ball", {0, 4, 0});
    auto& log = ball.AddComponent<ContactLog>();
    while (!log.hasEnter)
        Frames(1);
    int steps = 0;
    // Counts the steps until the ball is within 5 mm of its resting height. The cap of 50 ends the
    // loop if it stays sunk, and the limit of 5 below then fails.
    while (ball.transform().position().y < 0.495f && steps < 50) {
        Frames(1);
        ++steps;
    }
    EXPECT_LE(steps, 5);
    float highest = 0;
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        highest = std::max(highest, ball.transform().position().y);
    }
    // Watched for a further second: rising more than 5 mm above the resting height of 0.5 would
    // count as a hop.
    EXPECT_LT(highest, 0.505f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"CollisionEnter:Ground"}));
}

} // namespace
