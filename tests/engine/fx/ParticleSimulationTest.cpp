// Particle emission and simulation: rate and bursts, lifetime, gravity, size and colour over
// life, a capped pool, and frames that allocate nothing once the effect has started.
#include "engine/core/Core.h"
#include "engine/fx/ParticleRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>

KWIMBO_TEST_COUNT_ALLOCATIONS();

namespace {

struct ParticleSimulation : ::testing::Test {
    // The run's seed decides every scatter and lifetime, so each case repeats exactly.
    bool seeded = (engine::Random::InitState(20261224), true);
    engine::SimulatedClock clock;
    engine::World world{clock};
    engine::ParticleSystem& fx = world.CreateObject("FX").AddComponent<engine::ParticleSystem>();

    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(dt);
            world.Tick();
        }
    }
};

TEST_F(ParticleSimulation, RateAndBurstSetHowManyAreEmitted) {
    fx.loop = true;
    fx.rateOverTime = 20.0f;
    fx.burstCount = 5;
    fx.startLifetime = 100.0f;
    fx.maxParticles = 1000;
    fx.Play();
    EXPECT_EQ(fx.particleCount(), 5); // the burst comes at once
    Frames(10, 0.1);                  // 1 s: 20 by rate, plus one more burst at the loop
    EXPECT_EQ(fx.emittedCount(), 5 + 20 + 5);
    fx.Simulate(0.025f); // fractions carry over: half a particle now, the other half next time
    fx.Simulate(0.025f);
    EXPECT_EQ(fx.emittedCount(), 31);
}

TEST_F(ParticleSimulation, ParticlesDieAfterTheirLifetimeAndStopLetsThemDie) {
    fx.loop = true;
    fx.rateOverTime = 10.0f;
    fx.startLifetime = 0.5f; // each lives 0.4..0.6 s
    fx.Play();
    Frames(20);
    const int steady = fx.particleCount();
    EXPECT_GE(steady, 3);
    EXPECT_LE(steady, 7); // ~rate x lifetime: old ones do die
    for (const engine::Particle& p : fx.particles())
        EXPECT_LT(p.age, p.lifetime);
    fx.Stop();
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_GT(fx.particleCount(), 0);
    Frames(7);
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticleSimulation, ClearRemovesEveryParticleAndThePoolCapsEmission) {
    fx.maxParticles = 8;
    fx.burstCount = 50;
    fx.startLifetime = 10.0f;
    fx.Play();
    EXPECT_EQ(fx.particleCount(), 8);
    EXPECT_EQ(fx.emittedCount(), 8);
    fx.Clear();
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_TRUE(fx.isEmitting()); // clear leaves the emission running
}

TEST_F(ParticleSimulation, MotionGravitySizeAndColourFollowTheSettings) {
    world.Find("FX")->transform().SetPosition({1, 2, 3});
    fx.burstCount = 1;
    fx.rateOverTime = 0.0f;
    fx.startSpeed = 4.0f;
    fx.spreadAngle = 0.0f; // straight up
    fx.gravityModifier = 1.0f;
    fx.startLifetime = 10.0f;
    fx.startSize = 1.0f;
    fx.endSize = 0.0f;
    fx.startColor = engine::Color(1, 0, 0, 1);
    fx.endColor = engine::Color(0, 0, 1, 0);
    fx.Play();
    ASSERT_EQ(fx.particleCount(), 1);
    const float lifetime = fx.particles()[0].lifetime;
    for (int i = 0; i < 10; ++i)
        fx.Simulate(0.01f);
    const engine::Particle& p = fx.particles()[0];
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.position.z, 3.0f, 1e-4f);
    EXPECT_GT(p.position.y, 2.0f + 0.3f); // rose by about v t - g t^2 / 2
    EXPECT_LT(p.velocity.y, 4.0f - 0.9f); // slowed by gravity
    const float life = 0.1f / lifetime;
    EXPECT_NEAR(p.size, 1.0f - life, 1e-4f);
    EXPECT_NEAR(p.color.r, 1.0f - life, 1e-4f);
    EXPECT_NEAR(p.color.b, life, 1e-4f);
}

