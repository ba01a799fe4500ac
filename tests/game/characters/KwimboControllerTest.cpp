// The character controller on the simulated clock: throw, roll and rest; falls and air time;
// water; goal; trampolines; bumpers; platforms; the glow; the throw command.
#include "CharacterWorld.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "game/characters/Bumper.h"
#include "game/characters/Trampoline.h"
#include "game/characters/Wall.h"
#include "game/presentation/SplashRing.h"

#include <gtest/gtest.h>

namespace kwimbo_test {
namespace {

using engine::Vector3;
using State = ::Structs::GameState;

constexpr float kTol = 1e-3f;

struct ControllerTest : ::testing::Test {
    CharacterWorld w;
    EventLog log;
    engine::GameObject* floor = nullptr;

    /// A 40 x 40 floor with its top at y = 0 and a creature resting at the origin.
    KwimboController& RestingCreature(int id = 1, const char* prefab = "Prefabs/KwimboAI") {
        floor = &MakeBox(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
        KwimboController& c = w.Spawn(id, prefab);
        w.Place(c, {0, 0.5f, 0});
        EXPECT_TRUE(w.WaitForRest(c, 2.0f));
        return c;
    }
};

TEST_F(ControllerTest, ThrowOnFlatGroundRollsSlowsAndRestsOnce) {
    KwimboController& c = RestingCreature();
    const Vector3 start = c.transform().position();
    ASSERT_TRUE(c.CanShot());

    w.Throw(c, 0, 0.175f); // about 7 m/s: a roll that stays on the floor
    EXPECT_FALSE(c.CanShot());
    EXPECT_TRUE(c.isMoving());
    w.h.StepFrames(3); // the first steps after a throw never stop it
    EXPECT_TRUE(c.isMoving());
    EXPECT_EQ(log.stops[1], 0);
    ASSERT_TRUE(w.WaitForRest(c, 20.0f));

    EXPECT_EQ(log.throws[1], 1);
    EXPECT_GT(log.moving[1], 20);
    EXPECT_EQ(log.stops[1], 1);
    const Vector3 end = c.transform().position();
    EXPECT_GT(end.z - start.z, 2.0f);  // rolled forward ...
    EXPECT_NEAR(end.x, start.x, 0.2f); // ... along the launch direction
    EXPECT_NEAR(c.checkPointPos.z, end.z, kTol);
    EXPECT_NEAR(c.checkPointPos.x, end.x, kTol);
    EXPECT_TRUE(c.body->isKinematic());
    EXPECT_NEAR(c.body->velocity().magnitude(), 0.0f, kTol);
    EXPECT_FALSE(c.animator->GetBool("doMove"));

    // At rest nothing more is raised.
    const int moving = log.moving[1];
    w.h.StepSeconds(1.0f);
    EXPECT_EQ(log.moving[1], moving);
    EXPECT_EQ(log.stops[1], 1);
}

TEST_F(ControllerTest, LaunchSpeedIsForceTimesMaximum) {
    KwimboController& c = RestingCreature();
    c.input = KwimboControllerInput(0.5f, Heading(90));
    c.ThrowKwimbo();
    const Vector3 v = c.body->velocity();
    EXPECT_NEAR(v.x, 0.5f * w.params().maxShootForce, kTol);
    EXPECT_NEAR(v.z, 0.0f, kTol);
    EXPECT_EQ(c.input.shotForce, 0.0f); // the command is used up
    EXPECT_TRUE(c.animator->GetBool("doMove"));
}

TEST_F(ControllerTest, FallingOffTheLevelRespawnsAtTheLastRestingPointWithOneStop) {
    // A small island: a throw off its edge falls below the fall limit.
    MakeBox(w, "Island", {0, -0.5f, 0}, {4, 1, 4});
    KwimboController& c = w.Spawn();
    w.Place(c, {0, 0.5f, 0});
    ASSERT_TRUE(w.WaitForRest(c, 2.0f));
    const int stopsBefore = log.stops[1];
    const Vector3 rest = c.checkPointPos;

    w.Throw(c, 0, 1.0f);
    ASSERT_TRUE(w.h.StepUntil([&] { return log.stops[1] > stopsBefore; }, 10.0f));
    EXPECT_EQ(log.stops[1], stopsBefore + 1);
    EXPECT_NEAR((c.transform().position() - rest).magnitude(), 0.0f, kTol);
    EXPECT_TRUE(c.body->isKinematic());
    EXPECT_FALSE(c.isMoving());
    EXPECT_TRUE(c.dryVFX->isPlaying());
    EXPECT_NEAR((c.dryVFX->transform().position() - rest).magnitude(), 0.0f, kTol);
    w.h.StepFrames(5);
    EXPECT_TRUE(c.CanShot());
}

TEST_F(ControllerTest, StayingAirborneTooLongRespawnsAtTheCheckpoint) {
    // Far above the fall limit with nothing below: only the air time can end the fall.
    KwimboController& c = w.Spawn();
    w.Place(c, {0, 500, 0});
    const float limit = w.params().playerFallTimeLimit;
    w.h.StepSeconds(limit - 0.2f);
    EXPECT_EQ(log.stops[1], 0);
    EXPECT_LT(c.transform().position().y, 480.0f);
    EXPECT_GT(c.fallTimer(), limit - 0.5f);
    ASSERT_TRUE(w.h.StepUntil([&] { return log.stops[1] == 1; }, 0.5f));
    EXPECT_NEAR(c.transform().position().y, 500.0f, kTol);
    EXPECT_EQ(c.fallTimer(), 0.0f);
    EXPECT_TRUE(c.body->isKinematic());
    // Still nothing below: the next probe miss lets it fall again, and the timer restarts.
    w.h.StepSeconds(0.1f);
    EXPECT_FALSE(c.body->isKinematic());
    EXPECT_GT(c.fallTimer(), 0.0f);
    EXPECT_EQ(log.stops[1], 1);
}

TEST_F(ControllerTest, CreatureRestingOnAWallThatMovesAwayFallsAndRespawns) {
    // An untagged sliding wall: the creature rests on it, is not carried, and loses its ground.
    engine::World& world = w.h.world();
    engine::GameObject& holder = world.CreateObject("Slider", &w.scene->transform());
    holder.SetActive(false);
    engine::GameObject& slab = world.CreateObject("Slab", &holder.transform());
    auto& shape = slab.AddComponent<Pobbin::Game::PrimitiveBody>();
    shape.size = {3, 1, 3};
    shape.motion = "Kinematic";
    engine::GameObject& p0 = world.CreateObject("P0", &holder.transform());
    engine::GameObject& p1 = world.CreateObject("P1", &holder.transform());
    p0.transform().SetLocalPosition({0, -0.5f, 0});
    p1.transform().SetLocalPosition({8, -0.5f, 0});
    auto& wall = holder.AddComponent<Pobbin::Game::Interactive::Wall>();
    wall.platform = &slab;
    wall.changesPosList = {&p0, &p1};
    slab.transform().SetLocalPosition({0, -0.5f, 0});

    KwimboController& c = w.Spawn();
    w.Place(c, {0, 0.5f, 0});
    w.director->SetGameState(State::Menu); // hold still until the wall runs
    holder.SetActive(true);
    w.director->SetGameState(State::Game);
    ASSERT_TRUE(w.h.StepUntil([&] { return c.isGrounded(); }, 0.5f));
    w.Throw(c, 0, 0.02f); // a nudge that comes to rest on the wall
    ASSERT_TRUE(w.h.StepUntil([&] { return log.stops[1] == 1; }, 2.0f));
    const Vector3 rest = c.checkPointPos;

    // The wall slides out from under it: the creature turns dynamic and falls.
    ASSERT_TRUE(w.h.StepUntil([&] { return !c.body->isKinematic(); }, 3.0f));
    EXPECT_FALSE(c.isGrounded());
    ASSERT_TRUE(w.h.StepUntil([&] { return log.stops[1] == 2; }, 6.0f));
    EXPECT_NEAR((c.transform().position() - rest).magnitude(), 0.0f, kTol);
}

TEST_F(ControllerTest, PlatformWallCarriesARestingCreature) {
    engine::World& world = w.h.world();
    engine::GameObject& holder = world.CreateObject("Mover", &w.scene->transform());
    holder.SetActive(false);
    engine::GameObject& slab = world.CreateObject("Platform", &holder.transform());
    slab.tag = "Platform";
    auto& shape = slab.AddComponent<Pobbin::Game::PrimitiveBody>();
    shape.size = {6, 1, 6};
    shape.motion = "Kinematic";
    engine::GameObject& p0 = world.CreateObject("P0", &holder.transform());
    engine::GameObject& p1 = world.CreateObject("P1", &holder.transform());
    p0.transform().SetLocalPosition({0, -0.5f, 0});
    p1.transform().SetLocalPosition({4, -0.5f, 0});
    auto& wall = holder.AddComponent<Pobbin::Game::Interactive::Wall>();
    wall.platform = &slab;
    wall.changesPosList = {&p0, &p1};
    slab.transform().SetLocalPosition({0, -0.5f, 0});
    holder.SetActive(true);

    KwimboController& c = w.Spawn();
    w.Place(c, {-1.0f, 0.5f, 0});
    ASSERT_TRUE(w.h.StepUntil([&] { return c.isGrounded(); }, 0.5f));
    w.Throw(c, 0, 0.02f);
    ASSERT_TRUE(w.h.StepUntil([&] { return log.stops[1] == 1; }, 2.0f));
    EXPECT_EQ(c.transform().parent(), &slab.transform());

    const float creatureX = c.transform().position().x;
    const float slabX = slab.transform().position().x;
    w.h.StepSeconds(0.8f);
    const float moved = slab.transform().position().x - slabX;
    EXPECT_GT(moved, 0.5f);
    EXPECT_NEAR(c.transform().position().x - creatureX, moved, 0.05f);
    EXPECT_TRUE(c.isGrounded());
    EXPECT_EQ(log.stops[1], 1); // carried, not falling
}

TEST_F(ControllerTest, ACreatureRidingAPlatformOutlivesItsLevelWhenSetUpForTheNext) {
    engine::World& world = w.h.world();
    engine::GameObject& level = world.CreateObject("Level", &w.scene->transform());
    engine::GameObject& slab = MakeBox(w, "Platform", {0, -0.5f, 0}, {6, 1, 6}, "Platform", "Kinematic");
    slab.transform().parent()->SetParent(&level.transform());
    KwimboController& c = w.Spawn();
    w.Place(c, {0, 0.5f, 0});
    ASSERT_TRUE(w.h.StepUntil([&] { return c.isGrounded(); }, 0.5f));
    w.Throw(c, 0, 0.02f);
    ASSERT_TRUE(w.h.StepUntil([&] { return log.stops[1] == 1; }, 2.0f));
    ASSERT_EQ(c.transform().parent(), &slab.transform());

    // The director destroys the old level, then sets the creature up on the new one.
    const engine::Ref<KwimboController> ref(c);
    world.Destroy(level);
    MakeBox(w, "NewFloor", {20, -0.5f, 0}, {6, 1, 6});
    w.Place(c, {20, 0.5f, 0});
    w.h.StepFrames(2);
    ASSERT_TRUE(ref);
    EXPECT_EQ(c.transform().parent(), &w.scene->transform());
    EXPECT_TRUE(w.WaitForRest(c, 2.0f));
}

TEST_F(ControllerTest, GoalIsRaisedOnceAndMovingEventsContinueUntilRest) {
    KwimboController& c = RestingCreature();
    // The goal volume lies across the path, a wall behind it sends the creature back through.
    MakeBox(w, "Goal", {0, 1, 5}, {6, 2, 2}, "Goal", "Static", true);
    MakeBox(w, "Back", {0, 1, 8}, {6, 2, 0.5f});
    w.Throw(c, 0, 0.8f);
    ASSERT_TRUE(w.h.StepUntil([&] { return log.goals[1] == 1; }, 5.0f));
    EXPECT_FALSE(c.isActive());
    EXPECT_FALSE(c.body->isKinematic());
    EXPECT_TRUE(c.isMoving());
    ASSERT_TRUE(w.h.StepUntil([&] { return log.stops[1] == 1; }, 10.0f));
    EXPECT_EQ(log.goals[1], 1);
    EXPECT_FALSE(c.CanShot());

    // A second throw through the goal raises nothing more.
    w.Throw(c, 180, 0.5f);
    ASSERT_TRUE(w.h.StepUntil([&] { return log.stops[1] == 2; }, 10.0f));
    EXPECT_EQ(log.goals[1], 1);
}

/// Records the velocity the controller leaves after each trigger entry.
struct TriggerProbe : engine::Component {
    KwimboController* controller = nullptr;
    std::vector<Vector3> velocities;
    void OnTriggerEnter(engine::Collider&) override { velocities.push_back(controller->body->velocity()); }
};

struct TrampolineCase {
    const char* tag;
    float speed;
    bool slowed;
};

struct TrampolineTest : ControllerTest, ::testing::WithParamInterface<TrampolineCase> {};

TEST_P(TrampolineTest, GivesItsImpulseAndSlowsOnlyFastCreaturesOnBigOnes) {
    const TrampolineCase tc = GetParam();
    engine::Physics::SetGravity(Vector3::zero());
    engine::GameObject& pad = MakeBox(w, "Pad", {0, 0, 6}, {4, 1, 1}, tc.tag, "Static", true);
    auto& trampoline = pad.AddComponent<Pobbin::Game::Interactive::Trampoline>();
    auto& anim = pad.AddComponent<engine::Animator>();
    trampoline.animator = &anim;

    KwimboController& c = w.Spawn();
    w.Place(c, {0, 0, 0});
    auto& probe = c.gameObject().AddComponent<TriggerProbe>();
    probe.controller = &c;
    c.body->SetDrag(0);
    c.body->SetAngularDrag(0);
    c.body->SetVelocity({0, 0, tc.speed});
    ASSERT_TRUE(w.h.StepUntil([&] { return !probe.velocities.empty(); }, 2.0f));

    const auto& p = w.params();
    const bool big = std::string(tc.tag) == "BigTrampoline";
    const float factor = tc.slowed ? p.bigTrampolineSlowDown : 1.0f;
    const float up = big ? p.bigTrampolineUpForce : p.smallTrampolineUpForce;
    EXPECT_NEAR(probe.velocities[0].z, factor * tc.speed, 1e-3f);
    EXPECT_NEAR(probe.velocities[0].y, up / c.body->mass(), 1e-3f); // vertical speed dropped first
    EXPECT_EQ(anim.TriggerCount("doJump"), 1);
    engine::Physics::SetGravity({0, -9.81f, 0});
}

// The content's threshold is 20: exactly 20 is not above it.
INSTANTIATE_TEST_SUITE_P(Tags, TrampolineTest,
                         ::testing::Values(TrampolineCase{"SmallTrampoline", 30, false},
                                           TrampolineCase{"BigTrampoline", 12, false},
                                           TrampolineCase{"BigTrampoline", 20, false},
                                           TrampolineCase{"BigTrampoline", 30, true}));

/// A crossing as levels build it: two floors with a gap, a trampoline volume low in the gap
/// over a solid pad. A creature that drops in bounces straight up and falls back in.
struct TrampolineGapTest : ControllerTest {
    engine::GameObject* volume = nullptr;
    KwimboController& CreatureAtTheGap() {
        MakeBox(w, "FloorA", {0, -0.5f, 4}, {6, 1, 12});
        MakeBox(w, "FloorB", {0, -0.5f, 25}, {6, 1, 18});
        volume = &MakeBox(w, "Volume", {0, -1.4f, 13}, {6, 0.6f, 5}, "SmallTrampoline", "Static", true);
        MakeBox(w, "Pad", {0, -1.75f, 13}, {5, 0.2f, 5});
        KwimboController& c = w.Spawn();
        w.Place(c, {0, 0.5f, 8});
        EXPECT_TRUE(w.WaitForRest(c, 2.0f));
        return c;
    }
};

TEST_F(TrampolineGapTest, BouncingInPlaceEndsAtTheLastRestingPointWithinTheMoveLimit) {
    KwimboController& c = CreatureAtTheGap();
    auto& probe = c.gameObject().AddComponent<TriggerProbe>();
    probe.controller = &c;
    const Vector3 rest = c.checkPointPos;
    const float limit = w.params().playerMoveTimeLimit;
    ASSERT_GT(limit, 0.0f);
    const int stopsBefore = log.stops[1];

    // Too weak to clear the gap (about 3.5 m/s): it drops onto the trampoline and bounces on
    // the spot.
    w.Throw(c, 0, 3.5f / w.params().maxShootForce);
    const double start = w.h.clock().RealSeconds();
    ASSERT_TRUE(w.h.StepUntil([&] { return c.CanShot(); }, limit + 5.0f))
        << "still moving at (" << c.transform().position().x << ", " << c.transform().position().y << ", "
        << c.transform().position().z << ") after " << probe.velocities.size() << " bounces";
    const double moving = w.h.clock().RealSeconds() - start;
    EXPECT_LE(moving, limit + 0.1);
    // The bounce is the trampoline's full one each time, not damped away.
    ASSERT_GE(probe.velocities.size(), 3u);
    for (const Vector3& v : probe.velocities)
        EXPECT_NEAR(v.y, w.params().smallTrampolineUpForce / c.body->mass(), 1e-3f);
    EXPECT_EQ(log.stops[1], stopsBefore + 1);
    EXPECT_NEAR((c.transform().position() - rest).magnitude(), 0.0f, kTol);
    EXPECT_FALSE(c.isMoving());
}

TEST_F(ControllerTest, BumperHitOncePerCollisionBegin) {
    KwimboController& c = RestingCreature();
    engine::GameObject& post = MakeBox(w, "Post", {0, 0.5f, 4}, {2, 1, 1}, "Bumper");
    auto& bumper = post.AddComponent<Pobbin::Game::Interactive::Bumper>();
    auto& fx =
        w.h.world().CreateObject("BumperVFX", &post.transform()).AddComponent<engine::ParticleSystem>();
    bumper.bumperVFX = &fx;
    w.Throw(c, 0, 0.5f);
    ASSERT_TRUE(w.h.StepUntil([&] { return bumper.hitCount() == 1; }, 3.0f));
    EXPECT_TRUE(fx.isPlaying());
    ASSERT_TRUE(w.WaitForRest(c, 15.0f));
    EXPECT_EQ(bumper.hitCount(), 1);
    EXPECT_LT(c.transform().position().z, 3.0f); // bounced back
    // The punch ends where it started.
    w.h.StepSeconds(0.3f);
    EXPECT_NEAR(post.transform().localScale().x, 1.0f, 1e-3f);
}

TEST_F(ControllerTest, WaterSplashPlaysOnceAtTheCrossingAndHoldsTheFallTimer) {
    KwimboController& c = w.Spawn();
    const float water = w.params().waterHeight;
    w.Place(c, {3, water + 0.3f, -2});
    w.Throw(c, 0, 0.0f); // moving, straight down
    ASSERT_TRUE(w.h.StepUntil([&] { return c.splashVFX->isPlaying(); }, 2.0f));
    const float timer = c.fallTimer();
    EXPECT_EQ(c.splashVFX->playCount(), 1);
    const Vector3 at = c.splashVFX->transform().position();
    EXPECT_NEAR(at.x, 3, kTol);
    EXPECT_NEAR(at.y, 0.1f, kTol);
    EXPECT_NEAR(at.z, -2, kTol);
    w.h.StepSeconds(0.05f);
    EXPECT_GT(c.fallTimer(), timer); // the following steps count again
    w.h.StepSeconds(0.5f);
    EXPECT_EQ(c.splashVFX->playCount(), 1);
}

// Where the creature falls in, a ring spreads on the water's surface and fades, then is gone.
TEST_F(ControllerTest, ASplashRingSpreadsOnTheWaterWhereTheCreatureFellInAndFades) {
    KwimboController& c = w.Spawn();
    auto* ring = c.splashVFX->gameObject().GetComponent<Pobbin::Game::SplashRing>();
    ASSERT_NE(ring, nullptr);
    const float water = w.params().waterHeight;
    w.Place(c, {3, water + 0.3f, -2});
    EXPECT_FALSE(ring->isPlaying());
    EXPECT_FALSE(ring->renderer()->enabled());
    w.Throw(c, 0, 0.0f); // straight down
    ASSERT_TRUE(w.h.StepUntil([&] { return ring->isPlaying(); }, 2.0f));
    EXPECT_TRUE(ring->renderer()->enabled());
    const Vector3 at = ring->renderer()->transform().position();
    EXPECT_NEAR(at.x, 3, 0.05f);
    EXPECT_NEAR(at.y, water, 0.05f);
    EXPECT_NEAR(at.z, -2, 0.05f);
    const float radius = ring->radius(), opacity = ring->opacity();
    w.h.StepSeconds(0.3f);
    EXPECT_GT(ring->radius(), radius + 0.3f);
    EXPECT_LT(ring->opacity(), opacity);
    EXPECT_NEAR(ring->renderer()->transform().lossyScale().x, ring->radius(), 1e-3f);
    ASSERT_TRUE(w.h.StepUntil([&] { return !ring->isPlaying(); }, 2.0f));
    EXPECT_FALSE(ring->renderer()->enabled());
}

/// Reads the creature's velocity and ground flag when the hub's physics step reaches it.
struct StepWatch {
    KwimboController* c = nullptr;
    std::vector<Vector3> velocity;
    std::vector<bool> grounded;
    void Read() {
        if (!c) return;
        velocity.push_back(c->body->velocity());
        grounded.push_back(c->isGrounded());
    }
};

TEST_F(ControllerTest, LeavingTheGroundBoostsTheVelocityOnceByFivePercent) {
    // A ledge: the creature rolls off its edge once.
    MakeBox(w, "Ledge", {0, -0.5f, 0}, {6, 1, 6});
    StepWatch before, after;
    ::EventsManager::OnFixedUpdate.Subscribe(&before, &StepWatch::Read); // runs before the creature
    KwimboController& c = w.Spawn();
    ::EventsManager::OnFixedUpdate.Subscribe(&after, &StepWatch::Read); // and after it
    w.Place(c, {0, 0.5f, 0});
    ASSERT_TRUE(w.WaitForRest(c, 2.0f));
    before.c = after.c = &c;
    w.Throw(c, 0, 0.14f); // slow enough to leave the ledge once, rolling
    w.h.StepSeconds(1.5f);
    ::EventsManager::OnFixedUpdate.Unsubscribe(&before, &StepWatch::Read);
    ::EventsManager::OnFixedUpdate.Unsubscribe(&after, &StepWatch::Read);

    int takeOffs = 0;
    for (size_t i = 1; i < after.velocity.size(); ++i) {
        const bool leaves = after.grounded[i - 1] && !after.grounded[i];
        const Vector3 expected = before.velocity[i] * (leaves ? 1.05f : 1.0f);
        EXPECT_NEAR((after.velocity[i] - expected).magnitude(), 0, 1e-4f) << "step " << i;
        takeOffs += leaves;
    }
    EXPECT_EQ(takeOffs, 1);
}

TEST_F(ControllerTest, SetupPlacesResetsAndLabels) {
    KwimboController& c = RestingCreature(3);
    w.Throw(c, 0, 1.0f);
    w.h.StepFrames(10);
    engine::GameObject& spawn = w.h.world().CreateObject("Spawn2", &w.scene->transform());
    spawn.transform().SetPosition({5, 0.5f, -5});
    spawn.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    c.Setup(spawn.transform());
    EXPECT_TRUE(c.isActive());
    EXPECT_FALSE(c.isMoving());
    EXPECT_NEAR((c.transform().position() - Vector3{5, 0.5f, -5}).magnitude(), 0, kTol);
    EXPECT_NEAR((c.checkPointPos - Vector3{5, 0.5f, -5}).magnitude(), 0, kTol);
    EXPECT_EQ(c.nameTextMesh->text, "K3");
    EXPECT_NEAR(c.body->velocity().magnitude(), 0, kTol);
    // The effects no longer follow the creature.
    EXPECT_NE(c.dryVFX->transform().parent(), &c.transform());
}

TEST_F(ControllerTest, EveryFrameTheLabelFacesTheCameraAndTheTrailSitsBelow) {
    KwimboController& c = RestingCreature();
    engine::GameObject& cam = w.h.world().CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition({6, 4, -8});
    w.director->SetGameState(State::Menu); // in every state
    w.h.StepFrames(1);
    engine::Transform& label = c.nameTextMesh->transform();
    const Vector3 toCamera = (cam.transform().position() - label.position()).normalized();
    EXPECT_GT(Vector3::Dot(label.forward(), toCamera), 0.999f);
    const Vector3 trail = c.movementVFX->transform().position();
    EXPECT_NEAR((trail - (c.transform().position() - Vector3{0, 1.5f, 0})).magnitude(), 0, kTol);
}

TEST_F(ControllerTest, DestroyingTheCreatureTakesItsDetachedEffectsAlong) {
    KwimboController& c = RestingCreature();
    const engine::Ref<engine::ParticleSystem> dry(c.dryVFX.Get()), splash(c.splashVFX.Get());
    ASSERT_TRUE(dry);
    ASSERT_NE(dry->transform().parent(), &c.transform()); // detached by Setup
    w.h.world().Destroy(c.gameObject());
    w.h.StepFrames(2);
    EXPECT_FALSE(dry);
    EXPECT_FALSE(splash);
}

TEST_F(ControllerTest, CanShotOnlyInGameAtRestOnTheGround) {
    KwimboController& c = RestingCreature();
    EXPECT_TRUE(c.CanShot());
    for (State s : {State::Menu, State::CountDown, State::Loading, State::GameOver, State::Tutorial}) {
        w.director->SetGameState(s);
        EXPECT_FALSE(c.CanShot()) << static_cast<int>(s);
    }
    w.director->SetGameState(State::Game);
    EXPECT_TRUE(c.CanShot());
}

TEST_F(ControllerTest, GlowFollowsTheForceAboveTheMinimumAndReachesTheRenderer) {
    // The player's creature: an opponent launches at once on any command.
    KwimboController& c = RestingCreature(0, "Prefabs/KwimboPlayer");
    const float m = w.params().minShootPercent;
    struct Case {
        float force, glow;
    };
    for (Case k :
         {Case{0.0f, 0.0f}, Case{m * 0.5f, 0.0f}, Case{m, 0.0f}, Case{(1 + m) / 2, 0.5f}, Case{1.0f, 1.0f}}) {
        c.SetInput(KwimboControllerInput(k.force, Heading(0)));
        EXPECT_NEAR(c.shinyVfxStrength(), k.glow, 1e-5f) << k.force;
    }
    w.h.StepFrames(1);
    EXPECT_NEAR(c.render->propertyBlock().GetFloat("_Strength"), 1.0f, 1e-6f);
    w.director->SetGameState(State::Menu); // outside play the block is left alone
    c.SetInput(KwimboControllerInput(0.0f, Heading(0)));
    w.h.StepFrames(1);
    EXPECT_NEAR(c.render->propertyBlock().GetFloat("_Strength"), 1.0f, 1e-6f);
    w.director->SetGameState(State::Game);
    w.Throw(c, 0, 0.3f);
    w.h.StepFrames(1);
    EXPECT_EQ(c.render->propertyBlock().GetFloat("_Strength"), 0.0f);
}

TEST(KwimboControllerInputTest, ClampsTheForceAndNormalisesTheDirection) {
    const KwimboControllerInput a(1.5f, {0, 0, 2});
    EXPECT_EQ(a.shotForce, 1.0f);
    EXPECT_NEAR(a.shotDirection.z, 1.0f, 1e-6f);
    const KwimboControllerInput b(-0.5f, {1e-7f, 0, 0});
    EXPECT_EQ(b.shotForce, 0.0f);
    EXPECT_EQ(b.shotDirection, Vector3::zero());
    const KwimboControllerInput none = KwimboControllerInput::None();
    EXPECT_EQ(none.shotForce, 0.0f);
    EXPECT_EQ(none.shotDirection, Vector3::zero());
}

} // namespace
} // namespace kwimbo_test