TEST_F(ParticleSimulation, DragSlowsTheRiseAndTheFallToATerminalSpeed) {
    fx.burstCount = 1;
    fx.rateOverTime = 0.0f;
    fx.startSpeed = 5.0f;
    fx.spreadAngle = 0.0f;
    fx.gravityModifier = 0.35f;
    fx.drag = 1.2f;
    fx.startLifetime = 100.0f;
    fx.Play();
    ASSERT_EQ(fx.particleCount(), 1);
    float top = 0;
    for (int i = 0; i < 1000; ++i) {
        fx.Simulate(0.01f);
        top = std::max(top, fx.particles()[0].position.y);
    }
    // Without drag it would rise v^2 / 2g = 3.6 m; the drag keeps it under 2 m, and the fall
    // settles at g / drag.
    EXPECT_GT(top, 1.0f);
    EXPECT_LT(top, 2.0f);
    EXPECT_NEAR(fx.particles()[0].velocity.y, -9.81f * 0.35f / 1.2f, 0.1f);
}

TEST_F(ParticleSimulation, FramesAfterWarmUpAllocateNothing) {
    fx.loop = true;
    fx.rateOverTime = 200.0f;
    fx.maxParticles = 64; // saturated: the pool is full most frames
    fx.gravityModifier = 1.0f;
    fx.Play();
    Frames(5, 1 / 60.0);
    const unsigned long long before = testsupport::AllocationCount();
    for (int i = 0; i < 300; ++i)
        fx.Simulate(1 / 60.0f);
    fx.Stop();
    fx.Play();
    int fullFrames = 0; // a particle may die on any frame, so the pool is full on most, not all
    for (int i = 0; i < 60; ++i) {
        fx.Simulate(1 / 60.0f);
        fullFrames += fx.particleCount() == 64;
    }
    EXPECT_EQ(testsupport::AllocationCount(), before);
    EXPECT_GT(fullFrames, 30);
    EXPECT_LE(fx.particleCount(), 64);
}

TEST_F(ParticleSimulation, ItsRendererDrawsOneSquarePerLiveParticleWithoutAllocating) {
    const auto* renderer = world.Find("FX")->GetComponent<engine::ParticleRenderer>();
    ASSERT_NE(renderer, nullptr); // added with the effect
    EXPECT_TRUE(renderer->billboards().empty());
    fx.loop = true;
    fx.rateOverTime = 100.0f;
    fx.maxParticles = 32;
    fx.startColor = engine::Color(0, 1, 0, 1);
    fx.Play();
    Frames(3, 0.05);
    ASSERT_EQ(renderer->billboards().size(), static_cast<size_t>(fx.particleCount()));
    EXPECT_EQ(renderer->billboards()[0].position, fx.particles()[0].position);
    EXPECT_EQ(renderer->billboards()[0].size, fx.particles()[0].size);
    const unsigned long long before = testsupport::AllocationCount();
    Frames(30, 0.05);
    EXPECT_EQ(testsupport::AllocationCount(), before);
    EXPECT_EQ(renderer->billboards().size(), 32u);
    fx.Clear();
    Frames(1, 0.0);
    EXPECT_TRUE(renderer->billboards().empty());
}

} // namespace

namespace {

/// Positions of the particles of a fresh effect after a second, in a world of its own.
std::vector<engine::Vector3> Scatter(uint32_t seed) {
    engine::Random::InitState(seed);
    engine::SimulatedClock clock;
    engine::World world{clock};
    auto& fx = world.CreateObject("FX").AddComponent<engine::ParticleSystem>();
    fx.burstCount = 16;
    fx.spreadAngle = 180.0f;
    fx.maxParticles = 16;
    fx.Play();
    for (int i = 0; i < 10; ++i) {
        clock.Advance(0.1);
        world.Tick();
    }
    std::vector<engine::Vector3> out;
    for (int i = 0; i < fx.particleCount(); ++i)
        out.push_back(fx.particles()[i].position);
    return out;
}

TEST(ParticleSeeding, AnEffectScattersTheSameWayForTheSameRunSeedOnly) {
    const auto first = Scatter(11);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Scatter(11), first) << "the run's seed alone decides, not where the effect lives";
    EXPECT_NE(Scatter(12), first);
    engine::Random::InitState(11);
    const int sharedDraw = engine::Random::Range(0, 1 << 30);
    engine::Random::InitState(11);
    (void)Scatter(11);
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), sharedDraw) << "the effect leaves the game's draws alone";
}

} // namespace
